#pragma once

#include "storage/columns.h"

#include <QString>
#include <QStringList>

namespace kx {

class TextGrid;
class RowSums;

// A record as its ledger holds it: the cells' texts by name. `extra` carries the columns a
// file may bring beyond the ledger's own, so that they travel with their record.
struct ExpenseRecord {
    QString purchase;
    QString quantity;
    QString price;
    QString buyer;
    QString day;
    QString time;
    QString note;
    QStringList extra;
    bool operator==(const ExpenseRecord&) const = default;
};

struct IncomeRecord {
    QString name;
    QString recipient;
    QString amount;
    QString day;
    QString note;
    QStringList extra;
    bool operator==(const IncomeRecord&) const = default;
};

// What the entry panels hand over; texts as typed, the writers trim what they must.
struct ExpenseFields {
    QString purchase;
    QString quantity;
    QString price;
    QString buyer;
    QString day; // the day field's text as shown
    int hour = 0;
    int minute = 0;
    QString note;
};

struct IncomeFields {
    QString name;
    QString recipient;
    QString amount;
    QString day;
    QString note;
};

// Rows of a ledger grid; row 0 holds the headings, column 0 the numbers.
namespace rows {

ExpenseRecord expenseAt(const TextGrid& grid, int row);
IncomeRecord incomeAt(const TextGrid& grid, int row);
// Every cell as the record has it, number cell included.
void putExpense(TextGrid& grid, int row, const ExpenseRecord& record);
void putIncome(TextGrid& grid, int row, const IncomeRecord& record);

// A typed record: trimmed texts (the buyer or recipient of an edit as typed, and the income
// amount always as typed), the number cell.
void writeExpense(TextGrid& grid, int row, const ExpenseFields& fields, bool edit);
void writeIncome(TextGrid& grid, int row, const IncomeFields& fields, bool edit);

// The row a new record goes to: the first empty data row, else a new last row.
int addTarget(TextGrid& grid);
// Every column of a row, so that columns a file may add travel with their record.
void blank(TextGrid& grid, int row);
// Swaps two records, number cells left in place.
void swap(TextGrid& grid, int rowA, int rowB);
// Closes the first gap: the rows below the first empty data row move up by one and are
// numbered again, empty rows at the end go. `sums` follows when given.
void compact(TextGrid& grid, RowSums* sums = nullptr);
// Opens an empty row at row (1..rowCount()): the records from there on move down by one and
// are numbered again, with one reset. `sums` follows when given.
void open(TextGrid& grid, int row, RowSums* sums = nullptr);
bool anyRecord(const TextGrid& grid);

// Without leading and trailing blanks and control characters.
QString trimmed(const QString& text);
// Hours without a leading zero, two-digit minutes: 9:05, 14:30, 0:00.
QString timeText(int hour, int minute);

} // namespace rows

} // namespace kx
