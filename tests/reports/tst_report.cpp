/*
 * Checks the CSV and PDF that a report is made of, from the totals behind them to the files left
 * in the folder. Ledger files are written once into a temporary folder, data() reads them back
 * through the record filter, and tests that need odd values fill ReportData by hand. CSV output is
 * read back by parseCsv or compared byte for byte, while PDF text and page counts come from
 * pdftotext and pdfinfo, and the tests that need those tools skip where they are absent. The crash
 * cases run in a separate helper process, because a kill would end the test program too.
 */
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "ledgers/amount.h"
#include "ledgers/filter.h"
#include "ledgers/ledgermodel.h"
#include "platform/error.h"
#include "reports/report.h"
#include "reports/reportcharts.h"
#include "support/fakeclock.h"
#include "support/files.h"
#include "support/unprivileged.h"

#include "../ledgers/filterfixture.h"
#include "faultreport.h"

namespace {

// A CSV reader for what the report writes: ';' between fields, '"' around a field that
// needs it, doubled quotes inside, CR LF between records.
QList<QStringList> parseCsv(const QString& text) {
    // The reader walks the text once, one character at a time, and the quoted flag decides what a
    // character means. Inside quotes a separator or a CR LF is plain text, which is how a note of
    // two lines stays one field of one record.
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // The doubled quote has to be tried before the closing one. In the four characters
            // """" the first opens the field, the next two give one quote as text and the last
            // closes it; with the order turned round the field would close too early.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u';') {
            row << field;
            // A CR ends a record when an LF follows it; a lone CR falls through to the last branch
            // and stays in the field. The extra step of i passes over the LF, which would
            // otherwise begin the next record's first field.
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            row << field;
            rows << row;
            row.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    // A last record without CR LF is still kept. A pending row counts even when the field is
    // empty, so "a;" gives two fields, the second empty; text that ended with CR LF adds nothing
    // here.
    if (!field.isEmpty() || !row.isEmpty())
        rows << (row << field);
    return rows;
}

// Returns what the program wrote to its standard output, read as UTF-8. A program that does not
// start, or runs longer than 30 seconds, gives an empty string, and the callers notice it because
// the text or the page count they look for is then missing. The exit code is not looked at.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// Qt Test calls the private slots in the order they are declared, initTestCase before the tests. A
// slot whose name ends in _data fills the table for the test of the same name, which then runs
// once per row and takes its values by column name with QFETCH, so the names and types of the
// columns must agree on both sides.
class TestReport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void totals();
    void csvParsesBack_data();
    void csvParsesBack();
    void csvKeepsOddNotes_data();
    void csvKeepsOddNotes();
    void csvBytesStay_data();
    void csvBytesStay();
    void csvTextNeverRunsAsFormula_data();
    void csvTextNeverRunsAsFormula();
    void filesNamedByTheClock();
    void refusedFolderLeavesNothing_data();
    void refusedFolderLeavesNothing();
    void faultLeavesWholeReportOrNone_data();
    void faultLeavesWholeReportOrNone();
    void reportOfNoRecords();
    void pdfPagesAndTotals();
    void pdfOfManyRecordsRunsOverPages();
    void pdfListsAtMostTheLimit();
    void amountsInKopecksWithGroups_data();
    void amountsInKopecksWithGroups();
    void axisTicksAreRound();
    void pdfReadsAsAUserWould();
    void pdfListsEveryRecordOnItsPages();
    void sumsOfPricesAreExact();
    void badNumberStopsWhereThePageStops_data();
    void badNumberStopsWhereThePageStops();

private:
    // Report data for the given conditions, read from the shared fixture; an empty {} asks for the
    // filter's default conditions.
    kx::ReportData data(const kx::FilterConditions& c) const;
    // Owns the fixture's folder, which is removed together with the test object; reports go into
    // temporary folders of the tests' own, so the fixture stays as initTestCase wrote it.
    QTemporaryDir dir_;
    // Path of dir_, empty until initTestCase has run.
    QString program_;
};

// A failed check here makes Qt Test leave out the tests, so none of them runs against a folder
// that could not be made.
void TestReport::initTestCase() {
    QVERIFY(dir_.isValid());
    program_ = dir_.path();
    kx::test::writeFixture(program_);
}

// The conditions are set before refresh(), and the records and month totals are taken after it, so
// both belong to the same reading of the ledgers. The conditions are copied into the report as
// well, since its columns depend on their kind. unreadFiles stays empty; a test that needs it sets
// it itself.
kx::ReportData TestReport::data(const kx::FilterConditions& c) const {
    kx::RecordFilter f(program_, program_ + QStringLiteral("/data"));
    f.setConditions(c);
    f.refresh();
    kx::ReportData d;
    d.conditions = c;
    d.records = f.records();
    d.months = f.monthTotals();
    return d;
}

// Turns each group into "label count total" and keeps the order, so one comparison covers the
// grouping, the counting, the sums and the sorting, and a failure shows readable text.
static QStringList groupTexts(const std::vector<kx::ReportGroup>& groups) {
    QStringList out;
    for (const kx::ReportGroup& g : groups)
        out << QStringLiteral("%1 %2 %3").arg(g.label).arg(g.count).arg(kx::formatAmount(g.total));
    return out;
}

// Six records are split in three ways, and each split has to add up to the same 2650,5: by month
// 75 + 900 + 140,5 + 1535, by person 1635 + 900 + 115,5, by name 1500 + 900 + 135 + 80,5 + 35.
// Months are expected in calendar order, persons and names with the biggest sum first.
void TestReport::totals() {
    kx::FilterConditions c;
    c.fromYear = 2024;
    c.toYear = 2026;
    const kx::ReportData d = data(c);
    QCOMPARE(kx::formatAmount(kx::grandTotal(d)), QStringLiteral("2650,5"));
    QCOMPARE(
        groupTexts(kx::totalsByMonth(d)),
        (QStringList{QStringLiteral("Декабрь 2024 1 75"), QStringLiteral("Ноябрь 2025 1 900"),
                     QStringLiteral("Январь 2026 2 140,5"), QStringLiteral("Март 2026 2 1535")}));
    QCOMPARE(groupTexts(kx::totalsByPerson(d)),
             (QStringList{QStringLiteral("Иван 3 1635"), QStringLiteral("Анна 1 900"),
                          QStringLiteral("Мария 2 115,5")}));
    // Names as written: QStringLiteral("Хлеб") twice, QStringLiteral("хлеб ржаной") on its own.
    QCOMPARE(groupTexts(kx::totalsByName(d)),
             (QStringList{QStringLiteral("Бензин 1 1500"), QStringLiteral("Театр 1 900"),
                          QStringLiteral("Хлеб 2 135"), QStringLiteral("Молоко 1 80,5"),
                          QStringLiteral("хлеб ржаной 1 35")}));
}

