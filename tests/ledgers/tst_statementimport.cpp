/*
 * Builds statements in code, plans their import into a throwaway data folder and checks both the
 * plan and what ends up on disk. planImport gives each row its name, person, tick and reason for
 * being left out; writeImport then writes the ticked rows to the month ledgers and reports what it
 * did. The plan has to be made first and from the folder as it stands, because duplicates and the
 * year of a month are judged against the records already there. Rules travel beside the plan in
 * one ImportRules object, which is also stored in the data folder.
 */
#include "ledgers/monthrecords.h"
#include "ledgers/statementimport.h"
#include "platform/cp1251.h"
#include "storage/importrules.h"
#include "storage/ledgerfile.h"
#include "storage/monthyears.h"
#include "support/files.h"
#include "support/tempfolder.h"

#include <QDir>
#include <QTest>

using namespace kx;
using kx::statements::Statement;
using kx::statements::Transaction;
using kx::test::readAll;
using kx::test::TempProgramFolder;

namespace {

// Stands in for the clock in each plan and write, so results don't change with the day the tests
// run. Rows up to 20 March 2026 may go in; one dated the 21st counts as later than today.
const QDate kToday(2026, 3, 20);

// By default an outflow on card *1234 without a bank id. The amount stays text exactly as written,
// so "99,9" and "99,90" remain different strings for the same money.
Transaction op(QDate date, const char* amount, const char* description, bool inflow = false,
               const char* bankId = "", const char* account = "*1234") {
    Transaction t;
    t.date = date;
    t.amount = QString::fromUtf8(amount);
    t.description = QString::fromUtf8(description);
    t.inflow = inflow;
    t.bankId = QString::fromUtf8(bankId);
    t.account = QString::fromUtf8(account);
    return t;
}

// Starts from rows that are already parsed, so no statement file is read in these tests.
Statement statementOf(const QList<Transaction>& rows) {
    Statement s;
    s.format = QStringLiteral("OFX");
    s.rows = rows;
    return s;
}

// Each test makes its own Data and so works in a folder of its own. The order of the members
// matters: data is initialised by calling folder.file, so folder must be declared before it.
struct Data {
    TempProgramFolder folder;
    QString data = folder.file(QStringLiteral("data"));
    Data() {
        QDir().mkpath(data + QStringLiteral("/charges"));
        QDir().mkpath(data + QStringLiteral("/incomes"));
    }
    MonthLedger month(int m, LedgerKind kind = LedgerKind::Expenses) const {
        return readMonthLedger(data, m, kind);
    }
    // Plans and writes in one go, for tests that don't look at the plan in between. The caller's
    // rules object is handed on rather than a copy, so the same one can serve a later plan.
    ImportResult import(const Statement& s, ImportRules& rules, bool category = false) const {
        const ImportPlan plan = planImport(s, rules, data, kToday);
        return writeImport(data, plan, rules, category, kToday);
    }
    // Puts one record into a month through the ordinary ledger change, giving a test a month that
    // isn't empty before the import. One change list goes in, so front() is its result. A failed
    // QVERIFY marks the test as failed but returns only from this helper, not from the test that
    // called it.
    void put(int m, const ExpenseRecord& r) const {
        RecordChange c;
        c.expense = r;
        QVERIFY(applyMonthChanges(data, {{m, LedgerKind::Expenses, {c}}}, kToday)
                    .front()
                    .outcome.done());
    }
};

// The day is only the day of the month; month and year belong to the ledger file the record is put
// in. Buyer, time and note stay empty.
ExpenseRecord bought(const char* name, const char* price, const char* day) {
    ExpenseRecord r;
    r.purchase = QString::fromUtf8(name);
    r.quantity = QStringLiteral("1");
    r.price = QString::fromUtf8(price);
    r.day = QString::fromUtf8(day);
    return r;
}

QStringList utf8(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* s : list)
        out << QString::fromUtf8(s);
    return out;
}

// Flattens each expense to "name/price/day", for example "DNS/1200/3". The ledger's order is kept,
// so comparing two lists checks the order of the records too; buyer, time and note are not
// compared.
QStringList purchases(const MonthLedger& m) {
    QStringList out;
    for (const ExpenseRecord& r : m.expenses)
        out << r.purchase + u'/' + r.price + u'/' + r.day;
    return out;
}

} // namespace

