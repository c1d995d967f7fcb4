/*
 * Checks the record filter against ledger files in temporary folders: which records pass a set of
 * conditions, in what order they come, what the grid shows, what the month totals are and when the
 * files count as changed. The usual path is to build a RecordFilter on a program folder and its
 * data folder, call setConditions, then refresh, and then look at records() or fill a grid. Cases
 * that just read share the fixture written by initTestCase; a case that alters files writes a
 * folder of its own. Two cases also check that reading leaves the stamps behind the save check
 * untouched.
 */
#include <QTemporaryDir>
#include <QtTest>

#include "ledgers/amount.h"
#include "ledgers/filter.h"
#include "ledgers/ledgermodel.h"
#include "ledgers/ledgerview.h"
#include "platform/textgrid.h"
#include "storage/ledgerfile.h"
#include "storage/ledgerstamps.h"
#include "storage/months.h"

#include "filterfixture.h"

using kx::FilterConditions;
using kx::RecordFilter;

// Test data travels through QVariant: addColumn stores a whole FilterConditions in conditions_data
// and QFETCH takes it out again in conditions, which needs the type known to the meta type system.
Q_DECLARE_METATYPE(kx::FilterConditions)

namespace {

// "name month year" of every record, in order: what the page shows.
QStringList shown(const RecordFilter& f) {
    // The day is not part of the text, so two purchases of one name in the same month would look
    // alike here. Comparing the whole list checks the selection and the order at once.
    QStringList out;
    for (const kx::FilterRecord& r : f.records())
        out << r.cells[1] + u' ' + kx::monthYearText(r.year, r.month);
    return out;
}

// Adds up in kx::Money rather than double. With no records the sum stays at its starting zero,
// which the "nothing matches" row expects.
kx::Money total(const RecordFilter& f) {
    kx::Money t;
    for (const kx::FilterRecord& r : f.records())
        t += r.sum;
    return t;
}

} // namespace

// QtTest runs the private slots in the order declared. A slot ending in _data fills a table first,
// and the slot of the same name then runs once per row of it, fetching the columns by name with
// QFETCH.
class TestFilter : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void dataFileYear_data();
    void dataFileYear();
    void conditions_data();
    void conditions();
    void gridLayout_data();
    void gridLayout();
    void sorting_data();
    void sorting();
    void sortingReversesAndKeepsFileOrderOnTies();
    void knownYears();
    void archivedSecondCopyCounts();
    void monthTotals();
    void describe();
    void readersLeaveTheSaveCheckAlone_data();
    void readersLeaveTheSaveCheckAlone();
    void damagedFilesAreSkippedAndNamed();
    void readingLeavesTheLedgerStampAlone();
    void filesChanged_data();
    void filesChanged();
    void manyFilesReadAtOnce_data();
    void manyFilesReadAtOnce();

private:
    // The folder is deleted together with the test object, so the path in program_ is good for the
    // whole run.
    QTemporaryDir dir_;
    QString program_;
};

// Runs once before the other slots. The validity check comes first because the fixture needs a
// real folder to be written into; the cases that share this folder must not change it.
void TestFilter::initTestCase() {
    QVERIFY(dir_.isValid());
    program_ = dir_.path();
    kx::test::writeFixture(program_);
}

// A file in the data folder carries a month in its name but no year, so the year is worked out
// from the day it was last changed. A month not later than that day's month belongs to the same
// year; a later one must be from the year before. November seen from March 2026 gives 2025, and
// December seen from January 2027 gives 2026.
void TestFilter::dataFileYear_data() {
    QTest::addColumn<int>("month");
    QTest::addColumn<QDate>("modified");
    QTest::addColumn<int>("year");
    QTest::newRow("same month") << 3 << QDate(2026, 3, 10) << 2026;
    QTest::newRow("earlier month") << 1 << QDate(2026, 3, 10) << 2026;
    QTest::newRow("later month: the year before") << 11 << QDate(2026, 3, 10) << 2025;
    QTest::newRow("December changed in January") << 12 << QDate(2027, 1, 2) << 2026;
}

void TestFilter::dataFileYear() {
    QFETCH(int, month);
    QFETCH(QDate, modified);
    QFETCH(int, year);
    QCOMPARE(kx::dataFileYear(month, modified), year);
}