// The column called second holds one sample record, not always the second: record 3 for expenses
// and record 2 for incomes. The expense sample was picked for its note, which has both a separator
// and quotes. Income lines have eight fields instead of eleven, with no quantity, price or time
// column.
void TestReport::csvParsesBack_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QStringList>("second");
    QTest::newRow("expenses")
        << int(kx::FilterExpenses)
        << QStringList{QStringLiteral("№"),          QStringLiteral("Наименование"),
                       QStringLiteral("Кол-во"),     QStringLiteral("Цена"),
                       QStringLiteral("Сумма"),      QStringLiteral("Покупатель"),
                       QStringLiteral("Дата"),       QStringLiteral("Время"),
                       QStringLiteral("Примечание"), QStringLiteral("Месяц"),
                       QStringLiteral("Год")}
        << QStringList{QStringLiteral("3"),
                       QStringLiteral("Молоко"),
                       QStringLiteral("1"),
                       QStringLiteral("80,5"),
                       QStringLiteral("80,5"),
                       QStringLiteral("Мария"),
                       QStringLiteral("12"),
                       QStringLiteral("18:30"),
                       QStringLiteral("к чаю; с \"пенкой\""),
                       QStringLiteral("Январь"),
                       QStringLiteral("2026")};
    QTest::newRow("incomes")
        << int(kx::FilterIncomes)
        << QStringList{QStringLiteral("№"),          QStringLiteral("Наименование"),
                       QStringLiteral("Получатель"), QStringLiteral("Сумма"),
                       QStringLiteral("Дата"),       QStringLiteral("Примечание"),
                       QStringLiteral("Месяц"),      QStringLiteral("Год")}
        << QStringList{QStringLiteral("2"),      QStringLiteral("Зарплата"), QStringLiteral("Иван"),
                       QStringLiteral("50000"),  QStringLiteral("10"),       QStringLiteral(""),
                       QStringLiteral("Январь"), QStringLiteral("2026")};
}

// Writes the fixture's records as CSV, reads them back and checks the header, a sample record and
// the number of fields on every line.
void TestReport::csvParsesBack() {
    QFETCH(int, kind);
    QFETCH(QStringList, header);
    QFETCH(QStringList, second);
    kx::FilterConditions c;
    c.kind = kind;
    const kx::ReportData d = data(c);
    const QByteArray bytes = kx::reportCsv(d);
    // The bytes must begin with the UTF-8 byte order mark. It is three bytes long, hence mid(3)
    // wherever this file parses a CSV; left in place it would become part of the first header
    // field.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QString text = QString::fromUtf8(bytes.mid(3));
    QVERIFY(text.endsWith(QStringLiteral("\r\n")));
    const QList<QStringList> rows = parseCsv(text);
    QCOMPARE(rows.size(), int(d.records.size()) + 1); // one header line
    QCOMPARE(rows.front(), header);
    // The header is row 0, so a row's index equals its number in the first column: the samples are
    // numbered 2 for incomes and 3 for expenses.
    QCOMPARE(rows[kind == kx::FilterIncomes ? 2 : 3], second);
    for (const QStringList& r : rows)
        QCOMPARE(r.size(), header.size());
    // The sums add up to the total with the decimal comma read back.
    if (kind == kx::FilterExpenses) {
        // The loop starts at 1 to pass over the header, and field 4 is the sum column of an
        // expense line. Incomes are left out because their field 4 is the date.
        double sum = 0;
        for (qsizetype i = 1; i < rows.size(); ++i)
            sum += kx::readLedgerNumber(rows[i][4]);
        QCOMPARE(kx::formatAmount(sum), QStringLiteral("2475,5"));
    }
}

// Notes that would break a careless writer. A note of one quote mark has to come out as four of
// them for parseCsv to give one back, and blanks at the ends must not be trimmed on the way.
void TestReport::csvKeepsOddNotes_data() {
    QTest::addColumn<QString>("note");
    QTest::newRow("separator") << QStringLiteral("к чаю; с маслом");
    QTest::newRow("quotes") << QStringLiteral("\"Простоквашино\" 3,2%");
    QTest::newRow("quote only") << QStringLiteral("\"");
    QTest::newRow("carriage return from a hand-edited file") << QStringLiteral("строка\rдругая");
    QTest::newRow("blanks at both ends") << QStringLiteral("  с пробелами  ");
    QTest::newRow("empty") << QString();
}

// Every note comes back as it was, and the record stays one line of eleven fields.
void TestReport::csvKeepsOddNotes() {
    // The record is built by hand because only the note changes from row to row. Its sum is set to
    // match its cells, 2 × 12,5 = 25, and field 4 is checked at the end to show that the odd note
    // in field 8 has not shifted its neighbours.
    QFETCH(QString, note);
    kx::ReportData d;
    kx::FilterRecord r;
    r.cells = {QString(),
               QStringLiteral("Хлеб"),
               QStringLiteral("2"),
               QStringLiteral("12,5"),
               QStringLiteral("Иван"),
               QStringLiteral("3"),
               QStringLiteral("10:05"),
               note};
    r.year = 2026;
    r.month = 3;
    r.valid = true;
    r.sum = kx::Money::exact(25, 0);
    d.records.push_back(r);
    const QByteArray bytes = kx::reportCsv(d);
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QList<QStringList> rows = parseCsv(QString::fromUtf8(bytes.mid(3)));
    // Two rows are the header and the record; a note whose line break or separator escaped its
    // quotes would give more rows or more than eleven fields.
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[1].size(), 11);
    QCOMPARE(rows[1][8], note);
    QCOMPARE(rows[1][4], QStringLiteral("25"));
}

// Records with every kind of field the CSV treats apart: a formula-like name, a quote and the
// separator in a note, blanks at an end, a sum that is no number, a month out of range.
static std::vector<kx::FilterRecord> oddRecords() {
    // Builds one record from its cells in ledger order. The first cell stays empty, since the
    // number in the CSV comes from the record's place in the list.
    const auto record = [](std::array<QString, 8> cells, int year, int month, bool valid,
                           kx::Money sum) {
        kx::FilterRecord r;
        r.cells = std::move(cells);
        r.year = year;
        r.month = month;
        r.valid = valid;
        r.sum = sum;
        return r;
    };
    // The second record has a price that is no number, so it is marked not valid and carries an
    // empty Money. The third has month 13 and a line break in its note. The last has the sum 0,5 ×
    // 1913678,465 = 956839,2325, given as 9568392325 with the exponent -4, so that no digit is
    // lost to a double.
    return {
        record({QString(), QStringLiteral("Хлеб"), QStringLiteral("2"), QStringLiteral("45,5"),
                QStringLiteral("Анна"), QStringLiteral("5"), QStringLiteral("10:05"), QString()},
               2026, 3, true, kx::Money::exact(91, 0)),
        record({QString(), QStringLiteral("=СУММ(A1)"), QStringLiteral("1"), QStringLiteral("abc"),
                QStringLiteral(" Пётр"), QStringLiteral("31"), QString(),
                QStringLiteral("сказал \"да\"; потом")},
               2025, 12, false, kx::Money()),
        record({QString(), QStringLiteral("-скидка"), QStringLiteral("1"), QStringLiteral("-150"),
                QStringLiteral("@кто"), QString(), QStringLiteral("23:59"),
                QStringLiteral("строка\r\nдругая")},
               1999, 13, true, kx::Money::exact(-150, 0)),
        record({QString(), QStringLiteral("\tтаб"), QStringLiteral("0,5"),
                QStringLiteral("1913678,465"), QString(), QStringLiteral("1"),
                QStringLiteral("0:00"), QStringLiteral("+7 (900)")},
               2026, 1, true, kx::Money::exact(9568392325, -4)),
    };
}

