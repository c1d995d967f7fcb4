/*
 * Reads and edits month ledger files through a TextGrid loaded just for that, where row 0 holds
 * the headings and records start at row 1. applyMonthChanges takes the months one by one; for
 * each, applyMonth locks the folder, checks for an outside change, loads the file, runs the
 * changes in memory and writes once. Both applyMonth and applyRecordChange hand each change to
 * apply, so a month file and a caller's own grid follow the same rules.
 */
#include "ledgers/monthrecords.h"

#include "platform/error.h"
#include "platform/filelock.h"
#include "platform/textgrid.h"
#include "storage/ledgerstamps.h"
#include "storage/months.h"
#include "storage/monthyears.h"

#include <QFile>
#include <QFileInfo>

#include <type_traits>

namespace kx {

namespace {

void emptyLedger(TextGrid& grid, LedgerKind kind) {
    const QStringList& headings = ledgerColumns(kind).headings;
    grid.setColCount(static_cast<int>(headings.size()));
    grid.setRowCount(2);
    for (int c = 0; c < headings.size(); ++c)
        grid.setCell(c, 0, headings[c]);
}

// Column 1 alone decides whether a row is a record. recordsOf makes the same test, and the two
// must stay alike, or a change could be refused on a row that reading returns.
bool holdsRecord(const TextGrid& grid, int row) {
    return row >= 1 && row < grid.rowCount() && !grid.isEmpty(1, row);
}

void put(TextGrid& grid, int row, LedgerKind kind, const RecordChange& change) {
    if (kind == LedgerKind::Expenses)
        rows::putExpense(grid, row, change.expense);
    else
        rows::putIncome(grid, row, change.income);
}

void insertAt(TextGrid& grid, int row, LedgerKind kind, const RecordChange& change, RowSums* sums) {
    rows::open(grid, row, sums);
    put(grid, row, kind, change);
}

// False when the change names a row that holds no record.
bool apply(TextGrid& grid, LedgerKind kind, const RecordChange& change, RowSums* sums) {
    const int row = change.row;
    switch (change.kind) {
    case RecordChange::Add:
        put(grid, rows::addTarget(grid), kind, change);
        return true;
    case RecordChange::Insert:
        // A grid without records can still have a blank row 1, as emptyLedger leaves it, so the
        // record goes where Add would put it instead of pushing that blank row down.
        if (!rows::anyRecord(grid)) {
            if (row != 1)
                return false;
            put(grid, rows::addTarget(grid), kind, change);
            return true;
        }
        // A row equal to rowCount is allowed and appends: with three records rowCount is 4, so row
        // 4 goes after the last one and row 5 is refused.
        if (row < 1 || row > grid.rowCount())
            return false;
        insertAt(grid, row, kind, change, sums);
        return true;
    case RecordChange::Replace:
        if (!holdsRecord(grid, row))
            return false;
        put(grid, row, kind, change);
        return true;
    case RecordChange::Remove:
        if (!holdsRecord(grid, row))
            return false;
        // Later changes in the same list see the rows already moved up: with records A, B and C,
        // removing row 2 twice leaves A.
        rows::blank(grid, row);
        rows::compact(grid);
        return true;
    case RecordChange::MoveUp:
        // Row 1 has only the headings above it, so it can't move up.
        if (!holdsRecord(grid, row) || row < 2)
            return false;
        rows::swap(grid, row, row - 1);
        return true;
    case RecordChange::MoveDown:
        if (!holdsRecord(grid, row) || row + 1 >= grid.rowCount())
            return false;
        rows::swap(grid, row, row + 1);
        return true;
    }
    return false;
}

Outcome applyMonth(const QString& path, const MonthChanges& month, QDate today) {
    const FileLock lock(folderLockOf(path)); // from the check to the rename, and the removal
    if (ledgerChangedOnDisk(path))
        return {Outcome::ChangedOutside, LedgerChangedError(path).text()};
    TextGrid grid;
    switch (readLedgerFile(path, grid)) { // throws when unreadable
    case LedgerRead::Loaded:
        break;
    case LedgerRead::NoFile:
        emptyLedger(grid, month.kind);
        break;
    case LedgerRead::BadFormat:
        return {Outcome::DamagedFile, kBadLedgerFormat};
    }
    // Row numbers refer to the grid as the earlier changes left it. A refused change returns
    // before writeLedgerFile, so the changes already made to the grid are dropped with it and the
    // file stays as it was.
    for (const RecordChange& change : month.changes)
        if (!apply(grid, month.kind, change, nullptr))
            return {Outcome::Unchanged,
                    QStringLiteral("В месяце «%1» нет записи %2: ничего не изменено.")
                        .arg(monthTable()[static_cast<size_t>(month.month - 1)].name)
                        .arg(change.row)};
    // The year the records had, asked before the write changes the file.
    const int year = yearForSave(path, today);
    writeLedgerFile(path, grid);
    // A link the user made stays: its target now holds the empty table, which reads the same.
    // The write above kept the records in the history; the empty table needs no version.
    if (!rows::anyRecord(grid) && !QFileInfo(path).isSymLink())
        QFile::remove(path);
    recordYear(path, year);
    return {};
}

template <class Record> std::vector<Record> recordsOf(const TextGrid& grid) {
    std::vector<Record> out;
    for (int r = 1; r < grid.rowCount(); ++r) {
        if (grid.isEmpty(1, r))
            continue;
        if constexpr (std::is_same_v<Record, ExpenseRecord>)
            out.push_back(rows::expenseAt(grid, r));
        else
            out.push_back(rows::incomeAt(grid, r));
    }
    return out;
}

} // namespace

bool applyRecordChange(TextGrid& grid, LedgerKind kind, const RecordChange& change, RowSums* sums) {
    return apply(grid, kind, change, sums);
}

QString monthLedgerPath(const QString& dataFolder, int month, LedgerKind kind) {
    Q_ASSERT(month >= 1 && month <= 12);
    // Months count from 1 here and the table from 0: month 3 takes entry 2.
    const QString& fileName = monthTable()[static_cast<size_t>(month - 1)].fileName;
    return kind == LedgerKind::Expenses ? expenseLedgerPath(dataFolder, fileName)
                                        : incomeLedgerPath(dataFolder, fileName);
}

MonthLedger readMonthLedger(const QString& dataFolder, int month, LedgerKind kind) {
    MonthLedger out;
    out.kind = kind;
    out.month = month;
    out.path = monthLedgerPath(dataFolder, month, kind);
    TextGrid grid;
    out.status = readLedgerFile(out.path, grid);
    // Both record lists stay empty here; status tells a missing file from a damaged one.
    if (out.status != LedgerRead::Loaded)
        return out;
    if (kind == LedgerKind::Expenses)
        out.expenses = recordsOf<ExpenseRecord>(grid);
    else
        out.incomes = recordsOf<IncomeRecord>(grid);
    return out;
}

std::vector<MonthApplied> applyMonthChanges(const QString& dataFolder,
                                            const std::vector<MonthChanges>& months, QDate today) {
    if (!today.isValid())
        today = QDate::currentDate();
    std::vector<MonthApplied> out;
    out.reserve(months.size());
    for (const MonthChanges& m : months) {
        MonthApplied done;
        done.month = m.month;
        done.kind = m.kind;
        done.path = monthLedgerPath(dataFolder, m.month, m.kind);
        try {
            // An empty list of changes gives Unchanged with no message, and the file is neither
            // locked nor read.
            done.outcome = m.changes.empty() ? Outcome{Outcome::Unchanged, {}}
                                             : applyMonth(done.path, m, today);
        } catch (const LedgerChangedError& e) {
            // Stands before the Error handler so that an outside change reported by exception gets
            // the same outcome as the check in applyMonth.
            done.outcome = {Outcome::ChangedOutside, e.text()};
        } catch (const Error& e) {
            done.outcome = {Outcome::Failed, e.text()};
        }
        out.push_back(std::move(done));
    }
    return out;
}

} // namespace kx