// The sums can be checked by hand. The data folder's expenses are Кино 800, Хлеб 60, Молоко 80,5,
// Бензин 1500 and хлеб ржаной 35, together 2475,5. The archive adds Хлеб 75 for December 2024 and
// Театр 900 for November 2025. The expected lists run from the oldest month to the newest.
void TestFilter::conditions_data() {
    QTest::addColumn<FilterConditions>("c");
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<double>("sum");

    FilterConditions none;
    QTest::newRow("none: the data folder's expenses")
        << none
        << QStringList{QStringLiteral("Кино Ноябрь 2025"), QStringLiteral("Хлеб Январь 2026"),
                       QStringLiteral("Молоко Январь 2026"), QStringLiteral("Бензин Март 2026"),
                       QStringLiteral("хлеб ржаной Март 2026")}
        << 2475.5;

    // Asking for years brings the archive in. November 2025 exists in both places and is counted
    // once, from the archive: Театр 900 stands where Кино 800 was, so the sum is 2475,5 - 800 +
    // 900 + 75 = 2650,5.
    FilterConditions years;
    years.fromYear = 2024;
    years.toYear = 2026;
    QTest::newRow("years: the archive counts, its November replaces the folder's")
        << years
        << QStringList{QStringLiteral("Хлеб Декабрь 2024"), QStringLiteral("Театр Ноябрь 2025"),
                       QStringLiteral("Хлеб Январь 2026"),  QStringLiteral("Молоко Январь 2026"),
                       QStringLiteral("Бензин Март 2026"),  QStringLiteral("хлеб ржаной Март 2026")}
        << 2650.5;

    // With years and months both given, the two months are the ends of one continuous period, not
    // a range repeated in every year. December 2024 to January 2026 therefore keeps November 2025,
    // which lies outside both end months: 75 + 900 + 140,5 = 1115,5.
    FilterConditions period = years;
    period.fromMonth = 12;
    period.toYear = 2026;
    period.toMonth = 1;
    QTest::newRow("period December 2024 to January 2026")
        << period
        << QStringList{QStringLiteral("Хлеб Декабрь 2024"), QStringLiteral("Театр Ноябрь 2025"),
                       QStringLiteral("Хлеб Январь 2026"), QStringLiteral("Молоко Январь 2026")}
        << 1115.5;

    // No years are set, so the data folder alone is read and the months are compared by
    // themselves. November 2025 and March 2026 both fall into 3 to 11 although they belong to
    // different years; January drops out.
    FilterConditions marchToNovember;
    marchToNovember.fromMonth = 3;
    marchToNovember.toMonth = 11;
    QTest::newRow("months March to November")
        << marchToNovember
        << QStringList{QStringLiteral("Кино Ноябрь 2025"), QStringLiteral("Бензин Март 2026"),
                       QStringLiteral("хлеб ржаной Март 2026")}
        << 2335.0;

    // The data folder holds the last twelve months: November to January runs over the new
    // year, as the user reads it, not backwards to nothing.
    FilterConditions overNewYear;
    // The first month is greater than the last, so the range wraps: 11, 12 and 1 pass, March does
    // not.
    overNewYear.fromMonth = 11;
    overNewYear.toMonth = 1;
    QTest::newRow("months November to January")
        << overNewYear
        << QStringList{QStringLiteral("Кино Ноябрь 2025"), QStringLiteral("Хлеб Январь 2026"),
                       QStringLiteral("Молоко Январь 2026")}
        << 940.5;

    // Upper case in the condition and mixed case in the files: the match must fold Cyrillic
    // letters, not just ASCII ones. It also finds the word inside the longer name хлеб ржаной.
    FilterConditions name;
    name.name = QStringLiteral("ХЛЕБ");
    QTest::newRow("name contained, any case")
        << name
        << QStringList{QStringLiteral("Хлеб Январь 2026"), QStringLiteral("хлеб ржаной Март 2026")}
        << 95.0;

    // Text and period conditions narrow together, so the archive's Хлеб of December 2024 joins the
    // two found in the data folder: 75 + 60 + 35 = 170.
    FilterConditions nameYears = years;
    nameYears.name = QStringLiteral("хлеб");
    QTest::newRow("name over the years")
        << nameYears
        << QStringList{QStringLiteral("Хлеб Декабрь 2024"), QStringLiteral("Хлеб Январь 2026"),
                       QStringLiteral("хлеб ржаной Март 2026")}
        << 170.0;

    // The blanks around the condition are dropped before comparing. Unlike name and note, the
    // person has to match as a whole, since a part of a name could belong to somebody else.
    FilterConditions person;
    person.person = QStringLiteral(" иван ");
    QTest::newRow("buyer, whole text, any case")
        << person
        << QStringList{QStringLiteral("Хлеб Январь 2026"), QStringLiteral("Бензин Март 2026")}
        << 1560.0;

    // The days are days of the month and apply in each month alike, so records from November,
    // January and March pass side by side. Молоко and хлеб ржаной fall on later days.
    FilterConditions days;
    days.dayFrom = 1;
    days.dayTo = 10;
    QTest::newRow("days 1 to 10") << days
                                  << QStringList{QStringLiteral("Кино Ноябрь 2025"),
                                                 QStringLiteral("Хлеб Январь 2026"),
                                                 QStringLiteral("Бензин Март 2026")}
                                  << 2360.0;

    // The amount compared is quantity times price. Кино at exactly 800 shows that the upper end
    // counts; Хлеб at 60 stays below the lower end.
    FilterConditions amounts;
    amounts.amountFrom = 70;
    amounts.amountTo = 800;
    QTest::newRow("sum 70 to 800, both ends in")
        << amounts
        << QStringList{QStringLiteral("Кино Ноябрь 2025"), QStringLiteral("Молоко Январь 2026")}
        << 880.5;

    // The note is searched like the name, as a contained text without regard to case.
    FilterConditions note;
    note.note = QStringLiteral("ЧАЮ");
    QTest::newRow("note contained")
        << note << QStringList{QStringLiteral("Молоко Январь 2026")} << 80.5;

    // An ordinary range within one year, the counterpart of November to January above: 60 + 80,5 =
    // 140,5.
    FilterConditions months;
    months.fromMonth = 1;
    months.toMonth = 2;
    QTest::newRow("months without years")
        << months
        << QStringList{QStringLiteral("Хлеб Январь 2026"), QStringLiteral("Молоко Январь 2026")}
        << 140.5;

    // No match must give an empty list and a zero sum, not the records of some earlier reading.
    FilterConditions nothing;
    nothing.name = QStringLiteral("нет такого");
    QTest::newRow("nothing matches") << nothing << QStringList{} << 0.0;

    // The kind switches the filter to the income files. Their sums are the amounts alone, with no
    // quantity: 1000,5 + 53000 = 54000,5.
    FilterConditions incomes;
    incomes.kind = kx::FilterIncomes;
    QTest::newRow("incomes") << incomes
                             << QStringList{QStringLiteral("Премия Ноябрь 2025"),
                                            QStringLiteral("Зарплата Январь 2026"),
                                            QStringLiteral("Подарок Январь 2026")}
                             << 54000.5;

    // For incomes the person condition is compared with the recipient, where expenses compare the
    // buyer. The two salaries are 45000 from the archive and 50000 from the data folder.
    FilterConditions incomeYears = years;
    incomeYears.kind = kx::FilterIncomes;
    incomeYears.person = QStringLiteral("Иван");
    QTest::newRow("incomes of one recipient over the years")
        << incomeYears
        << QStringList{QStringLiteral("Зарплата Декабрь 2024"),
                       QStringLiteral("Зарплата Январь 2026")}
        << 95000.0;
}

