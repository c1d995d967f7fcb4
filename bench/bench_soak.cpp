// Resident memory over 10,000 record operations (add, delete, each painted) on a month of
// 1,000 records with coloured grid headings, as the main window shows them. The aim: flat,
// at most 1 MiB in all once warmed up.
#include "ledgers/ledgermodel.h"
#include "platform/textgrid.h"
#include "storage/ledgerfile.h"
#include "widgets/gridview.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStyleFactory>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>

namespace {

// The second field of statm is the resident size in pages, turned into KiB by the page size: 5,000
// pages of 4,096 bytes give 5,000 × 4 = 20,000 KiB. Returns -1 when the file cannot be opened or
// has no second field.
long residentKiB() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLong() * (::sysconf(_SC_PAGESIZE) / 1024) : -1;
}

} // namespace

int main(int argc, char** argv) {
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication app(qtArgc, argv);
    // A fixed style, so the painting under test does not depend on the desktop's own theme.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QTemporaryDir dir;
    const QString data = dir.path() + QStringLiteral("/data");
    QDir().mkpath(data + QStringLiteral("/charges"));
    QDir().mkpath(data + QStringLiteral("/incomes"));
    kx::TextGrid g(8, 1001);
    for (int r = 1; r <= 1000; ++r) {
        g.setCell(0, r, QString::number(r));
        g.setCell(1, r, QStringLiteral("Молоко %1").arg(r));
        g.setCell(2, r, QStringLiteral("1"));
        g.setCell(3, r, QStringLiteral("%1,50").arg(r));
    }
    kx::writeLedgerFile(data + QStringLiteral("/charges/may.kpx"), g);

    kx::LedgerModel model;
    model.setDataFolder(data);
    model.setMonthText(QStringLiteral("Май"));
    kx::GridView view;
    view.resize(593, 256);
    view.setGrid(&model.expenses());
    view.setFixColor(QColor(0xC0, 0xDC, 0xC0));
    view.show();
    model.showLedger(kx::LedgerModel::ExpensePage);
    QCoreApplication::processEvents();

    // Even numbers add a record and odd ones delete the first, so each pair leaves the record
    // count where it was and lasting growth cannot come from a longer ledger.
    auto operation = [&](int i) {
        if (i % 2 == 0) {
            kx::ExpenseFields f;
            f.purchase = QStringLiteral("Хлеб");
            f.quantity = QStringLiteral("2");
            f.price = QStringLiteral("35,50");
            f.day = QStringLiteral("3");
            model.addExpense(f);
            model.entryDone();
        } else {
            model.setSelectedExpenseRow(1);
            (void)model.deleteRecord(kx::LedgerModel::ExpensePage);
        }
        // Painted at once in every operation. Left to the event loop, several updates could merge
        // into one paint and the soak would exercise less painting than it claims.
        view.repaint();
        QCoreApplication::processEvents();
    };
    for (int i = 0; i < 1000; ++i) // warm-up: caches fill, the allocator settles
        operation(i);
    // The warm-up ends on an odd number, a delete, so the baseline is taken with the ledger back
    // at its starting count.
    const long start = residentKiB();
    long mid = 0;
    constexpr int kOps = 10'000;
    for (int i = 0; i < kOps; ++i) {
        operation(i);
        // Read just after operation 5,000, an add, so the half-way figure includes one record more
        // than the start and end figures do.
        if (i == kOps / 2)
            mid = residentKiB();
    }
    const long end = residentKiB();
    std::printf("resident after warm-up %ld KiB, half-way %ld KiB, after %d operations %ld KiB\n",
                start, mid, kOps, end);
    // Growth at the limit of 1,024 KiB would show as about 0.10 KiB per operation. The figure is
    // only printed and does not affect the exit status.
    std::printf("growth %ld KiB in all, %.2f KiB per operation (aim: at most 1024 KiB in all)\n",
                end - start, double(end - start) / kOps);
    return 0;
}
