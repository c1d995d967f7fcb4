/*
 * Drives LedgerModel, the model behind the expense, income and filter pages, without a window:
 * deleting and moving records, totals and balance, headings, notes, writing rows, and loading and
 * saving month files. Tests put rows into the model's TextGrid objects directly, run a command and
 * compare grids, labels, signals and outcomes. Fixture stands in for the window and collects the
 * messages it would show. Grid row 0 is the heading and column 0 the running number, so records
 * start at row 1 and column 1. File tests set the data folder and the month text before calling
 * LoadMon.
 */
#include "decimaloracle.h"
#include "ledgers/ledgermodel.h"
#include "ledgers/ledgerview.h"
#include "platform/cp1251.h"
#include "platform/error.h"
#include "storage/ledgerfile.h"
#include "support/tempfolder.h"
#include "support/unprivileged.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <cstdint>
#include <cstring>

using namespace kx;
using kx::test::TempProgramFolder;

namespace {

using Rows = QList<QStringList>;

// Rows 1.. of a grid, each given from column 1; column 0 gets "#<row>" so that tests see
// which numbers compaction wrote.
void fill(TextGrid& g, const Rows& rows) {
    // One more row than records, for the heading in row 0, which is left as it is. Short lists are
    // allowed: value() gives an empty text past their end, so leftovers of an earlier fill are
    // wiped too.
    g.setRowCount(int(rows.size()) + 1);
    for (int r = 1; r <= rows.size(); ++r) {
        g.setCell(0, r, QStringLiteral("#") + QString::number(r));
        for (int c = 1; c < g.colCount(); ++c)
            g.setCell(c, r, rows[r - 1].value(c - 1));
    }
}

// An expense record named after its name: quantity 1, price 1, the rest derived from it.
QStringList rec(const QString& name) {
    // An empty name gives an empty list, which fill turns into a completely blank row. With
    // quantity and price at 1, a total equals the number of named records, so a label of 3 means
    // that three records were counted.
    if (name.isEmpty())
        return {};
    return {name,
            QStringLiteral("1"),
            QStringLiteral("1"),
            name + QStringLiteral("-buyer"),
            QStringLiteral("3"),
            QStringLiteral("9:05"),
            name + QStringLiteral("-note")};
}

Rows recs(const QStringList& names) {
    Rows rows;
    for (const QString& n : names)
        rows.append(rec(n));
    return rows;
}

// Starts at row 1 to leave the heading out. Comparing the result checks the number of rows as
// well.
QStringList column(const TextGrid& g, int c) {
    QStringList out;
    for (int r = 1; r < g.rowCount(); ++r)
        out.append(g.cell(c, r));
    return out;
}

// The whole grid, for before/after comparisons.
QStringList dump(const TextGrid& g) {
    // Includes row 0 and column 0, so a changed heading or running number shows up too. The first
    // line is the heading row, and line n is grid row n.
    QStringList out;
    for (int r = 0; r < g.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < g.colCount(); ++c)
            row.append(g.cell(c, r));
        out.append(row.join(u'|'));
    }
    return out;
}

// A ledger file: the counts, then the cells column by column.
QByteArray fileBytes(int cols, const Rows& rows) {
    // Rows here are complete file rows: the heading row counts and column 0 is given. Two columns
    // and two rows a|b, c|d are written as 2, 2, a, c, b, d, one value to a line.
    QString s = QString::number(cols) + QStringLiteral("\r\n") + QString::number(rows.size()) +
                QStringLiteral("\r\n");
    for (int c = 0; c < cols; ++c)
        for (const QStringList& row : rows)
            s += row.value(c) + QStringLiteral("\r\n");
    return cp1251::encode(s);
}

// One record worth 2 x 12,5 = 25. The rows hold the heading and the number column, so fileBytes
// writes them as they are and a saved ledger can be compared byte for byte.
const Rows kStoredExpenses = {
    {QStringLiteral("№"), QStringLiteral("Наименование"), QStringLiteral("Кол-во"),
     QStringLiteral("Цена"), QStringLiteral("Покупатель"), QStringLiteral("Дата"),
     QStringLiteral("Время"), QStringLiteral("Примечание")},
    {QStringLiteral("1"), QStringLiteral("Хлеб"), QStringLiteral("2"), QStringLiteral("12,5"),
     QStringLiteral("Иван"), QStringLiteral("3"), QStringLiteral("9:05"), QStringLiteral("")},
};
// Two incomes, 100 + 50 = 150, which leaves a balance of 125 against the stored expense.
const Rows kStoredIncomes = {
    {QStringLiteral("№"), QStringLiteral("Наименование"), QStringLiteral("Получатель"),
     QStringLiteral("Сумма"), QStringLiteral("Дата"), QStringLiteral("Примечание")},
    {QStringLiteral("1"), QStringLiteral("Зарплата"), QStringLiteral("Иван"), QStringLiteral("100"),
     QStringLiteral("5"), QStringLiteral("")},
    {QStringLiteral("2"), QStringLiteral("Премия"), QStringLiteral("Иван"), QStringLiteral("50"),
     QStringLiteral("6"), QStringLiteral("квартал")},
};

// The model with what a window would have shown of its outcomes, in order.
struct Fixture {
    // Public so that tests can set up the model directly; the wrappers below are for commands
    // whose messages matter.
    LedgerModel model;
    QStringList messages;

    // Passes the outcome through unchanged, so a wrapper can both record the message and return
    // the result. An outcome without a message leaves no trace in the list.
    Outcome shown(const Outcome& outcome) {
        if (!outcome.message.isEmpty())
            messages.append(outcome.message);
        return outcome;
    }
    Outcome deleteRecord(LedgerModel::Page page) { return shown(model.deleteRecord(page)); }
    Outcome moveUp(LedgerModel::Page page) { return shown(model.moveUp(page)); }
    Outcome moveDown(LedgerModel::Page page) { return shown(model.moveDown(page)); }
    // Messages are recorded through the callback while the load is running, so one reported before
    // an exception is kept.
    LedgerModel::MonthLoad LoadMon() {
        return model.LoadMon([this](const Outcome& outcome) { shown(outcome); });
    }
    // The note command as the window runs it: the message, or the label and the text.
    bool noteOf(LedgerModel::Page page, QString& label, QString& note) {
        // Label and note are written only when there is a note; noteChecks relies on the old texts
        // staying otherwise.
        const LedgerModel::Note n = model.noteOf(page);
        shown(n.outcome);
        if (!n.outcome.done())
            return false;
        label = n.label;
        note = n.text;
        return true;
    }
};

} // namespace

// QtTest runs these slots in order and pairs a test with the _data slot of its name. Each test
// builds its own model and, where files are needed, its own folder, so they do not depend on one
// another.
class TestLedgerModel : public QObject {
    Q_OBJECT
private slots:
    void deletingRecordClosesTheGap();
    void deletingTheLastRecordPullsTheSelectionUp();
    void deletingTheLastRecordTakesNothingFromAnEarlierLedger();
    void deletingTheOnlyRecordLeavesTheHeadingAlone();
    void deleteNeedsASelectedRow();
    void deleteStopsWhenATotalFails();
    void deleteIsOneResetNotACellStorm();
    void compaction_data();
    void compaction();

    void headingsAndIcons();
    void emptyStateCountsNamesOnly();

    void expenseTotal_data();
    void expenseTotal();
    void incomeTotalAndBalance_data();
    void incomeTotalAndBalance();
    void totalsAreExactDecimals_data();
    void totalsAreExactDecimals();
    void badNumberStopsTheTotal();
    void keptTotalsMatchACountFromTheTexts();
    void filterTotalFollowsItsSelector();
    void newCurrencyReachesEveryLabel();

    void loadMonSetsPathsAndKeepsThePage();
    void loadMonWithoutFilesClearsBothLedgers();
    void unreadableFileKeepsEachLedgerWithItsPath_data();
    void unreadableFileKeepsEachLedgerWithItsPath();
    void damagedFileShowsMessageOncePerRead();
    void loadMonReportsEachLedgerAsItIsRead_data();
    void loadMonReportsEachLedgerAsItIsRead();
    void damagedExpensesAreReportedBeforeAnUnreadableIncomeFile();
    void readAgainReusesOnlyAnUnchangedFileAndGrid_data();
    void readAgainReusesOnlyAnUnchangedFileAndGrid();
    void saveDataWritesTheLedger();
    void savingAnEmptyLedgerRemovesItsFile();
    void savingAnEmptyLedgerKeepsALinkedFile();
    void failedSaveIsReported();

    void movesSetDirtyEvenWhenNothingMoves_data();
    void movesSetDirtyEvenWhenNothingMoves();
    void downTwiceUpTwiceRestoresTheGrid();
    void noteChecks();
    void thirdPageCommandsDoNothing();
    void rowCommandOutcomes_data();
    void rowCommandOutcomes();

    void addTargetRow_data();
    void addTargetRow();
    void writesExpenseRows();
    void writesIncomeRows();
    void timeText_data();
    void timeText();
};

// ---- delete and compaction

void TestLedgerModel::deletingRecordClosesTheGap() {
    // Four records, the second deleted. The row is taken from the selection, which follows the
    // grid's current row.
    Fixture f;
    TextGrid& g = f.model.expenses();
    fill(g, recs({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                  QStringLiteral("d")}));
    QCOMPARE(g.rowCount(), 5);
    g.setCurrentRow(2);
    QCOMPARE(f.model.selectedExpenseRow(), 2);

    f.deleteRecord(LedgerModel::ExpensePage);

    QCOMPARE(g.rowCount(), 4);
    // The record above the gap keeps the "#1" put there by fill, because compaction renumbers from
    // the gap downwards. The records that moved up got plain numbers.
    QCOMPARE(column(g, 0),
             QStringList({QStringLiteral("#1"), QStringLiteral("2"), QStringLiteral("3")}));
    QCOMPARE(column(g, 1),
             QStringList({QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("d")}));
    // The last column moved as well, so a record travels as a whole.
    QCOMPARE(column(g, 7), QStringList({QStringLiteral("a-note"), QStringLiteral("c-note"),
                                        QStringLiteral("d-note")}));
    QCOMPARE(f.model.selectedExpenseRow(), 2); // the next record now stands there
    QVERIFY(f.model.dirty());
    QVERIFY(!f.model.emptyShown());
    QCOMPARE(f.model.expenseLabel(), QStringLiteral("Всего: 3 руб."));
    QVERIFY(f.messages.isEmpty());
}