// A new filter per row, so nothing carries over from one set of conditions to the next. The
// conditions are set before refresh because refresh is what reads the files and picks the records.
void TestFilter::conditions() {
    QFETCH(FilterConditions, c);
    QFETCH(QStringList, records);
    QFETCH(double, sum);
    RecordFilter f(program_, program_ + QStringLiteral("/data"));
    f.setConditions(c);
    f.refresh();
    QCOMPARE(shown(f), records);
    // Both totals are compared as the text a user would see, which keeps the double of the test
    // table from being compared bit for bit with kx::Money.
    QCOMPARE(kx::formatAmount(total(f)), kx::formatAmount(sum));
}

// Row 2 of the grid is the second record found, Хлеб for expenses and Зарплата for incomes.
// Incomes leave columns 2 and 6 blank instead of closing up, so name, amount, person, day, note
// and month have the same column number in both kinds; their grid ends after the month.
void TestFilter::gridLayout_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("headings");
    QTest::addColumn<QStringList>("row2");
    QTest::newRow("expenses")
        << int(kx::FilterExpenses)
        << QStringList{QStringLiteral("№"),          QStringLiteral("Наименование"),
                       QStringLiteral("Кол-во"),     QStringLiteral("Цена"),
                       QStringLiteral("Покупатель"), QStringLiteral("Дата"),
                       QStringLiteral("Время"),      QStringLiteral("Примечание"),
                       QStringLiteral("Месяц"),      QStringLiteral("Сумма")}
        << QStringList{QStringLiteral("2"),           QStringLiteral("Хлеб"),
                       QStringLiteral("2"),           QStringLiteral("30"),
                       QStringLiteral("Иван"),        QStringLiteral("5"),
                       QStringLiteral("9:05"),        QStringLiteral(""),
                       QStringLiteral("Январь 2026"), QStringLiteral("60")};
    // The amount stays in column 3, where the filter total reads it; no sum column beside it.
    QTest::newRow("incomes")
        << int(kx::FilterIncomes)
        << QStringList{QStringLiteral("№"),          QStringLiteral("Наименование"),
                       QStringLiteral(""),           QStringLiteral("Сумма"),
                       QStringLiteral("Получатель"), QStringLiteral("Дата"),
                       QStringLiteral(""),           QStringLiteral("Примечание"),
                       QStringLiteral("Месяц")}
        << QStringList{
               QStringLiteral("2"),     QStringLiteral("Зарплата"), QStringLiteral(""),
               QStringLiteral("50000"), QStringLiteral("Иван"),     QStringLiteral("10"),
               QStringLiteral(""),      QStringLiteral(""),         QStringLiteral("Январь 2026")};
}

// The same grid is filled twice, first with records and then with none, because fill must set the
// size and overwrite old cells whatever the grid held before.
void TestFilter::gridLayout() {
    QFETCH(int, kind);
    QFETCH(QStringList, headings);
    QFETCH(QStringList, row2);
    RecordFilter f(program_, program_ + QStringLiteral("/data"));
    FilterConditions c;
    c.kind = kind;
    f.setConditions(c);
    f.refresh();
    kx::TextGrid grid(3, 50); // a longer grid before: nothing of it may stay
    grid.setCell(1, 40, QStringLiteral("старое"));
    f.fill(grid);
    QCOMPARE(grid.colCount(), kx::filterColumnCount(kind));
    QCOMPARE(grid.rowCount(), int(f.records().size()) + 1);
    QStringList head, row;
    // Row 0 is the heading and row 1 the first record, so row 2 is the second record; cell takes
    // the column first, then the row.
    for (int col = 0; col < grid.colCount(); ++col) {
        head << grid.cell(col, 0);
        row << grid.cell(col, 2);
    }
    QCOMPARE(head, headings);
    QCOMPARE(row, row2);

    // Nothing found: the heading row and one empty row, as a cleared ledger.
    c.name = QStringLiteral("нет такого");
    // The kind stays as it was, so the heading check below holds for expenses and incomes alike:
    // column 1 has the same heading in both.
    f.setConditions(c);
    f.refresh();
    f.fill(grid);
    QCOMPARE(grid.rowCount(), 2);
    QVERIFY(grid.cell(1, 1).isEmpty());
    QCOMPARE(grid.cell(1, 0), QStringLiteral("Наименование"));
}

