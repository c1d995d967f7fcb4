// Add, delete and move one record in a month of 100,000 expense and 100,000 income records,
// with the expense grid shown in its view, as the main window does. The aim is 2 ms each; the
// yardsticks measured beside them are one parse of the two month files and a plain Qt table
// view doing the same with a row.
#include "ledgers/ledgermodel.h"
#include "platform/textgrid.h"
#include "storage/ledgerfile.h"
#include "widgets/gridview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Records take rows 1 to kRecords and row 0 is left unfilled, so a grid for them needs kRecords +
// 1 rows.
constexpr int kRecords = 100'000;
// KX_RUNS in the environment replaces the default of 15, which lets a quick or a more patient
// measurement run without a rebuild.
const int kRuns =
    qEnvironmentVariableIsSet("KX_RUNS") ? qEnvironmentVariableIntValue("KX_RUNS") : 15;

// Both ledgers come from the same loop, and only the column count tells them apart: 8 for
// expenses, 6 for incomes. Record 7, for example, gets number 7, quantity 7 % 5 + 1 = 3 and price
// 7,25.
void writeLedger(const QString& path, int cols) {
    kx::TextGrid g(cols, kRecords + 1);
    for (int r = 1; r <= kRecords; ++r) {
        g.setCell(0, r, QString::number(r));
        g.setCell(1, r, QStringLiteral("Молоко пастеризованное %1").arg(r));
        g.setCell(2, r, QString::number(r % 5 + 1));
        g.setCell(3, r, QString::number(r % 1000) + QStringLiteral(",25"));
        g.setCell(4, r, QStringLiteral("Иван"));
        // Column 6 exists only in the 8-column expense grid. The income grid ends at column 5, so
        // the write has to be skipped there.
        if (cols > 6)
            g.setCell(6, r, QStringLiteral("14:30"));
    }
    kx::writeLedgerFile(path, g);
}

// The command alone; with withPaint, also the view painting what changed.
bool withPaint = false;
// The widget that median() repaints while withPaint is set. It is null during the parse yardstick,
// so withPaint may be turned on only after main has pointed it at a shown view. The GridView in
// main has the same name, hence the ::view there.
QWidget* view = nullptr;

// Runs prepare and work kRuns times and times only work, so selecting a row beforehand costs
// nothing in the figure. Nothing is rolled back between runs: each one starts from the grid that
// the run before it left.
double median(const std::function<void()>& prepare, const std::function<void()>& work) {
    std::vector<double> ms;
    for (int i = 0; i < kRuns; ++i) {
        prepare();
        QElapsedTimer t;
        t.start();
        work();
        if (withPaint)
            view->repaint();
        // The clock is read before the event loop runs, so queued events stay out of the figure.
        // With withPaint set, the repaint() above has already painted synchronously and is
        // counted; an update() would only have queued the paint and escaped the timing.
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        QCoreApplication::processEvents(); // the view's own repaint, untimed
    }
    std::sort(ms.begin(), ms.end());
    // The middle of the sorted times, so a few runs disturbed by the machine do not shift the
    // result. With 15 runs this is index 7, the eighth smallest.
    return ms[ms.size() / 2];
}

// The floor: a plain Qt table view over a model of strings, appending a row and taking the
// first one out, painted the same way.
class PlainModel : public QAbstractTableModel {
public:
    // Each row holds eight strings: element 0 is the record number, shown in the vertical header,
    // and elements 1 to 7 are the seven table columns.
    std::vector<std::array<QString, 8>> rows;
    int rowCount(const QModelIndex& = {}) const override { return int(rows.size()); }
    int columnCount(const QModelIndex& = {}) const override { return 7; }
    QVariant data(const QModelIndex& i, int role) const override {
        if (role != Qt::DisplayRole)
            return {};
        // Shifted by one because element 0 belongs to the header: column 0 shows element 1, the
        // name, and column 6 shows element 7.
        return rows[size_t(i.row())][size_t(i.column()) + 1];
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (role != Qt::DisplayRole)
            return {};
        // Row headers are the stored numbers, not positions, so after removeFirst() the remaining
        // rows keep the numbers they had.
        return o == Qt::Vertical ? rows[size_t(section)][0] : QVariant(section);
    }
    void append(std::array<QString, 8> row) {
        // Qt must hear of the insertion before the vector changes and again after it, or attached
        // views lose track of the rows. The new row's index equals the old count: with 100,000
        // rows it is 100,000.
        beginInsertRows({}, rowCount(), rowCount());
        rows.push_back(std::move(row));
        endInsertRows();
    }
    void removeFirst() {
        beginRemoveRows({}, 0, 0);
        // Taking out the front element shifts every later row down by one place, so this cost
        // grows with the number of rows.
        rows.erase(rows.begin());
        endRemoveRows();
    }
};

} // namespace