// With three records the selection stands on the last row. Deleting it leaves row 3 outside the
// table, so the grid and the model both go to row 2. The total 1 + 2 = 3 shows that the deleted
// amount was left out.
void TestLedgerModel::deletingTheLastRecordPullsTheSelectionUp() {
    Fixture f;
    TextGrid& g = f.model.incomes();
    fill(g, {{QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("1")},
             {QStringLiteral("b"), QStringLiteral("x"), QStringLiteral("2")},
             {QStringLiteral("c"), QStringLiteral("x"), QStringLiteral("3")}});
    g.setCurrentRow(3);

    f.deleteRecord(LedgerModel::IncomePage);

    QCOMPARE(g.rowCount(), 3);
    QCOMPARE(column(g, 1), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    QCOMPARE(g.currentRow(), 2);
    QCOMPARE(f.model.selectedIncomeRow(), 2);
    QCOMPARE(f.model.incomeLabel(), QStringLiteral("Всего: 3 руб."));
}

// A longer month was shown in this grid before. The closing of the gap must not reach below the
// current last row and bring old4 or old5 back.
void TestLedgerModel::deletingTheLastRecordTakesNothingFromAnEarlierLedger() {
    Fixture f;
    TextGrid& g = f.model.expenses();
    fill(g, recs({QStringLiteral("old1"), QStringLiteral("old2"), QStringLiteral("old3"),
                  QStringLiteral("old4"), QStringLiteral("old5")}));
    fill(g, recs({QStringLiteral("new1"),
                  QStringLiteral("new2")})); // a shorter month shown in the same grid
    f.model.setSelectedExpenseRow(2);

    f.deleteRecord(LedgerModel::ExpensePage);

    QCOMPARE(g.rowCount(), 2);
    QCOMPARE(column(g, 1), QStringList({QStringLiteral("new1")}));
    // Growing the grid uncovers the rows given up earlier; they have to come back blank.
    g.setRowCount(6);
    QCOMPARE(column(g, 1),
             QStringList({QStringLiteral("new1"), QStringLiteral(""), QStringLiteral(""),
                          QStringLiteral(""), QStringLiteral("")}));
}

// The edge case of deletion: once the single record is gone just the heading is left, and no
// compaction may take that.
void TestLedgerModel::deletingTheOnlyRecordLeavesTheHeadingAlone() {
    Fixture f;
    TextGrid& g = f.model.expenses();
    f.model.StringHeadings();
    fill(g, recs({QStringLiteral("a")}));
    f.model.setSelectedExpenseRow(1);
    QSignalSpy empty(&f.model, &LedgerModel::emptyChanged);
    QSignalSpy moved(&g, &TextGrid::currentRowMoved);

    f.deleteRecord(LedgerModel::ExpensePage);

    // The table shrinks to the heading, the empty state is announced once, and no current row
    // signal is sent. The selected row stays 1 although no such row exists any more, which sets up
    // the second half of the test.
    QCOMPARE(g.rowCount(), 1);
    QCOMPARE(g.cell(1, 0), QStringLiteral("Наименование"));
    QVERIFY(f.model.emptyShown());
    QCOMPARE(empty.size(), 1);
    QCOMPARE(empty.at(0).at(0).toBool(), true);
    QCOMPARE(moved.size(), 0);
    QCOMPARE(f.model.selectedExpenseRow(), 1);
    QCOMPARE(f.model.expenseLabel(), QStringLiteral("Всего: 0 руб."));

    // The selection now lies below the table: a second delete only marks the ledger changed,
    // the note finds nothing and the moves leave the grid alone.
    const QStringList before = dump(g);
    // Cleared first, so the check after the second delete sees that this call set it.
    f.model.setDirty(false);
    f.deleteRecord(LedgerModel::ExpensePage);
    QVERIFY(f.model.dirty());
    QString label, note;
    QVERIFY(!f.noteOf(LedgerModel::ExpensePage, label, note));
    f.moveUp(LedgerModel::ExpensePage);
    f.moveDown(LedgerModel::ExpensePage);
    QCOMPARE(dump(g), before);
    // One message in all, from the note. The second delete and the moves report nothing.
    QCOMPARE(f.messages, QStringList({QStringLiteral("Примечание отсутствует!")}));
}

// Row 0 is the heading and means that nothing is selected. The expense page does have a selected
// row, so a command that looked at the wrong page's selection would delete a record here.
void TestLedgerModel::deleteNeedsASelectedRow() {
    Fixture f;
    fill(f.model.incomes(), {{QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("1")}});
    fill(f.model.expenses(), recs({QStringLiteral("e")}));
    f.model.setSelectedIncomeRow(0);
    f.model.setSelectedExpenseRow(1);
    const QStringList before = dump(f.model.incomes());

    f.deleteRecord(LedgerModel::IncomePage);

    QCOMPARE(f.messages,
             QStringList({QStringLiteral("Перед удалением необходимо выбрать строку!")}));
    QCOMPARE(dump(f.model.incomes()), before);
    QCOMPARE(column(f.model.expenses(), 1), QStringList({QStringLiteral("e")}));
    QVERIFY(!f.model.dirty());
}

// Shows the order inside a delete: the row is blanked, the totals are counted, and then come the
// compaction and the dirty mark. A price that is no number throws at the second step.
void TestLedgerModel::deleteStopsWhenATotalFails() {
    Fixture f;
    TextGrid& g = f.model.expenses();
    fill(g, {rec(QStringLiteral("a")),
             {QStringLiteral("b"), QStringLiteral("1"), QStringLiteral("1,2,3")},
             rec(QStringLiteral("c"))});
    f.model.setSelectedExpenseRow(1);

    QVERIFY_THROWS_EXCEPTION(Error, f.deleteRecord(LedgerModel::ExpensePage));

    QCOMPARE(g.rowCount(), 4); // not compacted
    // The blank row is still there, because the exception came before the gap was closed.
    QCOMPARE(column(g, 1),
             QStringList({QStringLiteral(""), QStringLiteral("b"), QStringLiteral("c")}));
    QVERIFY(!f.model.dirty());
}

// Guards the cost of a delete in a long month. Removing the first of 1000 records moves 999
// others; a signal per moved cell would make attached views update thousands of times, so the move
// has to be a single reset.
void TestLedgerModel::deleteIsOneResetNotACellStorm() {
    Fixture f;
    TextGrid& g = f.model.expenses();
    QStringList names;
    for (int i = 0; i < 1000; ++i)
        names.append(QStringLiteral("r") + QString::number(i));
    fill(g, recs(names));
    f.model.setSelectedExpenseRow(1);
    QSignalSpy cells(&g, &TextGrid::cellChanged);
    QSignalSpy resets(&g, &TextGrid::reset);

    f.deleteRecord(LedgerModel::ExpensePage);

    // 999 records and the heading. The last one carries the number 999, so the renumbering went
    // down to the end.
    QCOMPARE(g.rowCount(), 1000);
    QCOMPARE(g.cell(1, 1), QStringLiteral("r1"));
    QCOMPARE(g.cell(0, 999), QStringLiteral("999"));
    QVERIFY(cells.size() <= g.colCount()); // the blanked row, nothing per moved cell
    QCOMPARE(resets.size(), 1);
}

// The cases give names before and after one pass, with an empty name for a blank row. Numbers
// still beginning with "#" mark rows that compaction did not write.
void TestLedgerModel::compaction_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("namesAfter");
    QTest::addColumn<QStringList>("numbersAfter");
    QTest::newRow("gap in the middle")
        << QStringList{QStringLiteral("a"), QStringLiteral(""), QStringLiteral("b"),
                       QStringLiteral("c")}
        << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}
        << QStringList{QStringLiteral("#1"), QStringLiteral("2"), QStringLiteral("3")};
    QTest::newRow("first row empty")
        << QStringList{QStringLiteral(""), QStringLiteral("b")} << QStringList{QStringLiteral("b")}
        << QStringList{QStringLiteral("1")};
    // Of two neighbouring blank rows between records, one pass leaves one; it is numbered like any
    // other row.
    QTest::newRow("two empty rows above the last record keep one")
        << QStringList{QStringLiteral("a"), QStringLiteral(""), QStringLiteral(""),
                       QStringLiteral("b")}
        << QStringList{QStringLiteral("a"), QStringLiteral(""), QStringLiteral("b")}
        << QStringList{QStringLiteral("#1"), QStringLiteral("2"), QStringLiteral("3")};
    // Blank rows below the last record go completely, however many there are, while the pair
    // further up is again reduced to one.
    QTest::newRow("empty rows at the end all go")
        << QStringList{QStringLiteral("a"), QStringLiteral(""), QStringLiteral(""),
                       QStringLiteral("b"), QStringLiteral(""), QStringLiteral("")}
        << QStringList{QStringLiteral("a"), QStringLiteral(""), QStringLiteral("b")}
        << QStringList{QStringLiteral("#1"), QStringLiteral("2"), QStringLiteral("3")};
    // Without a gap nothing is rewritten, so both numbers keep the "#" from fill.
    QTest::newRow("no empty row") << QStringList{QStringLiteral("a"), QStringLiteral("b")}
                                  << QStringList{QStringLiteral("a"), QStringLiteral("b")}
                                  << QStringList{QStringLiteral("#1"), QStringLiteral("#2")};
    QTest::newRow("only empty rows")
        << QStringList{QStringLiteral(""), QStringLiteral(""), QStringLiteral("")} << QStringList{}
        << QStringList{};
}

