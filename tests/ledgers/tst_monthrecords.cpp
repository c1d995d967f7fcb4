/*
 * Checks that changing single records of a month gives the same files, totals and labels as
 * rebuilding the whole month would. Some tests hand batches of RecordChange to applyMonthChanges
 * and read the result back from disk. Others drive a LedgerModel, where the data folder, month
 * text and headings are set before a ledger is shown and the commands follow. The expected side is
 * often a TextGrid filled record by record and turned into bytes with ledgerBytes. Record rows
 * count from 1, because row 0 of a grid holds the headings.
 */
#include "ledgers/ledgermodel.h"
#include "ledgers/monthrecords.h"
#include "ledgers/rowsums.h"
#include "platform/error.h"
#include "platform/textgrid.h"
#include "storage/ledgerfile.h"
#include "storage/ledgerstamps.h"
#include "storage/monthyears.h"
#include "support/files.h"
#include "support/tempfolder.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace kx;
using kx::test::readAll;
using kx::test::TempProgramFolder;
using kx::test::writeAll;

using Changes = std::vector<RecordChange>;

namespace {

// Decodes the literals as UTF-8, as bought() does, so Cyrillic names on both sides of a comparison
// match.
QStringList names(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* s : list)
        out << QString::fromUtf8(s);
    return out;
}

// The fields are filled by position. The quantity is fixed at 1, so a record adds exactly its
// price to the total, which keeps the expected sums easy to work out.
ExpenseRecord bought(const char* name, const char* price) {
    return {QString::fromUtf8(name),
            QStringLiteral("1"),
            QString::fromUtf8(price),
            QStringLiteral("Маша"),
            QStringLiteral("3"),
            QStringLiteral("9:05"),
            QString(),
            {}};
}

// Removes and moves need only a row, so the record may be left out. Add is called with row 0
// throughout, since the record goes after the last one whatever the row.
RecordChange change(RecordChange::Kind kind, int row, const ExpenseRecord& r = {}) {
    RecordChange c;
    c.kind = kind;
    c.row = row;
    c.expense = r;
    return c;
}

// A data folder with March's expenses: Хлеб, Молоко, Сыр.
struct Month {
    // The three members must stay in this order: data is built from folder and path from data, and
    // members are initialised in the order they are declared.
    TempProgramFolder folder;
    QString data = folder.file(QStringLiteral("data"));
    QString path = data + QStringLiteral("/charges/march.kpx");
    Month() {
        // Both ledger folders are made up front, but only an expense file follows. The month
        // therefore starts with no incomes.
        QDir().mkpath(data + QStringLiteral("/charges"));
        QDir().mkpath(data + QStringLiteral("/incomes"));
        // All three adds travel as one batch for month 3. The prices 40, 85,50 and 300 make the
        // 425,5 that the model test expects.
        applyMonthChanges(data, {{3,
                                  LedgerKind::Expenses,
                                  {change(RecordChange::Add, 0, bought("Хлеб", "40")),
                                   change(RecordChange::Add, 0, bought("Молоко", "85,50")),
                                   change(RecordChange::Add, 0, bought("Сыр", "300"))}}});
    }
    // Reads the file anew on each call, so a test sees what was really written and in which order.
    QStringList names() const {
        QStringList out;
        for (const ExpenseRecord& r : readMonthLedger(data, 3, LedgerKind::Expenses).expenses)
            out << r.purchase;
        return out;
    }
};

} // namespace

// Qt Test runs each private slot as a test and calls the slot with the same name plus _data first
// to get its rows. Every run builds its own temporary folder, so no test relies on files left by
// another.
class TestMonthRecords : public QObject {
    Q_OBJECT
private slots:
    void changesWriteWhatASaveWrites_data();
    void changesWriteWhatASaveWrites();
    void lastRecordRemovedTakesTheFile();
    void changesKeepTheMonthsYear();
    void refusesWithoutWriting_data();
    void refusesWithoutWriting();
    void incomesKeepTheirColumns();
    void modelCommandsKeepEverythingInStep();
    void modelInsertKeepsGridAndTotals_data();
    void modelInsertKeepsGridAndTotals();
};

