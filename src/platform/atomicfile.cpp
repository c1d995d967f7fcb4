#include "platform/atomicfile.h"

#include "platform/error.h"
#include "platform/privatefiles.h"
#include "platform/safefile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kx {

namespace {

constexpr char kRandomChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kRandomCharCount = int(sizeof kRandomChars) - 1;

bool isRandomChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
}

QString prefixOf(const QString& fileName) {
    return QLatin1Char('.') + fileName + QLatin1String(kSaveTemporaryMarker);
}

// Closes the temporary on every way out, and removes it unless it took the file's place.
class Temporary {
public:
    Temporary(int fd, QByteArray name) : fd_(fd), name_(std::move(name)) {}
    ~Temporary() {
        if (fd_ >= 0)
            ::close(fd_);
        if (!name_.isEmpty())
            ::unlink(name_.constData());
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    int fd() const { return fd_; }
    const QByteArray& name() const { return name_; }
    // Returns close's errno, 0 when it closed cleanly.
    int close() {
        const int r = ::close(fd_);
        fd_ = -1;
        return r == 0 ? 0 : errno;
    }
    void keep() { name_.clear(); }

private:
    int fd_;
    QByteArray name_;
};

int writeAll(int fd, const QByteArray& bytes) {
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        p += n;
        left -= n;
    }
    return 0;
}

// A file system that cannot sync a file says so with these; the write is still whole.
bool syncUnsupported(int err) {
    return err == EINVAL || err == ENOTSUP || err == EROFS;
}

BeforeReplace& beforeReplaceHook() {
    static BeforeReplace hook;
    return hook;
}

void runBeforeReplace(const QString& path) {
    if (const BeforeReplace& hook = beforeReplaceHook())
        hook(path);
}

} // namespace

void setBeforeReplace(BeforeReplace hook) {
    beforeReplaceHook() = std::move(hook);
}

bool removeFileKeepingVersion(const QString& path) {
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return false;
    runBeforeReplace(path);
    return QFile::remove(path);
}

QString saveTemporaryName(const QString& fileName) {
    QString name = prefixOf(fileName);
    auto* rng = QRandomGenerator::global();
    for (int i = 0; i < kSaveTemporaryRandomChars; ++i)
        name += QLatin1Char(kRandomChars[rng->bounded(kRandomCharCount)]);
    return name;
}

bool isSaveTemporaryOf(const QString& name, const QString& fileName) {
    const QString prefix = prefixOf(fileName);
    if (name.size() != prefix.size() + kSaveTemporaryRandomChars || !name.startsWith(prefix))
        return false;
    for (qsizetype i = prefix.size(); i < name.size(); ++i)
        if (!isRandomChar(name[i]))
            return false;
    return true;
}

void writeFileAtomically(const QString& path, const QByteArray& bytes) {
    // A link to a regular file keeps being a link: the file it names is replaced.
    const QString target = writeTarget(path);
    const QByteArray targetName = QFile::encodeName(target);
    const QFileInfo info(target);
    auto fail = [&](int err) { throw Error(fileErrorText(FileOp::Write, path, err)); };

    struct stat existing {};
    const bool exists = ::stat(targetName.constData(), &existing) == 0;
    // A read-only file is the user's word that it stays as it is.
    if (exists && ::access(targetName.constData(), W_OK) != 0)
        fail(errno);
    // Until it takes the file's place, nobody else reads the temporary of an existing file.
    const mode_t mode = exists ? 0600 : 0666;

    const QString folder = info.absolutePath() + QLatin1Char('/');
    int fd = -1;
    QByteArray name;
    for (int attempt = 0; fd < 0; ++attempt) {
        name = QFile::encodeName(folder + saveTemporaryName(info.fileName()));
        fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && (errno != EEXIST || attempt == 100))
            fail(errno);
    }
    Temporary tmp(fd, name);
    // Closed to others before a byte is written when the accounts are private.
    if (!applyPrivateMode(tmp.fd()))
        fail(errno);

    if (const int err = writeAll(tmp.fd(), bytes))
        fail(err);
    // The old file's mode, unless the accounts are private: then 0600 whatever it was.
    if (privateFiles()) {
        if (!applyPrivateMode(tmp.fd()))
            fail(errno);
    } else if (exists && ::fchmod(tmp.fd(), existing.st_mode & 07777) != 0) {
        fail(errno);
    }
    if (::fsync(tmp.fd()) != 0 && !syncUnsupported(errno))
        fail(errno);
    if (const int err = tmp.close())
        fail(err);
    // The content about to go, while it is still there.
    if (exists)
        runBeforeReplace(path);
    if (::rename(tmp.name().constData(), targetName.constData()) != 0)
        fail(errno);
    tmp.keep();

    // The new name itself reaches the disk with the folder; a folder that cannot be synced
    // still holds the whole file.
    const int dir = ::open(QFile::encodeName(info.absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

} // namespace kx
