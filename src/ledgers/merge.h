#pragma once

#include "ledgers/records.h"
#include "platform/safefile.h"
#include "storage/columns.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace kx {

// One record that both sides changed, each its own way (or one changed and the other deleted):
// only the user can say which stays.
template <class Record> struct MergeConflict {
    std::optional<Record> base;   // absent when both sides added it
    std::optional<Record> ours;   // absent: deleted here
    std::optional<Record> theirs; // absent: deleted there
};

// Which version of a conflicting record stays.
enum class MergeSide { Ours, Theirs };

template <class Record> struct MergeResult {
    using Side = MergeSide;
    // The merged ledger in order; an entry whose `conflict` is not -1 waits for the user.
    struct Entry {
        std::optional<Record> record;
        int conflict = -1;
    };
    QList<Entry> entries;
    QList<MergeConflict<Record>> conflicts;
    // What came from where, for the line that tells the user.
    int addedOurs = 0, addedTheirs = 0;
    int changedOurs = 0, changedTheirs = 0;
    int deletedOurs = 0, deletedTheirs = 0;

    // The ledger with one choice per conflict (the side whose version stays; a side that
    // deleted the record leaves it out).
    QList<Record> resolved(const QList<Side>& choices) const {
        QList<Record> out;
        out.reserve(entries.size());
        for (const Entry& e : entries) {
            if (e.conflict < 0) {
                if (e.record)
                    out.append(*e.record);
                continue;
            }
            const MergeConflict<Record>& c = conflicts.at(e.conflict);
            const std::optional<Record>& kept =
                choices.value(e.conflict, Side::Ours) == Side::Ours ? c.ours : c.theirs;
            if (kept)
                out.append(*kept);
        }
        return out;
    }
};

// Three-way merge of one ledger: `base` is the version both sides started from; without one
// (a conflict copy with no version in the history) the result keeps every record of ours and
// those of theirs that ours lacks (equal records paired one to one) and has no conflicts.
// Ours gives the order unless only theirs reordered records. The matching rule is in
// ARCHITECTURE.md («Merging two versions of a ledger»).
MergeResult<ExpenseRecord> mergeExpenses(const QList<ExpenseRecord>* base,
                                         const QList<ExpenseRecord>& ours,
                                         const QList<ExpenseRecord>& theirs);
MergeResult<IncomeRecord> mergeIncomes(const QList<IncomeRecord>* base,
                                       const QList<IncomeRecord>& ours,
                                       const QList<IncomeRecord>& theirs);

// The line that tells the user what the file brought: «Объединено с изменениями с другого
// компьютера: добавлено 2, изменено 1».
QString mergeSummaryText(int added, int changed, int deleted, int conflicts);
template <class Record> QString mergeSummary(const MergeResult<Record>& r) {
    return mergeSummaryText(r.addedTheirs, r.changedTheirs, r.deletedTheirs,
                            static_cast<int>(r.conflicts.size()));
}

class TextGrid;

// The records of a ledger grid (rows 1 on; rows that hold nothing are no record), with the
// empty columns a file may add past the ledger's own left off, so that a file with one more
// column does not make every record look changed.
QList<ExpenseRecord> expenseRecordsOf(const TextGrid& grid);
QList<IncomeRecord> incomeRecordsOf(const TextGrid& grid);

// The shown ledger's save against its file as someone else left it: ours is the grid, theirs
// the file now, the base what this program last read from it or wrote to it
// (ledgerBase), when it still has that.
struct LedgerMerge {
    LedgerKind kind = LedgerKind::Expenses;
    QString path;
    bool hadBase = false;
    // The file is no ledger table now: nothing of it can be kept, the grid is written as is.
    bool damaged = false;
    QByteArray theirsBytes;
    FileStamp theirsStamp;               // exists == false: the file is gone since
    MergeResult<ExpenseRecord> expenses; // for an expense ledger
    MergeResult<IncomeRecord> incomes;   // for an income ledger

    int conflictCount() const {
        return static_cast<int>(kind == LedgerKind::Expenses ? expenses.conflicts.size()
                                                             : incomes.conflicts.size());
    }
    // The line that tells the user what the file brought.
    QString summary() const;
};

// Reads the file afresh and merges. Throws kx::Error when it cannot be read.
LedgerMerge mergeWithFile(const TextGrid& ours, LedgerKind kind, const QString& path);
// The grid given the merged records, one choice per conflict (missing ones: ours), numbered
// from 1; its heading row stays, its columns grow for what records bring past its own.
void putMerged(TextGrid& grid, const LedgerMerge& merge, const QList<MergeSide>& choices);

} // namespace kx