void TestMonthRecords::changesWriteWhatASaveWrites_data() {
    QTest::addColumn<Changes>("changes");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("add") << Changes{change(RecordChange::Add, 0, bought("Чай", "60"))}
                         << names({"Хлеб", "Молоко", "Сыр", "Чай"});
    QTest::newRow("insert") << Changes{change(RecordChange::Insert, 2, bought("Чай", "60"))}
                            << names({"Хлеб", "Чай", "Молоко", "Сыр"});
    // Row 4 is one past the three records. It is still a valid place to insert and gives the same
    // order as an add.
    QTest::newRow("insert at end") << Changes{change(RecordChange::Insert, 4, bought("Чай", "60"))}
                                   << names({"Хлеб", "Молоко", "Сыр", "Чай"});
    QTest::newRow("replace") << Changes{change(RecordChange::Replace, 3, bought("Сыр", "310"))}
                             << names({"Хлеб", "Молоко", "Сыр"});
    QTest::newRow("remove") << Changes{change(RecordChange::Remove, 1)} << names({"Молоко", "Сыр"});
    // Changes in a batch apply one after another, each to the result of the one before. Moving row
    // 3 up gives Хлеб, Сыр, Молоко; moving row 1 down then gives Сыр, Хлеб, Молоко.
    QTest::newRow("up and down") << Changes{change(RecordChange::MoveUp, 3),
                                            change(RecordChange::MoveDown, 1)}
                                 << names({"Сыр", "Хлеб", "Молоко"});
}

// The same records saved by the main window's model give the same bytes.
void TestMonthRecords::changesWriteWhatASaveWrites() {
    QFETCH(Changes, changes);
    QFETCH(QStringList, names);
    Month m;
    const auto done = applyMonthChanges(m.data, {{3, LedgerKind::Expenses, changes}});
    QCOMPARE(done.size(), size_t(1));
    // A default Outcome stands for success, so this also shows the message if the change was
    // refused.
    QCOMPARE(done[0].outcome, Outcome{});
    QCOMPARE(m.names(), names);

    const MonthLedger ledger = readMonthLedger(m.data, 3, LedgerKind::Expenses);
    // The grid starts with the heading row and one blank row. rows::addTarget picks the row for
    // each record, so the grid grows the same way as when records are added by hand.
    TextGrid grid(expense::ColumnCount, 2);
    for (int c = 0; c < expense::ColumnCount; ++c)
        grid.setCell(c, 0, expenseHeadings()[c]);
    for (const ExpenseRecord& r : ledger.expenses)
        rows::putExpense(grid, rows::addTarget(grid), r);
    QCOMPARE(readAll(m.path), ledgerBytes(grid));
    // Replacing Сыр with Сыр leaves the list of names as it was, so only the price can prove that
    // the change took place.
    if (QTest::currentDataTag() == QByteArray("replace"))
        QCOMPARE(ledger.expenses[2].price, QStringLiteral("310"));
}

void TestMonthRecords::lastRecordRemovedTakesTheFile() {
    Month m;
    // Row 1 is named three times because the records below move up after each removal.
    const auto done = applyMonthChanges(
        m.data, {{3,
                  LedgerKind::Expenses,
                  {change(RecordChange::Remove, 1), change(RecordChange::Remove, 1),
                   change(RecordChange::Remove, 1)}}});
    QCOMPARE(done[0].outcome, Outcome{});
    QVERIFY(!QFile::exists(m.path));
    QCOMPARE(readMonthLedger(m.data, 3, LedgerKind::Expenses).status, LedgerRead::NoFile);
}

