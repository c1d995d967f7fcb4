#pragma once

#include <QString>
#include <QStringList>

namespace kx {

// The two ledgers of a month.
enum class LedgerKind { Expenses, Incomes };

// Columns of the expense ledger as its files store them; column 0 numbers the records.
namespace expense {
enum Column : int { Number, Purchase, Quantity, Price, Buyer, Day, Time, Note, ColumnCount };
}
// Columns of the income ledger.
namespace income {
enum Column : int { Number, Name, Recipient, Amount, Day, Note, ColumnCount };
}

// What the totals, filters, reports and viewers need to know of a ledger's columns: every
// record has a name, a person, a money column and a day; only expenses have a quantity.
struct LedgerColumns {
    LedgerKind kind;
    int count;
    int name;
    int person;
    int amount;   // the price of an expense, the amount of an income
    int quantity; // -1: none
    int day;
    int time; // -1: none
    int note;
    QStringList headings; // the heading row the files and grids carry
};

const LedgerColumns& ledgerColumns(LedgerKind kind);

inline const QStringList& expenseHeadings() {
    return ledgerColumns(LedgerKind::Expenses).headings;
}
inline const QStringList& incomeHeadings() {
    return ledgerColumns(LedgerKind::Incomes).headings;
}

} // namespace kx