// Runs Lines2, the compaction of the income grid; headingsAndIcons calls Lines, its expense
// counterpart.
void TestLedgerModel::compaction() {
    QFETCH(QStringList, names);
    QFETCH(QStringList, namesAfter);
    QFETCH(QStringList, numbersAfter);
    Fixture f;
    TextGrid& g = f.model.incomes();
    Rows rows;
    // Each cell is the name with its column number added, so a cell that ended up in another
    // record is recognised by its text.
    for (const QString& n : names)
        rows.append(n.isEmpty() ? QStringList{}
                                : QStringList{n, n + QStringLiteral("2"), n + QStringLiteral("3"),
                                              n + QStringLiteral("4"), n + QStringLiteral("5")});
    fill(g, rows);

    f.model.Lines2();

    QCOMPARE(g.rowCount(), namesAfter.size() + 1);
    QCOMPARE(column(g, 1), namesAfter);
    QCOMPARE(column(g, 0), numbersAfter);
    for (int r = 1; r < g.rowCount(); ++r)
        if (!g.cell(1, r).isEmpty())
            QCOMPARE(g.cell(5, r), g.cell(1, r) + QStringLiteral("5")); // whole records move
}

// ---- headings, empty state, icons

void TestLedgerModel::headingsAndIcons() {
    Fixture f;
    f.model.StringHeadings();
    const QStringList expense{QStringLiteral("№"),          QStringLiteral("Наименование"),
                              QStringLiteral("Кол-во"),     QStringLiteral("Цена"),
                              QStringLiteral("Покупатель"), QStringLiteral("Дата"),
                              QStringLiteral("Время"),      QStringLiteral("Примечание")};
    // Expenses and the filter page start with the same eight headings. Incomes have six, with the
    // recipient in column 2 and the amount in column 3.
    QCOMPARE(dump(f.model.expenses()).first(), expense.join(u'|'));
    QCOMPARE(dump(f.model.filter()).first(), expense.join(u'|'));
    QCOMPARE(dump(f.model.incomes()).first(),
             QStringLiteral("№|Наименование|Получатель|Сумма|Дата|Примечание"));

    // A stored heading row without a name heading is never compacted away.
    TextGrid& g = f.model.expenses();
    // Takes the name out of the heading, so that row 0 looks like a blank row to a check of column
    // 1. Two calls in a row, because a second pass must not reach it either.
    g.setCell(1, 0, QString());
    f.model.Lines();
    QCOMPARE(g.rowCount(), 1);
    f.model.Lines();
    QCOMPARE(g.rowCount(), 1);

    QSignalSpy icons(&f.model, &LedgerModel::iconsChanged);
    f.model.Icon();
    // The model starts on the expense page, so the first call shows that page's icon.
    QVERIFY(f.model.expenseIconShown() && !f.model.incomeIconShown());
    f.model.setPage(LedgerModel::IncomePage);
    f.model.Icon();
    QVERIFY(!f.model.expenseIconShown() && f.model.incomeIconShown());
    f.model.setPage(LedgerModel::FilterPage);
    f.model.Icon();
    QVERIFY(!f.model.expenseIconShown() && f.model.incomeIconShown());
    // Three calls but two signals: the third page keeps the icons as they were, and a call that
    // changes nothing sends none.
    QCOMPARE(icons.size(), 2);
}

// A row counts as a record by its name alone. This one has a quantity, a price and a note but no
// name, so the page is empty and 2 x 12,5 does not enter the total.
void TestLedgerModel::emptyStateCountsNamesOnly() {
    Fixture f;
    fill(f.model.expenses(),
         {{QStringLiteral(""), QStringLiteral("2"), QStringLiteral("12,5"), QStringLiteral("Иван"),
           QStringLiteral("3"), QStringLiteral("9:05"), QStringLiteral("note")}});
    fill(f.model.incomes(), {{QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("1")}});
    f.model.NoSpace();
    QVERIFY(f.model.emptyShown());
    f.model.Summ();
    QCOMPARE(f.model.expenseLabel(), QStringLiteral("Всего: 0 руб."));

    // NoSpace looks at the grid of the current page, so the answer changes with the page while the
    // grids stay the same.
    f.model.setPage(LedgerModel::IncomePage);
    f.model.NoSpace();
    QVERIFY(!f.model.emptyShown());
    f.model.setPage(LedgerModel::FilterPage); // the filter grid holds nothing
    f.model.NoSpace();
    QVERIFY(f.model.emptyShown());
}

// ---- totals

void TestLedgerModel::expenseTotal_data() {
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<double>("total");
    QTest::addColumn<QString>("label");
    QTest::newRow("no record") << Rows{} << 0.0 << "Всего: 0 руб.";
    QTest::newRow("2 x 12,5") << Rows{{QStringLiteral("a"), QStringLiteral("2"),
                                       QStringLiteral("12,5")}}
                              << 25.0 << "Всего: 25 руб.";
    // In binary floating point 0,1 + 0,2 is slightly more than 0,3; the label has to show the
    // decimal result.
    QTest::newRow("0,1 + 0,2")
        << Rows{{QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("0,1")},
                {QStringLiteral("b"), QStringLiteral("1"), QStringLiteral("0,2")}}
        << 0.3 << "Всего: 0,3 руб.";
    // A comma by itself reads as zero and not as an error.
    QTest::newRow("lone comma price")
        << Rows{{QStringLiteral("a"), QStringLiteral("3"), QStringLiteral(",")}} << 0.0
        << "Всего: 0 руб.";
    // The third row's price is no number at all. It causes no error because rows without a name
    // are skipped before their cells are read.
    QTest::newRow("unnamed row not counted")
        << Rows{{QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("5")},
                {QStringLiteral(""), QStringLiteral("1"), QStringLiteral("100")},
                {QStringLiteral(""), QStringLiteral(""), QStringLiteral("abc")}}
        << 5.0 << "Всего: 5 руб.";
    // 5 and -5 cancel out, and the label has to read 0 without a minus sign.
    QTest::newRow("cancelling rows")
        << Rows{{QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("5")},
                {QStringLiteral("b"), QStringLiteral("-1"), QStringLiteral("5")}}
        << 0.0 << "Всего: 0 руб.";
    // 1000 x 1000000000000 is 1E15, too long for plain digits, so the label changes to the form
    // with an exponent.
    QTest::newRow("scientific") << Rows{{QStringLiteral("a"), QStringLiteral("1000"),
                                         QStringLiteral("1000000000000")}}
                                << 1e15 << "Всего: 1E15 руб.";
}

// One labelsChanged per count, also when the total is zero.
void TestLedgerModel::expenseTotal() {
    QFETCH(Rows, rows);
    QFETCH(double, total);
    QFETCH(QString, label);
    Fixture f;
    fill(f.model.expenses(), rows);
    QSignalSpy labels(&f.model, &LedgerModel::labelsChanged);
    f.model.Summ();
    QCOMPARE(f.model.expenseTotal(), total);
    QCOMPARE(f.model.expenseLabel(), label);
    QCOMPARE(labels.size(), 1);
}

// The balance is incomes minus expenses: 100 - 250 = -150 and 300,5 - 0,5 = 300. Zero is the
// boundary of the negative flag and does not count as negative.
void TestLedgerModel::incomeTotalAndBalance_data() {
    QTest::addColumn<QString>("income");
    QTest::addColumn<QString>("expense");
    QTest::addColumn<QString>("balance");
    QTest::addColumn<bool>("negative");
    QTest::newRow("below zero") << "100"
                                << "250"
                                << "Баланс: -150 руб." << true;
    QTest::newRow("zero") << "100"
                          << "100"
                          << "Баланс: 0 руб." << false;
    QTest::newRow("above zero") << "300,5"
                                << "0,5"
                                << "Баланс: 300 руб." << false;
}

void TestLedgerModel::incomeTotalAndBalance() {
    QFETCH(QString, income);
    QFETCH(QString, expense);
    QFETCH(QString, balance);
    QFETCH(bool, negative);
    Fixture f;
    // The income total reads the amount alone; column 2 is the recipient.
    fill(f.model.incomes(), {{QStringLiteral("a"), QStringLiteral("Иван"), income}});
    fill(f.model.expenses(), {{QStringLiteral("b"), QStringLiteral("1"), expense}});
    // Balan works on the two totals already counted, so Summ and Summ3 have to run before it.
    f.model.Summ();
    f.model.Summ3();
    f.model.Balan();
    QCOMPARE(f.model.incomeLabel(), QStringLiteral("Всего: ") + income + QStringLiteral(" руб."));
    QCOMPARE(f.model.balanceLabel(), balance);
    QCOMPARE(f.model.balanceNegative(), negative);
}

// Records of a month, each "quantity price": fixed ones repeated, or drawn from a seed.
void TestLedgerModel::totalsAreExactDecimals_data() {
    QTest::addColumn<int>("records");
    QTest::addColumn<QString>("quantity"); // empty: drawn, up to one decimal
    QTest::addColumn<QString>("price");    // empty: drawn, up to two decimals, some negative
    QTest::addColumn<QString>("shown");    // empty: the oracle's alone
    QTest::newRow("50 x 99,99") << 50 << "1"
                                << "99,99"
                                << "4999,5";
    QTest::newRow("100 x 0,1") << 100 << "1"
                               << "0,1"
                               << "10";
    QTest::newRow("100 x 2 x 18,925") << 100 << "2"
                                      << "18,925"
                                      << "3785";
    QTest::newRow("1000 drawn") << 1000 << ""
                                << ""
                                << "";
    QTest::newRow("100,000 drawn") << 100'000 << ""
                                   << ""
                                   << "";
    QTest::newRow("100,000 prices") << 100'000 << "1"
                                    << ""
                                    << "";
}

