/*
 * Copies records between grid rows and plain structs and moves rows about inside a grid. Reading
 * and putting keep texts unchanged and take the extra columns along; writing takes typed fields,
 * trims most of them and leaves extra columns alone. A data row counts as empty when column 1 is
 * empty, whatever else it holds: finding a target row, closing a gap and looking for records all
 * rest on that.
 */
#include "ledgers/records.h"

#include "ledgers/rowsums.h"
#include "platform/textgrid.h"

#include <algorithm>

namespace kx::rows {

namespace {

QStringList extraOf(const TextGrid& grid, int row, int own) {
    QStringList extra;
    for (int c = own; c < grid.colCount(); ++c)
        extra.append(grid.cell(c, row));
    return extra;
}

// Walks the grid's columns, not the list: with own 8, ten columns and one extra text, column 8
// takes the text and column 9 is blanked, so nothing of the row's former record stays.
void putExtra(TextGrid& grid, int row, int own, const QStringList& extra) {
    for (int c = own; c < grid.colCount(); ++c) {
        const qsizetype i = c - own;
        grid.setCell(c, row, i < extra.size() ? extra[i] : QString());
    }
}

} // namespace

ExpenseRecord expenseAt(const TextGrid& g, int row) {
    using namespace expense;
    // The order must match the fields of ExpenseRecord: two swapped texts would still compile. The
    // number cell is left out, as it belongs to the row.
    return {g.cell(Purchase, row), g.cell(Quantity, row),
            g.cell(Price, row),    g.cell(Buyer, row),
            g.cell(Day, row),      g.cell(Time, row),
            g.cell(Note, row),     extraOf(g, row, ColumnCount)};
}

IncomeRecord incomeAt(const TextGrid& g, int row) {
    using namespace income;
    return {g.cell(Name, row), g.cell(Recipient, row), g.cell(Amount, row),
            g.cell(Day, row),  g.cell(Note, row),      extraOf(g, row, ColumnCount)};
}

void putExpense(TextGrid& g, int row, const ExpenseRecord& r) {
    using namespace expense;
    g.setCell(Number, row, QString::number(row));
    g.setCell(Purchase, row, r.purchase);
    g.setCell(Quantity, row, r.quantity);
    g.setCell(Price, row, r.price);
    g.setCell(Buyer, row, r.buyer);
    g.setCell(Day, row, r.day);
    g.setCell(Time, row, r.time);
    g.setCell(Note, row, r.note);
    putExtra(g, row, ColumnCount, r.extra);
}

void putIncome(TextGrid& g, int row, const IncomeRecord& r) {
    using namespace income;
    g.setCell(Number, row, QString::number(row));
    g.setCell(Name, row, r.name);
    g.setCell(Recipient, row, r.recipient);
    g.setCell(Amount, row, r.amount);
    g.setCell(Day, row, r.day);
    g.setCell(Note, row, r.note);
    putExtra(g, row, ColumnCount, r.extra);
}

void writeExpense(TextGrid& g, int row, const ExpenseFields& f, bool edit) {
    Q_ASSERT(row >= 1); // row 0 holds the headings
    using namespace expense;
    g.setCell(Number, row, QString::number(row));
    g.setCell(Purchase, row, trimmed(f.purchase));
    g.setCell(Quantity, row, trimmed(f.quantity));
    g.setCell(Price, row, trimmed(f.price));
    g.setCell(Buyer, row, edit ? f.buyer : trimmed(f.buyer));
    g.setCell(Day, row, f.day);
    g.setCell(Time, row, timeText(f.hour, f.minute));
    g.setCell(Note, row, trimmed(f.note));
}

void writeIncome(TextGrid& g, int row, const IncomeFields& f, bool edit) {
    Q_ASSERT(row >= 1); // row 0 holds the headings
    using namespace income;
    g.setCell(Number, row, QString::number(row));
    g.setCell(Name, row, trimmed(f.name));
    g.setCell(Recipient, row, edit ? f.recipient : trimmed(f.recipient));
    g.setCell(Amount, row, f.amount);
    g.setCell(Day, row, f.day);
    g.setCell(Note, row, trimmed(f.note));
}

int addTarget(TextGrid& g) {
    for (int r = 1; r < g.rowCount(); ++r)
        if (g.isEmpty(1, r))
            return r;
    // At least two rows, so that a grid without even a heading row gives 1 and not 0; five rows
    // become six and the answer is 5.
    g.setRowCount(std::max(g.rowCount() + 1, 2));
    return g.rowCount() - 1;
}

void blank(TextGrid& g, int row) {
    for (int c = 0; c < g.colCount(); ++c)
        g.setCell(c, row, QString());
}

void swap(TextGrid& g, int rowA, int rowB) {
    for (int c = 1; c < g.colCount(); ++c)
        g.swapCells(c, rowA, rowB);
}

void compact(TextGrid& grid, RowSums* sums) {
    // Every column moves with its record, also those a file brings beyond the ledger's own.
    const int lastCol = grid.colCount() - 1;
    // With rows 0 to 4 and row 2 empty, n is 4: rows 3 and 4 move to 2 and 3, row 4 reads empty,
    // and the trimming below leaves four rows. A second gap needs another call.
    const int n = grid.rowCount() - 1;
    if (lastCol < 1 || n < 1)
        return;
    // The pass moves every row below the first empty data row up by one (each row it reaches
    // is empty at that moment) and numbers every row from there on; the last one reads the
    // empty row below the table.
    const int first = grid.firstEmptyRow(1, 1);
    grid.beginBulk();
    if (first <= n) {
        grid.shiftUp(1, lastCol, first);
        if (sums)
            sums->rowRemoved(first);
        grid.renumber(0, first, n);
    }
    int rows = n + 1;
    while (rows > 1 && grid.isEmpty(1, rows - 1))
        --rows;
    // rowRemoved has already moved the kept values; a reset heard now would mark all of them
    // stale.
    if (sums)
        sums->setPaused(true);
    grid.endBulk();
    if (sums)
        sums->setPaused(false);
    // After the reset, so the view knows the cells before the current row is pulled up.
    grid.setRowCount(rows);
}

void open(TextGrid& grid, int row, RowSums* sums) {
    // The moved rows keep what they add: the reset passes the sums unseen.
    if (sums)
        sums->setPaused(true);
    const bool opened = grid.openRow(row);
    if (sums) {
        sums->setPaused(false);
        // When no row was opened nothing moved, so the kept values must stay where they are.
        if (opened)
            sums->rowInserted(row);
    }
}

bool anyRecord(const TextGrid& g) {
    for (int r = 1; r < g.rowCount(); ++r)
        if (!g.isEmpty(1, r))
            return true;
    return false;
}

QString trimmed(const QString& text) {
    // Only codes up to 0x20 go, so a no-break space stays, unlike with QString::trimmed. In a text
    // of blanks b reaches e and the result is empty.
    qsizetype b = 0, e = text.size();
    while (b < e && text.at(b).unicode() <= 0x20)
        ++b;
    while (e > b && text.at(e - 1).unicode() <= 0x20)
        --e;
    return b == 0 && e == text.size() ? text : text.mid(b, e - b);
}

QString timeText(int hour, int minute) {
    return QString::number(hour) + (minute < 10 ? QStringLiteral(":0") : QStringLiteral(":")) +
           QString::number(minute);
}

} // namespace kx::rows