// One row per sortable column, with the names expected after a single ascending sort of the five
// data folder expenses.
void TestFilter::sorting_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("names");
    // Text sorts by letters whatever the case; numbers by value (1500 after 80,5, which a
    // sort of texts would not give); the day by the whole date; the month by month and year.
    QTest::newRow("name") << 1
                          << QStringList{QStringLiteral("Бензин"), QStringLiteral("Кино"),
                                         QStringLiteral("Молоко"), QStringLiteral("Хлеб"),
                                         QStringLiteral("хлеб ржаной")};
    QTest::newRow("quantity") << 2
                              << QStringList{QStringLiteral("Молоко"), QStringLiteral("Бензин"),
                                             QStringLiteral("хлеб ржаной"), QStringLiteral("Кино"),
                                             QStringLiteral("Хлеб")};
    // The prices run from 30 for Хлеб over 35 for хлеб ржаной up to 1500 for Бензин.
    QTest::newRow("price") << 3
                           << QStringList{QStringLiteral("Хлеб"), QStringLiteral("хлеб ржаной"),
                                          QStringLiteral("Молоко"), QStringLiteral("Кино"),
                                          QStringLiteral("Бензин")};
    // Иван and Мария have two records each. Within a buyer the order of the files stays, so the
    // sort has to be stable.
    QTest::newRow("buyer") << 4
                           << QStringList{QStringLiteral("Кино"), QStringLiteral("Хлеб"),
                                          QStringLiteral("Бензин"), QStringLiteral("Молоко"),
                                          QStringLiteral("хлеб ржаной")};
    // Sorting by the day number alone would put Бензин, bought by the 10th of March, before
    // Молоко, bought after the 10th of January. The whole date puts January first.
    QTest::newRow("day as a date")
        << 5
        << QStringList{QStringLiteral("Кино"), QStringLiteral("Хлеб"), QStringLiteral("Молоко"),
                       QStringLiteral("Бензин"), QStringLiteral("хлеб ржаной")};
    QTest::newRow("time of day") << 6
                                 << QStringList{QStringLiteral("Бензин"), QStringLiteral("Хлеб"),
                                                QStringLiteral("хлеб ржаной"),
                                                QStringLiteral("Молоко"), QStringLiteral("Кино")};
    // November comes first because it belongs to 2025; by month number alone it would be last.
    QTest::newRow("month") << kx::kMonthCol
                           << QStringList{QStringLiteral("Кино"), QStringLiteral("Хлеб"),
                                          QStringLiteral("Молоко"), QStringLiteral("Бензин"),
                                          QStringLiteral("хлеб ржаной")};
    // Quantity × price: two loaves at 30 come after one at 35, though cheaper each.
    QTest::newRow("sum") << kx::kSumCol
                         << QStringList{QStringLiteral("хлеб ржаной"), QStringLiteral("Хлеб"),
                                        QStringLiteral("Молоко"), QStringLiteral("Кино"),
                                        QStringLiteral("Бензин")};
}

// Sorts after the refresh, with the conditions left at their defaults, and then checks that fill
// follows the sorted order instead of the order of the files.
void TestFilter::sorting() {
    QFETCH(int, column);
    QFETCH(QStringList, names);
    RecordFilter f(program_, program_ + QStringLiteral("/data"));
    f.refresh();
    f.sortBy(column);
    QStringList got;
    for (const kx::FilterRecord& r : f.records())
        got << r.cells[1];
    QCOMPARE(got, names);
    // The first click on a column sorts upwards; sortingReversesAndKeepsFileOrderOnTies covers the
    // second.
    QVERIFY(!f.descending());

    kx::TextGrid grid;
    f.fill(grid);
    for (int r = 1; r <= names.size(); ++r) {
        QCOMPARE(grid.cell(1, r), names[r - 1]);
        QCOMPARE(grid.cell(0, r), QString::number(r)); // numbered in the order shown
    }
}

