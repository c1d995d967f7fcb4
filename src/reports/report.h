#pragma once

#include <QStringList>

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <vector>

#include "ledgers/filter.h"

class QIODevice;

namespace kx {

class Clock;

// What a report is made of: the third page's records as it shows them, its conditions, and
// both ledgers of every month of its period for the month balance.
struct ReportData {
    FilterConditions conditions;
    QString currency = QStringLiteral("руб.");
    std::vector<FilterRecord> records;
    std::vector<MonthTotals> months;
    QStringList unreadFiles; // damaged month files the records lack, as the user knows them
};

// One line of a totals table: a month, a person or a name, its sum and how many records.
struct ReportGroup {
    QString label;
    Money total;
    int count = 0;
};

// The totals count as the third page's total does: the records in the page's order up to the
// first one whose sum is no number. Its index in data.records, -1 when every record counts.
int firstUncountedRecord(const ReportData& data);
// Where the totals stopped, in the user's words; empty when every record counted.
QString totalsStopNote(const ReportData& data);
// One line for each month ledger whose balance count stopped at a record that is no number.
QStringList balanceStopNotes(const ReportData& data);

// Per month in calendar order; per person and per name the biggest first. Each group has
// the records counted (see firstUncountedRecord).
std::vector<ReportGroup> totalsByMonth(const ReportData& data);
std::vector<ReportGroup> totalsByPerson(const ReportData& data);
std::vector<ReportGroup> totalsByName(const ReportData& data);
Money grandTotal(const ReportData& data);

// What a chart shows of many groups: the first `items`, the rest summed up as "Прочие".
inline constexpr int kChartItems = 10;
std::vector<ReportGroup> chartGroups(const std::vector<ReportGroup>& groups,
                                     int items = kChartItems);

// "Отчет 2026-12-31 14-05"
QString reportBaseName(const QDateTime& when);

// The records for spreadsheets: UTF-8 with a byte-order mark, ';' between fields, the
// ledger's decimal comma, one header line, CR LF.
QByteArray reportCsv(const ReportData& data);

// The PDF: the totals with a chart each, the month balances with theirs, then the records.
// Needs a QApplication (the charts are graphics widgets). False when the device failed.
// The totals always count every record; the list shows at most maxRecords of them (a PDF
// of thousands of pages helps nobody and takes seconds per 100,000 rows), the CSV all.
// The totals and the list's texts are made on worker threads while this thread paints; all
// of them are done when it returns.
inline constexpr int kPdfRecordLimit = 20'000;
bool writeReportPdf(QIODevice& device, const ReportData& data, const QDateTime& when,
                    int maxRecords = kPdfRecordLimit);

struct ReportFiles {
    QString pdf;
    QString csv;
};

// Both files into <program folder>/Отчеты (made when missing), named by the clock's date
// and time; a name already taken gets " (2)", " (3)" ... Both appear or neither: they are
// written as kReportTemporaryPrefix + six ASCII letters or digits in that folder and then
// renamed, so a killed run leaves only such temporaries, which the start-up removes. Throws
// kx::Error naming the file that could not be written, leaving neither file. Nothing is asked.
// The CSV is made and written on a thread of its own beside the PDF.
inline constexpr char kReportTemporaryPrefix[] = ".kopilax-tmp-";
ReportFiles writeReport(const QString& programFolder, const Clock& clock, const ReportData& data);

} // namespace kx