// A change to last year's March keeps it last year's; a month begun here gets the year of its
// latest occurrence; a month that loses its file loses its year too.
void TestMonthRecords::changesKeepTheMonthsYear() {
    Month m;
    recordYear(m.path, 2025);
    // The date is passed in, so the expected years don't depend on the day the test runs.
    const QDate today(2026, 2, 1);
    applyMonthChanges(m.data, {{3, LedgerKind::Expenses, {change(RecordChange::Remove, 1)}}},
                      today);
    QCOMPARE(recordedYear(m.path), 2025);
    // May 2026 is still ahead on 1 February 2026, so the latest May is that of 2025. January 2026
    // has already come, so the month begun below gets 2026.
    applyMonthChanges(
        m.data, {{5, LedgerKind::Expenses, {change(RecordChange::Add, 0, bought("Чай", "90"))}}},
        today);
    QCOMPARE(recordedYear(monthLedgerPath(m.data, 5, LedgerKind::Expenses)), 2025);
    applyMonthChanges(
        m.data, {{1, LedgerKind::Expenses, {change(RecordChange::Add, 0, bought("Чай", "90"))}}},
        today);
    QCOMPARE(recordedYear(monthLedgerPath(m.data, 1, LedgerKind::Expenses)), 2026);
    // One of the three records went earlier, so two removals empty the month and take its file.
    applyMonthChanges(m.data,
                      {{3,
                        LedgerKind::Expenses,
                        {change(RecordChange::Remove, 1), change(RecordChange::Remove, 1)}}},
                      today);
    QVERIFY(!QFile::exists(m.path));
    // A file is put back at the same path, so the absent year can't be explained by an absent
    // file. The year of the old one must not pass to the newcomer.
    writeAll(m.path, readAll(monthLedgerPath(m.data, 1, LedgerKind::Expenses)));
    QCOMPARE(recordedYear(m.path), std::nullopt);
}

void TestMonthRecords::refusesWithoutWriting_data() {
    QTest::addColumn<QString>("situation");
    QTest::addColumn<int>("kind");
    // The first change of the batch, removing row 1, is valid by itself. Row 9 doesn't exist, and
    // that must hold back the whole batch for the month.
    QTest::newRow("no such row") << QStringLiteral("row") << int(Outcome::Unchanged);
    QTest::newRow("changed outside") << QStringLiteral("outside") << int(Outcome::ChangedOutside);
    QTest::newRow("damaged") << QStringLiteral("damaged") << int(Outcome::DamagedFile);
}

// A month that cannot take its changes keeps its file; the next month still gets its own.
void TestMonthRecords::refusesWithoutWriting() {
    QFETCH(QString, situation);
    QFETCH(int, kind);
    Month m;
    Changes changes{change(RecordChange::Remove, 1)};
    if (situation == QLatin1String("row"))
        changes.push_back(change(RecordChange::Replace, 9, bought("Чай", "1")));
    else if (situation == QLatin1String("outside"))
        writeAll(m.path, readAll(m.path) + "\r\n");
    else {
        // The file ends after its first number, so no grid can be read from it. Its stamp goes
        // too, since otherwise the case would be about a file changed outside instead of a damaged
        // one.
        writeAll(m.path, "3\r\n");
        forgetLedgerStamp(m.path); // as after a Yes to write over it
    }
    // Taken after the file was altered, so the comparison below is with the file as the changes
    // found it.
    const QByteArray before = readAll(m.path);
    // Results come back in the order the months were given: done[0] is the refused March, done[1]
    // the April that starts without a file.
    const auto done = applyMonthChanges(
        m.data, {{3, LedgerKind::Expenses, changes},
                 {4, LedgerKind::Expenses, {change(RecordChange::Add, 0, bought("Чай", "1"))}}});
    QCOMPARE(int(done[0].outcome.kind), kind);
    QVERIFY(!done[0].outcome.message.isEmpty());
    QCOMPARE(readAll(m.path), before);
    QCOMPARE(done[1].outcome, Outcome{});
    QCOMPARE(readMonthLedger(m.data, 4, LedgerKind::Expenses).expenses.size(), size_t(1));
}