// Every total of the model, the third page's and the viewer's against a decimal oracle; then a
// delete at the top and an edit far down, which count again from the kept sums.
void TestLedgerModel::totalsAreExactDecimals() {
    QFETCH(int, records);
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, shown);
    // The start value depends on the number of records alone, so no clock or outside source of
    // chance is involved.
    std::uint64_t seed = 0x9E3779B97F4A7C15ULL ^ std::uint64_t(records);
    const auto next = [&seed](std::uint64_t n) {
        // Unsigned arithmetic wraps by definition, which the generator needs. The upper bits are
        // used because the low bits of such a generator repeat after short periods.
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return (seed >> 33) % n;
    };
    // Places a comma in a whole number so that no double takes part in making the input. 5 with
    // two decimals is padded to 005 and becomes 0,05; 1234 with one decimal becomes 123,4.
    const auto fixed = [](std::uint64_t v, int decimals) {
        QString s = QString::number(v);
        if (decimals > 0) {
            s = s.rightJustified(decimals + 1, u'0');
            s.insert(s.size() - decimals, u',');
        }
        return s;
    };
    Rows rows;
    for (int i = 0; i < records; ++i) {
        // Quantities run from 1 to 200, or from 0,1 to 20,0 with one decimal. Prices have up to
        // six digits and up to two decimals, and about one in ten is negative.
        const QString q = !quantity.isEmpty() ? quantity : fixed(1 + next(200), int(next(2)));
        QString p = !price.isEmpty() ? price : fixed(next(1'000'000), int(next(3)));
        if (price.isEmpty() && next(10) == 0)
            p.prepend(u'-');
        rows.append({QStringLiteral("r") + QString::number(i), q, p});
    }
    // Adds quantity times price in test::Decimal, apart from the model's own arithmetic. The start
    // index lets the same rows give the total after the first record has been deleted.
    const auto oracle = [](const Rows& rs, qsizetype from) {
        test::Decimal sum;
        for (qsizetype i = from; i < rs.size(); ++i)
            sum = sum + test::decimal(rs[i][1]) * test::decimal(rs[i][2]);
        return sum;
    };
    const test::Decimal exact = oracle(rows, 0);
    QVERIFY(test::significantDigits(exact) <= 15); // so the plain text is what the rule shows
    const QString text = test::plainText(exact);
    if (!shown.isEmpty())
        QCOMPARE(text, shown);

    Fixture f;
    // The same rows go into the expense and the filter grid. The filter selector is still at its
    // default, which counts quantity times price, so both labels must agree.
    fill(f.model.expenses(), rows);
    fill(f.model.filter(), rows);
    f.model.refreshAllTotals();
    const auto label = [](const QString& amount) {
        return amount == QStringLiteral("0")
                   ? QStringLiteral("Всего: 0 руб.")
                   : QStringLiteral("Всего: ") + amount + QStringLiteral(" руб.");
    };
    QCOMPARE(f.model.expenseLabel(), label(text));
    QCOMPARE(f.model.filterLabel(), label(text));
    // There are no incomes, so the balance is the expense total with its sign turned.
    QCOMPARE(formatAmount(f.model.balanceSum()), test::plainText(test::Decimal() - exact));
    QCOMPARE(ledgerTotalText(f.model.expenses(), LedgerKind::Expenses, QStringLiteral("руб.")),
             label(text));

    // Deleting row 1 moves every other record, so sums kept by row number would no longer fit if
    // they stayed where they were.
    f.model.setSelectedExpenseRow(1);
    QVERIFY(f.deleteRecord(LedgerModel::ExpensePage).done());
    QCOMPARE(f.model.expenseLabel(), label(test::plainText(oracle(rows, 1))));
    rows.removeFirst();
    // About three quarters of the way down: 49 records give 49 * 3 / 4 + 1 = 37. Grid rows count
    // from 1 and the list from 0, hence far - 1 below. The rows above are unchanged, so sums kept
    // for them can be used again.
    const int far = int(rows.size() * 3 / 4) + 1;
    f.model.expenses().setCell(3, far, QStringLiteral("0,01"));
    rows[far - 1][2] = QStringLiteral("0,01");
    f.model.Summ();
    QCOMPARE(f.model.expenseLabel(), label(test::plainText(oracle(rows, 0))));
}

// Covers what a total leaves behind when a number cannot be read: the exception names the bad
// text, while the total and the label keep what had been counted by then.
void TestLedgerModel::badNumberStopsTheTotal() {
    Fixture f;
    TextGrid& g = f.model.expenses();
    QSignalSpy labels(&f.model, &LedgerModel::labelsChanged);

    // A bad row after counted rows: the label shows the running total.
    fill(g, {{QStringLiteral("a"), QStringLiteral("2"), QStringLiteral("5")},
             {QStringLiteral("b"), QStringLiteral("1"), QStringLiteral("1,2,3")},
             {QStringLiteral("c"), QStringLiteral("1"), QStringLiteral("100")}});
    try {
        f.model.Summ();
        QFAIL("Summ did not throw");
    } catch (const Error& e) {
        QCOMPARE(e.text(), QStringLiteral("'1,2,3' is not a valid floating point value"));
    }
    // 2 x 5 = 10 was counted before the bad row; the 100 after it was not reached.
    QCOMPARE(f.model.expenseTotal(), 10.0);
    QCOMPARE(f.model.expenseLabel(), QStringLiteral("Всего: 10 руб."));
    QCOMPARE(labels.size(), 1);

    // The bad row counted first: the label keeps its text; the price is read first.
    fill(g, {{QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("y")},
             {QStringLiteral("b"), QStringLiteral("1"), QStringLiteral("100")}});
    try {
        f.model.Summ();
        QFAIL("Summ did not throw");
    } catch (const Error& e) {
        // Both cells of the row are bad and the message names y, so the price is read before the
        // quantity.
        QCOMPARE(e.text(), QStringLiteral("'y' is not a valid floating point value"));
    }
    // The total restarts at zero, but the label still shows the 10 of the count before, since no
    // row was added. The signal is sent all the same, which makes two.
    QCOMPARE(f.model.expenseTotal(), 0.0);
    QCOMPARE(f.model.expenseLabel(), QStringLiteral("Всего: 10 руб."));
    QCOMPARE(labels.size(), 2);

    // An empty quantity is an error, unlike the lone comma, which reads as zero.
    fill(g, {{QStringLiteral("a"), QStringLiteral(""), QStringLiteral("1")}});
    QVERIFY_THROWS_EXCEPTION(Error, f.model.Summ());
    QCOMPARE(f.model.expenseLabel(), QStringLiteral("Всего: 10 руб."));

    // refreshAllTotals stops with it: the balance keeps its text.
    QVERIFY_THROWS_EXCEPTION(Error, f.model.refreshAllTotals());
    // The expense total throws before the balance is reached, so its label is still the starting
    // text.
    QCOMPARE(f.model.balanceLabel(), QStringLiteral("Баланс: 0"));
}

