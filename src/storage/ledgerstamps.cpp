/*
 * Keeps two in-memory maps keyed by absolute path, one of file stamps and one of ledger bytes,
 * under a single mutex. The stamp goes in first and any bytes after it, since storing a stamp
 * drops the path's earlier bytes. The change check compares the stored stamp with the file's
 * present one.
 */
#include "storage/ledgerstamps.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <mutex>
#include <sys/stat.h>

namespace kx {

namespace {

std::mutex& stampsMutex() {
    static std::mutex m;
    return m;
}

QHash<QString, FileStamp>& stamps() {
    static QHash<QString, FileStamp> h;
    return h;
}

// Shares its bytes with the grid that was loaded or saved: no copy of its own.
QHash<QString, QByteArray>& bases() {
    static QHash<QString, QByteArray> h;
    return h;
}

// Relative and absolute spellings of a path share one entry; symbolic links are not resolved.
QString keyOf(const QString& path) {
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

LedgerChangedError::LedgerChangedError(const QString& path)
    : Error(
          QStringLiteral("Файл \"%1\" изменён другой программой. Таблица не сохранена.").arg(path)),
      path_(path) {}

void rememberLedgerStamp(const QString& path, const FileStamp& stamp) {
    const QString key = keyOf(path);
    std::lock_guard lock(stampsMutex());
    stamps().insert(key, stamp);
    bases().remove(key);
}

void rememberLedgerBytes(const QString& path, const QByteArray& bytes) {
    struct stat st {};
    qint64 mtime = 0;
    // Seconds and nanoseconds form one count: 2 s and 5 ns give 2000000005. A failed stat leaves
    // 0.
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        mtime = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    rememberLedgerStamp(path, stampOfBytes(bytes, mtime));
    rememberLedgerBase(path, bytes);
}

void rememberLedgerBase(const QString& path, const QByteArray& bytes) {
    const QString key = keyOf(path);
    std::lock_guard lock(stampsMutex());
    bases().insert(key, bytes);
}

std::optional<QByteArray> ledgerBase(const QString& path) {
    std::lock_guard lock(stampsMutex());
    const auto it = bases().constFind(keyOf(path));
    if (it == bases().constEnd())
        return std::nullopt;
    return *it;
}

bool ledgerChangedOnDisk(const QString& path) {
    FileStamp known;
    {
        // The stamp is copied out so that the lock is not held while the disk is read.
        std::lock_guard lock(stampsMutex());
        const auto it = stamps().constFind(keyOf(path));
        if (it == stamps().constEnd())
            return false;
        known = *it;
    }
    const FileStamp now = currentStamp(path);
    if (!now.exists)
        return false;
    return !sameContent(known, now);
}

// With no stamp left, ledgerChangedOnDisk answers false for this path.
void forgetLedgerStamp(const QString& path) {
    const QString key = keyOf(path);
    std::lock_guard lock(stampsMutex());
    stamps().remove(key);
    bases().remove(key);
}

} // namespace kx