// A slot with a _data partner runs once for each row that partner adds. No state passes between
// tests, so any one can be run alone.
class StatementImport : public QObject {
    Q_OBJECT
private slots:
    void overlappingImportsWriteNothingTwice_data();
    void overlappingImportsWriteNothingTwice();
    void recordsAsTheLedgerHoldsThem();
    void rulesNameRowsAndAreLearned();
    void rulesFileKeepsWhatWasLearned();
    void rowsOfAnotherYearAreHeldBack();
    void emptyMonthKeepsTheYearOfItsRows();
    void transfersBetweenOwnCardsAreLeftOut_data();
    void transfersBetweenOwnCardsAreLeftOut();
    void charactersCp1251LacksBecomeStandIns_data();
    void charactersCp1251LacksBecomeStandIns();
    void filesOfTheImportGoBackByteForByte();
};

// The second statement starts before the first one ended: what both hold goes in once, found
// by the bank's id when the bank gives one, else by the records already there.
void StatementImport::overlappingImportsWriteNothingTwice_data() {
    QTest::addColumn<bool>("withIds");
    QTest::newRow("bank ids") << true;
    QTest::newRow("no ids, the records decide") << false;
}

void StatementImport::overlappingImportsWriteNothingTwice() {
    QFETCH(bool, withIds);
    Data d;
    ImportRules rules;
    rules.learn({QStringLiteral("PYATEROCHKA"), LedgerKind::Expenses, QStringLiteral("Продукты")});
    // Takes the ids away in the second data row, so the same four operations go through both ways
    // of telling a duplicate.
    const auto id = [withIds](const char* s) { return withIds ? s : ""; };
    const Transaction a = op({2026, 1, 5}, "250,00", "PYATEROCHKA 12", false, id("a"));
    const Transaction b = op({2026, 1, 20}, "99,9", "APTEKA", false, id("b"));
    const Transaction c = op({2026, 2, 3}, "1200", "DNS", false, id("c"));
    const Transaction salary = op({2026, 1, 25}, "50000", "ZARPLATA", true, id("s"));

    // Expenses and incomes are counted together: two January purchases and one January salary make
    // 3.
    QCOMPARE(d.import(statementOf({a, b, salary}), rules).added, 3);
    // The same purchase again on the same day is not a duplicate when the bank says it is
    // another operation; without ids it cannot be told apart.
    Transaction bAgain = b;
    bAgain.amount = QStringLiteral("99,90"); // the other statement writes the same money so
    // Planned apart from the write so that the verdict on each row can be checked first. Of the
    // three rows only the February purchase is new.
    const ImportPlan plan = planImport(statementOf({bAgain, c, salary}), rules, d.data, kToday);
    // Without ids, "99,90" has to match the "99,9" in the January ledger, so amounts are compared
    // as money and not as text.
    QCOMPARE(plan.rows[0].duplicate, withIds ? ImportRow::SameBankId : ImportRow::SameRecord);
    QCOMPARE(plan.rows[1].duplicate, ImportRow::NotDuplicate);
    QCOMPARE(plan.rows[2].duplicate, withIds ? ImportRow::SameBankId : ImportRow::SameRecord);
    // A duplicate is only unticked, not removed from the plan; the missing tick is what keeps it
    // out of the ledger, so 1 of the 3 rows is added.
    QVERIFY(!plan.rows[0].ticked && plan.rows[1].ticked && !plan.rows[2].ticked);
    const ImportResult second = writeImport(d.data, plan, rules, false, kToday);
    QCOMPARE(second.added, 1);

    // The price is still "99,9" as first written: a duplicate neither adds a record nor rewrites
    // the one it matched.
    QCOMPARE(purchases(d.month(1)),
             (QStringList{QStringLiteral("Продукты/250,00/5"), QStringLiteral("APTEKA/99,9/20")}));
    QCOMPARE(purchases(d.month(2)), QStringList{QStringLiteral("DNS/1200/3")});
    QCOMPARE(d.month(1, LedgerKind::Incomes).incomes.size(), size_t(1));
    // Ids a, b and s come from the first import and c from the second; b and s, met twice, are
    // kept once, which makes 4.
    if (withIds)
        QCOMPARE(readImportRules(d.data).bankIds.size(), 4);
    // The summary counts per month what went in and what was found twice.
    QVERIFY(importSummary(second).contains(
        QStringLiteral("Январь, расходы: добавлено 0, дубликатов 1, отложено 0")));
    QVERIFY(importSummary(second).contains(
        QStringLiteral("Февраль, расходы: добавлено 1, дубликатов 0, отложено 0")));
}