// The totals kept row by row must come out as a count over the texts would: the same total to
// the bit, the same label, the same error at the same row, through any series of edits.
void TestLedgerModel::keptTotalsMatchACountFromTheTexts() {
    // A mix of good numbers, negative and exponent forms, a lone comma and texts that fail. They
    // are put into name cells too, where the empty text takes a row out of the count and the
    // others put it back.
    const QStringList numbers = {
        QStringLiteral("1"), QStringLiteral("2,5"), QStringLiteral("0,1"), QStringLiteral("0,2"),
        QStringLiteral(","), QStringLiteral("-3"),  QStringLiteral("1e2"), QStringLiteral("1,2,3"),
        QStringLiteral(""),  QStringLiteral("x"),   QStringLiteral("0,3"), QStringLiteral("7")};
    // A fixed start, so the series does not change between runs of the same program.
    std::uint32_t seed = 7;
    const auto next = [&seed](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    // Turns the exception into text, so that a failed count can be compared and the series can go
    // on. An empty text means that the count went through.
    const auto count = [](LedgerModel& m, bool income, QString& error) {
        error.clear();
        try {
            income ? m.Summ3() : m.Summ();
        } catch (const Error& e) {
            error = e.text();
        }
    };
    // Both ledgers go through the same 400 steps, each with a model of its own. Sums kept from one
    // step to the next are what is being tested, so this model is never rebuilt within the series.
    for (bool income : {false, true}) {
        Fixture f;
        TextGrid& g = income ? f.model.incomes() : f.model.expenses();
        const LedgerModel::Page page = income ? LedgerModel::IncomePage : LedgerModel::ExpensePage;
        fill(g, recs({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                      QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("f")}));
        for (int step = 0; step < 400; ++step) {
            switch (next(6)) {
            case 0:
            case 1: // a number cell, or a name, changes
                // Columns 1 to 3 cover the name and the cells a total reads. The row runs from 1
                // to rowCount, so it can lie one past the last row.
                g.setCell(1 + int(next(3)), 1 + int(next(uint32_t(g.rowCount() - 1 + 1))),
                          numbers[int(next(uint32_t(numbers.size())))]);
                break;
            case 2:
                // The new row gets a name but not necessarily a number, so it may make the next
                // count fail.
                g.setCell(1, f.model.addTargetRow(page), QStringLiteral("new"));
                break;
            case 3:
                // At least two records are needed, so a delete never empties the table. The row is
                // drawn from the existing ones.
                if (g.rowCount() > 2) {
                    income
                        ? f.model.setSelectedIncomeRow(1 + int(next(uint32_t(g.rowCount() - 1))))
                        : f.model.setSelectedExpenseRow(1 + int(next(uint32_t(g.rowCount() - 1))));
                    try {
                        f.model.deleteRecord(page);
                    } catch (const Error&) {
                        // a total stopped it: the compaction did not run
                    }
                }
                break;
            case 4:
                // With the heading alone there is no row to choose, and drawing from zero values
                // would divide by zero.
                if (g.rowCount() > 1)
                    g.setCurrentRow(1 + int(next(uint32_t(g.rowCount() - 1))));
                next(2) ? f.model.moveUp(page) : f.model.moveDown(page);
                break;
            case 5:
                // One row less, the same or one more, with the heading kept as the minimum. Rows
                // cut off or added change the length of whatever is kept per row.
                g.setRowCount(std::max(1, g.rowCount() + int(next(3)) - 1));
                break;
            }
            QString error;
            count(f.model, income, error);

            // A new model with the same cells has no kept sums, so its count has to come from the
            // texts. It serves as the expected result for this step.
            Fixture fresh;
            TextGrid& h = income ? fresh.model.incomes() : fresh.model.expenses();
            h.setColCount(g.colCount());
            h.setRowCount(g.rowCount());
            for (int c = 0; c < g.colCount(); ++c)
                for (int r = 0; r < g.rowCount(); ++r)
                    h.setCell(c, r, g.cell(c, r));
            QString freshError;
            count(fresh.model, income, freshError);
            QCOMPARE(error, freshError);
            const double kept = income ? f.model.incomeTotal() : f.model.expenseTotal();
            const double counted = income ? fresh.model.incomeTotal() : fresh.model.expenseTotal();
            // QCOMPARE takes two doubles as equal when they are merely close, and it would not
            // tell 0 from -0. Comparing the bytes does; the step number is printed to find the
            // edit that caused a difference.
            QVERIFY2(std::memcmp(&kept, &counted, sizeof kept) == 0,
                     qPrintable(QString::number(step)));
            // After an error the label may still show an earlier total, which the new model has
            // not seen, so labels are compared after good counts only.
            if (error.isEmpty())
                QCOMPARE(income ? f.model.incomeLabel() : f.model.expenseLabel(),
                         income ? fresh.model.incomeLabel() : fresh.model.expenseLabel());
        }
    }
}

// The selector decides how the filter grid is read: 0 as expenses, 2 x 3 = 6; 1 as incomes, the 3
// in column 3 alone. With -1 nothing is chosen and Summ2 leaves the total as it was, so it stays 3
// although the cell now holds 10.
void TestLedgerModel::filterTotalFollowsItsSelector() {
    Fixture f;
    fill(f.model.filter(), {{QStringLiteral("a"), QStringLiteral("2"), QStringLiteral("3")}});
    f.model.Summ2();
    QCOMPARE(f.model.filterLabel(), QStringLiteral("Всего: 6 руб."));
    f.model.setFilterKind(1);
    f.model.Summ2();
    QCOMPARE(f.model.filterLabel(), QStringLiteral("Всего: 3 руб."));
    f.model.setFilterKind(-1);
    f.model.filter().setCell(3, 1, QStringLiteral("10"));
    f.model.Summ2();
    QCOMPARE(f.model.filterTotal(), 3.0);
}

// The currency is part of the label texts, so a new one shows after the totals have been counted
// again. The empty filter page gets it as well, and the balance is 10 - 4 = 6.
void TestLedgerModel::newCurrencyReachesEveryLabel() {
    Fixture f;
    fill(f.model.expenses(), {{QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("4")}});
    fill(f.model.incomes(), {{QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("10")}});
    f.model.setCurrency(QStringLiteral("$"));
    f.model.refreshAllTotals();
    QCOMPARE(f.model.expenseLabel(), QStringLiteral("Всего: 4 $"));
    QCOMPARE(f.model.incomeLabel(), QStringLiteral("Всего: 10 $"));
    QCOMPARE(f.model.filterLabel(), QStringLiteral("Всего: 0 $"));
    QCOMPARE(f.model.balanceLabel(), QStringLiteral("Баланс: 6 $"));
}

// ---- month files

void TestLedgerModel::loadMonSetsPathsAndKeepsThePage() {
    TempProgramFolder folder;
    folder.write(QStringLiteral("data/charges/may.kpx"), fileBytes(8, kStoredExpenses));
    folder.write(QStringLiteral("data/incomes/may.kpx"), fileBytes(6, kStoredIncomes));
    Fixture f;
    const QString data = folder.file(QStringLiteral("data"));
    f.model.setDataFolder(data);
    f.model.setMonthText(QStringLiteral("Май"));
    f.model.setPage(LedgerModel::FilterPage);
    f.model.setDirty(true);
    QSignalSpy pages(&f.model, &LedgerModel::pageChanged);

    f.LoadMon();

    // The month text picks the file name, and each ledger adds its own folder below the data
    // folder.
    QCOMPARE(f.model.expensePath(), data + QStringLiteral("/charges/may.kpx"));
    QCOMPARE(f.model.incomePath(), data + QStringLiteral("/incomes/may.kpx"));
    QCOMPARE(f.model.page(), LedgerModel::FilterPage);
    QCOMPARE(pages.size(), 0);
    QCOMPARE(column(f.model.expenses(), 1), QStringList({QStringLiteral("Хлеб")}));
    QCOMPARE(column(f.model.incomes(), 1),
             QStringList({QStringLiteral("Зарплата"), QStringLiteral("Премия")}));
    QVERIFY(f.model.dirty());
    f.model.Summ();
    f.model.Summ3();
    f.model.Balan();
    // 150 of incomes minus 25 of expenses; the counts have to be asked for after the load.
    QCOMPARE(f.model.balanceLabel(), QStringLiteral("Баланс: 125 руб."));

    // A text outside the month table leaves both paths as they were.
    f.model.setMonthText(QStringLiteral("май"));
    f.LoadMon();
    QCOMPARE(f.model.expensePath(), data + QStringLiteral("/charges/may.kpx"));
    QVERIFY(f.messages.isEmpty());
}

// A month without files is a normal case and gives empty ledgers ready for input, with no rows
// left from the month before.
void TestLedgerModel::loadMonWithoutFilesClearsBothLedgers() {
    TempProgramFolder folder;
    QDir().mkpath(folder.file(QStringLiteral("data/charges")));
    QDir().mkpath(folder.file(QStringLiteral("data/incomes")));
    Fixture f;
    f.model.setDataFolder(folder.file(QStringLiteral("data")));
    f.model.setMonthText(QStringLiteral("Июнь"));
    TextGrid& e = f.model.expenses();
    // An extra column with a text in it: clearing must blank it and still keep the grid's width.
    e.setColCount(9);
    fill(e, recs({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    e.setCell(8, 1, QStringLiteral("extra"));
    fill(f.model.incomes(), {{QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("1")},
                             {QStringLiteral("b"), QStringLiteral("x"), QStringLiteral("2")}});
    f.model.setPage(LedgerModel::IncomePage);

    f.LoadMon();

    // The heading and one blank row, where the next record can go. Nine empty cells joined make
    // the eight bars compared below.
    QCOMPARE(e.rowCount(), 2);
    QCOMPARE(e.colCount(), 9);
    QCOMPARE(dump(e).last(), QStringLiteral("||||||||"));
    QCOMPARE(e.cell(1, 0), QStringLiteral("Наименование"));
    QCOMPARE(f.model.incomes().rowCount(), 2);
    QCOMPARE(f.model.incomes().cell(1, 1), QString());
    QCOMPARE(f.model.page(), LedgerModel::IncomePage);

    // Clearing on the third page touches no grid.
    fill(e, recs({QStringLiteral("a")}));
    f.model.setPage(LedgerModel::FilterPage);
    f.model.ClearData();
    QCOMPARE(column(e, 1), QStringList({QStringLiteral("a")}));
}

void TestLedgerModel::unreadableFileKeepsEachLedgerWithItsPath_data() {
    QTest::addColumn<bool>("expenseFails");
    QTest::newRow("expense file") << true;
    QTest::newRow("income file") << false;
}

// A grid and its path have to change together. If the path moved on to June while the grid still
// held May, the next save would write the records of May into the June file.
void TestLedgerModel::unreadableFileKeepsEachLedgerWithItsPath() {
    QFETCH(bool, expenseFails);
    TempProgramFolder folder;
    // Both months hold the same records, so the loaded May is marked by hand below. A cell reading
    // май then means a kept grid, and Хлеб means a grid read from the June file.
    for (const QString& month : {QStringLiteral("may"), QStringLiteral("june")}) {
        folder.write(QStringLiteral("data/charges/") + month + QStringLiteral(".kpx"),
                     fileBytes(8, kStoredExpenses));
        folder.write(QStringLiteral("data/incomes/") + month + QStringLiteral(".kpx"),
                     fileBytes(6, kStoredIncomes));
    }
    const QString data = folder.file(QStringLiteral("data"));
    Fixture f;
    f.model.setDataFolder(data);
    f.model.setMonthText(QStringLiteral("Май"));
    f.LoadMon();
    f.model.expenses().setCell(1, 1, QStringLiteral("май"));
    f.model.incomes().setCell(1, 1, QStringLiteral("май"));
    // A file that exists but cannot be opened: the read runs as a user it is closed to.
    const QString unreadable = folder.file(expenseFails ? QStringLiteral("data/charges/june.kpx")
                                                        : QStringLiteral("data/incomes/june.kpx"));
    // With all permissions gone an ordinary user cannot open the file, but root could, so the rest
    // runs as an unprivileged user who is first given the folder.
    QVERIFY(QFile::setPermissions(unreadable, QFileDevice::Permissions()));
    QVERIFY(kx::test::handOver(folder.path()));

    QVERIFY(kx::test::runUnprivileged([&] {
        QFile probe(unreadable);
        QVERIFY(probe.exists());
        // Makes sure that the file is closed to this user; otherwise the test would pass or fail
        // for the wrong reason.
        QVERIFY(!probe.open(QIODevice::ReadOnly));

        f.model.setMonthText(QStringLiteral("Июнь"));
        f.model.setPage(LedgerModel::FilterPage);
        QVERIFY_THROWS_EXCEPTION(Error, f.LoadMon());

        QCOMPARE(f.model.page(), LedgerModel::FilterPage);
        // Expenses are read first. If they fail, the incomes are not reached; if the incomes fail,
        // they keep their own rows and path. Either way the income side stays with May.
        QCOMPARE(f.model.incomes().cell(1, 1), QStringLiteral("май"));
        QCOMPARE(f.model.incomePath(), data + QStringLiteral("/incomes/may.kpx"));
        if (expenseFails) {
            QCOMPARE(f.model.expenses().cell(1, 1), QStringLiteral("май"));
            QCOMPARE(f.model.expensePath(), data + QStringLiteral("/charges/may.kpx"));
        } else {
            // The expenses had been read before the incomes failed, so they have moved to June
            // completely, rows and path.
            QCOMPARE(f.model.expenses().cell(1, 1), QStringLiteral("Хлеб"));
            QCOMPARE(f.model.expensePath(), data + QStringLiteral("/charges/june.kpx"));
        }
    }));
}

// The first line should be the column count and is no number. There is no income file, and that
// gives no message. A damaged file is not remembered as read, so loading again reports it again.
void TestLedgerModel::damagedFileShowsMessageOncePerRead() {
    TempProgramFolder folder;
    folder.write(QStringLiteral("data/charges/march.kpx"), "abc\r\n2\r\n");
    Fixture f;
    f.model.setDataFolder(folder.file(QStringLiteral("data")));
    f.model.setMonthText(QStringLiteral("Март"));
    f.LoadMon();
    QCOMPARE(f.messages, QStringList({kBadLedgerFormat}));
    f.LoadMon();
    QCOMPARE(f.messages, QStringList({kBadLedgerFormat, kBadLedgerFormat}));
}

// All four combinations, because damage in one ledger must not stop the other from being read.
void TestLedgerModel::loadMonReportsEachLedgerAsItIsRead_data() {
    QTest::addColumn<bool>("expensesDamaged");
    QTest::addColumn<bool>("incomesDamaged");
    QTest::newRow("both read") << false << false;
    QTest::newRow("expense file damaged") << true << false;
    QTest::newRow("income file damaged") << false << true;
    QTest::newRow("both damaged") << true << true;
}

void TestLedgerModel::loadMonReportsEachLedgerAsItIsRead() {
    QFETCH(bool, expensesDamaged);
    QFETCH(bool, incomesDamaged);
    const QByteArray damaged = "abc\r\n2\r\n";
    TempProgramFolder folder;
    folder.write(QStringLiteral("data/charges/may.kpx"),
                 expensesDamaged ? damaged : fileBytes(8, kStoredExpenses));
    folder.write(QStringLiteral("data/incomes/may.kpx"),
                 incomesDamaged ? damaged : fileBytes(6, kStoredIncomes));
    LedgerModel model;
    model.setDataFolder(folder.file(QStringLiteral("data")));
    model.setMonthText(QStringLiteral("Май"));
    // A recognisable old record. The callback looks at this cell to tell whether the income file
    // had been read at the moment of the report.
    fill(model.incomes(), {{QStringLiteral("прежний"), QStringLiteral("x"), QStringLiteral("1")}});
    // Each report comes before the next ledger is read: what the income grid held then.
    QList<Outcome> reported;
    QStringList incomeAtReport;
    const LedgerModel::MonthLoad load = model.LoadMon([&](const Outcome& outcome) {
        reported.append(outcome);
        incomeAtReport.append(model.incomes().cell(1, 1));
    });

    // A default outcome stands for success and has no message; damage has its own kind and the
    // text shown to the user.
    const Outcome ok;
    const Outcome bad{Outcome::DamagedFile, kBadLedgerFormat};
    QCOMPARE(load.expenses, expensesDamaged ? bad : ok);
    QCOMPARE(load.incomes, incomesDamaged ? bad : ok);
    // The callback is called for each ledger, also when nothing went wrong, in the order expenses
    // then incomes, with the same outcomes that LoadMon returns.
    QCOMPARE(reported, QList<Outcome>({load.expenses, load.incomes}));
    // At the first report the old income is still in the grid, so a window that shows the message
    // at that point does so before the next file is read.
    QCOMPARE(incomeAtReport.first(), QStringLiteral("прежний"));
    if (!incomesDamaged)
        QCOMPARE(incomeAtReport.last(), QStringLiteral("Зарплата"));
    if (!expensesDamaged)
        QCOMPARE(column(model.expenses(), 1), QStringList({QStringLiteral("Хлеб")}));
}

// A damaged file is an outcome, an unreadable one an exception. The exception takes away the
// return value, so the report on the expenses has to be made before the incomes are opened.
void TestLedgerModel::damagedExpensesAreReportedBeforeAnUnreadableIncomeFile() {
    TempProgramFolder folder;
    folder.write(QStringLiteral("data/charges/may.kpx"), "abc\r\n2\r\n");
    folder.write(QStringLiteral("data/incomes/may.kpx"), fileBytes(6, kStoredIncomes));
    const QString unreadable = folder.file(QStringLiteral("data/incomes/may.kpx"));
    QVERIFY(QFile::setPermissions(unreadable, QFileDevice::Permissions()));
    QVERIFY(kx::test::handOver(folder.path()));
    QVERIFY(kx::test::runUnprivileged([&] {
        QVERIFY(!QFile(unreadable).open(QIODevice::ReadOnly));
        Fixture f;
        f.model.setDataFolder(folder.file(QStringLiteral("data")));
        f.model.setMonthText(QStringLiteral("Май"));
        QVERIFY_THROWS_EXCEPTION(Error, f.LoadMon());
        QCOMPARE(f.messages, QStringList({kBadLedgerFormat}));
    }));
}

// Loading a month again may skip the parse when neither the file nor the grid has changed since.
// The number of resets tells whether the grid was filled anew.
void TestLedgerModel::readAgainReusesOnlyAnUnchangedFileAndGrid_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("nameAfter");
    QTest::addColumn<int>("resets"); // of the expense grid during the second LoadMon
    QTest::newRow("nothing changed: no second parse") << ""
                                                      << "Хлеб" << 0;
    // The file is the same, but the grid no longer shows it, so it is read again and the edit is
    // gone.
    QTest::newRow("a cell edited: the file again") << "edit"
                                                   << "Хлеб" << 1;
    QTest::newRow("same size, time put back") << "rewrite"
                                              << "Соль" << 1;
    QTest::newRow("another file put in its place") << "replace"
                                                   << "Соль" << 1;
}

void TestLedgerModel::readAgainReusesOnlyAnUnchangedFileAndGrid() {
    QFETCH(QString, change);
    QFETCH(QString, nameAfter);
    QFETCH(int, resets);
    TempProgramFolder folder;
    const QString path = folder.file(QStringLiteral("data/charges/may.kpx"));
    folder.write(QStringLiteral("data/charges/may.kpx"), fileBytes(8, kStoredExpenses));
    Fixture f;
    f.model.setDataFolder(folder.file(QStringLiteral("data")));
    f.model.setMonthText(QStringLiteral("Май"));
    f.LoadMon();
    QCOMPARE(f.model.expenses().cell(1, 1), QStringLiteral("Хлеб"));

    Rows salt = kStoredExpenses;
    // The equal length matters: the rewrite case must keep the file's size, so that size cannot
    // give the change away.
    salt[1][1] = QStringLiteral("Соль"); // as long as QStringLiteral("Хлеб") in cp1251
    if (change == QStringLiteral("edit")) {
        f.model.expenses().setCell(1, 1, QStringLiteral("изменено"));
    } else if (change == QStringLiteral("rewrite")) {
        // Overwrites the file from the start with as many bytes as it had and puts the old
        // modification time back. It is closed before the time is set, since a later flush would
        // move the time again.
        QFile file(path);
        const QDateTime mtime = QFileInfo(path).lastModified();
        QVERIFY(file.open(QIODevice::ReadWrite));
        QCOMPARE(file.write(fileBytes(8, salt)), QFileInfo(path).size());
        file.close();
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(mtime, QFileDevice::FileModificationTime));
        file.close();
    } else if (change == QStringLiteral("replace")) {
        // Removed first, so that a new file of the same size comes under the old name.
        QVERIFY(QFile::remove(path));
        folder.write(QStringLiteral("data/charges/may.kpx"), fileBytes(8, salt));
    }
    // Watches from here on, so the reset of the first load is not counted.
    QSignalSpy spy(&f.model.expenses(), &TextGrid::reset);
    f.LoadMon();
    QCOMPARE(spy.size(), resets);
    QCOMPARE(f.model.expenses().cell(1, 1), nameAfter);
    // The price is the same in both versions of the file, so it checks the other cells after a
    // second load or a skipped one.
    QCOMPARE(f.model.expenses().cell(3, 1), QStringLiteral("12,5"));
    QVERIFY(f.messages.isEmpty());
}

// Follows a new record from the input fields to the bytes on disk, in a month that had no file
// before.
void TestLedgerModel::saveDataWritesTheLedger() {
    TempProgramFolder folder;
    QDir().mkpath(folder.file(QStringLiteral("data/charges")));
    QDir().mkpath(folder.file(QStringLiteral("data/incomes")));
    Fixture f;
    f.model.setDataFolder(folder.file(QStringLiteral("data")));
    f.model.setMonthText(QStringLiteral("Январь"));
    f.LoadMon();
    f.model.StringHeadings();
    // The load left one blank row, so the record goes to row 1. Hour 9 and minute 5 become the
    // text 9:05, and the row number is written along with the fields.
    f.model.writeExpenseRow(f.model.addTargetRow(LedgerModel::ExpensePage),
                            {QStringLiteral("Хлеб"), QStringLiteral("2"), QStringLiteral("12,5"),
                             QStringLiteral("Иван"), QStringLiteral("3"), 9, 5, QStringLiteral("")},
                            false);
    // Brings the empty state up to date with the new record before the save.
    f.model.NoSpace();
    f.model.setDirty(true);

    f.model.SaveData();

    QCOMPARE(folder.read(QStringLiteral("data/charges/january.kpx")),
             fileBytes(8, kStoredExpenses));
    QVERIFY(f.model.dirty()); // the save command clears it, not the writer
}

// An empty ledger is kept as no file at all. Each save handles its own ledger: SaveData the
// expenses, SaveData2 the incomes.
void TestLedgerModel::savingAnEmptyLedgerRemovesItsFile() {
    TempProgramFolder folder;
    folder.write(QStringLiteral("data/charges/may.kpx"), fileBytes(8, kStoredExpenses));
    folder.write(QStringLiteral("data/incomes/may.kpx"), fileBytes(6, kStoredIncomes));
    Fixture f;
    f.model.setDataFolder(folder.file(QStringLiteral("data")));
    f.model.setMonthText(QStringLiteral("Май"));
    f.LoadMon();

    // The expense page: its only record deleted, then saved.
    f.model.setSelectedExpenseRow(1);
    f.deleteRecord(LedgerModel::ExpensePage);
    QVERIFY(f.model.emptyShown());
    f.model.SaveData();
    QVERIFY(!folder.exists(QStringLiteral("data/charges/may.kpx")));
    QVERIFY(folder.exists(QStringLiteral("data/incomes/may.kpx")));
    // With the file gone the month loads as a cleared ledger: the heading and one blank row.
    f.LoadMon();
    QCOMPARE(f.model.expenses().rowCount(), 2);
    QCOMPARE(f.model.expenses().cell(2, 0), QStringLiteral("Кол-во"));

    // The income page with records keeps its file.
    f.model.setPage(LedgerModel::IncomePage);
    f.model.NoSpace();
    f.model.SaveData2();
    // Loading and saving without a change gives back the same bytes.
    QCOMPARE(folder.read(QStringLiteral("data/incomes/may.kpx")), fileBytes(6, kStoredIncomes));
}

// A month file that is a link to a file elsewhere: the save writes the target and the empty
// ledger leaves the link in place, not a fresh file in the link's stead on the next save.
void TestLedgerModel::savingAnEmptyLedgerKeepsALinkedFile() {
    TempProgramFolder folder;
    folder.write(QStringLiteral("elsewhere/may.kpx"), fileBytes(8, kStoredExpenses));
    QDir().mkpath(folder.file(QStringLiteral("data/charges")));
    const QString link = folder.file(QStringLiteral("data/charges/may.kpx"));
    // The month file is a symbolic link to a file in another folder, as when a user keeps a ledger
    // elsewhere.
    QVERIFY(QFile::link(folder.file(QStringLiteral("elsewhere/may.kpx")), link));
    Fixture f;
    f.model.setDataFolder(folder.file(QStringLiteral("data")));
    f.model.setMonthText(QStringLiteral("Май"));
    f.LoadMon();

    f.model.setSelectedExpenseRow(1);
    f.deleteRecord(LedgerModel::ExpensePage);
    QVERIFY(f.model.emptyShown());
    f.model.SaveData();
    // Here the empty ledger is written to the target instead of being removed. Deleting the link
    // would cut the connection, and the next save would create an ordinary file in the data
    // folder.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(folder.read(QStringLiteral("elsewhere/may.kpx")), kx::ledgerBytes(f.model.expenses()));
    // It reads back as an empty ledger that takes a new record.
    f.LoadMon();
    f.model.NoSpace();
    QVERIFY(f.model.emptyShown());
    QCOMPARE(f.model.addTargetRow(LedgerModel::ExpensePage), 1);
}

// The data folder does not exist. Loading takes that as a month without files, but a save has
// nowhere to write and must throw for both ledgers, so that the user learns of it.
void TestLedgerModel::failedSaveIsReported() {
    TempProgramFolder folder;
    Fixture f;
    f.model.setDataFolder(folder.file(QStringLiteral("missing")));
    f.model.setMonthText(QStringLiteral("Май"));
    f.LoadMon();
    QVERIFY_THROWS_EXCEPTION(Error, f.model.SaveData());
    QVERIFY_THROWS_EXCEPTION(Error, f.model.SaveData2());
}

// ---- moves and notes

void TestLedgerModel::movesSetDirtyEvenWhenNothingMoves_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("down");
    QTest::newRow("no row, up") << 0 << false;
    QTest::newRow("no row, down") << 0 << true;
    QTest::newRow("first row up") << 1 << false;
    QTest::newRow("last row down") << 3 << true;
    QTest::newRow("beyond the table, up") << 5 << false;
    QTest::newRow("beyond the table, down") << 5 << true;
}

// A move command marks the ledger as changed even if no record moved, so dirty does not tell
// whether the rows differ. The selection stays where it was set, also outside the table.
void TestLedgerModel::movesSetDirtyEvenWhenNothingMoves() {
    QFETCH(int, row);
    QFETCH(bool, down);
    Fixture f;
    f.model.StringHeadings();
    fill(f.model.expenses(), recs({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    f.model.setSelectedExpenseRow(row);
    const QStringList before = dump(f.model.expenses());

    if (down)
        f.moveDown(LedgerModel::ExpensePage);
    else
        f.moveUp(LedgerModel::ExpensePage);

    QCOMPARE(dump(f.model.expenses()), before);
    QVERIFY(f.model.dirty());
    QCOMPARE(f.model.selectedExpenseRow(), row);
}

// A move swaps two neighbouring records, so the same number of moves back has to restore the grid
// exactly.
void TestLedgerModel::downTwiceUpTwiceRestoresTheGrid() {
    Fixture f;
    TextGrid& g = f.model.incomes();
    fill(g, {{QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("1")},
             {QStringLiteral("b"), QStringLiteral("y"), QStringLiteral("2")},
             {QStringLiteral("c"), QStringLiteral("z"), QStringLiteral("3")},
             {QStringLiteral("d"), QStringLiteral("w"), QStringLiteral("4")}});
    const QStringList before = dump(g);
    g.setCurrentRow(1);

    f.moveDown(LedgerModel::IncomePage);
    QCOMPARE(column(g, 1), QStringList({QStringLiteral("b"), QStringLiteral("a"),
                                        QStringLiteral("c"), QStringLiteral("d")}));
    QCOMPARE(column(g, 2), QStringList({QStringLiteral("y"), QStringLiteral("x"),
                                        QStringLiteral("z"), QStringLiteral("w")}));
    f.moveDown(LedgerModel::IncomePage);
    QCOMPARE(column(g, 1), QStringList({QStringLiteral("b"), QStringLiteral("c"),
                                        QStringLiteral("a"), QStringLiteral("d")}));
    // The numbers belong to the places and not to the records, so they stay while the other cells
    // move.
    QCOMPARE(column(g, 0), QStringList({QStringLiteral("#1"), QStringLiteral("#2"),
                                        QStringLiteral("#3"), QStringLiteral("#4")}));
    // The selection goes with the moved record, from row 1 to row 3, which lets the user press the
    // command again for the same record.
    QCOMPARE(f.model.selectedIncomeRow(), 3);
    QCOMPARE(g.currentRow(), 3);
    f.moveUp(LedgerModel::IncomePage);
    f.moveUp(LedgerModel::IncomePage);

    QCOMPARE(dump(g), before);
    QCOMPARE(f.model.selectedIncomeRow(), 1);
    QVERIFY(f.model.dirty());
    // The moves on the income page left the expense selection alone.
    QCOMPARE(f.model.selectedExpenseRow(), 0);
}

void TestLedgerModel::noteChecks() {
    Fixture f;
    // Row 1 has an ordinary note, row 2 one made of blanks and row 3 none.
    fill(f.model.expenses(),
         {rec(QStringLiteral("a")),
          {QStringLiteral("b"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral(""),
           QStringLiteral(""), QStringLiteral(""), QStringLiteral("   ")},
          {QStringLiteral("c")}});
    fill(f.model.incomes(), {{QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("1"),
                              QStringLiteral("5"), QStringLiteral("квартал")}});
    // Marks that a failed call must leave in place.
    QString label = QStringLiteral("-"), note = QStringLiteral("-");

    f.model.setSelectedExpenseRow(0);
    QVERIFY(!f.noteOf(LedgerModel::ExpensePage, label, note));
    f.model.setSelectedExpenseRow(3);
    QVERIFY(!f.noteOf(LedgerModel::ExpensePage, label, note));
    QCOMPARE(f.messages, QStringList({QStringLiteral("Необходимо выбрать строку!"),
                                      QStringLiteral("Примечание отсутствует!")}));
    QCOMPARE(label, QStringLiteral("-"));

    f.model.setSelectedExpenseRow(2);
    QVERIFY(f.noteOf(LedgerModel::ExpensePage, label, note));
    QCOMPARE(label, QStringLiteral("Таблица расходов, строка: 2"));
    // Blanks count as a note and are returned as they are, without trimming.
    QCOMPARE(note, QStringLiteral("   "));
    f.model.setSelectedIncomeRow(1);
    QVERIFY(f.noteOf(LedgerModel::IncomePage, label, note));
    QCOMPARE(label, QStringLiteral("Таблица доходов, строка: 1"));
    QCOMPARE(note, QStringLiteral("квартал"));
    // The count is still two, so the successful calls added no message; reading a note also does
    // not mark the ledger as changed.
    QCOMPARE(f.messages.size(), 2);
    QVERIFY(!f.model.dirty());
}

// The filter grid holds copies of records found, so the row commands must not edit it. On this
// page the moves do not even set the dirty mark, unlike on the two ledger pages, and the target
// row 0 says that no record can be added.
void TestLedgerModel::thirdPageCommandsDoNothing() {
    Fixture f;
    fill(f.model.filter(), recs({QStringLiteral("a"), QStringLiteral("b")}));
    const QStringList before = dump(f.model.filter());
    QString label, note;
    f.deleteRecord(LedgerModel::FilterPage);
    f.moveDown(LedgerModel::FilterPage);
    f.moveUp(LedgerModel::FilterPage);
    QVERIFY(!f.noteOf(LedgerModel::FilterPage, label, note));
    QCOMPARE(f.model.addTargetRow(LedgerModel::FilterPage), 0);
    QCOMPARE(dump(f.model.filter()), before);
    QVERIFY(!f.model.dirty());
    QVERIFY(f.messages.isEmpty());
}

// Unchanged means that a command had nothing to do and gives no message; NoRowSelected and NoNote
// carry the text for the user. The delete and note commands ask for a row in different words, and
// a move without a row stays silent.
void TestLedgerModel::rowCommandOutcomes_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<LedgerModel::Page>("page");
    QTest::addColumn<int>("row");
    QTest::addColumn<Outcome::Kind>("kind");
    QTest::addColumn<QString>("message");
    const auto E = LedgerModel::ExpensePage;
    const auto I = LedgerModel::IncomePage;
    const auto F = LedgerModel::FilterPage;
    const QString selectFirst = QStringLiteral("Перед удалением необходимо выбрать строку!");
    const QString select = QStringLiteral("Необходимо выбрать строку!");
    const QString noNote = QStringLiteral("Примечание отсутствует!");
    // Expense rows: 1 and 2 with notes, 3 without; income row 1 with a note.
    QTest::newRow("delete, expense row") << "delete" << E << 2 << Outcome::Done << "";
    QTest::newRow("delete, income row") << "delete" << I << 1 << Outcome::Done << "";
    QTest::newRow("delete, no expense row")
        << "delete" << E << 0 << Outcome::NoRowSelected << selectFirst;
    QTest::newRow("delete, no income row")
        << "delete" << I << 0 << Outcome::NoRowSelected << selectFirst;
    QTest::newRow("delete, third page") << "delete" << F << 1 << Outcome::Unchanged << "";
    QTest::newRow("up, second row") << "up" << E << 2 << Outcome::Done << "";
    QTest::newRow("up, first row") << "up" << E << 1 << Outcome::Unchanged << "";
    QTest::newRow("up, no row") << "up" << I << 0 << Outcome::Unchanged << "";
    QTest::newRow("down, first row") << "down" << E << 1 << Outcome::Done << "";
    QTest::newRow("down, last row") << "down" << E << 3 << Outcome::Unchanged << "";
    QTest::newRow("down, beyond the table") << "down" << E << 7 << Outcome::Unchanged << "";
    QTest::newRow("up, third page") << "up" << F << 2 << Outcome::Unchanged << "";
    QTest::newRow("note, expense") << "note" << E << 1 << Outcome::Done << "";
    QTest::newRow("note, income") << "note" << I << 1 << Outcome::Done << "";
    QTest::newRow("note, none written") << "note" << E << 3 << Outcome::NoNote << noNote;
    QTest::newRow("note, no row") << "note" << E << 0 << Outcome::NoRowSelected << select;
    QTest::newRow("note, no income row") << "note" << I << 0 << Outcome::NoRowSelected << select;
    QTest::newRow("note, third page") << "note" << F << 1 << Outcome::Unchanged << "";
}

void TestLedgerModel::rowCommandOutcomes() {
    QFETCH(QString, command);
    QFETCH(LedgerModel::Page, page);
    QFETCH(int, row);
    QFETCH(Outcome::Kind, kind);
    QFETCH(QString, message);
    LedgerModel model;
    fill(model.expenses(), {rec(QStringLiteral("a")),
                            rec(QStringLiteral("b")),
                            {QStringLiteral("c"), QStringLiteral("1"), QStringLiteral("1")}});
    fill(model.incomes(), {{QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("1"),
                            QStringLiteral("5"), QStringLiteral("квартал")}});
    fill(model.filter(), recs({QStringLiteral("a"), QStringLiteral("b")}));
    // The page that is not being tested gets row 1, a valid record. If a command used the wrong
    // page's selection, the "no row" cases would come out as Done.
    model.setSelectedExpenseRow(page == LedgerModel::ExpensePage ? row : 1);
    model.setSelectedIncomeRow(page == LedgerModel::IncomePage ? row : 1);

    Outcome outcome;
    if (command == QStringLiteral("delete")) {
        outcome = model.deleteRecord(page);
    } else if (command == QStringLiteral("up")) {
        outcome = model.moveUp(page);
    } else if (command == QStringLiteral("down")) {
        outcome = model.moveDown(page);
    } else {
        // The note command returns its outcome together with the texts, so it is taken apart here
        // and joins the common check below.
        const LedgerModel::Note note = model.noteOf(page);
        outcome = note.outcome;
        // Label and text come only with a note to show.
        QCOMPARE(note.label.isEmpty(), kind != Outcome::Done);
        QCOMPARE(note.text.isEmpty(), kind != Outcome::Done);
    }

    QCOMPARE(outcome.kind, kind);
    QCOMPARE(outcome.message, message);
    QCOMPARE(outcome.done(), kind == Outcome::Done);
}

// ---- record writing

void TestLedgerModel::addTargetRow_data() {
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("rowCountAfter");
    QTest::newRow("fresh table") << 2 << QStringList{} << 1 << 2;
    QTest::newRow("full table grows")
        << 4 << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")} << 4
        << 5;
    // The blank row in the middle is taken before the one at the end, and the table keeps its
    // length.
    QTest::newRow("first empty row") << 5
                                     << QStringList{QStringLiteral("a"), QStringLiteral(""),
                                                    QStringLiteral("b"), QStringLiteral("")}
                                     << 2 << 5;
    QTest::newRow("heading row alone") << 1 << QStringList{} << 1 << 2;
}

void TestLedgerModel::addTargetRow() {
    QFETCH(int, rowCount);
    QFETCH(QStringList, names);
    QFETCH(int, target);
    QFETCH(int, rowCountAfter);
    Fixture f;
    TextGrid& g = f.model.expenses();
    // fill sets the number of rows from the names, so the row count of the case is set after it.
    fill(g, recs(names));
    g.setRowCount(rowCount);
    QSignalSpy moved(&g, &TextGrid::currentRowMoved);
    QCOMPARE(f.model.addTargetRow(LedgerModel::ExpensePage), target);
    QCOMPARE(g.rowCount(), rowCountAfter);
    // One heading row and one number column stay fixed after growing, and the current row does not
    // move while the target is being found.
    QCOMPARE(g.fixedRows(), 1);
    QCOMPARE(g.fixedCols(), 1);
    QCOMPARE(moved.size(), 0);
}

void TestLedgerModel::writesExpenseRows() {
    Fixture f;
    TextGrid& g = f.model.expenses();
    fill(g, recs({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    g.setCurrentRow(1);
    QSignalSpy moved(&g, &TextGrid::currentRowMoved);
    // Blanks of several kinds around the fields, among them a tab and a line break, which the
    // ledger file could not hold inside a value, as it keeps one value to a line.
    const LedgerModel::ExpenseFields typed{QStringLiteral(" Хлеб\t"),
                                           QStringLiteral(" 2 "),
                                           QStringLiteral(" 12,50 "),
                                           QStringLiteral(" Иван "),
                                           QStringLiteral("7"),
                                           9,
                                           5,
                                           QStringLiteral("\r\n свежий  хлеб ")};

    const int row = f.model.addTargetRow(LedgerModel::ExpensePage);
    f.model.writeExpenseRow(row, typed, false);
    // The ends are trimmed but the double blank inside the note stays, and 12,50 remains the text
    // that was typed instead of being formatted as a number. The row number 4 is written to column
    // 0.
    QCOMPARE(dump(g).at(4), QStringLiteral("4|Хлеб|2|12,50|Иван|7|9:05|свежий  хлеб"));

    f.model.writeExpenseRow(2, typed, true); // an edit keeps the buyer as typed
    QCOMPARE(dump(g).at(2), QStringLiteral("2|Хлеб|2|12,50| Иван |7|9:05|свежий  хлеб"));

    // Writing a row moves no selection and sets no dirty mark; both are left to the caller.
    QCOMPARE(moved.size(), 0);
    QCOMPARE(g.currentRow(), 1);
    QVERIFY(!f.model.dirty());
}

// Incomes differ from expenses in one field: the amount keeps its blanks, on adding and on
// editing. The recipient follows the rule for the buyer, trimmed when added and kept as typed when
// edited.
void TestLedgerModel::writesIncomeRows() {
    Fixture f;
    TextGrid& g = f.model.incomes();
    const LedgerModel::IncomeFields typed{QStringLiteral("  Зарплата "), QStringLiteral(" Иван "),
                                          QStringLiteral(" 12,50 "), QStringLiteral("15"),
                                          QStringLiteral(" аванс ")};
    f.model.writeIncomeRow(f.model.addTargetRow(LedgerModel::IncomePage), typed, false);
    QCOMPARE(dump(g).at(1), QStringLiteral("1|Зарплата|Иван| 12,50 |15|аванс"));
    f.model.writeIncomeRow(1, typed, true);
    QCOMPARE(dump(g).at(1), QStringLiteral("1|Зарплата| Иван | 12,50 |15|аванс"));
    // A no-break space is not cut off, although QString::trimmed would remove it, so the model's
    // own trimmed cannot simply be replaced by that.
    QCOMPARE(LedgerModel::trimmed(QString(u'\u00a0') + QStringLiteral("a\u00a0")),
             QString(u'\u00a0') + QStringLiteral("a\u00a0"));
}

// Minutes have two digits and hours as many as they need: 9 and 5 give 9:05, and midnight is 0:00.
void TestLedgerModel::timeText_data() {
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<QString>("text");
    QTest::newRow("9:05") << 9 << 5 << "9:05";
    QTest::newRow("14:30") << 14 << 30 << "14:30";
    QTest::newRow("midnight") << 0 << 0 << "0:00";
    QTest::newRow("10:10") << 10 << 10 << "10:10";
    QTest::newRow("23:59") << 23 << 59 << "23:59";
}

void TestLedgerModel::timeText() {
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(QString, text);
    QCOMPARE(LedgerModel::timeText(hour, minute), text);
}

// No window is needed, since the model and its grids work without a GUI. The moc output is
// included below because the test class is defined in this source file.
QTEST_GUILESS_MAIN(TestLedgerModel)
#include "tst_ledgermodel.moc"
