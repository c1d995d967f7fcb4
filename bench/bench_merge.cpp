// The merge of a save that meets someone else's change: two 10,000-record versions of a month
// against their base (the aim: 50 ms), the median of several runs, in three shapes:
// - a usual day: each side adds, changes and deletes a few dozen records of its own;
// - every record's price changed there (every record matched by its fields, not equality);
// - nothing in common with the base there (every record looked for and none found).
#include "ledgers/merge.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kRecords = 10'000;
constexpr int kRuns = 9;

kx::ExpenseRecord record(int i) {
    return {QStringLiteral("Молоко пастеризованное %1").arg(i % 700),
            QString::number(i % 5 + 1),
            QString::number(i % 1000) + QStringLiteral(",25"),
            i % 2 ? QStringLiteral("Иван") : QStringLiteral("Маша"),
            QString::number(i % 28 + 1),
            QStringLiteral("%1:%2").arg(i % 24).arg(i % 60, 2, 10, QLatin1Char('0')),
            i % 3 ? QString() : QStringLiteral("к празднику"),
            {}};
}

// A side's day: `step` apart, a change, a deletion and an addition, from `offset` on.
QList<kx::ExpenseRecord> edited(const QList<kx::ExpenseRecord>& base, int offset, int step,
                                int salt) {
    QList<kx::ExpenseRecord> out = base;
    for (int i = static_cast<int>(out.size()) - 1 - offset; i > 0; i -= step) {
        out[i].price = QString::number(salt + i);
        if (i > 2)
            out.remove(i - 2);
        out.insert(i, record(salt * kRecords + i));
    }
    return out;
}

double median(const std::function<void()>& work) {
    std::vector<double> ms;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer t;
        t.start();
        work();
        ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

void measure(const char* what, const QList<kx::ExpenseRecord>& base,
             const QList<kx::ExpenseRecord>& ours, const QList<kx::ExpenseRecord>& theirs) {
    qsizetype entries = 0, conflicts = 0;
    const double ms = median([&] {
        const auto r = kx::mergeExpenses(&base, ours, theirs);
        entries = r.entries.size();
        conflicts = r.conflicts.size();
    });
    std::printf("%-40s %8.2f ms  (%lld records, %lld conflicts; aim 50 ms)\n", what, ms,
                static_cast<long long>(entries), static_cast<long long>(conflicts));
}

} // namespace

int main() {
    QList<kx::ExpenseRecord> base;
    for (int i = 0; i < kRecords; ++i)
        base.append(record(i));
    const QList<kx::ExpenseRecord> ours = edited(base, 7, 300, 1);

    measure("a usual day on both sides", base, ours, edited(base, 150, 300, 2));

    QList<kx::ExpenseRecord> repriced = base;
    for (int i = 0; i < repriced.size(); ++i)
        repriced[i].price = QString::number(i) + QStringLiteral(",99");
    measure("every price changed there", base, ours, repriced);

    QList<kx::ExpenseRecord> other;
    for (int i = 0; i < kRecords; ++i)
        other.append({QStringLiteral("Другое %1").arg(i),
                      QStringLiteral("2"),
                      QString::number(i),
                      QStringLiteral("Петя"),
                      QStringLiteral("1"),
                      QStringLiteral("0:00"),
                      QStringLiteral("x"),
                      {}});
    measure("nothing in common there", base, ours, other);
    return 0;
}