// Calls the two conversions directly on a row filled in by hand, so no folder or plan is involved.
void StatementImport::recordsAsTheLedgerHoldsThem() {
    Transaction t = op({2026, 3, 7}, "1234,50", "  OZON  ");
    t.time = QTime(9, 5);
    t.category = QStringLiteral("Покупки");
    ImportRow row;
    row.tx = t;
    row.name = QStringLiteral("Разное");
    row.person = QStringLiteral("Маша");
    // The chosen name becomes the purchase, while the bank's description is trimmed and kept as
    // the note. Quantity is "1"; 7 March gives the day "7" without a leading zero, and 9:05 gives
    // "9:05", where only the minutes are padded.
    QCOMPARE(expenseRecordOf(row, false), (ExpenseRecord{QStringLiteral("Разное"),
                                                         QStringLiteral("1"),
                                                         QStringLiteral("1234,50"),
                                                         QStringLiteral("Маша"),
                                                         QStringLiteral("7"),
                                                         QStringLiteral("9:05"),
                                                         QStringLiteral("OZON"),
                                                         {}}));
    // The flag adds the bank's category after the description, joined by a dash.
    QCOMPARE(expenseRecordOf(row, true).note, QStringLiteral("OZON — Покупки"));
    // A default QTime is invalid, not midnight, so a statement without times must leave the field
    // empty and not write "0:00".
    row.tx.time = QTime();
    QCOMPARE(expenseRecordOf(row, false).time, QString());
    row.tx.inflow = true;
    // The same row as an income: there is no quantity and no time, and the person comes before the
    // amount.
    QCOMPARE(incomeRecordOf(row, false), (IncomeRecord{QStringLiteral("Разное"),
                                                       QStringLiteral("Маша"),
                                                       QStringLiteral("1234,50"),
                                                       QStringLiteral("7"),
                                                       QStringLiteral("OZON"),
                                                       {}}));
}

void StatementImport::rulesNameRowsAndAreLearned() {
    Data d;
    ImportRules rules;
    // Rule text is matched without regard to case: this lower-case text names the row "Pyaterochka
    // 4417 Moskva".
    rules.learn({QStringLiteral("pyaterochka"), LedgerKind::Expenses, QStringLiteral("Продукты")});
    rules.learn(
        {QStringLiteral("PYATEROCHKA DOSTAVKA"), LedgerKind::Expenses, QStringLiteral("Доставка")});
    rules.learn({QStringLiteral("ZARPLATA"), LedgerKind::Incomes, QStringLiteral("Зарплата")});
    // Persons are looked up by the account of the row. op() gives *1234 unless told otherwise, so
    // the first three rows get one person and the *9999 row gets the other.
    rules.persons.insert(QStringLiteral("*1234"), QStringLiteral("Маша"));
    rules.persons.insert(QStringLiteral("*9999"), QStringLiteral("Петя"));

    ImportPlan plan = planImport(
        statementOf({op({2026, 3, 1}, "100", "Pyaterochka 4417 Moskva"),
                     op({2026, 3, 1}, "300", "PYATEROCHKA DOSTAVKA"),
                     op({2026, 3, 2}, "10", "ZARPLATA"), // an outflow: no income rule applies
                     op({2026, 3, 2}, "90000", "ZARPLATA ZA MART", true, "", "*9999")}),
        rules, d.data, kToday);
    QCOMPARE(plan.rows[0].name, QStringLiteral("Продукты"));
    QCOMPARE(plan.rows[1].name, QStringLiteral("Доставка")); // the longer text wins
    // When no rule fits, the row is named by its own description. A rule belongs to one ledger
    // kind, and this outflow is an expense.
    QCOMPARE(plan.rows[2].name, QStringLiteral("ZARPLATA"));
    QCOMPARE(plan.rows[3].name, QStringLiteral("Зарплата"));
    QCOMPARE(plan.rows[0].person, QStringLiteral("Маша"));
    QCOMPARE(plan.rows[3].person, QStringLiteral("Петя"));

    // A renamed row teaches a rule on its first word; the rows it names follow, the row the
    // user typed stays as typed.
    QCOMPARE(ruleTextFor(QStringLiteral("  12 PYATEROCHKA 1234 MOSCOW")),
             QStringLiteral("PYATEROCHKA"));
    // Two-letter words and a lone digit are too little for a rule, so with no better word the
    // whole description is used.
    QCOMPARE(ruleTextFor(QStringLiteral("ИП ОК 1")), QStringLiteral("ИП ОК 1"));
    plan.rows[1].name = QStringLiteral("Мой выбор");
    // The flag is what protects a typed name: without it applyRules would set this row back to the
    // name from the longer rule.
    plan.rows[1].renamed = true;
    // Row 0 gives a text that differs at most in case from the first rule, so learn() finds that
    // rule and changes its name. The count therefore stays at 3.
    rules.learn(
        {ruleTextFor(plan.rows[0].tx.description), LedgerKind::Expenses, QStringLiteral("Еда")});
    applyRules(plan, rules);
    QCOMPARE(plan.rows[0].name, QStringLiteral("Еда"));
    QCOMPARE(plan.rows[1].name, QStringLiteral("Мой выбор"));
    QCOMPARE(rules.rules.size(), size_t(3)); // «pyaterochka» was replaced, not doubled
}

