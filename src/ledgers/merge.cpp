#include "ledgers/merge.h"

namespace kx {

namespace {

// Until the record-by-record merge is in: every distinct record of both sides once.
template <class Record>
MergeResult<Record> unionOf(const QList<Record>& ours, const QList<Record>& theirs) {
    MergeResult<Record> r;
    for (const Record& rec : ours)
        r.entries.append({rec, -1});
    for (const Record& rec : theirs) {
        if (!ours.contains(rec)) {
            r.entries.append({rec, -1});
            ++r.addedTheirs;
        }
    }
    return r;
}

} // namespace

MergeResult<ExpenseRecord> mergeExpenses(const QList<ExpenseRecord>*,
                                         const QList<ExpenseRecord>& ours,
                                         const QList<ExpenseRecord>& theirs) {
    return unionOf(ours, theirs);
}

MergeResult<IncomeRecord> mergeIncomes(const QList<IncomeRecord>*, const QList<IncomeRecord>& ours,
                                       const QList<IncomeRecord>& theirs) {
    return unionOf(ours, theirs);
}

} // namespace kx
