// Two figures of the ledger model, each beside its yardstick measured in the same run:
// - the month switch at 100,000 records a ledger (both ledgers loaded, totals counted) against
//   one parse of the two month files into fresh grids;
// - a ledger file that claims 10,000,000 empty cells in 14 bytes: time and added peak memory
//   against the aims of 0.2 s and 100 MB.
#include "ledgers/ledgermodel.h"
#include "platform/textgrid.h"
#include "storage/ledgerfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kRecords = 100'000;
constexpr int kRuns = 9;

void writeLedger(const QString& path, int cols, int salt) {
    kx::TextGrid g(cols, kRecords + 1);
    for (int r = 1; r <= kRecords; ++r) {
        g.setCell(0, r, QString::number(r));
        g.setCell(1, r, QStringLiteral("Молоко пастеризованное %1").arg(r + salt));
        g.setCell(2, r, QString::number(r % 5 + 1));
        g.setCell(3, r, QString::number((r + salt) % 1000) + QStringLiteral(",25"));
        g.setCell(4, r, QStringLiteral("Иван"));
        g.setCell(cols - 1, r, r % 3 ? QString() : QStringLiteral("к празднику"));
    }
    kx::writeLedgerFile(path, g);
}

double median(const std::function<void()>& work) {
    std::vector<double> ms;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

double peakMiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);

    // The 14-byte file first, while the peak is still that of a bare process.
    {
        const double before = peakMiB();
        QElapsedTimer t;
        t.start();
        kx::TextGrid g(8, 2);
        const auto result = kx::parseLedger("1000\r\n10000\r\n", g);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        const double added = peakMiB() - before;
        std::printf("14-byte file claiming %lld cells: %s, %.1f ms (%.3fx the 0.2 s aim), "
                    "peak +%.1f MiB (%.3fx the 100 MB aim)\n",
                    qint64(g.colCount()) * g.rowCount(),
                    result == kx::LedgerRead::Loaded ? "loaded" : "refused", ms, ms / 200.0, added,
                    added * 1048576.0 / 1e8);
    }

    QTemporaryDir dir;
    const QString data = dir.path() + QStringLiteral("/data");
    QDir().mkpath(data + QStringLiteral("/charges"));
    QDir().mkpath(data + QStringLiteral("/incomes"));
    writeLedger(data + QStringLiteral("/charges/may.kpx"), 8, 0);
    writeLedger(data + QStringLiteral("/incomes/may.kpx"), 6, 0);
    writeLedger(data + QStringLiteral("/charges/june.kpx"), 8, 7);
    writeLedger(data + QStringLiteral("/incomes/june.kpx"), 6, 7);

    const double parse = median([&] {
        kx::TextGrid e, i;
        kx::readLedgerFile(data + QStringLiteral("/charges/may.kpx"), e);
        kx::readLedgerFile(data + QStringLiteral("/incomes/may.kpx"), i);
    });

    kx::LedgerModel model;
    model.setDataFolder(data);
    bool june = false;
    // What the month change does after its prompt: load both ledgers, totals, empty state.
    const auto switchMonth = [&] {
        june = !june;
        model.setMonthText(june ? QStringLiteral("Июнь") : QStringLiteral("Май"));
        model.LoadMon();
        model.Summ3();
        model.Summ();
        model.Balan();
        model.NoSpace();
    };
    switchMonth();
    const double sw = median(switchMonth);

    std::printf("%d records per ledger, median of %d runs\n", kRecords, kRuns);
    std::printf("yardstick: one parse of the two files  %8.2f ms\n", parse);
    std::printf("month switch (both ledgers + totals)   %8.2f ms  %5.2fx one parse (aim 1.2x)\n",
                sw, sw / parse);
    std::printf("totals: %s / %s\n", qPrintable(model.expenseLabel()),
                qPrintable(model.balanceLabel()));
    return 0;
}