// The expected text shows how the odd values are written. The record that is not valid has an
// empty sum but keeps "abc" as its price, and month 13 gives an empty month beside the year 1999.
// A leading blank brings quotes, while a leading tab brings an apostrophe and no quotes.
void TestReport::csvBytesStay_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("csv");
    QTest::newRow("expenses")
        << int(kx::FilterExpenses)
        << QStringLiteral(
               "№;Наименование;Кол-во;Цена;Сумма;Покупатель;Дата;Время;Примечание;Месяц;Год\r\n"
               "1;Хлеб;2;45,5;91;Анна;5;10:05;;Март;2026\r\n"
               "2;'=СУММ(A1);1;abc;;\" Пётр\";31;;\"сказал \"\"да\"\"; потом\";Декабрь;2025\r\n"
               "3;'-скидка;1;-150;-150;'@кто;;23:59;\"строка\r\nдругая\";;1999\r\n"
               "4;'\tтаб;0,5;1913678,465;956839,2325;;1;0:00;'+7 (900);Январь;2026\r\n");
    // The same four records as incomes. The amount column repeats the price cell and not the
    // computed sum, so the first line has 45,5 where the expense line has 91 as its sum, and the
    // last has 1913678,465 and not 956839,2325.
    QTest::newRow("incomes")
        << int(kx::FilterIncomes)
        << QStringLiteral(
               "№;Наименование;Получатель;Сумма;Дата;Примечание;Месяц;Год\r\n"
               "1;Хлеб;Анна;45,5;5;;Март;2026\r\n"
               "2;'=СУММ(A1);\" Пётр\";abc;31;\"сказал \"\"да\"\"; потом\";Декабрь;2025\r\n"
               "3;'-скидка;'@кто;-150;;\"строка\r\nдругая\";;1999\r\n"
               "4;'\tтаб;;1913678,465;1;'+7 (900);Январь;2026\r\n");
}

// The bytes of a small report, field by field as spreadsheets have read them.
void TestReport::csvBytesStay() {
    // Whole byte arrays are compared without parseCsv, so a change in quoting, line ends or the
    // byte order mark shows up even if a reader would still accept the file.
    QFETCH(int, kind);
    QFETCH(QString, csv);
    kx::ReportData d;
    d.conditions.kind = kind;
    d.records = oddRecords();
    QCOMPARE(kx::reportCsv(d), QByteArray("\xEF\xBB\xBF") + csv.toUtf8());
}

// A spreadsheet runs a cell that begins with = + - @ (or a tab or CR before them): a name, a
// person or a note gets a leading apostrophe, a number column keeps its number.
void TestReport::csvTextNeverRunsAsFormula_data() {
    // A record's cell and its CSV field are given apart because their places differ. Expense lines
    // have the sum after the price, which moves the buyer to field 5 and the note to field 8;
    // income lines drop the quantity and the time, which puts the recipient in field 2 and the
    // note in field 5.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("cell"); // the record's column that holds the text
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("field"); // where the CSV line has it
    QTest::addColumn<QString>("written");
    const int e = kx::FilterExpenses;
    const int i = kx::FilterIncomes;
    // This text has quotes and a separator besides its leading sign, so the apostrophe and the CSV
    // quoting have to work together: once parseCsv has taken the quotes off, the apostrophe must
    // be the first character.
    const QString link = QStringLiteral("=HYPERLINK(\"http://x.example/\";\"жми\")");
    QTest::newRow("note with a link") << e << int(kx::expense::Note) << link << 8 << u'\'' + link;
    QTest::newRow("name with a plus") << e << int(kx::expense::Purchase) << QStringLiteral("+7 999")
                                      << 1 << QStringLiteral("'+7 999");
    QTest::newRow("person with a minus")
        << e << int(kx::expense::Buyer) << QStringLiteral("-Иван") << 5 << QStringLiteral("'-Иван");
    QTest::newRow("note with an at") << e << int(kx::expense::Note) << QStringLiteral("@SUM(A1)")
                                     << 8 << QStringLiteral("'@SUM(A1)");
    QTest::newRow("note with a tab first")
        << e << int(kx::expense::Note) << QStringLiteral("\t=1+1") << 8
        << QStringLiteral("'\t=1+1");
    QTest::newRow("note with a CR first") << e << int(kx::expense::Note) << QStringLiteral("\r=1+1")
                                          << 8 << QStringLiteral("'\r=1+1");
    QTest::newRow("income name") << i << int(kx::expense::Purchase) << QStringLiteral("=1+1") << 1
                                 << QStringLiteral("'=1+1");
    QTest::newRow("income recipient")
        << i << int(kx::expense::Buyer) << QStringLiteral("@Петя") << 2 << QStringLiteral("'@Петя");
    QTest::newRow("income note") << i << int(kx::expense::Note) << link << 5 << u'\'' + link;
    // Only the first character counts; the sign inside text is the user's.
    QTest::newRow("sign later") << e << int(kx::expense::Note) << QStringLiteral("a=b-c") << 8
                                << QStringLiteral("a=b-c");
    // In the price column a minus is part of the number. An apostrophe there would turn the value
    // into text that a spreadsheet cannot add up.
    QTest::newRow("negative price")
        << e << int(kx::expense::Price) << QStringLiteral("-150") << 3 << QStringLiteral("-150");
    QTest::newRow("negative amount")
        << i << int(kx::expense::Price) << QStringLiteral("-150") << 3 << QStringLiteral("-150");
}

