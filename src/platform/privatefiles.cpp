#include "platform/privatefiles.h"

#include <QDirIterator>
#include <QFile>

#include <atomic>
#include <sys/stat.h>
#include <unistd.h>

namespace kx {

namespace {

std::atomic<bool> privateOn{false};

// One path, not followed when it is a link. A missing path needs nothing.
bool closeOne(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0)
        return true;
    if (st.st_uid != ::geteuid() || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)))
        return true;
    // Only the group's and others' bits go: a program keeps its owner's execute bit.
    const mode_t wanted = st.st_mode & 0700;
    if ((st.st_mode & 07777) == wanted)
        return true;
    return ::chmod(name.constData(), wanted) == 0;
}

} // namespace

void setPrivateFiles(bool on) {
    privateOn = on;
}

bool privateFiles() {
    return privateOn;
}

bool applyPrivateMode(int fd) {
    return !privateOn || ::fchmod(fd, 0600) == 0;
}

bool applyPrivateFolderMode(const QString& folder) {
    return !privateOn || ::chmod(QFile::encodeName(folder).constData(), 0700) == 0;
}

bool makePrivate(const QString& path, bool recursive) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return true;
    bool ok = closeOne(path);
    if (recursive && S_ISDIR(st.st_mode)) {
        QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            ok = closeOne(it.next()) && ok;
    }
    return ok;
}

} // namespace kx