void StatementImport::rulesFileKeepsWhatWasLearned() {
    Data d;
    ImportRules rules;
    // Tab and line break separate fields and lines in the rules file, so they must be escaped on
    // writing, and the backslash with them. The emoji has no place in cp1251, yet unlike in a
    // ledger it must come back whole.
    rules.learn({QStringLiteral("A\tB\\C\nD"), LedgerKind::Incomes, QStringLiteral("Дар 🎁")});
    rules.persons.insert(QStringLiteral("40817810 0000"), QStringLiteral("Петя"));
    // Seven column numbers are saved under the header they belong to. A mapping line with fewer
    // numbers, like the one written by hand below, is not read back.
    rules.mappings.insert(QStringLiteral("Дата;Сумма;Описание"), {0, -1, 1, -1, -1, 2, -1});
    rules.bankIds = {QStringLiteral("*1234|77"), QStringLiteral("|x")};
    writeImportRules(d.data, rules);
    QCOMPARE(readImportRules(d.data), rules);
    // What was read must also serialise to the very bytes on disk, so reading and writing again
    // doesn't alter the file.
    QCOMPARE(importRulesBytes(readImportRules(d.data)), readAll(importRulesPath(d.data)));

    // Lines it does not know, or a file that is not its own, cost nothing else.
    kx::test::writeAll(importRulesPath(d.data),
                       "kopilax-import 1\r\nrule\tincome\tX\tY\r\ngarbage\r\nmapping\tk\t1\t2\r\n"
                       "rule\tother\tZ\tW\nperson\t\t\xd0\x9c\n");
    ImportRules read = readImportRules(d.data);
    // Of the lines above, the unknown word, the short mapping and the rule of kind "other" are
    // dropped one by one while their neighbours survive. Both CRLF and bare LF end a line.
    QCOMPARE(read.rules, (std::vector<NameRule>{
                             {QStringLiteral("X"), LedgerKind::Incomes, QStringLiteral("Y")}}));
    // A person line with nothing between its tabs is valid and is kept under an empty key. The two
    // bytes of its name are UTF-8.
    QCOMPARE(read.persons.value(QString()), QStringLiteral("М"));
    QVERIFY(read.mappings.isEmpty());
    // The rule line is the same valid one as before, but without the "kopilax-import 1" line at
    // the top nothing in the file is read.
    kx::test::writeAll(importRulesPath(d.data), "rule\tincome\tX\tY\n");
    QVERIFY(readImportRules(d.data).rules.empty());
}