// Puts the text of the row into one cell of an otherwise plain record and looks at the field where
// the CSV should have it.
void TestReport::csvTextNeverRunsAsFormula() {
    QFETCH(int, kind);
    QFETCH(int, cell);
    QFETCH(QString, text);
    QFETCH(int, field);
    kx::ReportData d;
    d.conditions.kind = kind;
    kx::FilterRecord r;
    r.cells = {QString(),
               QStringLiteral("Хлеб"),
               QStringLiteral("1"),
               QStringLiteral("-150"),
               QStringLiteral("Иван"),
               QStringLiteral("3"),
               QStringLiteral("10:05"),
               QString()};
    // Overwrites the default cell, so this has to come after the whole array is assigned. The
    // other cells hold plain values, apart from the price of -150, which gives the sum check below
    // a negative number.
    r.cells[size_t(cell)] = text;
    r.year = 2026;
    r.month = 3;
    r.valid = true;
    r.sum = kx::Money::exact(-150, 0);
    d.records.push_back(r);
    const QList<QStringList> rows = parseCsv(QString::fromUtf8(kx::reportCsv(d).mid(3)));
    QCOMPARE(rows.size(), 2);
    // As many fields as the header has means that a separator inside the text did not split the
    // line, so the index in field points at the right column.
    QCOMPARE(rows[1].size(), rows[0].size());
    QTEST(rows[1][field], "written");
    // A sum is a number column too.
    if (kind == kx::FilterExpenses)
        QCOMPARE(rows[1][4], QStringLiteral("-150"));
}

// The clock stands at 14:05:59, and the names must say 14-05: the seconds are cut off, not rounded
// up to the next minute.
void TestReport::filesNamedByTheClock() {
    QTemporaryDir out;
    const kx::test::FakeClock clock(QDate(2026, 12, 31), QTime(14, 5, 59));
    const kx::ReportData d = data({});
    const kx::ReportFiles first = kx::writeReport(out.path(), clock, d);
    QCOMPARE(first.pdf, out.path() + QStringLiteral("/Отчеты/Отчет 2026-12-31 14-05.pdf"));
    QCOMPARE(first.csv, out.path() + QStringLiteral("/Отчеты/Отчет 2026-12-31 14-05.csv"));
    QVERIFY(QFileInfo(first.pdf).size() > 1000);
    // The file on disk must be byte for byte what reportCsv gives for the same data, so the CSV
    // tests above hold for the written file too.
    QCOMPARE(kx::test::readAll(first.csv), kx::reportCsv(d));
    // A second report in the same minute keeps the first.
    const QByteArray before = kx::test::readAll(first.pdf);
    // The clock has not moved, so the plain name is taken and the new pair must get " (2)". The
    // first PDF was read beforehand to show that it is not overwritten.
    const kx::ReportFiles second = kx::writeReport(out.path(), clock, d);
    QCOMPARE(second.pdf, out.path() + QStringLiteral("/Отчеты/Отчет 2026-12-31 14-05 (2).pdf"));
    QCOMPARE(kx::test::readAll(first.pdf), before);
    QVERIFY(kx::test::readAll(first.pdf).startsWith("%PDF"));
}

// The two rows stop the writer at different steps: a file in the folder's place makes creating the
// folder fail, while a read-only folder exists already and fails only when a file is to be written
// into it. The messages differ accordingly.
void TestReport::refusedFolderLeavesNothing_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("says");
    QTest::newRow("Отчеты is a file")
        << QStringLiteral("file") << QStringLiteral("Не удалось создать папку");
    QTest::newRow("Отчеты is read-only")
        << QStringLiteral("readonly") << QStringLiteral("Не удалось записать файл");
}

// The report is both files or none: a refusal is told in Russian and leaves no half.
void TestReport::refusedFolderLeavesNothing() {
    // Prepares the obstacle, tries to write a report, checks the message and then looks at what is
    // left in the folder.
    QFETCH(QString, how);
    QFETCH(QString, says);
    QTemporaryDir out;
    QVERIFY(out.isValid());
    const QString folder = out.path() + QStringLiteral("/Отчеты");
    if (how == u"file") {
        QFile f(folder);
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else {
        QVERIFY(QDir().mkpath(folder));
        // Reading and entering the folder stay allowed, so only the creation of files in it is
        // refused.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        QVERIFY(kx::test::handOver(out.path()));
    }
    const kx::ReportData d = data({});
    const QString base = out.path();
    // Permission bits do not stop root, and a test run as root would write into the read-only
    // folder without trouble, so the attempt has to be made without root's rights.
    QVERIFY(kx::test::runUnprivileged([&] {
        const kx::test::FakeClock clock(QDate(2026, 12, 31), QTime(14, 5));
        // Stays empty if writeReport does not throw, and then both checks below fail; a report
        // that succeeds here is therefore an error as well.
        QString message;
        try {
            kx::writeReport(base, clock, d);
        } catch (const kx::Error& e) {
            message = e.text();
        }
        QVERIFY2(message.contains(QStringLiteral("Отчеты")), qPrintable(message));
        QVERIFY2(message.contains(says), qPrintable(message));
    }));
    // Gives back the right to write, without which files left inside could not be deleted when the
    // temporary folder is cleaned up.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Hidden files are listed too, because the writer's temporaries begin with a dot. With a plain
    // file in the folder's place there is nothing to list.
    if (how != u"file")
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
}

// The report written by a helper that is killed, or refused a rename, part-way: the reports
// folder then holds a whole report (both files, complete) or none of it, and nothing else than
// temporaries named ".kopilax-tmp-" and six letters or digits, which the start-up removes.
void TestReport::faultLeavesWholeReportOrNone_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("report");   // the report is in place afterwards
    QTest::addColumn<QString>("names"); // the file an error names, for a refusal
    // An empty names column also tells the test what kind of ending to expect: a kill when it is
    // empty, an error message when it is not.
    QTest::newRow("killed while the PDF is written") << "kill-writing-pdf" << false << "";
    QTest::newRow("killed before the renames") << "kill-before-rename" << false << "";
    QTest::newRow("killed after both renames") << "kill-after-renames" << true << "";
    // The two refusals show the order of the renames, the CSV first and the PDF second. When the
    // second is refused the CSV already has its final name, so the writer must take it away again
    // for the folder to hold no report.
    QTest::newRow("first rename refused") << "fail-rename-1" << false << ".csv";
    QTest::newRow("second rename refused") << "fail-rename-2" << false << ".pdf";
}