void TestMonthRecords::incomesKeepTheirColumns() {
    Month m;
    // Kind and row keep their defaults, which here put the record into a month without an income
    // file.
    RecordChange c;
    c.income = {QStringLiteral("Зарплата"), QStringLiteral("Петя"),  QStringLiteral(" 12,50 "),
                QStringLiteral("15"),       QStringLiteral("аванс"), {}};
    applyMonthChanges(m.data, {{3, LedgerKind::Incomes, {c}}});
    const QByteArray bytes = readAll(m.data + QStringLiteral("/incomes/march.kpx"));
    // The file opens with its column count and row count: six columns, and two rows for the
    // headings and the one record.
    QVERIFY(bytes.startsWith("6\r\n2\r\n"));
    const MonthLedger read = readMonthLedger(m.data, 3, LedgerKind::Incomes);
    QCOMPARE(read.incomes.size(), size_t(1));
    QCOMPARE(read.incomes[0], c.income); // as given, the amount untrimmed
}

// Each command leaves rows, empty state, totals and labels as the steps in their order do.
void TestMonthRecords::modelCommandsKeepEverythingInStep() {
    Month m;
    LedgerModel model;
    model.setDataFolder(m.data);
    model.setMonthText(QStringLiteral("Март"));
    model.StringHeadings();
    model.showLedger(LedgerModel::ExpensePage);
    QCOMPARE(model.expenseLabel(), QStringLiteral("Всего: 425,5 руб."));
    QCOMPARE(model.balanceLabel(), QStringLiteral("Баланс: -425,5 руб."));
    QVERIFY(model.expenseIconShown());
    QVERIFY(!model.emptyShown());

    // The callback notes the label at the moment it is called, which shows where the question
    // falls among the steps of the command.
    QStringList order;
    model.addIncome({QStringLiteral("Зарплата"), QStringLiteral("Петя"), QStringLiteral("1000"),
                     QStringLiteral("1"), QString()},
                    [&] { order << model.incomeLabel(); });
    QCOMPARE(order, QStringList{QStringLiteral("Всего: 0 руб.")}); // asked before the totals
    // 1000 of income less 425,5 of expenses leaves 574,5.
    QCOMPARE(model.balanceLabel(), QStringLiteral("Баланс: 574,5 руб."));
    QVERIFY(model.dirty());

    // Two commas make the price unreadable as a number. The record is nevertheless in the grid
    // when the error is thrown, which is why row 4 can be edited below.
    QVERIFY_THROWS_EXCEPTION(
        Error,
        model.addExpense({QStringLiteral("Чай"), QStringLiteral("2"), QStringLiteral("1,2,3"),
                          QStringLiteral("Маша"), QStringLiteral("3"), 9, 5, QString()},
                         [&] { order << QStringLiteral("asked"); }));
    QCOMPARE(order.size(), 1); // the bad price stopped the add before the question
    QVERIFY(!model.emptyShown());

    // No row has been selected yet, and the failed add must not have selected one.
    const LedgerModel::RecordToEdit edit = model.recordToEdit(LedgerModel::ExpensePage);
    QCOMPARE(edit.outcome.kind, Outcome::NoRowSelected);
    model.setSelectedExpenseRow(4);
    const LedgerModel::RecordToEdit chai = model.recordToEdit(LedgerModel::ExpensePage);
    QCOMPARE(chai.expense.price, QStringLiteral("1,2,3"));
    // Quantity times price is 2 × 1,25 = 2,5, and 425,5 + 2,5 = 428. The correction brings the
    // total back in step after the failed add.
    model.editExpense(4, {QStringLiteral("Чай"), QStringLiteral("2"), QStringLiteral("1,25"),
                          QStringLiteral("Маша"), QStringLiteral("3"), 9, 5, QString()});
    QCOMPARE(model.expenseLabel(), QStringLiteral("Всего: 428 руб."));
    // The ledger holds four records, so row 5 has nothing to edit. That is a different outcome
    // from having no selection.
    model.setSelectedExpenseRow(5);
    QCOMPARE(model.recordToEdit(LedgerModel::ExpensePage).outcome.kind, Outcome::EmptyRow);
}

void TestMonthRecords::modelInsertKeepsGridAndTotals_data() {
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("row");
    QTest::newRow("first") << 150 << 1;
    QTest::newRow("middle") << 150 << 70;
    // Row 151 is one past the 150 records, so this insert appends.
    QTest::newRow("last") << 150 << 151;
    QTest::newRow("empty ledger") << 0 << 1;
}