// Covers what sortBy remembers between calls: the column and the direction. The same column again
// turns the direction round, and another column starts afresh.
void TestFilter::sortingReversesAndKeepsFileOrderOnTies() {
    RecordFilter f(program_, program_ + QStringLiteral("/data"));
    f.refresh();
    f.sortBy(3);
    f.sortBy(3);
    QVERIFY(f.descending());
    QCOMPARE(f.records().front().cells[1], QStringLiteral("Бензин"));
    QCOMPARE(f.records().back().cells[1], QStringLiteral("Хлеб"));
    // Another column starts ascending again; the order survives a refresh.
    f.sortBy(4);
    QVERIFY(!f.descending());
    // The files are read again here, so the check below shows that refresh applies the remembered
    // column to the new records.
    f.refresh();
    QStringList buyers;
    for (const kx::FilterRecord& r : f.records())
        buyers << r.cells[4] + u'/' + r.cells[1];
    // Иван's two records keep the order of the files: January before March.
    QCOMPARE(buyers, (QStringList{QStringLiteral("Анна/Кино"), QStringLiteral("Иван/Хлеб"),
                                  QStringLiteral("Иван/Бензин"), QStringLiteral("Мария/Молоко"),
                                  QStringLiteral("Мария/хлеб ржаной")}));
    // Columns outside the grid change nothing.
    f.sortBy(0);
    // Column 0 is the running number and kFilterCols lies one past the last column. Both are
    // ignored, so the remembered column stays 4.
    f.sortBy(kx::kFilterCols);
    QCOMPARE(f.sortColumn(), 4);
}

// No refresh comes first: the years are gathered by the call itself. 2025 occurs in the archive
// and in the data folder but is listed once, and the list is ascending.
void TestFilter::knownYears() {
    RecordFilter f(program_, program_ + QStringLiteral("/data"));
    QCOMPARE(f.knownYears(), (QList<int>{2024, 2025, 2026}));
}

// The archive keeps a later copy beside the first when a month was archived twice.
void TestFilter::archivedSecondCopyCounts() {
    QTemporaryDir dir;
    // Архив, the year and the ledger's folder make up the path of an archived month; the year
    // comes from the folder name here, not from a modification date.
    const QString year = dir.path() + QStringLiteral("/Архив/2025/charges/");
    kx::test::writeLedger(year + QStringLiteral("may.kpx"), 8,
                          {kx::test::expRow("Первая", "1", "10", "Иван", "1", "9:00")});
    kx::test::writeLedger(year + QStringLiteral("may (2).kpx"), 8,
                          {kx::test::expRow("Вторая", "1", "5", "Иван", "2", "9:00")});
    // A .kpx file whose name is no month must be passed over, even though its content is a good
    // ledger. Чужое would show in the list otherwise.
    kx::test::writeLedger(year + QStringLiteral("notes.kpx"), 8,
                          {kx::test::expRow("Чужое", "1", "1", "Иван", "3", "9:00")});
    RecordFilter f(dir.path(), dir.path() + QStringLiteral("/data"));
    FilterConditions c;
    c.fromYear = 2025;
    c.toYear = 2025;
    f.setConditions(c);
    f.refresh();
    // Both copies count, since neither repeats the other, and the plain file comes before its
    // numbered copy.
    QCOMPARE(shown(f),
             (QStringList{QStringLiteral("Первая Май 2025"), QStringLiteral("Вторая Май 2025")}));
}

// The totals take the period from the conditions and read both ledgers for it, whatever the kind.
// No refresh is needed before the call.
void TestFilter::monthTotals() {
    RecordFilter f(program_, program_ + QStringLiteral("/data"));
    FilterConditions c;
    c.fromYear = 2024;
    c.toYear = 2026;
    c.name = QStringLiteral("хлеб"); // text conditions never narrow a month's balance
    f.setConditions(c);
    const std::vector<kx::MonthTotals> t = f.monthTotals();
    QStringList got;
    for (const kx::MonthTotals& m : t)
        got << QStringLiteral("%1 %2 %3 %4")
                   .arg(kx::monthYearText(m.year, m.month), kx::formatAmount(m.incomes),
                        kx::formatAmount(m.expenses), kx::formatAmount(m.balance()));
    // Expected texts are month, incomes, expenses and balance, as in 45000 - 75 = 44925 for
    // December 2024. March has no incomes and still gets a row, with the negative balance -1535;
    // months without files are left out.
    QCOMPARE(got, (QStringList{QStringLiteral("Декабрь 2024 45000 75 44925"),
                               QStringLiteral("Ноябрь 2025 1000,5 900 100,5"),
                               QStringLiteral("Январь 2026 53000 140,5 52859,5"),
                               QStringLiteral("Март 2026 0 1535 -1535")}));
}

// The text names the conditions that are set, in a fixed order, and says so when none limits the
// period.
void TestFilter::describe() {
    FilterConditions c;
    QCOMPARE(c.describe(QStringLiteral("руб.")),
             QStringLiteral("Расходы; все месяцы папки данных"));
    c.kind = kx::FilterIncomes;
    c.fromYear = 2024;
    c.toYear = 2026;
    // Only the last month is given, so the period starts with January of the first year. Likewise
    // the amount has a lower end and no upper one, and the text mentions just the "от" part.
    c.toMonth = 3;
    c.person = QStringLiteral("Иван");
    c.amountFrom = 10.5;
    QCOMPARE(c.describe(QStringLiteral("руб.")),
             QStringLiteral("Доходы; Январь 2024 – Март 2026; получатель «Иван»; сумма от 10,5 "
                            "руб."));
}

