// fault_saver <ledger file> <records>: saves two different ledgers over the same file, one
// after the other, until it is killed. It says "ready" once both are built.
#include "faultgrids.h"
#include "storage/ledgerfile.h"

#include <QString>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int records = std::atoi(argv[2]);
    kx::TextGrid a;
    kx::TextGrid b;
    fillFaultGrid(a, records, false);
    fillFaultGrid(b, records, true);
    std::puts("ready");
    std::fflush(stdout);
    for (unsigned i = 0;; ++i)
        kx::writeLedgerFile(path, (i & 1) ? b : a);
}