// An insert in the shown month gives the grid and totals of the same records loaded afresh,
// and the totals keep following the rows after it.
void TestMonthRecords::modelInsertKeepsGridAndTotals() {
    QFETCH(int, records);
    QFETCH(int, row);
    TempProgramFolder folder;
    const QString data = folder.file(QStringLiteral("data"));
    QDir().mkpath(data + QStringLiteral("/charges"));
    QDir().mkpath(data + QStringLiteral("/incomes"));
    std::vector<ExpenseRecord> list;
    Changes adds;
    for (int i = 1; i <= records; ++i) {
        // The whole part cycles through 0 to 99: record 1 costs 7,5 and record 15 costs 5,5, as
        // 105 % 100 is 5. Neighbouring rows differ, so a shifted row shows in the bytes.
        const QByteArray price = QByteArray::number(i * 7 % 100) + ",5";
        list.push_back(
            bought(QByteArray("r" + QByteArray::number(i)).constData(), price.constData()));
        adds.push_back(change(RecordChange::Add, 0, list.back()));
    }
    // The empty case skips this and has no month file at all when the model loads.
    if (records)
        applyMonthChanges(data, {{3, LedgerKind::Expenses, adds}});
    LedgerModel model;
    model.setDataFolder(data);
    model.setMonthText(QStringLiteral("Март"));
    model.StringHeadings();
    model.showLedger(LedgerModel::ExpensePage);

    // The 150 prices add up to 7350, so with this record the total is 8584,25. The quarter comes
    // from the new record alone.
    const ExpenseRecord tea = bought("Чай", "1234,25");
    QCOMPARE(
        model.applyRecordChange(LedgerModel::ExpensePage, change(RecordChange::Insert, row, tea)),
        Outcome{});
    // Row 1 is index 0 of the list, hence the minus one. Row 151 gives index 150, which is the end
    // and valid for an insert.
    list.insert(list.begin() + (row - 1), tea);
    TextGrid want(expense::ColumnCount, 2);
    for (int c = 0; c < expense::ColumnCount; ++c)
        want.setCell(c, 0, expenseHeadings()[c]);
    for (const ExpenseRecord& r : list)
        rows::putExpense(want, rows::addTarget(want), r);
    const LedgerColumns& columns = ledgerColumns(LedgerKind::Expenses);
    QCOMPARE(ledgerBytes(model.expenses()), ledgerBytes(want));
    QCOMPARE(model.expenses().rowCount(), want.rowCount());
    // The inserted record becomes the current row, which the byte comparison can't show.
    QCOMPARE(model.expenses().currentRow(), row);
    QCOMPARE(model.expenseLabel(),
             totalLabelText(ledgerTotal(want, columns), QStringLiteral("руб.")));

    // A record further down changes its price, then the inserted one goes again.
    const int below = std::min(row + 60, want.rowCount() - 1);
    // The row is capped at the last record: an insert at 1 changes row 61 and one at 70 changes
    // row 130, while 151 and the empty ledger change the inserted record itself.
    ExpenseRecord changed = list[size_t(below - 1)];
    changed.price = QStringLiteral("0,25");
    model.applyRecordChange(LedgerModel::ExpensePage,
                            change(RecordChange::Replace, below, changed));
    rows::putExpense(want, below, changed);
    QCOMPARE(model.expenseLabel(),
             totalLabelText(ledgerTotal(want, columns), QStringLiteral("руб.")));
    if (records == 0)
        return;
    model.applyRecordChange(LedgerModel::ExpensePage, change(RecordChange::Remove, row));
    // Blanking a row and then compacting the grid closes the gap, which is the removal expected of
    // the model. If the changed record was below, it moves up one row and must keep its new price.
    rows::blank(want, row);
    rows::compact(want);
    QCOMPARE(ledgerBytes(model.expenses()), ledgerBytes(want));
    QCOMPARE(model.expenseLabel(),
             totalLabelText(ledgerTotal(want, columns), QStringLiteral("руб.")));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestMonthRecords)
#include "tst_monthrecords.moc"
