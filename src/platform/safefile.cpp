#include "platform/safefile.h"

#include "platform/error.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kx {

namespace {

QString reasonText(FileOp op, int cause) {
    switch (cause) {
    case kNotRegularFile:
    case EISDIR:
        return QStringLiteral("Это не обычный файл, а папка, канал или устройство.");
    case kFileTooLarge:
        return QStringLiteral("Файл слишком велик.");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("На диске не хватает места.");
    case EACCES:
    case EPERM:
        return QStringLiteral("Нет прав доступа.");
    case ENOENT:
    case ENOTDIR:
        return op == FileOp::Write
                   ? QStringLiteral("Папка, в которой он должен лежать, не найдена.")
                   : QStringLiteral("Файл не найден.");
    case EROFS:
        return QStringLiteral("Диск доступен только для чтения.");
    case EIO:
        return QStringLiteral("Ошибка ввода-вывода.");
    case ENAMETOOLONG:
        return QStringLiteral("Слишком длинное имя.");
    case 0:
        return QStringLiteral("Причина неизвестна.");
    default:
        return QStringLiteral("Системная ошибка %1.").arg(cause);
    }
}

constexpr int kKnownCauses[] = {ENOSPC,  EDQUOT, EACCES, EPERM, ENOENT,
                                ENOTDIR, EROFS,  EISDIR, EIO,   ENAMETOOLONG};

qint64 mtimeOf(const struct stat& st) {
    return qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

QString fileErrorText(FileOp op, const QString& path, int cause) {
    const QString head = op == FileOp::Read ? QStringLiteral("Не удалось прочитать файл \"%1\". ")
                                            : QStringLiteral("Не удалось записать файл \"%1\". ");
    return head.arg(path) + reasonText(op, cause);
}

QString fileErrorText(FileOp op, const QString& path, const QString& qtErrorString, int errnoNow) {
    // Qt's text is the system's text for the errno it saw; that errno may be gone by now.
    for (int cause : kKnownCauses)
        if (qtErrorString.contains(QString::fromLocal8Bit(std::strerror(cause))))
            return fileErrorText(op, path, cause);
    return fileErrorText(op, path, errnoNow);
}

FileStamp stampOfBytes(const QByteArray& bytes, qint64 mtimeNs) {
    FileStamp s;
    s.exists = true;
    s.size = bytes.size();
    s.mtimeNs = mtimeNs;
    s.hash = qHash(QByteArrayView(bytes), 0);
    return s;
}

FileStamp currentStamp(const QString& path) {
    FileStamp s;
    try {
        readRegularFile(path, -1, &s);
    } catch (const Error&) {
        // Unreadable now: it is no longer what was read, whatever it was.
        s = FileStamp();
        s.exists = true;
        s.size = -1;
    }
    return s;
}

bool sameContent(const FileStamp& a, const FileStamp& b) {
    if (a.exists != b.exists)
        return false;
    return !a.exists || (a.size == b.size && a.hash == b.hash);
}

bool somethingAt(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0;
}

bool isRegularFile(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes, FileStamp* stamp) {
    if (stamp)
        *stamp = FileStamp();
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // Only a regular file is opened at all: opening a device may already do something.
    if (::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    // Non-blocking: a pipe put there since the check must not hang the open.
    Fd fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        throw Error(fileErrorText(FileOp::Read, path, errno));
    }
    if (::fstat(fd.get(), &st) != 0)
        throw Error(fileErrorText(FileOp::Read, path, errno));
    if (!S_ISREG(st.st_mode))
        return std::nullopt;
    if (maxBytes >= 0 && st.st_size > maxBytes)
        throw Error(fileErrorText(FileOp::Read, path, kFileTooLarge));

    QByteArray bytes;
    bytes.resize(qsizetype(st.st_size));
    qsizetype have = 0;
    for (;;) {
        if (have == bytes.size()) {
            // The file grew while it was read.
            if (maxBytes >= 0 && have > maxBytes)
                throw Error(fileErrorText(FileOp::Read, path, kFileTooLarge));
            bytes.resize(have + 65536);
        }
        const ssize_t n = ::read(fd.get(), bytes.data() + have, size_t(bytes.size() - have));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw Error(fileErrorText(FileOp::Read, path, errno));
        }
        if (n == 0)
            break;
        have += n;
    }
    bytes.truncate(have);
    if (maxBytes >= 0 && have > maxBytes)
        throw Error(fileErrorText(FileOp::Read, path, kFileTooLarge));
    if (stamp)
        *stamp = stampOfBytes(bytes, mtimeOf(st));
    return bytes;
}

QString writeTarget(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat lst {};
    if (::lstat(name.constData(), &lst) != 0)
        return path; // nothing there: the save creates it
    if (S_ISREG(lst.st_mode))
        return path;
    if (S_ISLNK(lst.st_mode)) {
        struct stat st {};
        if (::stat(name.constData(), &st) == 0 && S_ISREG(st.st_mode)) {
            // The link stays; its target gets the new content.
            const QString target = QFileInfo(path).canonicalFilePath();
            if (!target.isEmpty())
                return target;
        }
    }
    throw Error(fileErrorText(FileOp::Write, path, kNotRegularFile));
}

} // namespace kx
