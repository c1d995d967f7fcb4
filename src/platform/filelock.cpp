#include "platform/filelock.h"

#include "platform/error.h"
#include "platform/safefile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kx {

namespace {

std::atomic<int> forcedFailure{0};

// The locks this process holds, by thread and file: the descriptor and how often taken.
struct Held {
    int fd = -1;
    int count = 0;
    QByteArray path;
};
QMutex heldMutex;
QHash<QString, Held>& heldLocks() {
    static QHash<QString, Held> held;
    return held;
}

enum class Try { Taken, Busy, Unsupported, Failed };

bool unsupported(int error) {
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOTSUP || error == ENOSYS;
}

Try tryLock(int fd) {
    if (const int forced = forcedFailure.load()) {
        errno = forced;
        return unsupported(forced) ? Try::Unsupported : Try::Failed;
    }
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &fl) == 0)
        return Try::Taken;
    int error = errno;
    if (error == EINVAL) { // a kernel without open file description locks
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return Try::Taken;
        error = errno;
        if (error == EWOULDBLOCK)
            return Try::Busy;
    }
    if (error == EAGAIN || error == EACCES || error == EINTR)
        return Try::Busy;
    errno = error;
    return unsupported(error) ? Try::Unsupported : Try::Failed;
}

} // namespace

QString folderLockOf(const QString& file) {
    return QFileInfo(file).absolutePath() + u'/' + kFolderLockName;
}

void failFileLocksWith(int error) {
    forcedFailure = error;
}

FileLock::FileLock(const QString& lockFile, std::chrono::milliseconds wait) {
    const QString path = QFileInfo(lockFile).absoluteFilePath();
    // The process too: a forked child must not take its parent's lock for its own.
    key_ = QString::number(::getpid()) + u'|' +
           QString::number(reinterpret_cast<quintptr>(QThread::currentThreadId())) + u'|' + path;
    {
        QMutexLocker lock(&heldMutex);
        auto it = heldLocks().find(key_);
        if (it != heldLocks().end()) {
            ++it->count;
            held_ = true;
            return;
        }
    }

    const QByteArray name = QFile::encodeName(path);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    int fd = -1;
    for (;;) {
        // Opened for writing: a POSIX write lock needs it, also over NFS.
        fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0)
            return;
        const Try t = tryLock(fd);
        const int error = errno;
        if (t == Try::Taken) {
            // The holder before removes the file as it lets go: a lock on the file it removed
            // is no lock, so the one at the path is taken afresh.
            struct stat opened = {};
            struct stat atPath = {};
            if (::fstat(fd, &opened) == 0 && ::stat(name.constData(), &atPath) == 0 &&
                opened.st_dev == atPath.st_dev && opened.st_ino == atPath.st_ino)
                break;
            ::close(fd);
            continue;
        }
        ::close(fd);
        if (t == Try::Unsupported) {
            ::unlink(name.constData()); // nobody can lock it here: no use leaving it
            return;
        }
        if (t == Try::Failed)
            throw Error(QStringLiteral("Не удалось заблокировать файл %1 для сохранения: %2.")
                            .arg(path, systemCauseText(error)));
        if (std::chrono::steady_clock::now() >= deadline)
            throw Error(QStringLiteral("Данные в папке %1 сейчас сохраняет другая программа. "
                                       "Попробуйте ещё раз немного позже.")
                            .arg(QFileInfo(path).absolutePath()));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    QMutexLocker lock(&heldMutex);
    heldLocks().insert(key_, Held{fd, 1, name});
    held_ = true;
}

FileLock::~FileLock() {
    if (!held_)
        return;
    QMutexLocker lock(&heldMutex);
    auto it = heldLocks().find(key_);
    if (it == heldLocks().end() || --it->count > 0)
        return;
    // Removed while still held, so the folder keeps no file of ours; closing the last
    // descriptor of the description lets the lock go.
    ::unlink(it->path.constData());
    ::close(it->fd);
    heldLocks().erase(it);
}

} // namespace kx
