#pragma once

#include "ledgers/records.h"
#include "platform/outcome.h"
#include "storage/columns.h"
#include "storage/ledgerfile.h"

#include <QDate>
#include <QString>

#include <vector>

namespace kx {

class RowSums;
class TextGrid;

// Records of months that are not shown: undoing a change after a month change, a merge from
// another computer, an imported statement. A month file written here gets exactly the bytes a
// save of the same records writes, through the same atomic write and the same check for a
// change made outside since this program last read or wrote it. The shown month's grids do
// not follow: a caller that changes the shown month loads it again.

struct MonthLedger {
    LedgerKind kind = LedgerKind::Expenses;
    int month = 0; // 1..12
    QString path;
    LedgerRead status = LedgerRead::NoFile; // NoFile: no records
    std::vector<ExpenseRecord> expenses;    // for an expense ledger
    std::vector<IncomeRecord> incomes;      // for an income ledger
};

QString monthLedgerPath(const QString& dataFolder, int month, LedgerKind kind);

// Throws kx::Error when the file is there and cannot be read.
MonthLedger readMonthLedger(const QString& dataFolder, int month, LedgerKind kind);

// One change, in the terms of the row commands. Rows count records from 1.
struct RecordChange {
    enum Kind {
        Add,      // to the first empty row, else a new last row, as the entry panels add
        Insert,   // at `row`, the records from there on move down by one
        Replace,  // the record at `row`
        Remove,   // the record at `row`; the ones below move up, as a delete does
        MoveUp,   // the record at `row` swaps with the one above it
        MoveDown, // ... with the one below it
    };
    Kind kind = Add;
    int row = 0;
    ExpenseRecord expense; // the record of Add, Insert and Replace in an expense ledger
    IncomeRecord income;   // ... in an income ledger
};

// One change on a ledger grid, as the month files get it; false (and the grid as it was) when
// the change names a row that holds no record. The shown month's undo uses it too, with the
// grid's totals, which an insert keeps in step.
bool applyRecordChange(TextGrid& grid, LedgerKind kind, const RecordChange& change,
                       RowSums* sums = nullptr);

struct MonthChanges {
    int month = 0; // 1..12
    LedgerKind kind = LedgerKind::Expenses;
    std::vector<RecordChange> changes;
};

// What became of one month: Done; Unchanged with a message for a change whose row holds no
// record (nothing of that month is written); DamagedFile; ChangedOutside; Failed.
struct MonthApplied {
    int month = 0;
    LedgerKind kind = LedgerKind::Expenses;
    QString path;
    Outcome outcome;
};

// Each month on its own: one that fails keeps its file as it was and the others go on. A
// ledger left without records loses its file, as a save of an empty ledger does. Each written
// month keeps the year of its records, as a save does; `today` (the system's date when not
// given) dates a month that had none.
std::vector<MonthApplied> applyMonthChanges(const QString& dataFolder,
                                            const std::vector<MonthChanges>& months,
                                            QDate today = {});

} // namespace kx
