#include "storage/ledgerstamps.h"

#include "platform/textgrid.h"
#include "storage/ledgerfile.h"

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

QString keyOf(const QString& path) {
    return QFileInfo(path).absoluteFilePath();
}

// What a write over the file would replace, as the file is now.
QString onDiskNow(const QString& path) {
    TextGrid grid;
    LedgerRead read = LedgerRead::BadFormat;
    try {
        read = readLedgerFile(path, grid);
    } catch (const Error&) {
        return QStringLiteral("Его сейчас не прочитать; при перезаписи его содержимое будет "
                              "заменено.");
    }
    switch (read) {
    case LedgerRead::NoFile:
        return QStringLiteral("Сейчас его нет на диске.");
    case LedgerRead::BadFormat:
        return QStringLiteral("Сейчас это не таблица записей; при перезаписи его содержимое "
                              "будет заменено.");
    case LedgerRead::Loaded:
        break;
    }
    qsizetype records = 0;
    for (int r = 1; r < grid.rowCount(); ++r)
        records += grid.isEmpty(1, r) ? 0 : 1;
    if (records == 0)
        return QStringLiteral("Записей в нём сейчас нет.");
    return QStringLiteral("Записей в нём, которые перезапись заменит: %1.").arg(records);
}

} // namespace

LedgerChangedError::LedgerChangedError(const QString& path)
    : Error(
          QStringLiteral("Файл \"%1\" изменён другой программой. Таблица не сохранена.").arg(path)),
      path_(path) {}

QString ledgerChangedQuestion(const QString& path) {
    return QStringLiteral("Файл \"%1\" изменён другой программой. %2 Перезаписать?")
        .arg(path, onDiskNow(path));
}

void rememberLedgerStamp(const QString& path, const FileStamp& stamp) {
    const QString key = keyOf(path);
    std::lock_guard lock(stampsMutex());
    stamps().insert(key, stamp);
}

void rememberLedgerBytes(const QString& path, const QByteArray& bytes) {
    struct stat st {};
    qint64 mtime = 0;
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        mtime = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    rememberLedgerStamp(path, stampOfBytes(bytes, mtime));
}

bool ledgerChangedOnDisk(const QString& path) {
    FileStamp known;
    {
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

void forgetLedgerStamp(const QString& path) {
    const QString key = keyOf(path);
    std::lock_guard lock(stampsMutex());
    stamps().remove(key);
}

} // namespace kx