// Uses its own folder because it overwrites files. One damaged file lies in the data folder and
// one in the archive, so both ways of finding a file are covered.
void TestFilter::damagedFilesAreSkippedAndNamed() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString program = dir.path();
    kx::test::writeFixture(program);
    const QString damagedData = program + QStringLiteral("/data/charges/may.kpx");
    const QString damagedArchive = program + QStringLiteral("/Архив/2024/charges/november.kpx");
    for (const QString& path : {damagedData, damagedArchive}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A column count that reads well, followed by a row count that is no number.
        f.write("8\r\nxx\r\n");
    }
    RecordFilter f(program, program + QStringLiteral("/data"));
    FilterConditions c;
    c.fromYear = 2024;
    c.toYear = 2026;
    f.setConditions(c);
    f.refresh();
    // The good files still show; only the two damaged ones are missing, and they are named.
    QCOMPARE(shown(f).size(), 6);
    QStringList unread = f.unreadFiles();
    // Both lists are sorted before the comparison, so the test does not depend on the order in
    // which files are reported.
    unread.sort();
    QStringList expected{damagedData, damagedArchive};
    expected.sort();
    QCOMPARE(unread, expected);

    // Read again after a repair: the list is of this reading only.
    kx::test::writeLedger(damagedData, 8, {kx::test::expRow("Сок", "1", "90", "Иван", "2", "")});
    QFile::remove(damagedArchive);
    f.refresh();
    QVERIFY(f.unreadFiles().isEmpty());
    QCOMPARE(shown(f).size(), 7);
}

// The page reads the month files the main window has loaded; a change made outside since must
// still stop the main window's save.
void TestFilter::readingLeavesTheLedgerStampAlone() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString program = dir.path();
    kx::test::writeFixture(program);
    const QString march = program + QStringLiteral("/data/charges/march.kpx");
    kx::TextGrid loaded;
    // This read notes the state of the file as the program last saw it; ledgerChangedOnDisk
    // compares the disk with that note.
    QCOMPARE(kx::readLedgerFile(march, loaded), kx::LedgerRead::Loaded);
    {
        // The block closes the file, so the added line is on disk before the next check.
        QFile f(march);
        QVERIFY(f.open(QIODevice::Append));
        f.write("\r\n");
    }
    QVERIFY(kx::ledgerChangedOnDisk(march));
    RecordFilter f(program, program + QStringLiteral("/data"));
    f.refresh();
    // Three months are November 2025 and January and March 2026, which shows that March was read
    // again in spite of the extra line. If that read renewed the stamp, the check below would no
    // longer see the change.
    QCOMPARE(f.monthTotals().size(), size_t(3));
    QVERIFY(kx::ledgerChangedOnDisk(march));
}

// The rows name a change made after a refresh and whether filesChanged must notice it. A year
// outside the period must not count, or the page would reload for files it does not show.
void TestFilter::filesChanged_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("changed");
    QTest::newRow("nothing") << QString() << false;
    QTest::newRow("a month saved") << QStringLiteral("save") << true;
    QTest::newRow("a month removed") << QStringLiteral("remove") << true;
    QTest::newRow("a month archived") << QStringLiteral("archive") << true;
    QTest::newRow("a year outside the period") << QStringLiteral("outside") << false;
    // Same size, its time put back: only the change time tells.
    QTest::newRow("rewritten in place") << QStringLiteral("in place") << true;
}

// The order matters: refresh notes the state of the files, the change follows, filesChanged is
// asked, and a second refresh takes the new state as the one to compare with. An empty change
// matches no branch and leaves the files alone.
void TestFilter::filesChanged() {
    QFETCH(QString, change);
    QFETCH(bool, changed);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString program = dir.path();
    kx::test::writeFixture(program);
    RecordFilter f(program, program + QStringLiteral("/data"));
    FilterConditions c;
    c.fromYear = 2024;
    c.toYear = 2026;
    f.setConditions(c);
    f.refresh();
    QVERIFY(!f.filesChanged());
    const QString march = program + QStringLiteral("/data/charges/march.kpx");
    // The date keeps the saved file in March 2026, since the year of a data folder month follows
    // from its modification date.
    const QDateTime changedAt(QDate(2026, 3, 10), QTime(12, 0));
    if (change == u"save")
        kx::test::writeLedger(march, 8, {kx::test::expRow("Сок", "1", "90", "Иван", "2", "")},
                              changedAt);
    else if (change == u"remove")
        QVERIFY(QFile::remove(march));
    else if (change == u"archive")
        kx::test::writeLedger(program + QStringLiteral("/Архив/2025/charges/may.kpx"), 8,
                              {kx::test::expRow("Сок", "1", "90", "Иван", "2", "")});
    else if (change == u"outside")
        kx::test::writeLedger(program + QStringLiteral("/Архив/2020/charges/may.kpx"), 8,
                              {kx::test::expRow("Сок", "1", "90", "Иван", "2", "")});
    else if (change == u"in place") {
        // Changes the price inside the file while keeping what a simple check looks at: 1500 and
        // 1600 are both four bytes, so the size stays, and the modification time is read first and
        // put back at the end.
        QFile file(march);
        const QDateTime was = QFileInfo(march).lastModified();
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        const qsizetype at = bytes.indexOf(QByteArrayLiteral("1500"));
        QVERIFY(at > 0);
        bytes.replace(at, 4, QByteArrayLiteral("1600"));
        QVERIFY(file.seek(0) && file.write(bytes) == bytes.size());
        // Closing writes out the buffered bytes. Were the time set before that, the late write
        // would move it again; setFileTime needs an open file, hence the second open.
        file.close();
        QVERIFY(file.open(QIODevice::ReadWrite) &&
                file.setFileTime(was, QFileDevice::FileModificationTime));
    }
    // Asked before the refresh below, which would make the change the known state.
    QCOMPARE(f.filesChanged(), changed);
    f.refresh();
    QVERIFY(!f.filesChanged());
    // What the page shows after the refresh is what the files hold now.
    QStringList prices;
    for (const kx::FilterRecord& r : f.records())
        prices << r.cells[kx::expense::Price];
    // Price 90 belongs to the record written by the save and archive branches. The outside branch
    // writes it too, but for 2020, so it must not appear.
    QCOMPARE(prices.contains(QStringLiteral("90")), change == u"save" || change == u"archive");
    QCOMPARE(prices.contains(QStringLiteral("1600")), change == u"in place");
}

