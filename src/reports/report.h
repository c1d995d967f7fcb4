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
    double total = 0;
    int count = 0;
};

// Per month in calendar order; per person and per name the biggest first.
std::vector<ReportGroup> totalsByMonth(const ReportData& data);
std::vector<ReportGroup> totalsByPerson(const ReportData& data);
std::vector<ReportGroup> totalsByName(const ReportData& data);
double grandTotal(const ReportData& data);

// "Отчет 2026-12-31 14-05"
QString reportBaseName(const QDateTime& when);

// The records for spreadsheets: UTF-8 with a byte-order mark, ';' between fields, the
// ledger's decimal comma, one header line, CR LF.
QByteArray reportCsv(const ReportData& data);

// The PDF: the totals with a chart each, the month balances with theirs, then the records.
// Needs a QApplication (the charts are graphics widgets). False when the device failed.
// The totals always count every record; the list shows at most maxRecords of them (a PDF
// of thousands of pages helps nobody and takes seconds per 100,000 rows), the CSV all.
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
inline constexpr char kReportTemporaryPrefix[] = ".kopilax-tmp-";
ReportFiles writeReport(const QString& programFolder, const Clock& clock, const ReportData& data);

} // namespace kx
