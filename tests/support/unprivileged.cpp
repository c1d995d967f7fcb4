/*
 * Lets tests started as root see permission refusals. handOver() gives the fixture files to the
 * unprivileged user while the process still has the right to do so, then runUnprivileged() forks,
 * drops root in the child through dropRoot() and reports the child's result by its exit code. The
 * parent stays root throughout.
 */
#include "support/unprivileged.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kx::test {

namespace {

constexpr uid_t kNobody = 65534;

const passwd* nobody() {
    static const passwd* const entry = getpwnam("nobody");
    return entry;
}

// Exit codes of the child, apart from 0 for passed.
enum ChildExit { ChecksFailed = 1, StillRoot = 2, Threw = 3 };

} // namespace

uid_t unprivilegedUid() {
    return nobody() ? nobody()->pw_uid : kNobody;
}

gid_t unprivilegedGid() {
    return nobody() ? nobody()->pw_gid : gid_t(kNobody);
}

bool dropRoot() {
    if (geteuid() != 0)
        return true;
    const uid_t uid = unprivilegedUid();
    const gid_t gid = unprivilegedGid();
    // Groups first: once the user is changed the right to change them is gone.
    if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)
        return false;
    return geteuid() != 0 && getegid() != 0;
}

bool handOver(const QString& path) {
    if (geteuid() != 0)
        return true;
    // Walks up from the parent folder: for /tmp/a/b it checks /tmp/a and then /tmp, and stops at
    // the root.
    for (QFileInfo up(QFileInfo(path).absolutePath()); !up.isRoot();
         up.setFile(up.absolutePath())) {
        struct stat st {};
        // Without the execute bit for others the child could not pass through this folder, whoever
        // owns the files below it.
        if (stat(QFile::encodeName(up.filePath()).constData(), &st) != 0 ||
            !(st.st_mode & S_IXOTH)) {
            qWarning("%s cannot be entered by other users", qPrintable(up.filePath()));
            return false;
        }
    }
    const auto give = [](const QString& p) {
        // lchown changes a symbolic link itself and not the file it points to, which may lie
        // outside the path.
        return lchown(QFile::encodeName(p).constData(), unprivilegedUid(), unprivilegedGid()) == 0;
    };
    bool ok = give(path);
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    // give() stands before the && so that one failure does not stop the remaining entries from
    // being handed over.
    while (it.hasNext())
        ok = give(it.next()) && ok;
    return ok;
}

bool runUnprivileged(const std::function<void()>& body) {
    std::fflush(nullptr); // nothing buffered may come out twice
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        int code = 0;
        if (!dropRoot()) {
            std::fputs("the child could not give up root\n", stderr);
            code = StillRoot;
        } else {
            try {
                body();
                // The child inherits the test state at the fork, so a check that failed earlier in
                // the same test counts here too.
                code = QTest::currentTestFailed() ? ChecksFailed : 0;
            } catch (...) {
                std::fputs("the unprivileged child threw\n", stderr);
                code = Threw;
            }
        }
        std::fflush(nullptr);
        // _exit skips the exit handlers and static destructors copied from the parent; the buffers
        // were therefore flushed by hand just before.
        _exit(code);
    }
    int status = 0;
    // A signal can interrupt the wait while the child is still running, so EINTR means waiting
    // again.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    // A child ended by a signal has no exit code; WIFEXITED is false for it and the result is
    // false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace kx::test