// Both kinds run through the same body, which has to allow for the different columns of the two
// ledgers.
void TestFilter::manyFilesReadAtOnce_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("expenses") << int(kx::FilterExpenses);
    QTest::newRow("incomes") << int(kx::FilterIncomes);
}

// Four archived years of both ledgers, read a few files at a time: the page shows every
// record in the order of the months and of the rows, each row of its grid the record's own
// texts, and a refresh shows what the files and the conditions say now.
void TestFilter::manyFilesReadAtOnce() {
    QFETCH(int, kind);
    const bool incomes = kind == kx::FilterIncomes;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString program = dir.path();
    const auto& months = kx::monthTable();
    auto path = [&](int year, int month) {
        return program +
               QStringLiteral("/Архив/%1/%2/")
                   .arg(year)
                   .arg(incomes ? QStringLiteral("incomes") : QStringLiteral("charges")) +
               months[size_t(month - 1)].fileName;
    };
    // Record k of a month: "ж<year>.<month>.<k>", 3 × 0,1 (or 1000,5 received); the month's
    // third record holds a price that is no number.
    auto rows = [&](int year, int month, int count) {
        // Record cells without the running number: seven for an expense, five for an income, which
        // makes files of 8 and 6 columns. The note repeats the name, so a row put together from
        // two records would show.
        QList<QStringList> out;
        for (int k = 1; k <= count; ++k) {
            const QString name = QStringLiteral("ж%1.%2.%3").arg(year).arg(month).arg(k);
            const QString price = k == 3 ? QStringLiteral("нет") : QStringLiteral("0,1");
            out << (incomes ? QStringList{name, QStringLiteral("Иван"),
                                          k == 3 ? price : QStringLiteral("1000,5"),
                                          QString::number(k), QStringLiteral("№ ") + name}
                            : QStringList{name, QStringLiteral("3"), price, QStringLiteral("Мария"),
                                          QString::number(k), QStringLiteral("9:05"),
                                          QStringLiteral("№ ") + name});
        }
        return out;
    };
    QStringList expected;
    for (int year = 2021; year <= 2024; ++year)
        for (int month = 1; month <= 12; ++month) {
            // Gives 3 to 7 records, so a third one with the bad price is in each file. January
            // 2021: 24253 % 5 + 3 = 6. Uneven lengths would bring out rows placed by a fixed file
            // size.
            const int count = (year * 12 + month) % 5 + 3; // files of different lengths
            kx::test::writeLedger(path(year, month), incomes ? 6 : 8, rows(year, month, count));
            for (int k = 1; k <= count; ++k)
                expected << QStringLiteral("ж%1.%2.%3").arg(year).arg(month).arg(k);
        }
    RecordFilter f(program, program + QStringLiteral("/data"));
    FilterConditions c;
    c.kind = kind;
    // A period far wider than the four years written; years without a folder must simply add
    // nothing.
    c.fromYear = 2000;
    c.toYear = 2100;
    f.setConditions(c);
    f.refresh();
    QStringList got;
    for (const kx::FilterRecord& r : f.records())
        got << r.cells[kx::expense::Purchase];
    QCOMPARE(got, expected);

    // The grid starts longer than the result, with an old text far down, and is used for both
    // fills below.
    kx::TextGrid grid(3, 2000);
    grid.setCell(2, 1500, QStringLiteral("старое"));
    // Checks the whole grid against the names alone, since a name holds the year, month and record
    // number. Names must therefore have the form "ж2021.1.1"; a replaced name without dots cannot
    // be passed in.
    auto checkGrid = [&](const QStringList& names) {
        f.fill(grid);
        QCOMPARE(grid.rowCount(), int(names.size()) + 1);
        QCOMPARE(grid.cell(kx::kMonthCol, 0), QStringLiteral("Месяц"));
        for (int r = 1; r <= names.size(); ++r) {
            const QString& name = names[r - 1];
            const QStringList part = name.mid(1).split(u'.');
            // The third record of a month keeps its text price and gets an empty sum.
            const bool bad = part[2] == u"3";
            QCOMPARE(grid.cell(0, r), QString::number(r));
            QCOMPARE(grid.cell(kx::expense::Purchase, r), name);
            QCOMPARE(grid.cell(kx::expense::Quantity, r),
                     incomes ? QString() : QStringLiteral("3"));
            QCOMPARE(grid.cell(kx::expense::Price, r), bad       ? QStringLiteral("нет")
                                                       : incomes ? QStringLiteral("1000,5")
                                                                 : QStringLiteral("0,1"));
            QCOMPARE(grid.cell(kx::expense::Buyer, r),
                     incomes ? QStringLiteral("Иван") : QStringLiteral("Мария"));
            QCOMPARE(grid.cell(kx::expense::Day, r), part[2]);
            QCOMPARE(grid.cell(kx::expense::Time, r), incomes ? QString() : QStringLiteral("9:05"));
            QCOMPARE(grid.cell(kx::expense::Note, r), QStringLiteral("№ ") + name);
            QCOMPARE(grid.cell(kx::kMonthCol, r),
                     kx::monthYearText(part[0].toInt(), part[1].toInt()));
            // Exactly 0,3, never 0,30000000000000004.
            QCOMPARE(grid.cell(kx::kSumCol, r), incomes || bad ? QString() : QStringLiteral("0,3"));
        }
    };
    checkGrid(expected);

    // A file changed since is read again; the others stay as read.
    const int count = (2022 * 12 + 6) % 5 + 3;
    QList<QStringList> june = rows(2022, 6, count);
    june[0][0] = QStringLiteral("заменено");
    kx::test::writeLedger(path(2022, 6), incomes ? 6 : 8, june);
    f.refresh();
    QStringList now = expected;
    // The list finds the whole name, so "ж2022.6.1" is the first record of June and of no other
    // month.
    now[now.indexOf(QStringLiteral("ж2022.6.1"))] = QStringLiteral("заменено");
    got.clear();
    for (const kx::FilterRecord& r : f.records())
        got << r.cells[kx::expense::Purchase];
    QCOMPARE(got, now);

    // Other conditions with the files as they were, then the first ones again.
    c.name = QStringLiteral("Ж2023.1");
    // The capital letter must match the small one in the files.
    f.setConditions(c);
    f.refresh();
    QStringList narrowed;
    for (const QString& name : expected)
        if (name.contains(QStringLiteral("ж2023.1"))) // January, October to December
            narrowed << name;
    // These names are all from 2023, so the replaced June record of 2022 plays no part.
    checkGrid(narrowed);
    c.name.clear();
    f.setConditions(c);
    f.refresh();
    // After the name is cleared the full set comes back, the replaced record included.
    QCOMPARE(int(f.records().size()), int(now.size()));
}

