#include "ledgers/merge.h"

#include "platform/textgrid.h"
#include "storage/ledgerfile.h"
#include "storage/ledgerstamps.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <type_traits>
#include <vector>

namespace kx {

namespace {

// The named fields of a record, for telling how much of it a changed version still shares.
std::array<const QString*, 7> fieldsOf(const ExpenseRecord& r) {
    return {&r.purchase, &r.quantity, &r.price, &r.buyer, &r.day, &r.time, &r.note};
}
std::array<const QString*, 5> fieldsOf(const IncomeRecord& r) {
    return {&r.name, &r.recipient, &r.amount, &r.day, &r.note};
}

template <class Record> size_t hashOf(const Record& r) {
    size_t h = qHash(r.extra);
    for (const QString* f : fieldsOf(r))
        h = h * 1000003u ^ qHash(*f);
    return h;
}

template <class Record> int sharedFields(const Record& a, const Record& b) {
    const auto fa = fieldsOf(a);
    const auto fb = fieldsOf(b);
    int n = 0;
    for (size_t i = 0; i < fa.size(); ++i)
        n += *fa[i] == *fb[i] ? 1 : 0;
    return n;
}

// A changed record is still the same record while it keeps at least half its named fields.
template <class Record> int minShared() {
    return (static_cast<int>(fieldsOf(Record{}).size()) + 1) / 2;
}

// How far from the place it would hold a changed record is looked for.
constexpr int kWindow = 16;

// Pairs of equal records: the k-th copy on one side with the k-th copy on the other.
template <class Record> class EqualIndex {
public:
    explicit EqualIndex(const QList<Record>& records) : records_(records) {
        buckets_.reserve(records.size());
        for (int i = 0; i < records.size(); ++i)
            buckets_[hashOf(records[i])].indices.push_back(i);
    }

    // The first unused record equal to `r`, taken; -1 when none is left.
    int take(const Record& r) {
        const auto it = buckets_.find(hashOf(r));
        if (it == buckets_.end())
            return -1;
        Bucket& b = it.value();
        while (b.skip < b.indices.size() && b.indices[b.skip] < 0)
            ++b.skip;
        for (size_t k = b.skip; k < b.indices.size(); ++k) {
            const int i = b.indices[k];
            if (i >= 0 && records_[i] == r) {
                b.indices[k] = -1;
                return i;
            }
        }
        return -1;
    }

private:
    struct Bucket {
        std::vector<int> indices;
        size_t skip = 0;
    };
    const QList<Record>& records_;
    QHash<size_t, Bucket> buckets_;
};

struct Matching {
    std::vector<int> sideOf; // for each base record, its index on the side, or -1
    std::vector<int> baseOf; // for each side record, its base index, or -1
};

// Which side record is which base record (the rule is in ARCHITECTURE.md): equal records
// first, then a changed record to the unmatched base record near the place it would hold
// that shares the most named fields, at least half of them.
template <class Record> Matching match(const QList<Record>& base, const QList<Record>& side) {
    Matching m;
    m.sideOf.assign(static_cast<size_t>(base.size()), -1);
    m.baseOf.assign(static_cast<size_t>(side.size()), -1);
    EqualIndex<Record> index(base);
    for (int j = 0; j < side.size(); ++j) {
        const int i = index.take(side[j]);
        if (i >= 0) {
            m.baseOf[static_cast<size_t>(j)] = i;
            m.sideOf[static_cast<size_t>(i)] = j;
        }
    }
    const int need = minShared<Record>();
    int anchorBase = -1, anchorSide = -1;
    for (int j = 0; j < side.size(); ++j) {
        const int matched = m.baseOf[static_cast<size_t>(j)];
        if (matched >= 0) {
            anchorBase = matched;
            anchorSide = j;
            continue;
        }
        // Where it would stand: as far after the last matched record as it is on its side.
        const int expected = anchorBase + (j - anchorSide);
        int best = -1, bestShared = need - 1, bestDistance = 0;
        const int from = std::max(0, expected - kWindow);
        const int to = std::min(static_cast<int>(base.size()) - 1, expected + kWindow);
        for (int i = from; i <= to; ++i) {
            if (m.sideOf[static_cast<size_t>(i)] >= 0)
                continue;
            const int shared = sharedFields(base[i], side[j]);
            const int distance = std::abs(i - expected);
            if (shared > bestShared ||
                (shared == bestShared && best >= 0 && distance < bestDistance)) {
                best = i;
                bestShared = shared;
                bestDistance = distance;
            }
        }
        if (best >= 0) {
            m.baseOf[static_cast<size_t>(j)] = best;
            m.sideOf[static_cast<size_t>(best)] = j;
            anchorBase = best;
            anchorSide = j;
        }
    }
    return m;
}

// True when the side keeps its records in another order than the base.
bool reordered(const std::vector<int>& baseOf) {
    int last = -1;
    for (const int i : baseOf) {
        if (i < 0)
            continue;
        if (i < last)
            return true;
        last = i;
    }
    return false;
}

template <class Record> class Merger {
public:
    using Result = MergeResult<Record>;
    using Entry = typename Result::Entry;

    Merger(const QList<Record>* base, const QList<Record>& ours, const QList<Record>& theirs)
        : base_(base), ours_(ours), theirs_(theirs) {}

    Result run() {
        if (base_) {
            mo_ = match(*base_, ours_);
            mt_ = match(*base_, theirs_);
        } else {
            mo_.baseOf.assign(static_cast<size_t>(ours_.size()), -1);
            mt_.baseOf.assign(static_cast<size_t>(theirs_.size()), -1);
        }
        // The order of the side that reordered its records; when both did, ours.
        theirsLead_ = base_ && reordered(mt_.baseOf) && !reordered(mo_.baseOf);
        pairAdditions();
        const QList<Record>& lead = theirsLead_ ? theirs_ : ours_;
        const QList<Record>& other = theirsLead_ ? ours_ : theirs_;
        const Matching& ml = theirsLead_ ? mt_ : mo_;
        const Matching& mx = theirsLead_ ? mo_ : mt_;

        // Each record of the other side that the lead lacks goes after the last of the lead's
        // records that it follows there.
        std::vector<std::vector<int>> after(static_cast<size_t>(lead.size()) + 1);
        int anchor = -1;
        for (int j = 0; j < other.size(); ++j) {
            const int b = mx.baseOf[static_cast<size_t>(j)];
            const int inLead = b >= 0 ? ml.sideOf[static_cast<size_t>(b)] : otherPair(j);
            if (inLead >= 0)
                anchor = std::max(anchor, inLead);
            else
                after[static_cast<size_t>(anchor + 1)].push_back(j);
        }

        // They wait past the lead's own additions there: each side's new records stay together,
        // the lead's first.
        r_.entries.reserve(lead.size() + other.size());
        std::vector<int> waiting = after[0];
        const auto flush = [&] {
            for (const int j : waiting)
                fromOther(other, mx, j);
            waiting.clear();
        };
        for (int k = 0; k < lead.size(); ++k) {
            if (ml.baseOf[static_cast<size_t>(k)] >= 0 || leadPair(k) >= 0)
                flush();
            fromLead(lead, ml, mx, k);
            const std::vector<int>& next = after[static_cast<size_t>(k) + 1];
            waiting.insert(waiting.end(), next.begin(), next.end());
        }
        flush();
        return r_;
    }

private:
    // Records added alike on both sides are one record (without a base: every equal pair).
    void pairAdditions() {
        theirsPair_.assign(static_cast<size_t>(theirs_.size()), -1);
        oursPair_.assign(static_cast<size_t>(ours_.size()), -1);
        QList<Record> added;
        std::vector<int> addedAt;
        for (int j = 0; j < ours_.size(); ++j)
            if (mo_.baseOf[static_cast<size_t>(j)] < 0) {
                added.append(ours_[j]);
                addedAt.push_back(j);
            }
        EqualIndex<Record> index(added);
        for (int j = 0; j < theirs_.size(); ++j) {
            if (mt_.baseOf[static_cast<size_t>(j)] >= 0)
                continue;
            const int k = index.take(theirs_[j]);
            if (k >= 0) {
                const int o = addedAt[static_cast<size_t>(k)];
                theirsPair_[static_cast<size_t>(j)] = o;
                oursPair_[static_cast<size_t>(o)] = j;
            }
        }
    }

    // The equal addition on the lead's side of the other side's record j, and back.
    int otherPair(int j) const {
        return (theirsLead_ ? oursPair_ : theirsPair_)[static_cast<size_t>(j)];
    }
    int leadPair(int k) const {
        return (theirsLead_ ? theirsPair_ : oursPair_)[static_cast<size_t>(k)];
    }

    void keep(const Record& r) { r_.entries.append(Entry{r, -1}); }

    void conflict(const Record& was, const std::optional<Record>& ours,
                  const std::optional<Record>& theirs) {
        r_.entries.append(Entry{std::nullopt, static_cast<int>(r_.conflicts.size())});
        r_.conflicts.append({was, ours, theirs});
    }

    void added(bool byTheirs, const Record& r) {
        keep(r);
        ++(byTheirs ? r_.addedTheirs : r_.addedOurs);
    }

    void fromLead(const QList<Record>& lead, const Matching& ml, const Matching& mx, int k) {
        const Record& mine = lead[k];
        const int b = ml.baseOf[static_cast<size_t>(k)];
        if (b < 0) {
            if (leadPair(k) >= 0 || !base_)
                keep(mine);
            else
                added(theirsLead_, mine);
            return;
        }
        const Record& was = (*base_)[b];
        const int x = mx.sideOf[static_cast<size_t>(b)];
        if (x < 0) { // the other side deleted it
            if (mine == was)
                ++(theirsLead_ ? r_.deletedOurs : r_.deletedTheirs);
            else if (theirsLead_)
                conflict(was, std::nullopt, mine);
            else
                conflict(was, mine, std::nullopt);
            return;
        }
        const QList<Record>& other = theirsLead_ ? ours_ : theirs_;
        if (theirsLead_)
            bothKept(was, other[x], mine);
        else
            bothKept(was, mine, other[x]);
    }

    void bothKept(const Record& was, const Record& ours, const Record& theirs) {
        if (ours == theirs) {
            keep(ours);
        } else if (theirs == was) {
            keep(ours);
            ++r_.changedOurs;
        } else if (ours == was) {
            keep(theirs);
            ++r_.changedTheirs;
        } else {
            conflict(was, ours, theirs);
        }
    }

    // A record of the other side that the lead does not hold: added there, or deleted by
    // the lead.
    void fromOther(const QList<Record>& other, const Matching& mx, int j) {
        const Record& rec = other[j];
        const int b = mx.baseOf[static_cast<size_t>(j)];
        if (b < 0) {
            added(!theirsLead_, rec);
            return;
        }
        const Record& was = (*base_)[b];
        if (rec == was)
            ++(theirsLead_ ? r_.deletedTheirs : r_.deletedOurs);
        else if (theirsLead_)
            conflict(was, rec, std::nullopt);
        else
            conflict(was, std::nullopt, rec);
    }

    const QList<Record>* base_;
    const QList<Record>& ours_;
    const QList<Record>& theirs_;
    Matching mo_, mt_;
    bool theirsLead_ = false;
    std::vector<int> theirsPair_; // theirs' addition -> ours' equal addition
    std::vector<int> oursPair_;   // ours' addition -> theirs' equal addition
    Result r_;
};

} // namespace

QString mergeSummaryText(int added, int changed, int deleted, int conflicts) {
    QStringList parts;
    if (added > 0)
        parts << QStringLiteral("добавлено %1").arg(added);
    if (changed > 0)
        parts << QStringLiteral("изменено %1").arg(changed);
    if (deleted > 0)
        parts << QStringLiteral("удалено %1").arg(deleted);
    if (conflicts > 0)
        parts << QStringLiteral("выбрано вами %1").arg(conflicts);
    const QString head = QStringLiteral("Объединено с изменениями с другого компьютера");
    if (parts.isEmpty())
        return head + QStringLiteral(": нового там не было.");
    return head + QStringLiteral(": ") + parts.join(QStringLiteral(", ")) + u'.';
}

namespace {

template <class Record> QList<Record> recordsOf(const TextGrid& grid) {
    QList<Record> out;
    out.reserve(grid.rowCount());
    for (int r = 1; r < grid.rowCount(); ++r) {
        bool any = false;
        for (int c = 1; c < grid.colCount() && !any; ++c)
            any = !grid.isEmpty(c, r);
        if (!any)
            continue;
        Record rec;
        if constexpr (std::is_same_v<Record, ExpenseRecord>)
            rec = rows::expenseAt(grid, r);
        else
            rec = rows::incomeAt(grid, r);
        while (!rec.extra.isEmpty() && rec.extra.last().isEmpty())
            rec.extra.removeLast();
        out.append(std::move(rec));
    }
    return out;
}

template <class Record>
void putRecords(TextGrid& grid, const QList<Record>& records, int ownColumns) {
    qsizetype extra = 0;
    for (const Record& r : records)
        extra = std::max(extra, r.extra.size());
    grid.beginBulk();
    grid.setColCount(std::max<int>(grid.colCount(), ownColumns + static_cast<int>(extra)));
    grid.setRowCount(std::max<int>(2, static_cast<int>(records.size()) + 1));
    for (int i = 0; i < records.size(); ++i) {
        if constexpr (std::is_same_v<Record, ExpenseRecord>)
            rows::putExpense(grid, i + 1, records[i]);
        else
            rows::putIncome(grid, i + 1, records[i]);
    }
    if (records.isEmpty())
        rows::blank(grid, 1);
    grid.endBulk();
}

} // namespace

QList<ExpenseRecord> expenseRecordsOf(const TextGrid& grid) {
    return recordsOf<ExpenseRecord>(grid);
}

QList<IncomeRecord> incomeRecordsOf(const TextGrid& grid) {
    return recordsOf<IncomeRecord>(grid);
}

QString LedgerMerge::summary() const {
    if (damaged)
        return QStringLiteral("Файл \"%1\" изменён другой программой и больше не таблица "
                              "записей: записана ваша таблица.")
            .arg(path);
    return kind == LedgerKind::Expenses ? mergeSummary(expenses) : mergeSummary(incomes);
}

LedgerMerge mergeWithFile(const TextGrid& ours, LedgerKind kind, const QString& path) {
    LedgerMerge m;
    m.kind = kind;
    m.path = path;
    const std::optional<QByteArray> bytes = readRegularFile(path, -1, &m.theirsStamp);
    TextGrid theirs;
    if (bytes) {
        m.theirsBytes = *bytes;
        m.damaged = parseLedger(m.theirsBytes, theirs) != LedgerRead::Loaded;
    } else {
        m.theirsStamp = {};
    }
    // A base that does not read as a table is no base: every record of both sides stays.
    TextGrid baseGrid;
    const std::optional<QByteArray> base = ledgerBase(path);
    m.hadBase = base && parseLedger(*base, baseGrid) == LedgerRead::Loaded;
    if (kind == LedgerKind::Expenses) {
        const QList<ExpenseRecord> b =
            m.hadBase ? expenseRecordsOf(baseGrid) : QList<ExpenseRecord>{};
        const QList<ExpenseRecord> t =
            m.damaged ? QList<ExpenseRecord>{} : expenseRecordsOf(theirs);
        m.expenses =
            mergeExpenses(m.hadBase && !m.damaged ? &b : nullptr, expenseRecordsOf(ours), t);
    } else {
        const QList<IncomeRecord> b = m.hadBase ? incomeRecordsOf(baseGrid) : QList<IncomeRecord>{};
        const QList<IncomeRecord> t = m.damaged ? QList<IncomeRecord>{} : incomeRecordsOf(theirs);
        m.incomes = mergeIncomes(m.hadBase && !m.damaged ? &b : nullptr, incomeRecordsOf(ours), t);
    }
    return m;
}

void putMerged(TextGrid& grid, const LedgerMerge& merge, const QList<MergeSide>& choices) {
    if (merge.kind == LedgerKind::Expenses)
        putRecords(grid, merge.expenses.resolved(choices), expense::ColumnCount);
    else
        putRecords(grid, merge.incomes.resolved(choices), income::ColumnCount);
}

MergeResult<ExpenseRecord> mergeExpenses(const QList<ExpenseRecord>* base,
                                         const QList<ExpenseRecord>& ours,
                                         const QList<ExpenseRecord>& theirs) {
    return Merger<ExpenseRecord>(base, ours, theirs).run();
}

MergeResult<IncomeRecord> mergeIncomes(const QList<IncomeRecord>* base,
                                       const QList<IncomeRecord>& ours,
                                       const QList<IncomeRecord>& theirs) {
    return Merger<IncomeRecord>(base, ours, theirs).run();
}

} // namespace kx
