// fault_backup <accounts folder> <target folder>: backs the folder up again and again, under
// two names in turn, until it is killed. It says "ready" before the first backup.
#include "storage/backup.h"

#include <QDateTime>
#include <QString>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    const QString accounts = QString::fromLocal8Bit(argv[1]);
    const QString target = QString::fromLocal8Bit(argv[2]);
    const QDateTime first(QDate(2026, 12, 31), QTime(15, 30));
    std::puts("ready");
    std::fflush(stdout);
    for (unsigned i = 0;; ++i)
        kx::writeBackup(accounts, target, first.addSecs(60 * (i & 1)));
}