// A guiless main is enough, as the grids are data objects and no window is opened. The moc file is
// included here because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestFilter)
#include "tst_filter.moc"

// The page of reports and the viewer read the month the user edits too. A read of theirs after
// another program changed that file must not make the next save write over the change.
void TestFilter::readersLeaveTheSaveCheckAlone_data() {
    // The numbers choose the branch of the switch in the test, and the viewer takes the default
    // one.
    QTest::addColumn<int>("reader");
    QTest::newRow("records") << 0;
    QTest::newRow("month totals") << 1;
    QTest::newRow("viewer") << 2;
}

// Two users of one file: the model loads March and notes its state, another program adds a line,
// and a reader opens the changed file. The save that follows has to fail because of the model's
// own load, not succeed because of the later read.
void TestFilter::readersLeaveTheSaveCheckAlone() {
    QFETCH(int, reader);
    QTemporaryDir dir;
    kx::test::writeFixture(dir.path());
    const QString data = dir.path() + QStringLiteral("/data");
    const QString march = data + QStringLiteral("/charges/march.kpx");
    kx::LedgerModel model;
    model.setDataFolder(data);
    model.setMonthText(QStringLiteral("Март"));
    model.LoadMon([](const kx::Outcome&) {});
    // Shows that the month really was loaded; without a load the save below would have nothing to
    // compare with.
    QCOMPARE(model.expenses().cell(1, 1), QStringLiteral("Бензин"));

    QFile f(march);
    QVERIFY(f.open(QIODevice::Append));
    f.write("\r\n"); // an editor adds a line
    f.close();
    // The bytes are taken through a second handle after the close, as the state the file must
    // still have at the end.
    const QByteArray theirs = [&] {
        QFile r(march);
        r.open(QIODevice::ReadOnly);
        return r.readAll();
    }();

    RecordFilter filter(dir.path(), data); // every month of the data folder
    kx::TextGrid viewed;
    // Each branch also checks that its reader got something out of the file, so the test cannot
    // pass with a reader that read nothing.
    switch (reader) {
    case 0:
        filter.refresh();
        QVERIFY(shown(filter).join(u'|').contains(QStringLiteral("Бензин")));
        break;
    case 1:
        QVERIFY(!filter.monthTotals().empty());
        break;
    default:
        QCOMPARE(kx::openLedgerReadOnly(march, viewed, QStringLiteral("руб.")).status,
                 kx::LedgerRead::Loaded);
    }

    // The refusal alone is not enough: the comparison below shows that the file was not touched
    // before the exception.
    QVERIFY_THROWS_EXCEPTION(kx::LedgerChangedError, model.SaveData());
    QFile after(march);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), theirs);
}