int main(int argc, char** argv) {
    // Qt is given the program name alone, so other command-line arguments do not reach it.
    // QApplication keeps a reference to the count, which is why it is a named variable declared
    // before app.
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication app(qtArgc, argv);
    QTemporaryDir dir;
    const QString data = dir.path() + QStringLiteral("/data");
    QDir().mkpath(data + QStringLiteral("/charges"));
    QDir().mkpath(data + QStringLiteral("/incomes"));
    writeLedger(data + QStringLiteral("/charges/may.kpx"), 8);
    writeLedger(data + QStringLiteral("/incomes/may.kpx"), 6);

    // Yardstick: one parse of each of the two files.
    const double parse =
        median([] {},
               [&] {
                   // Fresh grids in every run, so each parse starts from empty ones and pays for
                   // filling them.
                   kx::TextGrid e, i;
                   kx::readLedgerFile(data + QStringLiteral("/charges/may.kpx"), e);
                   kx::readLedgerFile(data + QStringLiteral("/incomes/may.kpx"), i);
               });

    // Declared before the view that shows its grid, so at the end of main the view is destroyed
    // first and never outlives the grid it points to.
    kx::LedgerModel model;
    model.setDataFolder(data);
    model.setMonthText(QStringLiteral("Май"));
    kx::GridView view;
    view.resize(593, 256);
    view.setGrid(&model.expenses());
    view.show();
    ::view = &view;
    const auto load = [&] {
        model.LoadMon();
        model.Summ();
        model.Summ3();
        model.Balan();
        model.NoSpace();
        QCoreApplication::processEvents();
    };
    // Loaded once outside any timing. The event processing at the end of load also gets the view's
    // first paint out of the way before the first add is measured.
    load();

    // What the OK of the entry panel does for a new record.
    const auto addRecord = [&] {
        const int row = model.addTargetRow(kx::LedgerModel::ExpensePage);
        kx::LedgerModel::ExpenseFields f;
        f.purchase = QStringLiteral("Хлеб");
        f.quantity = QStringLiteral("2");
        f.price = QStringLiteral("35,50");
        f.buyer = QStringLiteral("Мама");
        f.day = QStringLiteral("3");
        f.hour = 12;
        f.minute = 30;
        model.writeExpenseRow(row, f, false);
        model.Summ();
        model.Summ3();
        model.Balan();
        model.NoSpace();
        model.Summ();
        model.Balan();
    };
    const double add = median([] {}, addRecord);
    // Row 1 is the first record. It is selected again before every run, so each run deletes from
    // the top whatever the previous delete left selected.
    const double del = median([&] { model.setSelectedExpenseRow(1); },
                              [&] { model.deleteRecord(kx::LedgerModel::ExpensePage); });
    // The last row is worked out anew in each prepare step, because the row count changes with
    // every delete.
    const double delLast =
        median([&] { model.expenses().setCurrentRow(model.expenses().rowCount() - 1); },
               [&] { model.deleteRecord(kx::LedgerModel::ExpensePage); });
    const double down = median([&] { model.expenses().setCurrentRow(1); },
                               [&] { model.moveDown(kx::LedgerModel::ExpensePage); });
    const double up = median([&] { model.expenses().setCurrentRow(50'000); },
                             [&] { model.moveUp(kx::LedgerModel::ExpensePage); });

    // From here median() also times a synchronous repaint of the expense view, so these two
    // figures hold the command plus one paint and can be set against the plain table below.
    withPaint = true;
    const double addPaint = median([] {}, addRecord);
    const double delPaint = median([&] { model.setSelectedExpenseRow(1); },
                                   [&] { model.deleteRecord(kx::LedgerModel::ExpensePage); });
    withPaint = false;

    PlainModel plain;
    // The same texts as in the expense file, put straight into the vector. No insert notice is
    // needed, since no view is attached to the model yet.
    for (int r = 1; r <= kRecords; ++r)
        plain.rows.push_back(
            {QString::number(r), QStringLiteral("Молоко пастеризованное %1").arg(r),
             QString::number(r % 5 + 1), QString::number(r % 1000) + ",25", QStringLiteral("Иван"),
             QString(), QStringLiteral("14:30"), QString()});
    QTableView plainView;
    plainView.setModel(&plain);
    plainView.resize(593, 256);
    plainView.show();
    QCoreApplication::processEvents();
    ::view = &plainView;
    // Turned on only after the plain view has been shown, its events processed and ::view moved to
    // it, so the repaints now hit this table and its first display is not timed.
    withPaint = true;
    const double plainAdd = median(
        [] {},
        [&] {
            // The number is taken before the row goes in: the first append to 100,000 rows gets
            // 100001.
            plain.append({QString::number(plain.rowCount() + 1), QStringLiteral("Хлеб"),
                          QStringLiteral("2"), QStringLiteral("35,50"), QStringLiteral("Мама"),
                          QStringLiteral("3"), QStringLiteral("12:30"), QString()});
        });
    const double plainDel = median([] {}, [&] { plain.removeFirst(); });
    withPaint = false;

    std::printf("%d records per ledger, expense grid shown, median of %d runs\n", kRecords, kRuns);
    std::printf("%-40s %8.3f ms\n", "yardstick: one parse of the two files", parse);
    // Prints a figure beside the parse yardstick and the aim. A 1.5 ms command against a 150 ms
    // parse prints 0.010x and within; exactly 2.0 ms still counts as within.
    const auto row = [&](const char* what, double ms) {
        std::printf("%-40s %8.3f ms  %5.3fx parse  %s the 2 ms aim\n", what, ms, ms / parse,
                    ms <= 2.0 ? "within" : "OVER");
    };
    row("add one record (OK of the panel)", add);
    row("delete record 1", del);
    row("delete the last record", delLast);
    row("move record 1 down", down);
    row("move record 50,000 up", up);
    std::printf("with the view painted at once (the floor of one paint is in both):\n");
    row("add one record + paint", addPaint);
    row("delete record 1 + paint", delPaint);
    std::printf("a plain Qt table view of the same rows, painted the same way:\n");
    std::printf("%-40s %8.3f ms  add + paint / plain %.2fx (goal 1.3)\n", "append a row + paint",
                plainAdd, addPaint / plainAdd);
    std::printf("%-40s %8.3f ms  delete + paint / plain %.2fx (goal 1.3)\n",
                "remove the first row + paint", plainDel, delPaint / plainDel);
    std::printf("totals: %s / %s\n", qPrintable(model.expenseLabel()),
                qPrintable(model.balanceLabel()));
    // The aims and goals are only printed. The exit status is 0 even when a row says OVER.
    return 0;
}
