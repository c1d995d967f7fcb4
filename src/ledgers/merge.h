#pragma once

#include "ledgers/records.h"

#include <QList>

#include <optional>

namespace kx {

// One record that both sides changed, each its own way (or one changed and the other deleted):
// only the user can say which stays.
template <class Record> struct MergeConflict {
    std::optional<Record> base;   // absent when both sides added it
    std::optional<Record> ours;   // absent: deleted here
    std::optional<Record> theirs; // absent: deleted there
};

template <class Record> struct MergeResult {
    enum class Side { Ours, Theirs };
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
// (a conflict copy with no version in the history) the result keeps every distinct record of
// both sides once and has no conflicts.
MergeResult<ExpenseRecord> mergeExpenses(const QList<ExpenseRecord>* base,
                                         const QList<ExpenseRecord>& ours,
                                         const QList<ExpenseRecord>& theirs);
MergeResult<IncomeRecord> mergeIncomes(const QList<IncomeRecord>* base,
                                       const QList<IncomeRecord>& ours,
                                       const QList<IncomeRecord>& theirs);

} // namespace kx