// Runs fault_reporter on a fresh folder, checks how it ended and then judges the folder by what is
// in it. The helper's clock is fixed at 2026-12-31 14:05, which makes the file names known
// beforehand.
void TestReport::faultLeavesWholeReportOrNone() {
    QFETCH(QString, fault);
    QFETCH(bool, report);
    QFETCH(QString, names);
    QTemporaryDir out;
    QVERIFY(out.isValid());
    QProcess p;
    // The helper's error stream goes straight to the test's own, so warnings from Qt can be seen
    // but do not mix with the message read from standard output.
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // FAULT_REPORTER must be defined by the build as a string literal with the path of the helper,
    // as QStringLiteral takes nothing else.
    p.start(QStringLiteral(FAULT_REPORTER), {out.path(), fault});
    QVERIFY(p.waitForFinished(60000));
    const QString said = QString::fromUtf8(p.readAllStandardOutput());
    if (names.isEmpty()) {
        // A helper that never reaches its fault exits normally with 4, so asking for a crash also
        // proves that the kill took place.
        QVERIFY2(p.exitStatus() == QProcess::CrashExit, qPrintable(said)); // the kill came
    } else {
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        // The helper returns 3 only after catching kx::Error; 0, 2 and 4 are its other exits.
        QCOMPARE(p.exitCode(), 3);
        QVERIFY2(said.startsWith(QStringLiteral("Не удалось записать файл \"") + out.path() +
                                 QStringLiteral("/Отчеты/Отчет 2026-12-31 14-05") + names),
                 qPrintable(said));
    }

    const QString folder = out.path() + QStringLiteral("/Отчеты");
    const QString stem = folder + QStringLiteral("/Отчет 2026-12-31 14-05");
    const QRegularExpression temporary(QStringLiteral("^\\.kopilax-tmp-[A-Za-z0-9]{6}$"));
    // Collects every entry that is not named like a report, hidden ones included. They are judged
    // at the end, where a kill may leave temporaries and a refusal may not.
    QStringList others;
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                      QDir::Hidden | QDir::System))
        if (!name.startsWith(QStringLiteral("Отчет ")))
            others << name;
    QCOMPARE(QFileInfo::exists(stem + QStringLiteral(".csv")), report);
    QCOMPARE(QFileInfo::exists(stem + QStringLiteral(".pdf")), report);
    // Counting by pattern also finds what the two exact names would miss, such as a report
    // numbered " (2)" or a folder with such a name.
    QCOMPARE(QDir(folder).entryList({QStringLiteral("Отчет *")}, QDir::AllEntries).size(),
             report ? 2 : 0);
    if (report) {
        // faultReportData builds the same records in this process as in the helper, so the
        // expected CSV can be made again here and compared whole; a file cut short cannot pass.
        QCOMPARE(kx::test::readAll(stem + QStringLiteral(".csv")),
                 kx::reportCsv(faultReportData()));
        // The PDF is checked at both ends instead: a file cut off while being written would lack
        // the %%EOF that closes it.
        const QByteArray pdf = kx::test::readAll(stem + QStringLiteral(".pdf"));
        QVERIFY(pdf.startsWith("%PDF"));
        QVERIFY(pdf.trimmed().endsWith("%%EOF"));
    }
    for (const QString& name : others)
        QVERIFY2(temporary.match(name).hasMatch(), qPrintable(name));
    // A refusal takes its temporaries back; a kill leaves them to the start-up.
    if (!names.isEmpty())
        QCOMPARE(others, QStringList());
}