// A month holds one year: rows of another year wait for the new-year offer or the archive.
void StatementImport::rowsOfAnotherYearAreHeldBack() {
    Data d;
    d.put(2, bought("Хлеб", "40", "2"));
    // The year of a month is recorded apart from its records. This marks February as 2025 although
    // the record was put in with a today in 2026.
    recordYear(monthLedgerPath(d.data, 2, LedgerKind::Expenses), 2025);
    const QByteArray february = readAll(monthLedgerPath(d.data, 2, LedgerKind::Expenses));
    ImportRules rules;
    const ImportPlan plan = planImport(statementOf({
                                           op({2026, 2, 10}, "100", "OZON"),
                                           op({2026, 2, 11}, "500", "ZP", true),
                                           op({2026, 3, 1}, "7", "METRO"),
                                           op({2026, 3, 21}, "8", "TOMORROW"),
                                       }),
                                       rules, d.data, kToday);
    QCOMPARE(plan.rows[0].heldBack,
             QStringLiteral("в месяце «Февраль» записи 2025 года: сначала новый год или "
                            "«Архив...»"));
    // No February income file exists, yet the row is held back: the year recorded for the expenses
    // holds for both ledgers of the month.
    QVERIFY(!plan.rows[1].heldBack.isEmpty()); // the income of that month too
    QVERIFY(plan.rows[2].heldBack.isEmpty() && plan.rows[2].ticked);
    QCOMPARE(plan.rows[3].heldBack, QStringLiteral("дата позже сегодняшней"));
    QVERIFY(!plan.rows[0].ticked && !plan.rows[1].ticked && !plan.rows[3].ticked);

    const ImportResult result = writeImport(d.data, plan, rules, false, kToday);
    QCOMPARE(result.added, 1);
    // Compared byte for byte with the copy taken before the import: a held-back row must not cause
    // even a rewrite of the same records.
    QCOMPARE(readAll(monthLedgerPath(d.data, 2, LedgerKind::Expenses)), february);
    // Nor may a held-back income leave an empty file behind.
    QVERIFY(!QFileInfo::exists(monthLedgerPath(d.data, 2, LedgerKind::Incomes)));
    // Two February rows were held back, but expenses and incomes are summed apart, so this line
    // says 1.
    QVERIFY(importSummary(result).contains(
        QStringLiteral("Февраль, расходы: добавлено 0, дубликатов 0, отложено 1")));
}

// Last year's March imported this March: the month file gets its rows' year, not today's; and
// of two Januaries only the newer goes into the one January file.
void StatementImport::emptyMonthKeepsTheYearOfItsRows() {
    Data d;
    ImportRules rules;
    // The folder is empty, so the years can come only from the rows: March has 2025 alone, January
    // has both 2025 and 2026.
    const ImportPlan plan =
        planImport(statementOf({op({2025, 3, 30}, "10", "A"), op({2025, 1, 3}, "20", "B"),
                                op({2026, 1, 3}, "30", "C")}),
                   rules, d.data, kToday);
    // The later year wins the month even though the 2025 row comes first in the statement.
    QCOMPARE(plan.rows[1].heldBack, QStringLiteral("в месяц «Январь» идут записи 2026 года"));
    writeImport(d.data, plan, rules, false, kToday);
    QCOMPARE(recordedYear(monthLedgerPath(d.data, 3, LedgerKind::Expenses)), 2025);
    QCOMPARE(recordedYear(monthLedgerPath(d.data, 1, LedgerKind::Expenses)), 2026);
    QCOMPARE(purchases(d.month(1)), QStringList{QStringLiteral("C/30/3")});
}

// The columns describe only the inflow. The outflow it may pair with is fixed in the test: card
// *1234, 4 March 2026, "5000".
void StatementImport::transfersBetweenOwnCardsAreLeftOut_data() {
    QTest::addColumn<QString>("inAccount");
    QTest::addColumn<QDate>("inDate");
    QTest::addColumn<QString>("inAmount");
    QTest::addColumn<bool>("transfer");
    const auto row = [](const char* name, const char* account, QDate date, const char* amount,
                        bool transfer) {
        QTest::newRow(name) << QString::fromUtf8(account) << date << QString::fromUtf8(amount)
                            << transfer;
    };
    // "5000,00" pairs with "5000", so here too the amounts are compared as money.
    row("other card, same day", "*5678", QDate(2026, 3, 4), "5000,00", true);
    // An unnamed card may be another one, so it still pairs; only the same named card on both
    // sides rules a transfer out.
    row("no card named", "", QDate(2026, 3, 4), "5000", true);
    row("the same card", "*1234", QDate(2026, 3, 4), "5000", false);
    row("next day", "*5678", QDate(2026, 3, 5), "5000", false);
    row("other amount", "*5678", QDate(2026, 3, 4), "5000,01", false);
}

