/*
 * Reads regular files whole or in part, stamps their content so that a later change shows, and
 * turns failures into Russian sentences naming the path. Both public readers go through
 * readRegular, which returns nothing where it finds no regular file and throws kx::Error when a
 * read fails. currentStamp reads the file again the same way, and sameContent compares the result
 * with an earlier stamp. writeTarget decides which file a save goes to but writes nothing itself.
 */
#include "platform/safefile.h"

#include "platform/error.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kx {

namespace {

// XXH64's mixing, four independent lanes over 32-byte stripes: about a tenth of a cycle per
// byte, where SipHash took over two instructions a byte on a large month file.
constexpr std::uint64_t kP1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t kP2 = 0xC2B2AE3D27D4EB4Full;
constexpr std::uint64_t kP3 = 0x165667B19E3779F9ull;
constexpr std::uint64_t kP4 = 0x85EBCA77C2B2AE63ull;
constexpr std::uint64_t kP5 = 0x27D4EB2F165667C5ull;

inline std::uint64_t rotl(std::uint64_t x, int r) {
    // r must lie in 1 to 63: with 0 the right shift would be by 64, which is undefined.
    return (x << r) | (x >> (64 - r));
}
inline std::uint64_t word64(const unsigned char* p) {
    // Copied with memcpy because p need not be aligned to eight bytes.
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v; // little-endian on every machine we build for; only compared in this process
}
inline std::uint64_t round64(std::uint64_t acc, std::uint64_t input) {
    return rotl(acc + input * kP2, 31) * kP1;
}
inline std::uint64_t merge64(std::uint64_t acc, std::uint64_t lane) {
    return (acc ^ round64(0, lane)) * kP1 + kP4;
}

std::uint64_t contentHash(const unsigned char* p, std::size_t n) {
    const unsigned char* const end = p + n;
    std::uint64_t h;
    if (n >= 32) {
        std::uint64_t v1 = kP1 + kP2, v2 = kP2, v3 = 0, v4 = 0 - kP1;
        // The limit can be formed only because n is at least 32. With 70 bytes it is offset 38, so
        // stripes start at 0 and 32 and six bytes are left for the tail loops.
        for (const unsigned char* limit = end - 32; p <= limit; p += 32) {
            v1 = round64(v1, word64(p));
            v2 = round64(v2, word64(p + 8));
            v3 = round64(v3, word64(p + 16));
            v4 = round64(v4, word64(p + 24));
        }
        h = rotl(v1, 1) + rotl(v2, 7) + rotl(v3, 12) + rotl(v4, 18);
        h = merge64(merge64(merge64(merge64(h, v1), v2), v3), v4);
    } else {
        h = kP5;
    }
    h += static_cast<std::uint64_t>(n);
    // The tail goes by whole words, then by single bytes: 45 bytes make one stripe, one word and
    // five bytes.
    for (; p + 8 <= end; p += 8)
        h = rotl(h ^ round64(0, word64(p)), 27) * kP1 + kP4;
    for (; p < end; ++p)
        h = rotl(h ^ (*p * kP5), 11) * kP1;
    // The closing shifts and multiplications let the last bytes mixed in affect the whole hash.
    h ^= h >> 33;
    h *= kP2;
    h ^= h >> 29;
    h *= kP3;
    h ^= h >> 32;
    return h;
}

QString reasonText(FileOp op, int cause) {
    switch (cause) {
    case kNotRegularFile:
    case EISDIR:
        return QStringLiteral("Это не обычный файл, а папка, канал или устройство.");
    case kFileTooLarge:
        return QStringLiteral("Файл слишком велик.");
    case ENOENT:
    case ENOTDIR:
        // A save can create a missing file, so on a write this cause points to the folder instead.
        return op == FileOp::Write
                   ? QStringLiteral("Папка, в которой он должен лежать, не найдена.")
                   : QStringLiteral("Файл не найден.");
    default:
        return systemCauseText(cause);
    }
}

// The errno values looked for by their system text in Qt's message; each has a sentence of its own
// in reasonText or systemCauseText.
constexpr int kKnownCauses[] = {ENOSPC,  EDQUOT, EACCES, EPERM, ENOENT,
                                ENOTDIR, EROFS,  EISDIR, EIO,   ENAMETOOLONG};

qint64 mtimeOf(const struct stat& st) {
    return qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

// Owns one descriptor, so that each early return and throw in readRegular closes it; copying is
// barred because two owners would close it twice.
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

QString systemCauseText(int cause) {
    switch (cause) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("На диске не хватает места.");
    case EACCES:
    case EPERM:
        return QStringLiteral("Нет прав доступа.");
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
    // No known text matched, so the caller's errno decides; 0 gives the "unknown cause" sentence.
    return fileErrorText(op, path, errnoNow);
}

FileStamp stampOfBytes(const QByteArray& bytes, qint64 mtimeNs) {
    FileStamp s;
    s.exists = true;
    s.size = bytes.size();
    s.mtimeNs = mtimeNs;
    s.hash = contentHash(reinterpret_cast<const unsigned char*>(bytes.constData()),
                         static_cast<std::size_t>(bytes.size()));
    return s;
}

FileStamp currentStamp(const QString& path) {
    FileStamp s;
    try {
        // When no regular file is there nothing is thrown, and the stamp stays at its defaults
        // with exists false.
        readRegularFile(path, -1, &s);
    } catch (const Error&) {
        // Unreadable now: it is no longer what was read, whatever it was.
        s = FileStamp();
        s.exists = true;
        // No file that was read has size -1, so this differs from every stamp of real content; two
        // unreadable stamps do compare equal.
        s.size = -1;
    }
    return s;
}

bool sameContent(const FileStamp& a, const FileStamp& b) {
    if (a.exists != b.exists)
        return false;
    // The modification time is left out on purpose, and two absent files count as the same.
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

namespace {

// readRegularFile; atMost >= 0 reads no more than the file's first atMost bytes.
std::optional<QByteArray> readRegular(const QString& path, qint64 maxBytes, qint64 atMost,
                                      FileStamp* stamp) {
    // Reset first, so that an empty result or a throw never leaves an old stamp with the caller.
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
        // The file was removed between the check and the open, which counts as missing, not as an
        // error.
        if (errno == ENOENT)
            return std::nullopt;
        throw Error(fileErrorText(FileOp::Read, path, errno));
    }
    // Checked again on the open descriptor, since the path may have been replaced meanwhile; size
    // and time now belong to the file being read.
    if (::fstat(fd.get(), &st) != 0)
        throw Error(fileErrorText(FileOp::Read, path, errno));
    if (!S_ISREG(st.st_mode))
        return std::nullopt;
    if (maxBytes >= 0 && st.st_size > maxBytes)
        throw Error(fileErrorText(FileOp::Read, path, kFileTooLarge));

    QByteArray bytes;
    bytes.resize(qsizetype(atMost >= 0 ? std::min<qint64>(st.st_size, atMost) : st.st_size));
    qsizetype have = 0;
    for (;;) {
        // Stops before the buffer grows, so a limited read never passes atMost; with 0 nothing is
        // read.
        if (have == bytes.size() && atMost >= 0 && have >= atMost)
            break;
        // The buffer is also full after an unchanged file: 1000 bytes are read, it grows to 66536,
        // the next read returns 0 and the truncation below restores 1000.
        if (have == bytes.size()) {
            // The file grew while it was read.
            if (maxBytes >= 0 && have > maxBytes)
                throw Error(fileErrorText(FileOp::Read, path, kFileTooLarge));
            bytes.resize(atMost >= 0 ? std::min<qint64>(have + 65536, atMost) : have + 65536);
        }
        const ssize_t n = ::read(fd.get(), bytes.data() + have, size_t(bytes.size() - have));
        if (n < 0) {
            // A signal interrupted the call before any byte arrived, so it is simply repeated.
            if (errno == EINTR)
                continue;
            throw Error(fileErrorText(FileOp::Read, path, errno));
        }
        if (n == 0)
            break;
        have += n;
    }
    bytes.truncate(have);
    // Growth that fits inside the enlarged buffer escapes the check in the loop, so the final
    // length is tested too.
    if (maxBytes >= 0 && have > maxBytes)
        throw Error(fileErrorText(FileOp::Read, path, kFileTooLarge));
    if (stamp)
        *stamp = stampOfBytes(bytes, mtimeOf(st));
    return bytes;
}

} // namespace

std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes, FileStamp* stamp) {
    return readRegular(path, maxBytes, -1, stamp);
}

std::optional<QByteArray> readRegularFileStart(const QString& path, qint64 bytes) {
    return readRegular(path, -1, bytes, nullptr);
}

QString writeTarget(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat lst {};
    // lstat looks at the link itself, which lets a link be told from a plain file below.
    if (::lstat(name.constData(), &lst) != 0)
        return path; // nothing there: the save creates it
    if (S_ISREG(lst.st_mode))
        return path;
    if (S_ISLNK(lst.st_mode)) {
        struct stat st {};
        if (::stat(name.constData(), &st) == 0 && S_ISREG(st.st_mode)) {
            // The link stays; its target gets the new content.
            const QString target = QFileInfo(path).canonicalFilePath();
            // Empty when the target vanished after the stat; the save is then refused below, as
            // for a dangling link, a folder, a pipe or a device.
            if (!target.isEmpty())
                return target;
        }
    }
    throw Error(fileErrorText(FileOp::Write, path, kNotRegularFile));
}

} // namespace kx
