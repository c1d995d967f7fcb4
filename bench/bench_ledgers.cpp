// Times the ledger model on a month of 100,000 expense and 100,000 income records, beside the
// floor of reading the expense file's bytes and cutting them into lines.
#include "ledgers/ledgermodel.h"
#include "platform/cp1251.h"
#include "platform/textgrid.h"
#include "storage/ledgerfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kRecords = 100'000;
// An odd count, so the median is a real sample: index 4 of the nine sorted times.
constexpr int kRuns = 9;

// A message would mean the benchmark measured something other than the full command.
void note(const kx::Outcome& outcome) {
    // Goes to stderr, which keeps messages out of the results table on stdout. It serves both as
    // the callback given to LoadMon and for the outcome of deleteRecord.
    if (!outcome.message.isEmpty())
        std::fprintf(stderr, "message: %s\n", qPrintable(outcome.message));
}

// Fills both ledgers in one pass and saves them under the same month name in the two folders.
// Record 3 shows the pattern: the expense has quantity 4, price 3,25, day 4 and a note, while the
// income has the sum 3,5 and no note.
void writeMonth(const QString& data) {
    QDir().mkpath(data + "/charges");
    QDir().mkpath(data + "/incomes");
    kx::TextGrid expenses(8, kRecords + 1);
    kx::TextGrid incomes(6, kRecords + 1);
    const QStringList eh{"№",          "Наименование", "Кол-во", "Цена",
                         "Покупатель", "Дата",         "Время",  "Примечание"};
    const QStringList ih{"№", "Наименование", "Получатель", "Сумма", "Дата", "Примечание"};
    for (int c = 0; c < 8; ++c)
        expenses.setCell(c, 0, eh[c]);
    for (int c = 0; c < 6; ++c)
        incomes.setCell(c, 0, ih[c]);
    for (int r = 1; r <= kRecords; ++r) {
        const QString n = QString::number(r);
        expenses.setCell(0, r, n);
        // The record number in the name makes every name different.
        expenses.setCell(1, r, "Молоко пастеризованное " + n);
        expenses.setCell(2, r, QString::number(r % 5 + 1));
        expenses.setCell(3, r, QString::number(r % 1000) + ",25");
        expenses.setCell(4, r, "Иван");
        // The date cell holds the day alone, 1 to 28; the month is told by the file's name.
        expenses.setCell(5, r, QString::number(r % 28 + 1));
        expenses.setCell(6, r, "14:30");
        expenses.setCell(7, r, r % 3 ? QString() : "к празднику");
        incomes.setCell(0, r, n);
        incomes.setCell(1, r, "Зарплата " + n);
        incomes.setCell(2, r, "Мария");
        incomes.setCell(3, r, QString::number(r % 5000) + ",5");
        incomes.setCell(4, r, QString::number(r % 28 + 1));
        incomes.setCell(5, r, r % 4 ? QString() : "аванс");
    }
    kx::writeLedgerFile(data + "/charges/may.kpx", expenses);
    kx::writeLedgerFile(data + "/incomes/may.kpx", incomes);
}

// Median of kRuns timings; prepare runs untimed before each.
double median(const std::function<void()>& prepare, const std::function<void()>& work) {
    std::vector<double> ms;
    for (int i = 0; i < kRuns; ++i) {
        // Kept outside the timer, so a step that changes the model can be given a new starting
        // state before each run without its cost showing in the result.
        prepare();
        QElapsedTimer t;
        t.start();
        work();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

} // namespace

// Writes the month, times the floor, then takes one model through load, delete, move and save. The
// steps share that model, so each one has to set up the state it needs.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString data = dir.path() + "/data";
    writeMonth(data);
    const QString expenseFile = data + "/charges/may.kpx";

    int lines = 0;
    // The file was written moments before, so the floor usually measures a read from the system's
    // cache rather than from the disk.
    const double floor = median([] {},
                                [&] {
                                    QFile f(expenseFile);
                                    f.open(QIODevice::ReadOnly);
                                    const QString text = kx::cp1251::decode(f.readAll());
                                    lines = int(text.split(QStringLiteral("\r\n")).size());
                                });

    kx::LedgerModel model;
    // Folder and month have to be set before the first load: together they lead to the may.kpx
    // files written above.
    model.setDataFolder(data);
    model.setMonthText(QStringLiteral("Май"));
    // Used both as timed work and as the preparation of later steps, so those begin with the
    // totals worked out too.
    const auto load = [&] {
        model.LoadMon(note);
        model.Summ();
        model.Summ3();
        model.Balan();
    };

    const double loadMs = median([] {}, load);
    // Row 1 is the first record, with all the others below it, so closing the gap concerns the
    // whole ledger. The load and the selection are repeated before every run because the deletion
    // uses them up.
    const double deleteMs = median(
        [&] {
            load();
            model.setSelectedExpenseRow(1);
        },
        [&] { note(model.deleteRecord(kx::LedgerModel::ExpensePage)); });
    // The row to move is given through the grid's current row, not through setSelectedExpenseRow
    // as for the deletion.
    const double moveMs = median(
        [&] {
            load();
            model.expenses().setCurrentRow(1);
        },
        [&] { model.moveDown(kx::LedgerModel::ExpensePage); });
    // Loads once more so that the save doesn't start from the rows the last move left behind.
    // NoSpace runs once, outside the timing.
    load();
    model.NoSpace();
    // Needs no preparation: each run saves the same model again.
    const double saveMs = median([] {}, [&] { model.SaveData(); });

    std::printf("%d records per ledger, median of %d runs\n", kRecords, kRuns);
    std::printf("%-44s %9.3f ms  (%d lines)\n", "floor: read + decode + split expense file", floor,
                lines);
    const auto row = [&](const char* what, double ms) {
        // The last column is the time divided by the floor: 300 ms over a floor of 100 ms prints
        // 3.00x.
        std::printf("%-44s %9.3f ms  %6.2fx floor\n", what, ms, ms / floor);
    };
    row("LoadMon (both ledgers) + Summ, Summ3, Balan", loadMs);
    row("deleteRecord of record 1", deleteMs);
    row("moveDown", moveMs);
    row("SaveData (expense ledger)", saveMs);
    // The labels are read after the last load and the saves, so they show the totals of the month
    // as written, not those after a deletion.
    std::printf("totals: %s / %s / %s\n", qPrintable(model.expenseLabel()),
                qPrintable(model.incomeLabel()), qPrintable(model.balanceLabel()));
    return 0;
}