void StatementImport::transfersBetweenOwnCardsAreLeftOut() {
    QFETCH(QString, inAccount);
    QFETCH(QDate, inDate);
    QFETCH(QString, inAmount);
    QFETCH(bool, transfer);
    Data d;
    Transaction in = op(inDate, "", "PEREVOD", true);
    in.amount = inAmount;
    in.account = inAccount;
    // Rows 0 and 2 are outflows with the same card, day and amount, so either could pair with the
    // inflow; the earlier one gets it.
    const ImportPlan plan = planImport(
        statementOf({op({2026, 3, 4}, "5000", "PEREVOD"), in, op({2026, 3, 4}, "5000", "x")}),
        ImportRules(), d.data, kToday);
    QCOMPARE(plan.rows[0].transfer, transfer);
    QCOMPARE(plan.rows[1].transfer, transfer);
    // Both sides of a transfer lose their tick: leaving only one out would count moved money as
    // spent or earned.
    QCOMPARE(plan.rows[0].ticked, !transfer);
    QCOMPARE(plan.rows[1].ticked, !transfer);
    QVERIFY(!plan.rows[2].transfer); // one inflow pairs with one outflow only
}

void StatementImport::charactersCp1251LacksBecomeStandIns_data() {
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("stored");
    QTest::newRow("emoji") << QStringLiteral("Кофе ☕🍩") << QStringLiteral("Кофе ??");
    QTest::newRow("other scripts") << QStringLiteral("東京 Ωmega") << QStringLiteral("?? ?mega");
    QTest::newRow("cp1251 only") << QStringLiteral("Ёлка №5 — «да»")
                                 << QStringLiteral("Ёлка №5 — «да»");
}

void StatementImport::charactersCp1251LacksBecomeStandIns() {
    QFETCH(QString, description);
    QFETCH(QString, stored);
    Data d;
    ImportRules rules;
    rules.persons.insert(QStringLiteral("*1234"), QStringLiteral("Ирина 🌸"));
    Transaction t = op({2026, 3, 1}, "10", "");
    t.description = description;
    Transaction inc = t;
    inc.inflow = true;
    inc.date = QDate(2026, 3, 2);
    const ImportResult r = d.import(statementOf({t, inc}), rules);
    QCOMPARE(r.added, 2);
    const MonthLedger m = d.month(3);
    QCOMPARE(m.expenses.size(), size_t(1));
    QCOMPARE(m.expenses[0].purchase, stored);
    QCOMPARE(m.expenses[0].note, stored);
    QCOMPARE(m.expenses[0].buyer, QStringLiteral("Ирина ?"));
    QCOMPARE(d.month(3, LedgerKind::Incomes).incomes[0].name, stored);
    // Imported once more, the row is known by what the record holds.
    const ImportPlan again = planImport(statementOf({t}), rules, d.data, kToday);
    QCOMPARE(again.rows[0].duplicate, ImportRow::SameRecord);
}

// What the undo step puts back: every file the import changed, as it was.
void StatementImport::filesOfTheImportGoBackByteForByte() {
    Data d;
    // Gives March a file and a recorded year before the import, so that files changed and files
    // created both occur.
    d.put(3, bought("Хлеб", "40", "2"));
    const QString march = monthLedgerPath(d.data, 3, LedgerKind::Expenses);
    const QByteArray before = readAll(march);
    ImportRules rules;
    const ImportResult r = d.import(statementOf({op({2026, 3, 5}, "1", "A", false, "1"),
                                                 op({2026, 1, 5}, "2", "B", true, "2")}),
                                    rules);
    QStringList names;
    // A "+" marks a file the import created; undoing that means removing it, not restoring old
    // contents.
    for (const auto& f : r.files)
        names << QFileInfo(f.path).fileName() + (f.existedBefore ? QString() : QStringLiteral("+"));
    // January comes before March although the statement has them the other way round, and the year
    // and rule files follow the ledgers. The year file has no "+" because put() already made it.
    QCOMPARE(names, utf8({"january.kpx+", "march.kpx", ".kopilax-years", ".kopilax-import+"}));
    QCOMPARE(r.files[1].before, before);
    // The contents after the import are kept too, and must be exactly what is on disk.
    QCOMPARE(r.files[1].after, readAll(march));
}

QTEST_GUILESS_MAIN(StatementImport)
#include "tst_statementimport.moc"
