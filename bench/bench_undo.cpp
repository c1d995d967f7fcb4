// Undo of one step in the shown month of 100,000 expense and 100,000 income records, the
// expense grid shown in its view: the check that the row still holds the step's record and
// the model command that takes it back, as the main window runs them. The aim is 2 ms each.
#include "ledgers/ledgermodel.h"
#include "ledgers/undohistory.h"
#include "platform/textgrid.h"
#include "storage/ledgerfile.h"
#include "widgets/gridview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kRecords = 100'000;
// An odd default gives a true middle value: of 15 sorted times the median is index 7.
const int kRuns =
    qEnvironmentVariableIsSet("KX_RUNS") ? qEnvironmentVariableIntValue("KX_RUNS") : 15;

// Records start at row 1, hence the extra row in the grid. Columns 0 to 4 are filled for both
// ledgers, and the time in column 6 only where the grid is wide enough to have one.
void writeLedger(const QString& path, int cols) {
    kx::TextGrid g(cols, kRecords + 1);
    for (int r = 1; r <= kRecords; ++r) {
        g.setCell(0, r, QString::number(r));
        g.setCell(1, r, QStringLiteral("Молоко пастеризованное %1").arg(r));
        g.setCell(2, r, QString::number(r % 5 + 1));
        g.setCell(3, r, QString::number(r % 1000) + QStringLiteral(",25"));
        g.setCell(4, r, QStringLiteral("Иван"));
        if (cols > 6)
            g.setCell(6, r, QStringLiteral("14:30"));
    }
    kx::writeLedgerFile(path, g);
}

} // namespace

int main(int argc, char** argv) {
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication app(qtArgc, argv);
    QTemporaryDir dir;
    const QString data = dir.path() + QStringLiteral("/data");
    QDir().mkpath(data + QStringLiteral("/charges"));
    QDir().mkpath(data + QStringLiteral("/incomes"));
    writeLedger(data + QStringLiteral("/charges/may.kpx"), 8);
    writeLedger(data + QStringLiteral("/incomes/may.kpx"), 6);

    kx::LedgerModel model;
    model.setDataFolder(data);
    model.setMonthText(QStringLiteral("Май"));
    kx::GridView view;
    view.resize(593, 256);
    view.setGrid(&model.expenses());
    view.show();
    model.LoadMon();
    model.recount();
    model.NoSpace();
    // Lets the view do its first paint now, so that it does not fall into a later measurement.
    QCoreApplication::processEvents();

    // Holds the newest step only. The signal is connected to a plain lambda, which runs directly
    // inside the emit, so the step is already here when the command returns and takeBack can use
    // it.
    kx::RecordStep last;
    QObject::connect(&model, &kx::LedgerModel::recordStep,
                     [&last](const kx::RecordStep& step) { last = step; });
    const auto page = kx::LedgerModel::ExpensePage;
    // Turns the last step into its reverse, checks that the grid still holds what the step left,
    // and only then applies the change. If the check fails, the model is not touched. A refusal is
    // printed, because the time measured for that run would not be that of an undo.
    const auto takeBack = [&] {
        const kx::StepChange change = kx::undoChange(last);
        if (!kx::expectedHolds(model.expenses(), last.ledger, change) ||
            !model.applyRecordChange(page, change.change).done())
            std::printf("undo refused\n");
    };

    // Each run: the command (untimed), then its undo (timed).
    const auto median = [&](const std::function<void()>& command) {
        // As each run undoes its own command, the ledger returns to the same 100,000 records. All
        // runs and all the figures below therefore start from the same state, without the drift
        // that repeated adds or deletes would cause.
        std::vector<double> ms;
        for (int i = 0; i < kRuns; ++i) {
            command();
            // The repaint caused by the command is dealt with here, before the clock starts;
            // otherwise it could still be pending during the undo.
            QCoreApplication::processEvents();
            QElapsedTimer t;
            t.start();
            takeBack();
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
            QCoreApplication::processEvents(); // the view's repaint, untimed
        }
        std::sort(ms.begin(), ms.end());
        return ms[ms.size() / 2];
    };
    // The delete and move commands act on the current row, so it is set before each of them. The
    // edit is given its row directly.
    const auto select = [&](int row) { model.expenses().setCurrentRow(row); };
    kx::LedgerModel::ExpenseFields f;
    f.purchase = QStringLiteral("Хлеб");
    f.quantity = QStringLiteral("2");
    f.price = QStringLiteral("35,50");
    f.buyer = QStringLiteral("Мама");
    f.day = QStringLiteral("3");

    const double add = median([&] { model.addExpense(f); });
    // Row 50,000 starts with quantity 1 and price 0,25 and is edited to 2 and 35,50. The undo
    // restores the old values, so every run makes a real change.
    const double edit = median([&] { model.editExpense(50'000, f); });
    // The three deletes differ in where the undo must put the record back: above all the others,
    // in the middle, or at the end.
    const double delFirst = median([&] {
        select(1);
        model.deleteRecord(page);
    });
    const double delMiddle = median([&] {
        select(50'000);
        model.deleteRecord(page);
    });
    const double delLast = median([&] {
        // The last record's row is read from the grid each time instead of being assumed from
        // kRecords.
        select(model.expenses().rowCount() - 1);
        model.deleteRecord(page);
    });
    const double up = median([&] {
        select(50'000);
        model.moveUp(page);
    });

    std::printf("%d records per ledger, expense grid shown, median of %d runs\n", kRecords, kRuns);
    // The limit is inclusive: 2.0 ms prints within. The verdict is for the reader only, and the
    // program ends with 0 either way.
    const auto row = [](const char* what, double ms) {
        std::printf("%-40s %8.3f ms  %s the 2 ms aim\n", what, ms, ms <= 2.0 ? "within" : "OVER");
    };
    row("undo of an add (the last row)", add);
    row("undo of an edit (row 50,000)", edit);
    row("undo of a delete of record 1", delFirst);
    row("undo of a delete of record 50,000", delMiddle);
    row("undo of a delete of the last record", delLast);
    row("undo of a move up (row 50,000)", up);
    std::printf("totals: %s / %s\n", qPrintable(model.expenseLabel()),
                qPrintable(model.balanceLabel()));
    return 0;
}
