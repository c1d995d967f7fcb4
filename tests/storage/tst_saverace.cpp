/*
 * Checks that saves, the start-up's cleaning and the archive's move respect each other's locks
 * across processes. Forked children play the other programs and report by exit status, while pipes
 * or a hook inside the operation decide when they act. The parent collects a child's status before
 * it judges the outcome. The lock failure and the replace hook are process-wide, so cleanup resets
 * them after each test.
 */
#include "platform/atomicfile.h"
#include "platform/error.h"
#include "platform/filelock.h"
#include "platform/textgrid.h"
#include "storage/archive.h"
#include "storage/ledgerfile.h"
#include "storage/ledgerstamps.h"
#include "storage/leftovers.h"
#include "support/files.h"
#include "support/tempfolder.h"

#include <QtTest>

#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

using kx::TextGrid;
using namespace std::chrono_literals;

namespace {

// Exit statuses of a saving child. Broken stands for any ending that is neither a finished save
// nor a refusal because of a change.
enum SaveResult { Saved = 0, Refused = 3, Broken = 4 };

// A ledger of one record: its name, in column 1.
void fill(TextGrid& grid, const QString& name) {
    // Cells are addressed column first, then row. Row 0 holds the headings and row 1 the record.
    grid.setColCount(2);
    grid.setRowCount(2);
    grid.setCell(0, 0, QStringLiteral("N"));
    grid.setCell(1, 0, QStringLiteral("name"));
    grid.setCell(0, 1, QStringLiteral("1"));
    grid.setCell(1, 1, name);
}

// Lets the exceptions of writeLedgerFile through; the children in twoSavesOneWins tell a refusal
// by them.
void save(const QString& path, const QString& name) {
    TextGrid grid;
    fill(grid, name);
    kx::writeLedgerFile(path, grid);
}

// Gives the ledger's bytes without saving, so a test can put the file in place itself.
QByteArray bytesOf(const QString& name) {
    TextGrid grid;
    fill(grid, name);
    return kx::ledgerBytes(grid);
}

// Blocks until the child ends and reaps it, so it works once per pid. A child killed by a signal
// gives -1, which no exit status can be, as those run from 0 to 255.
int exitCode(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

class TestSaveRace : public QObject {
    Q_OBJECT

private slots:
    void cleanup() {
        // Without this the ENOLCK set by saveGoesOnWithoutLocks would still be in force when
        // archiveMoveHoldsTheLock needs real locks.
        kx::failFileLocksWith(0);
        kx::setBeforeReplace({});
    }

    // Two programs loaded the same month and save at once; each rename comes late (a slow
    // disk). Only one may pass the change check: the other is told the file changed.
    void twoSavesOneWins() {
        kx::test::TempProgramFolder dir;
        const QString path = dir.file(QStringLiteral("march.kpx"));
        // Written before the forks, so that both children have a file to load.
        save(path, QStringLiteral("first"));

        int go[2];
        QVERIFY(::pipe(go) == 0);
        auto saver = [&](const char* name) {
            // The parent returns from the lambda with the pid. The child leaves through _exit, so
            // it neither runs the remaining tests nor flushes output buffers copied from the
            // parent.
            const pid_t pid = ::fork();
            if (pid != 0)
                return pid;
            int code = Broken;
            try {
                TextGrid grid;
                // Loaded before the wait, so the save starts from a version read earlier and not
                // from one fetched just before writing.
                kx::loadLedgerFile(path, grid);
                char c = 0;
                if (::read(go[0], &c, 1) == 1) {
                    // Set after the fork, so it slows this child alone. The 300 ms stretch the
                    // time between the check and the rename; if one lock did not cover both steps,
                    // the second child could pass its check in that gap.
                    kx::setBeforeReplace([](const QString&) { ::usleep(300'000); });
                    save(path, QString::fromLatin1(name));
                    code = Saved;
                }
            } catch (const kx::LedgerChangedError&) {
                code = Refused;
            } catch (const kx::Error&) {
            }
            ::_exit(code);
        };
        const pid_t a = saver("alpha");
        const pid_t b = saver("beta");
        // One byte for each child: a read takes a single byte out of the shared pipe, so neither
        // can use up the other's signal.
        QCOMPARE(::write(go[1], "gg", 2), ssize_t(2));
        const int ra = exitCode(a);
        const int rb = exitCode(b);
        ::close(go[0]);
        ::close(go[1]);
        // The expected pair follows from the first result. Two successes give {0, 0} against {0,
        // 3}, and two refusals {3, 3} against {3, 0}, so both fail.
        QCOMPARE(QList<int>({ra, rb}),
                 ra == Saved ? QList<int>({Saved, Refused}) : QList<int>({Refused, Saved}));
        TextGrid onDisk;
        QCOMPARE(kx::readLedgerFile(path, onDisk), kx::LedgerRead::Loaded);
        QCOMPARE(onDisk.cell(1, 1), QString::fromLatin1(ra == Saved ? "alpha" : "beta"));
    }

    // A killed save leaves the lock file; the start-up's cleaning takes it, but never while
    // another program holds it.
    void leftoverLockGoesUnlessHeld() {
        kx::test::TempProgramFolder dir;
        dir.write(QStringLiteral("data/incomes/.keep"), {});
        dir.write(QStringLiteral("data/charges/") + kx::kFolderLockName, {});
        const QString lockFile = dir.file(QStringLiteral("data/charges/") + kx::kFolderLockName);
        const QString data = dir.file(QStringLiteral("data"));

        // The child reports over held that it has the lock, and waits on done for leave to let go.
        int held[2];
        int done[2];
        QVERIFY(::pipe(held) == 0 && ::pipe(done) == 0);
        const pid_t holder = ::fork();
        if (holder == 0) {
            int code = 1;
            {
                // The inner block ends before _exit, which runs no destructors; without it the
                // lock would not be released by its own destructor and the file would stay behind.
                const kx::FileLock lock(lockFile);
                char c = lock.held() ? '1' : '0';
                if (::write(held[1], &c, 1) == 1 && ::read(done[0], &c, 1) == 1)
                    code = 0;
            }
            ::_exit(code);
        }
        char c = 0;
        // Cleaning must not start before the child has answered, or it could find the lock file
        // not yet held.
        QCOMPARE(::read(held[0], &c, 1), ssize_t(1));
        QCOMPARE(c, '1');
        QCOMPARE(kx::removeLeftovers(dir.path(), data), QStringList());
        QVERIFY(QFileInfo::exists(lockFile));
        QCOMPARE(::write(done[1], "x", 1), ssize_t(1));
        // Once the child has exited its lock is released, so the check for the file below cannot
        // come too early.
        QCOMPARE(exitCode(holder), 0);
        for (int fd : {held[0], held[1], done[0], done[1]})
            ::close(fd);

        // The holder took its file along; one left by a killed save goes.
        QVERIFY(!QFileInfo::exists(lockFile));
        dir.write(QStringLiteral("data/charges/") + kx::kFolderLockName, {});
        QCOMPARE(kx::removeLeftovers(dir.path(), data), QStringList({lockFile}));
        QVERIFY(!QFileInfo::exists(lockFile));
    }

    // Without locks on the file system the save still writes.
    void saveGoesOnWithoutLocks() {
        kx::test::TempProgramFolder dir;
        const QString path = dir.file(QStringLiteral("march.kpx"));
        kx::failFileLocksWith(ENOLCK);
        save(path, QStringLiteral("kept"));
        TextGrid onDisk;
        QCOMPARE(kx::readLedgerFile(path, onDisk), kx::LedgerRead::Loaded);
        QCOMPARE(onDisk.cell(1, 1), QStringLiteral("kept"));
    }

    // While the archive copies a month, no save of that folder can get in before the
    // original is removed.
    void archiveMoveHoldsTheLock() {
        kx::test::TempProgramFolder dir;
        dir.write(QStringLiteral("data/incomes/.keep"), {});
        dir.write(QStringLiteral("data/charges/.keep"), {});
        const QString month = dir.file(QStringLiteral("data/charges/january.kpx"));
        kx::test::writeAll(month, bytesOf(QStringLiteral("bread")));
        QFile f(month);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // A file just written would carry the time of the test run; this puts it in the year that
        // is archived below.
        QVERIFY(f.setFileTime(QDateTime(QDate(2023, 1, 20), QTime(12, 0)),
                              QFileDevice::FileModificationTime));
        f.close();

        kx::Archive archive(dir.path(), dir.file(QStringLiteral("data")));
        // Stays -1 if no copy of january.kpx is asked for, which fails the last check just as a
        // lock obtained by the child does.
        int othersGotIt = -1;
        archive.writeCopy = [&](const QString& to, const QByteArray& bytes) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                try {
                    // With no waiting time the child gives up at once. The parent is itself
                    // waiting for this child in exitCode and cannot release the lock meanwhile.
                    const kx::FileLock lock(kx::folderLockOf(month), 0ms);
                    ::_exit(0);
                } catch (const kx::Error&) {
                    ::_exit(1);
                }
            }
            // The status counts for the month's copy alone; children started for other targets are
            // still reaped.
            if (to.endsWith(QStringLiteral("january.kpx")))
                othersGotIt = exitCode(pid);
            else
                exitCode(pid);
            // The hook stands in for the archive's own writing, so it has to make the copy as
            // well.
            kx::writeFileAtomically(to, bytes);
        };
        const kx::ArchiveOutcome outcome = archive.archiveYear(2023, QDate(2024, 3, 15));
        QCOMPARE(outcome.movedCount(), 1);
        QCOMPARE(othersGotIt, 1);
    }
};

QTEST_GUILESS_MAIN(TestSaveRace)
#include "tst_saverace.moc"