// A report without records is still written in full, with a CSV of just the header and a PDF that
// gives a zero total and names the files that could not be read. The checks that need no outside
// tool come first, so they run even where pdftotext is missing.
void TestReport::reportOfNoRecords() {
    QTemporaryDir out;
    QVERIFY(out.isValid());
    kx::FilterConditions c;
    c.name = QStringLiteral("нет такого");
    kx::ReportData d = data(c);
    QVERIFY(d.records.empty());
    // Nothing found, and a damaged month that may be why: the report says so.
    d.unreadFiles = QStringList{QStringLiteral("data/charges/may.kpx")};
    const kx::test::FakeClock clock(QDate(2026, 12, 31), QTime(14, 5));
    const kx::ReportFiles files = kx::writeReport(out.path(), clock, d);
    QVERIFY(kx::test::readAll(files.pdf).startsWith("%PDF"));
    const QList<QStringList> rows =
        parseCsv(QString::fromUtf8(kx::test::readAll(files.csv).mid(3)));
    QCOMPARE(rows.size(), 1); // the header line alone
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        QSKIP("pdftotext is not installed");
    const QString text = run(pdftotext, {files.pdf, QStringLiteral("-")});
    QVERIFY2(text.contains(QStringLiteral("Всего: 0,00 руб.")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Не прочитаны файлы")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("data/charges/may.kpx")), qPrintable(text));
}

// Writes the fixture's report for 2024 to 2026 and looks for its headings and amounts in the PDF's
// text.
void TestReport::pdfPagesAndTotals() {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (pdftotext.isEmpty() || pdfinfo.isEmpty())
        QSKIP("poppler-utils (pdftotext, pdfinfo) is not installed");
    QTemporaryDir out;
    const kx::test::FakeClock clock(QDate(2026, 12, 31), QTime(14, 5));
    kx::FilterConditions c;
    c.fromYear = 2024;
    c.toYear = 2026;
    const kx::ReportFiles files = kx::writeReport(out.path(), clock, data(c));

    const QString info = run(pdfinfo, {files.pdf});
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    // Without this check a failed pdfinfo would give an empty capture, which toInt() turns into 0,
    // and the next line would fail with a misleading reason.
    QVERIFY2(pages.hasMatch(), qPrintable(info));
    // Totals and charts, then the records, the pages filled.
    QVERIFY2(pages.captured(1).toInt() >= 2, qPrintable(info));

    const QString text =
        run(pdftotext, {QStringLiteral("-layout"), files.pdf, QStringLiteral("-")});
    // The sums by month, buyer and name are those that totals() checks, here in the PDF's own
    // form: 140,5 for January 2026 becomes "140,50 руб." and 1635 becomes "1 635,00 руб.".
    const QStringList expected{QStringLiteral("Отчет по расходам"),
                               QStringLiteral("Всего: 2 650,50 руб."), QStringLiteral("По месяцам"),
                               QStringLiteral("По покупателям"), QStringLiteral("По наименованиям"),
                               QStringLiteral("Баланс по месяцам"), QStringLiteral("Записи"),
                               // per month, per buyer, per name, and the balance of December 2024
                               QStringLiteral("140,50 руб."), QStringLiteral("1 635,00 руб."),
                               QStringLiteral("135,00 руб."), QStringLiteral("44 925,00 руб."),
                               QStringLiteral("-1 535,00 руб."),
                               // a record
                               QStringLiteral("хлеб ржаной"), QStringLiteral("свежий")};
    for (const QString& e : expected)
        QVERIFY2(text.contains(e), qPrintable(QStringLiteral("missing «%1» in:\n%2").arg(e, text)));
}

void TestReport::pdfOfManyRecordsRunsOverPages() {
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (pdfinfo.isEmpty())
        QSKIP("poppler-utils (pdfinfo) is not installed");
    kx::ReportData d = data({});
    // The copy is needed because a vector must not be given a range of itself to insert: growing
    // may move its elements and leave the iterators dangling. The loop also relies on the default
    // filter finding at least one record, as it would never end with none; five records reach 1000
    // after 200 copies in all.
    const std::vector<kx::FilterRecord> five = d.records;
    while (d.records.size() < 1000)
        d.records.insert(d.records.end(), five.begin(), five.end());
    QTemporaryDir out;
    const kx::test::FakeClock clock(QDate(2026, 1, 2), QTime(9, 0));
    const kx::ReportFiles files = kx::writeReport(out.path(), clock, d);
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(run(pdfinfo, {files.pdf}));
    QVERIFY(pages.hasMatch());
    // 1000 rows at about 70 a page.
    QVERIFY2(pages.captured(1).toInt() >= 14 + 3, qPrintable(pages.captured(1)));
    QVERIFY2(pages.captured(1).toInt() <= 30, qPrintable(pages.captured(1)));
}

// The last argument of writeReportPdf limits the list to 2 records here. The limit shortens the
// list alone, so the total must still be that of all five records.
void TestReport::pdfListsAtMostTheLimit() {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        QSKIP("poppler-utils (pdftotext) is not installed");
    const kx::ReportData d = data({});
    QTemporaryDir out;
    const QString path = out.path() + QStringLiteral("/r.pdf");
    {
        // The inner block closes the file before pdftotext opens it; until then the end of the PDF
        // could still sit in QFile's buffer.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(kx::writeReportPdf(f, d, QDateTime(QDate(2026, 1, 2), QTime(9, 0)), 2));
    }
    const QString text = run(pdftotext, {QStringLiteral("-layout"), path, QStringLiteral("-")});
    QVERIFY2(text.contains(QStringLiteral("Показаны первые 2 записей из 5")), qPrintable(text));
    // The totals still count all five.
    QVERIFY(text.contains(QStringLiteral("Всего: 2 475,50 руб.")));
    // Notes appear only in the list: the third and fifth records' are not there.
    QVERIFY(!text.contains(QStringLiteral("к чаю")));
    // pdfPagesAndTotals finds this same word in a list that is not cut, so its absence here is due
    // to the limit.
    QVERIFY(!text.contains(QStringLiteral("свежий")));
}

// Each ledger of one month in a program folder of its own: its report data as the page has it,
// after the given clicks on a column heading, and the page's grid filled.
static kx::ReportData monthReport(const QString& program, const QList<QStringList>& expenses,
                                  int sortColumn = 0, int clicks = 0,
                                  kx::TextGrid* page = nullptr) {
    // Writes one expense ledger and one income ledger of a single 0,01, then takes everything from
    // one filter. Sorting comes before the grid is filled and the records are copied, so the page
    // and the report see the same order.
    const QString data = program + QStringLiteral("/data");
    kx::test::writeLedger(data + QStringLiteral("/charges/may.kpx"), 8, expenses);
    kx::test::writeLedger(data + QStringLiteral("/incomes/may.kpx"), 6,
                          {kx::test::incRow("Зарплата", "Иван", "0,01", "1")});
    kx::RecordFilter f(program, data);
    f.refresh();
    for (int i = 0; i < clicks; ++i)
        f.sortBy(sortColumn);
    if (page)
        f.fill(*page);
    kx::ReportData d;
    d.conditions = f.conditions();
    d.records = f.records();
    d.months = f.monthTotals();
    return d;
}

// Prices such as 99,99 have no exact binary form, and adding them up as doubles would gather an
// error. Here 50 × 99,99 = 4999,5 and 2 × 18,925 = 37,85 must give exactly 5037,35.
void TestReport::sumsOfPricesAreExact() {
    QTemporaryDir dir;
    QList<QStringList> rows;
    for (int i = 0; i < 50; ++i)
        rows << kx::test::expRow("Сок", "1", "99,99", "Иван", "3", "9:00");
    rows << kx::test::expRow("Чай", "2", "18,925", "Мария", "4", "9:00");
    const kx::ReportData d = monthReport(dir.path(), rows);
    QCOMPARE(kx::formatAmount(kx::grandTotal(d)), QStringLiteral("5037,35"));
    QCOMPARE(groupTexts(kx::totalsByName(d)),
             (QStringList{QStringLiteral("Сок 50 4999,5"), QStringLiteral("Чай 1 37,85")}));
    // section() drops the first two words, the month and the year of the label, and leaves the
    // count and the sum. value(0) gives an empty string for an empty list, so the comparison fails
    // instead of reading past the end.
    QCOMPARE(groupTexts(kx::totalsByMonth(d)).value(0).section(u' ', 2),
             QStringLiteral("51 5037,35"));
    QCOMPARE(d.months.size(), size_t(1));
    // The balance is income less expenses: 0,01 - 5037,35 = -5037,34. One kopeck of income is
    // enough to show a loss of precision.
    QCOMPARE(kx::formatAmount(d.months[0].balance()), QStringLiteral("-5037,34"));
    QVERIFY(kx::totalsStopNote(d).isEmpty());
    QVERIFY(kx::balanceStopNotes(d).isEmpty());
}

// The record "б" has a price that is no number and lies between the other two in both orders. In
// the file's order only "а" comes before it, which gives 100; after two clicks "в" comes first,
// which gives 30.
void TestReport::badNumberStopsWhereThePageStops_data() {
    QTest::addColumn<int>("clicks"); // on the name heading
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("names"); // the groups counted
    QTest::newRow("order of the file") << 0 << "100"
                                       << "а";
    QTest::newRow("names from the last") << 2 << "30"
                                         << "в";
}

// Holds the report to the same stopping rule as the page: what comes before the bad record counts,
// the bad record and all after it do not, and a note says where the counting stopped.
void TestReport::badNumberStopsWhereThePageStops() {
    QFETCH(int, clicks);
    QFETCH(QString, total);
    QFETCH(QString, names);
    QTemporaryDir dir;
    // The page: the same records in the filter grid, its total stopped at the bad row.
    kx::LedgerModel page;
    const kx::ReportData d = monthReport(dir.path(),
                                         {kx::test::expRow("а", "1", "100", "Иван", "3", "9:00"),
                                          kx::test::expRow("б", "1", "1,2,3", "Иван", "4", "9:00"),
                                          kx::test::expRow("в", "1", "30", "Мария", "5", "9:00")},
                                         kx::expense::Purchase, clicks, &page.filter());
    // The page's own sum ends in an error at the bad row, and filterSum() gives what was counted
    // up to it. That figure is what the report's total is measured against.
    QVERIFY_THROWS_EXCEPTION(kx::Error, page.Summ2());
    QCOMPARE(kx::formatAmount(page.filterSum()), total);

    QCOMPARE(kx::formatAmount(kx::grandTotal(d)), total);
    QStringList counted;
    for (const kx::ReportGroup& g : kx::totalsByName(d))
        counted << g.label;
    QCOMPARE(counted.join(u' '), names);
    const QString note = kx::totalsStopNote(d);
    // The bad record is number 2 in either order, being the middle one of three, so one text fits
    // both rows of the table.
    QVERIFY2(note.contains(QStringLiteral("№ 2 «б»")) && note.contains(QStringLiteral("«1,2,3»")),
             qPrintable(note));
    // The month's own count stops at its second row whatever the page's order.
    QCOMPARE(kx::formatAmount(d.months.at(0).expenses), QStringLiteral("100"));
    const QStringList monthNotes = kx::balanceStopNotes(d);
    // One note and no more: the month's expenses hold the bad number, while its income of 0,01 can
    // be read and needs no note.
    QCOMPARE(monthNotes.size(), 1);
    QVERIFY2(monthNotes[0].contains(QStringLiteral("расходы")) &&
                 monthNotes[0].contains(QStringLiteral("строке 2 «б»")),
             qPrintable(monthNotes[0]));

    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        QSKIP("poppler-utils (pdftotext) is not installed");
    QTemporaryDir out;
    const kx::test::FakeClock clock(QDate(2026, 12, 31), QTime(14, 5));
    const kx::ReportFiles files = kx::writeReport(out.path(), clock, d);
    // simplified() turns line breaks into single blanks, so a sentence that the PDF wraps is still
    // found.
    const QString text = run(pdftotext, {files.pdf, QStringLiteral("-")}).simplified();
    QVERIFY2(text.contains(QStringLiteral("Всего: ") + kx::reportAmount(kx::grandTotal(d)) +
                           QStringLiteral(" руб.")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("«1,2,3»")), qPrintable(text));
}

// Halves of a kopeck go away from zero on both sides: 1913678,465 gives ,47 and -1535,005 gives
// ,01 more below zero, while 1913678,4649 stays at ,46. With 999,999 the carry runs through all
// digits and opens a new group.
void TestReport::amountsInKopecksWithGroups_data() {
    QTest::addColumn<QString>("ledger");
    QTest::addColumn<QString>("shown");
    QTest::newRow("half a kopeck up") << "1913678,465"
                                      << "1 913 678,47";
    QTest::newRow("below half down") << "1913678,4649"
                                     << "1 913 678,46";
    QTest::newRow("negative away from zero") << "-1535,005"
                                             << "-1 535,01";
    QTest::newRow("whole") << "1635"
                           << "1 635,00";
    QTest::newRow("small") << "0,5"
                           << "0,50";
    QTest::newRow("zero") << "0"
                          << "0,00";
    QTest::newRow("three digits") << "999,999"
                                  << "1 000,00";
    QTest::newRow("tens of thousands") << "44925"
                                       << "44 925,00";
    // Where the digits stop fitting 64 bits of kopecks, and far beyond.
    QTest::newRow("largest in 64 bits") << "184467440737095516,15"
                                        << "184 467 440 737 095 516,15";
    QTest::newRow("first beyond 64 bits") << "184467440737095516,16"
                                          << "184 467 440 737 095 516,16";
    QTest::newRow("negative beyond 64 bits") << "-1844674407370955161,6"
                                             << "-1 844 674 407 370 955 161,60";
    QTest::newRow("thirty digits") << "123456789012345678901234567890"
                                   << "123 456 789 012 345 678 901 234 567 890,00";
    QTest::newRow("a kopeck") << "-0,005"
                              << "-0,01";
    // An amount this large is not spelled out in digits and groups; the text stays as the ledger
    // has it.
    QTest::newRow("beyond kopecks keeps its text") << "1E300"
                                                   << "1E300";
}

void TestReport::amountsInKopecksWithGroups() {
    QFETCH(QString, ledger);
    QFETCH(QString, shown);
    kx::Money m;
    // Parsing is checked first, so a text that is not accepted as a number fails here and not as a
    // wrong amount on the next line.
    QVERIFY(kx::parseLedgerNumber(ledger, m));
    QCOMPARE(kx::reportAmount(m), shown);
}

void TestReport::axisTicksAreRound() {
    // The ticks users saw: 1369841 and 1027381 on an axis, a zero line labelled 1394.
    const kx::AxisTicks t = kx::niceTicks(-1394, 1369841, 5);
    // The span is 1369841 + 1394 = 1371235, so five steps must be at least 274247 wide, and the
    // round step expected is 500000. Both ends are multiples of it: -1394 goes down to -500000 and
    // 1369841 up to 1500000, which puts a tick exactly on zero.
    QCOMPARE(t.step, 500000.0);
    QCOMPARE(t.lo, -500000.0);
    QCOMPARE(t.hi, 1500000.0);
    const kx::AxisTicks small = kx::niceTicks(0, 93.5, 4);
    // 93,5 in four steps needs at least 23,375 each, so 25 is expected, and four of them end at
    // 100.
    QCOMPARE(small.step, 25.0);
    QCOMPARE(small.hi, 100.0);
    QCOMPARE(kx::niceTicks(0, 0).hi, 1.0); // nothing to show still has an axis
}

// A year as families have it: one big purchase, a refund, long names; read back as text.
void TestReport::pdfReadsAsAUserWould() {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (pdftotext.isEmpty() || pdfinfo.isEmpty())
        QSKIP("poppler-utils (pdftotext, pdfinfo) is not installed");
    // The period runs from October 2025 to March 2026, across the new year, so the first month's
    // number is greater than the last one's.
    kx::ReportData d;
    d.conditions.fromYear = 2025;
    d.conditions.toYear = 2026;
    d.conditions.fromMonth = 10;
    d.conditions.toMonth = 3;
    // Adds a record with the quantity 1, so the parsed price can serve as its sum without any
    // multiplying. Cells that are not named here stay empty.
    auto add = [&](int year, int month, const QString& name, const QString& price,
                   const QString& buyer) {
        kx::FilterRecord r;
        r.year = year;
        r.month = month;
        r.cells[kx::expense::Purchase] = name;
        r.cells[kx::expense::Quantity] = QStringLiteral("1");
        r.cells[kx::expense::Price] = price;
        r.cells[kx::expense::Buyer] = buyer;
        r.cells[kx::expense::Day] = QStringLiteral("5");
        r.valid = kx::parseLedgerNumber(price, r.sum);
        d.records.push_back(r);
    };
    add(2025, 10, QStringLiteral("Холодильник двухкамерный с морозильником"),
        QStringLiteral("1913678,465"), QStringLiteral("Иван"));
    add(2025, 11, QStringLiteral("Хлеб"), QStringLiteral("45,5"), QStringLiteral("Анна"));
    add(2025, 12, QStringLiteral("Возврат за куртку"), QStringLiteral("-3500"),
        QStringLiteral("Пётр"));
    add(2026, 1, QStringLiteral("Молоко"), QStringLiteral("89,9"), QStringLiteral("Анна"));
    for (int m : {10, 11, 12})
        d.months.push_back(
            {2025, m, kx::Money::exact(85000, 0), kx::Money::exact(40000, 0), {}, {}});
    // January spends more than it earns: 85000 - 120000 = -35000, the negative balance looked for
    // below. The month totals are set by hand and do not follow from the four records.
    d.months.push_back({2026, 1, kx::Money::exact(85000, 0), kx::Money::exact(120000, 0), {}, {}});
    QTemporaryDir out;
    const QString path = out.path() + QStringLiteral("/r.pdf");
    // Writes to the same path each time; opening for writing only empties the file, so the second
    // report replaces the first.
    const auto write = [&](const kx::ReportData& data) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(kx::writeReportPdf(f, data, QDateTime(QDate(2026, 3, 31), QTime(9, 0))));
    };
    write(d);
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(run(pdfinfo, {path}));
    QVERIFY(pages.hasMatch());
    const int n = pages.captured(1).toInt();
    const QString text = run(pdftotext, {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // The total is 1913678,465 + 45,5 - 3500 + 89,9 = 1910313,865, shown as 1 910 313,87. The feet
    // of the first and last page are built from the page count that pdfinfo gave, so the report's
    // own count has to agree with it.
    const QStringList expected{
        QStringLiteral("Всего: 1 910 313,87 руб."),
        QStringLiteral("1 913 678,47 руб."),
        QStringLiteral("Холодильник двухкамерный с морозильником"), // whole, not five letters
        QStringLiteral("Октябрь 2025"),
        QStringLiteral("Окт"),
        QStringLiteral("С суммой меньше нуля (возвраты): «Пётр» (-3 500,00 руб.)"),
        QStringLiteral("-35 000,00 руб."), // January's balance, below zero
        QStringLiteral("Итого"),
        QStringLiteral("стр. 1 из %1").arg(n),
        QStringLiteral("стр. %1 из %1").arg(n),
    };
    for (const QString& e : expected)
        QVERIFY2(text.contains(e), qPrintable(QStringLiteral("missing «%1» in:\n%2").arg(e, text)));
    // Round ticks with the currency, not 1369841.
    QVERIFY2(text.contains(QStringLiteral("500 000 руб.")), qPrintable(text));
    // Four records and their totals fill the first page before anything else starts one.
    const QString first =
        run(pdftotext, {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                        QStringLiteral("1"), path, QStringLiteral("-")});
    // The options -f 1 and -l 1 limit the text to page one, so the heading counts only if it
    // stands there.
    QVERIFY2(first.contains(QStringLiteral("По покупателям")), qPrintable(first));

    // A balance of every record next to records picked by buyer would mislead: it says why.
    d.conditions.person = QStringLiteral("Анна");
    // The same data is written again with only the buyer condition added, so that condition alone
    // accounts for the message in place of the balance.
    write(d);
    const QString picked = run(pdftotext, {path, QStringLiteral("-")}).simplified();
    QVERIFY2(picked.contains(QStringLiteral("Не показан: баланс месяца считает все его записи")),
             qPrintable(picked));
}

// A list over several pages: every record on its line in the page's order, letters beyond
// Cyrillic and Latin included, and the page count the feet give is the file's.
void TestReport::pdfListsEveryRecordOnItsPages() {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (pdftotext.isEmpty() || pdfinfo.isEmpty())
        QSKIP("poppler-utils (pdftotext, pdfinfo) is not installed");
    const QStringList marks{QStringLiteral("ё"), QStringLiteral("ґ"), QStringLiteral("—"),
                            QStringLiteral("№"), QStringLiteral("€"), QStringLiteral("é")};
    // Gives "Запись 7 ґ" for 7, as 7 % 6 = 1 picks the second mark. The blank after the number
    // keeps the search for record 1 from stopping at record 10.
    const auto name = [&](int i) {
        return QStringLiteral("Запись %1 %2").arg(i).arg(marks[i % marks.size()]);
    };
    kx::ReportData d;
    for (int i = 1; i <= 180; ++i) {
        kx::FilterRecord r;
        r.cells = {QString(),
                   name(i),
                   QStringLiteral("1"),
                   QString::number(i) + QStringLiteral(",5"),
                   i % 2 ? QStringLiteral("Иван") : QStringLiteral("Анна"),
                   QString::number(i % 28 + 1),
                   QString(),
                   QStringLiteral("прим %1").arg(i)};
        r.year = 2026;
        r.month = i % 12 + 1;
        r.valid = kx::parseLedgerNumber(r.cells[kx::expense::Price], r.sum);
        d.records.push_back(r);
    }
    QTemporaryDir out;
    const QString path = out.path() + QStringLiteral("/r.pdf");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(kx::writeReportPdf(f, d, QDateTime(QDate(2026, 12, 31), QTime(14, 5))));
    }
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(run(pdfinfo, {path}));
    QVERIFY(pages.hasMatch());
    const int n = pages.captured(1).toInt();
    QVERIFY2(n >= 5, qPrintable(pages.captured(1)));
    const QString text = run(pdftotext, {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // Every foot must give its own page number and the file's real page count, which the writer
    // has to know before it finishes page one.
    for (int page = 1; page <= n; ++page)
        QVERIFY2(text.contains(QStringLiteral("стр. %1 из %2").arg(page).arg(n)),
                 qPrintable(QString::number(page)));
    QVERIFY(!text.contains(QStringLiteral("стр. %1 из").arg(n + 1)));
    // The list comes after the totals, which name every record too (biggest first).
    qsizetype at = text.indexOf(QStringLiteral("Записи"));
    // The record names contain "Запись" and not "Записи", so they cannot be taken for the heading.
    // Starting after it matters because the totals by name hold the same names in another order.
    QVERIFY(at > 0);
    for (int i = 1; i <= 180; ++i) {
        // Each search starts where the last one ended, so a record that is out of order is not
        // found and the test stops there.
        at = text.indexOf(name(i), at);
        QVERIFY2(at > 0, qPrintable(name(i)));
        // Cuts out the whole line around the match. With no line break before it lastIndexOf gives
        // -1, and adding 1 makes the line start at 0. simplified() then shrinks the wide column
        // gaps of -layout to single blanks.
        const qsizetype start = text.lastIndexOf(u'\n', at) + 1;
        const QString line = text.mid(start, text.indexOf(u'\n', at) - start).simplified();
        const QString amount = QStringLiteral("%1,50").arg(i);
        QVERIFY2(line.startsWith(QString::number(i) + u' '), qPrintable(line));
        // Quantity, price and sum stand side by side, and arg() fills both places of %1: record 7
        // must have "1 7,50 7,50 ".
        QVERIFY2(line.contains(QStringLiteral("1 %1 %1 ").arg(amount)), qPrintable(line));
        QVERIFY2(line.endsWith(QStringLiteral("прим %1").arg(i)), qPrintable(line));
    }
    // The numbers 1 to 180 add up to 180 × 181 / 2 = 16290, and the 180 halves add 90, which makes
    // 16380.
    QVERIFY2(text.contains(QStringLiteral("16 380,00")), qPrintable(text)); // the list's total
}

// The macro supplies main() and creates the application object before the tests run, which the
// report's charts need as they are widgets. The include below it is what moc makes from this
// source file; it has to follow the class, and a Q_OBJECT class defined in a .cpp file does not
// link without it.
QTEST_MAIN(TestReport)
#include "tst_report.moc"
