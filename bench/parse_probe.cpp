// One parse of each ledger file named on the command line, timed in the process: the
// yardstick of the start-up and month-switch benchmarks. Prints the milliseconds.
#include "platform/textgrid.h"
#include "storage/ledgerfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList files = app.arguments().mid(1);
    std::vector<kx::TextGrid> grids(static_cast<size_t>(files.size()));
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < files.size(); ++i)
        kx::readLedgerFile(files[i], grids[static_cast<size_t>(i)]);
    std::printf("%.3f\n", double(t.nsecsElapsed()) / 1e6);
    return 0;
}
