// A backup of a large accounts folder against the aim of one second: 24 month files of 10,000
// records and 5 archived years of 24 such files each, the name lists and settings.ini. Prints
// the median of a few runs, the copy's size, and the check of the copy for comparison.
#include "platform/textgrid.h"
#include "storage/backup.h"
#include "storage/ledgerfile.h"
#include "storage/months.h"
#include "storage/namelist.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Records per file, not counting row 0, which is why grids are made with kRecords + 1 rows.
constexpr int kRecords = 10'000;
constexpr int kYears = 5;
constexpr int kRuns = 5;

// Builds one ledger in memory and saves it. The first columns are addressed from the left and the
// last two from the right, so one routine serves both widths. With salt 3, record 1 gets a name
// ending in 10, price 4,25 and date 2.4.2025.
void writeLedger(const QString& path, int cols, int salt) {
    kx::TextGrid g(cols, kRecords + 1);
    for (int r = 1; r <= kRecords; ++r) {
        g.setCell(0, r, QString::number(r));
        g.setCell(1, r, QStringLiteral("Молоко пастеризованное %1").arg((r * 7 + salt) % 5000));
        g.setCell(2, r, QString::number(r % 5 + 1));
        g.setCell(3, r, QString::number((r + salt) % 1000) + QStringLiteral(",25"));
        g.setCell(4, r, QStringLiteral("Иван"));
        // With 6 columns this is column 4, so the date replaces the name written there just
        // before; the order of the two calls matters.
        g.setCell(cols - 2, r, QStringLiteral("%1.%2.2025").arg(r % 28 + 1).arg(salt % 12 + 1));
        g.setCell(cols - 1, r, r % 3 ? QString() : QStringLiteral("к празднику"));
    }
    // mkpath also succeeds when the folder already exists, so calling it for every file does no
    // harm.
    QDir().mkpath(QFileInfo(path).path());
    kx::writeLedgerFile(path, g);
}

// The 24 files of a year under root (root/charges, root/incomes).
void writeYear(const QString& root, int salt) {
    // The salt moves on after each file, so no two files of a year hold the same records.
    for (const kx::MonthInfo& m : kx::monthTable()) {
        writeLedger(root + QStringLiteral("/charges/") + m.fileName, 8, salt++);
        writeLedger(root + QStringLiteral("/incomes/") + m.fileName, 6, salt++);
    }
}

// Runs the work kRuns times with no warm-up; with five runs the sorted middle is index 2, so one
// slow first run can't be the result.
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

qint64 folderBytes(const QString& root) {
    qint64 total = 0;
    // Hidden has to be asked for, or the iterator would pass over hidden files.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir accounts;
    QTemporaryDir target;
    const QString acc = accounts.path();
    kx::SaveNameList(acc + QStringLiteral("/settings.ini"), {QStringLiteral("[MainSettings]")});
    for (const char* list : {"users.kpx", "list_charges.kpx", "list_incomes.kpx"})
        kx::SaveNameList(acc + u'/' + QLatin1String(list),
                         {QStringLiteral("Иван"), QStringLiteral("Мария")});
    writeYear(acc + QStringLiteral("/data"), 0);
    // Year bases 100, 200 and so on up to 500 lie further apart than the 24 salts a year uses, so
    // years don't repeat each other's files.
    for (int y = 0; y < kYears; ++y)
        writeYear(acc + QStringLiteral("/Архив/%1").arg(2020 + y), 100 * (y + 1));
    const qint64 bytes = folderBytes(acc);

    const QDateTime when(QDate(2026, 12, 31), QTime(15, 30));
    QString path;
    // The copies go to a separate temporary folder, so they never become part of the source. The
    // path kept is that of the last run, and it is what the check reads.
    const double writeMs = median([&] { path = kx::writeBackup(acc, target.path(), when); });
    kx::BackupCheck check;
    const double checkMs = median([&] { check = kx::checkBackup(path); });
    std::printf("backup of %d month files, %.1f MiB: %.0f ms (%.2fx the 1 s aim), copy %.1f MiB; "
                "check %.0f ms (%s, %d month files)\n",
                24 * (kYears + 1), double(bytes) / 1048576.0, writeMs, writeMs / 1000.0,
                double(QFileInfo(path).size()) / 1048576.0, checkMs,
                check.ok() ? "passed" : qPrintable(check.refusal), check.found.ledgers);
    // Only a failed check makes the exit code 1; missing the time aim doesn't.
    return check.ok() ? 0 : 1;
}
