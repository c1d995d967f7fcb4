#include "platform/error.h"
#include "platform/filelock.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using kx::FileLock;
using namespace std::chrono_literals;

namespace {

// Runs body in a child process; its result is the child's exit code.
template <class F> pid_t spawn(F body) {
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(body());
    return pid;
}

int exitCode(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

class TestFileLock : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { kx::failFileLocksWith(0); }

    // Two processes each enter a critical section over and over: with the lock held nobody
    // ever finds the other inside.
    void twoProcessesNeverInsideTogether() {
        QTemporaryDir dir;
        const QString lockFile = dir.filePath(kx::kFolderLockName);
        const QByteArray inside = QFile::encodeName(dir.filePath(QStringLiteral("inside")));
        auto worker = [&] {
            for (int i = 0; i < 40; ++i) {
                const FileLock lock(lockFile);
                if (!lock.held())
                    return 2;
                const int fd = ::open(inside.constData(), O_CREAT | O_EXCL | O_WRONLY, 0600);
                if (fd < 0)
                    return 1; // the other one is inside
                ::close(fd);
                ::usleep(2000);
                ::unlink(inside.constData());
            }
            return 0;
        };
        const pid_t a = spawn(worker);
        const pid_t b = spawn(worker);
        QCOMPARE(exitCode(a), 0);
        QCOMPARE(exitCode(b), 0);
    }

    // A holder elsewhere makes a lock wait and then fail with a line for the user; once it has
    // let go the lock is taken.
    void waitsForAnotherHolder() {
        QTemporaryDir dir;
        const QString lockFile = dir.filePath(kx::kFolderLockName);
        int ready[2];
        QVERIFY(::pipe(ready) == 0);
        const pid_t holder = spawn([&] {
            const FileLock lock(lockFile);
            const char c = lock.held() ? '1' : '0';
            if (::write(ready[1], &c, 1) != 1)
                return 1;
            ::usleep(400'000);
            return 0;
        });
        char c = 0;
        QCOMPARE(::read(ready[0], &c, 1), ssize_t(1));
        QCOMPARE(c, '1');
        try {
            const FileLock lock(lockFile, 50ms);
            QFAIL("taken while another process holds it");
        } catch (const kx::Error& e) {
            QVERIFY2(e.text().contains(QStringLiteral("сохраняет другая программа")),
                     qPrintable(e.text()));
        }
        const FileLock lock(lockFile, 5s);
        QVERIFY(lock.held());
        QCOMPARE(exitCode(holder), 0);
        ::close(ready[0]);
        ::close(ready[1]);
    }

    // A month change saves through the save: the same thread taking the lock again must not
    // wait for itself, and the lock stays until the outer one goes.
    void sameThreadTakesItAgain() {
        QTemporaryDir dir;
        const QString lockFile = dir.filePath(kx::kFolderLockName);
        auto othersGetIt = [&] {
            return exitCode(spawn([&] {
                try {
                    const FileLock lock(lockFile, 0ms);
                    return 0;
                } catch (const kx::Error&) {
                    return 1;
                }
            }));
        };
        {
            const FileLock outer(lockFile);
            {
                const FileLock inner(lockFile, 0ms);
                QVERIFY(inner.held());
            }
            QCOMPARE(othersGetIt(), 1);
        }
        QCOMPARE(othersGetIt(), 0);
    }

    // The lock file is there only while the lock is held, and a link planted in its place is
    // never followed.
    void lockFileOnlyWhileHeld() {
        QTemporaryDir dir;
        const QString lockFile = dir.filePath(kx::kFolderLockName);
        {
            const FileLock outer(lockFile);
            { const FileLock inner(lockFile); }
            QVERIFY(QFileInfo::exists(lockFile));
        }
        QVERIFY(!QFileInfo::exists(lockFile));

        const QString target = dir.filePath(QStringLiteral("target"));
        QVERIFY(QFile::link(target, lockFile));
        const FileLock lock(lockFile);
        QVERIFY(!lock.held());
        QVERIFY(!QFileInfo::exists(target));
    }

    // Where the file system keeps no locks the caller goes on without one; any other failure
    // is reported.
    void failedLockCall_data() {
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("goesOn");
        QTest::newRow("ENOLCK") << ENOLCK << true;
        QTest::newRow("EOPNOTSUPP") << EOPNOTSUPP << true;
        QTest::newRow("EIO") << EIO << false;
    }
    void failedLockCall() {
        QFETCH(int, error);
        QFETCH(bool, goesOn);
        QTemporaryDir dir;
        kx::failFileLocksWith(error);
        bool threw = false;
        try {
            const FileLock lock(dir.filePath(kx::kFolderLockName));
            QVERIFY(!lock.held());
        } catch (const kx::Error&) {
            threw = true;
        }
        QCOMPARE(threw, !goesOn);
    }

    // A folder where the lock file cannot be made: the save's own write says what is wrong.
    void noLockFileNoLock() {
        QTemporaryDir dir;
        const FileLock lock(dir.filePath(QStringLiteral("missing/") + kx::kFolderLockName));
        QVERIFY(!lock.held());
    }
};

QTEST_GUILESS_MAIN(TestFileLock)
#include "tst_filelock.moc"
