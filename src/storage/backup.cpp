#include "storage/backup.h"

#include "platform/error.h"
#include "platform/safefile.h"
#include "platform/textgrid.h"
#include "storage/archive.h"
#include "storage/ledgerfile.h"
#include "storage/namelist.h"
#include "storage/programfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kx {

namespace {

const QString kBackupSuffix = QStringLiteral(".tar.gz");
const QString kBackupTemporary = kOwnTemporaryPrefix + QStringLiteral("backup-");
const QString kRestoreTemporary = kOwnTemporaryPrefix + QStringLiteral("restore-");

// gzip at level 3: 144 month files of 10,000 records (91 MiB) take 0.6 s where the default
// level 6 takes 1.0 s, for a copy only 7% larger (bench/bench_backup).
constexpr int kGzipLevel = 3;
// A copy is outside input: what one entry may hold, and what the whole copy may unpack to.
constexpr qint64 kMaxEntryBytes = 256LL * 1024 * 1024;
constexpr qint64 kMaxCopyBytes = 8LL * 1024 * 1024 * 1024;
// A temporary this old whose writer holds no lock was left by a killed backup.
constexpr qint64 kAbandonedAfterSecs = 60;

QString reasonText(int cause) {
    switch (cause) {
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("Папка не найдена.");
    case EACCES:
    case EPERM:
        return QStringLiteral("Нет прав доступа.");
    case EROFS:
        return QStringLiteral("Диск доступен только для чтения.");
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return QStringLiteral("На диске не хватает места.");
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

Error backupError(const QString& folder, int cause) {
    return Error(QStringLiteral("Не удалось сохранить резервную копию в папку \"%1\". %2")
                     .arg(QDir::toNativeSeparators(folder), reasonText(cause)));
}

Error restoreError(const QString& folder, const QString& reason) {
    return Error(QStringLiteral("Не удалось восстановить резервную копию в папку \"%1\". %2")
                     .arg(QDir::toNativeSeparators(folder), reason));
}

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    void reset(int fd = -1) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }
    // Closes now and reports what the close said (a network disk reports late write errors).
    int close() {
        const int r = ::close(fd_);
        fd_ = -1;
        return r == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// libarchive converts names through the locale's character set: the C locale would refuse
// (or, in 3.6, crash on) every Cyrillic name. Names on disk and in the copy are UTF-8, so the
// thread reads them as such while it works on a copy.
class Utf8Names {
public:
    Utf8Names() : utf8_(::newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr)) {
        if (utf8_)
            previous_ = ::uselocale(utf8_);
    }
    ~Utf8Names() {
        if (utf8_) {
            ::uselocale(previous_);
            ::freelocale(utf8_);
        }
    }
    Utf8Names(const Utf8Names&) = delete;
    Utf8Names& operator=(const Utf8Names&) = delete;

private:
    locale_t utf8_;
    locale_t previous_ = nullptr;
};

void syncFolder(const QString& folder) {
    Fd dir(::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
}

// ---- what a backup holds -------------------------------------------------------------------

struct Source {
    QString relative;
    QString absolute;
    bool folder = false;
    struct stat st {};
};

bool leftOut(const QString& name, bool topLevel) {
    if (name.startsWith(kOwnTemporaryPrefix))
        return true;
    return topLevel && (name == kHistoryFolderName || name == kReportsFolderName);
}

// The backed-up part of the accounts folder, parents before children, in name order. Links
// are followed: the copy holds what they name, and a link back up is taken once.
void collect(const QString& root, const QString& relative, QSet<QPair<dev_t, ino_t>>& seen,
             QList<Source>& out) {
    const QString folder = relative.isEmpty() ? root : root + u'/' + relative;
    const QStringList names = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        if (leftOut(name, relative.isEmpty()))
            continue;
        Source s;
        s.relative = relative.isEmpty() ? name : relative + u'/' + name;
        s.absolute = folder + u'/' + name;
        if (::stat(native(s.absolute).constData(), &s.st) != 0)
            continue; // a dangling link names nothing
        if (S_ISDIR(s.st.st_mode)) {
            if (seen.contains({s.st.st_dev, s.st.st_ino}))
                continue;
            seen.insert({s.st.st_dev, s.st.st_ino});
            s.folder = true;
            out.append(s);
            collect(root, s.relative, seen, out);
        } else if (S_ISREG(s.st.st_mode)) {
            out.append(s);
        } // pipes, sockets and devices hold no accounts
    }
}

QList<Source> backedUpPart(const QString& accountsFolder) {
    QList<Source> out;
    QSet<QPair<dev_t, ino_t>> seen;
    struct stat st {};
    if (::stat(native(accountsFolder).constData(), &st) == 0)
        seen.insert({st.st_dev, st.st_ino});
    collect(accountsFolder, QString(), seen, out);
    return out;
}

// ---- writing -------------------------------------------------------------------------------

struct ArchiveWriter {
    archive* a = archive_write_new();
    ~ArchiveWriter() { archive_write_free(a); }
};

struct EntryHandle {
    archive_entry* e = archive_entry_new();
    ~EntryHandle() { archive_entry_free(e); }
};

// Temporaries of ours that no running backup holds and that are old enough to be left over.
void removeAbandoned(const QString& targetFolder) {
    const QStringList names =
        QDir(targetFolder)
            .entryList({kBackupTemporary + u'*'}, QDir::Files | QDir::Hidden | QDir::System);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (const QString& name : names) {
        const QString path = targetFolder + u'/' + name;
        Fd fd(::open(native(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat st {};
        if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (now - st.st_mtim.tv_sec < kAbandonedAfterSecs)
            continue;
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
            continue; // being written, or the disk cannot tell: leave it
        ::unlink(native(path).constData());
    }
}

void writeEntries(archive* a, const QList<Source>& sources, const QString& targetFolder) {
    const auto failed = [&] {
        const int err = archive_errno(a);
        return backupError(targetFolder, err > 0 ? err : EIO);
    };
    for (const Source& s : sources) {
        QByteArray bytes;
        if (!s.folder) {
            // The file as it is now; one that went away since the listing is left out.
            auto read = readRegularFile(s.absolute, -1);
            if (!read)
                continue;
            bytes = std::move(*read);
        }
        EntryHandle entry;
        archive_entry_set_pathname_utf8(entry.e, s.relative.toUtf8().constData());
        archive_entry_set_filetype(entry.e, s.folder ? AE_IFDIR : AE_IFREG);
        archive_entry_set_perm(entry.e, s.st.st_mode & 0777);
        archive_entry_set_mtime(entry.e, s.st.st_mtim.tv_sec, s.st.st_mtim.tv_nsec);
        archive_entry_set_size(entry.e, bytes.size());
        if (archive_write_header(a, entry.e) != ARCHIVE_OK)
            throw failed();
        if (!bytes.isEmpty() &&
            archive_write_data(a, bytes.constData(), size_t(bytes.size())) != bytes.size())
            throw failed();
    }
}

// ---- reading a copy ------------------------------------------------------------------------

struct Entry {
    QString path; // relative, checked
    bool folder = false;
    int mode = 0;
    qint64 mtimeSec = 0;
    long mtimeNsec = 0;
    QByteArray bytes;
};

// The refusal of a copy: the reason the user reads.
struct Refused {
    QString text;
};

QString damaged(const QString& archivePath, const QString& why) {
    return QStringLiteral("Резервная копия \"%1\" повреждена: %2")
        .arg(QDir::toNativeSeparators(archivePath), why);
}

QString inCopy(const QString& path) {
    return QStringLiteral("«%1»").arg(path);
}

// A relative name that stays inside the folder it is unpacked into.
QString safeName(const char* utf8, const QString& archivePath) {
    if (!utf8)
        throw Refused{damaged(archivePath, QStringLiteral("имя файла не читается."))};
    QString name = QString::fromUtf8(utf8);
    if (name.startsWith(QStringLiteral("./")))
        name.remove(0, 2);
    while (name.endsWith(u'/'))
        name.chop(1);
    if (name.startsWith(u'/'))
        throw Refused{damaged(
            archivePath, QStringLiteral("путь %1 указывает за пределы папки.").arg(inCopy(name)))};
    const QStringList parts = name.split(u'/');
    for (const QString& part : parts)
        if (part.isEmpty() || part == u'.' || part == QStringLiteral(".."))
            throw Refused{damaged(archivePath, QStringLiteral("путь %1 указывает за пределы "
                                                              "папки.")
                                                   .arg(inCopy(name)))};
    return name;
}

bool isNameList(const QString& name) {
    return name == kUsersList || name == kChargesList || name == kIncomesList;
}

bool isLedgerFolder(const QString& name) {
    return name == ledgerFolderName(LedgerKind::Expenses) ||
           name == ledgerFolderName(LedgerKind::Incomes);
}

bool isYear(const QString& name) {
    static const QRegularExpression year(QStringLiteral("^[0-9]{4}$"));
    return year.match(name).hasMatch();
}

// What the program reads of the copy's files, checked the way the program reads them.
void checkContent(const Entry& e, const QString& archivePath, BackupContents& found) {
    const QStringList parts = e.path.split(u'/');
    const QString& name = parts.last();
    if (e.folder) {
        if (parts.size() == 2 && parts[0] == kArchiveFolderName && isYear(parts[1]))
            found.archivedYears.append(parts[1].toInt());
        return;
    }
    const bool topList = parts.size() == 1 && (isNameList(name) || name == kSettingsFile);
    const bool yearList =
        parts.size() == 3 && parts[0] == kArchiveFolderName && isYear(parts[1]) && isNameList(name);
    if (topList || yearList) {
        if (e.bytes.size() > kMaxListBytes)
            throw Refused{
                damaged(archivePath, QStringLiteral("файл %1 слишком велик.").arg(inCopy(e.path)))};
        if (name != kSettingsFile) {
            splitNameList(e.bytes);
            ++found.nameLists;
        }
        return;
    }
    const bool current = parts.size() == 3 && parts[0] == kDataFolderName;
    const bool archived = parts.size() == 4 && parts[0] == kArchiveFolderName && isYear(parts[1]);
    if ((current || archived) && isLedgerFolder(parts[parts.size() - 2]) &&
        monthOfFileName(name) > 0) {
        TextGrid grid;
        if (parseLedger(e.bytes, grid) != LedgerRead::Loaded)
            throw Refused{damaged(
                archivePath, QStringLiteral("файл %1: %2").arg(inCopy(e.path), kBadLedgerFormat))};
        ++found.ledgers;
    }
}

struct ArchiveReader {
    archive* a = archive_read_new();
    ~ArchiveReader() { archive_read_free(a); }
};

// Reads the whole copy, checking every entry, and hands each accepted one to the sink as it
// goes. Returns the refusal, empty when the copy passed to its end.
QString readCopy(const QString& archivePath, BackupContents& found,
                 const std::function<void(const Entry&)>& sink) {
    found = BackupContents();
    // A pipe or device in place of the copy is never opened for reading: it could hang.
    if (!isRegularFile(archivePath))
        return QStringLiteral("Файл резервной копии \"%1\" не найден.")
            .arg(QDir::toNativeSeparators(archivePath));
    Fd fd(::open(native(archivePath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return fileErrorText(FileOp::Read, archivePath, fd.get() < 0 ? errno : kNotRegularFile);

    const Utf8Names utf8;
    ArchiveReader reader;
    archive_read_support_filter_gzip(reader.a);
    archive_read_support_format_tar(reader.a);
    // libarchive's own texts are English: the user reads what it means.
    const auto libraryError = [&] {
        return damaged(archivePath, QStringLiteral("архив обрезан, испорчен или не в формате "
                                                   "tar.gz."));
    };
    if (archive_read_open_fd(reader.a, fd.get(), 64 * 1024) != ARCHIVE_OK)
        return libraryError();

    QSet<QString> files;
    QSet<QString> folders;       // listed or implied by a path below
    QSet<QString> folderEntries; // listed
    qint64 total = 0;
    try {
        for (;;) {
            archive_entry* ae = nullptr;
            const int r = archive_read_next_header(reader.a, &ae);
            if (r == ARCHIVE_EOF)
                break;
            if (r != ARCHIVE_OK)
                return libraryError();
            Entry e;
            e.path = safeName(archive_entry_pathname_utf8(ae), archivePath);
            if (archive_entry_hardlink(ae) || archive_entry_filetype(ae) == AE_IFLNK)
                return damaged(archivePath,
                               QStringLiteral("%1 — ссылка; программа кладёт в копию только "
                                              "файлы и папки.")
                                   .arg(inCopy(e.path)));
            e.folder = archive_entry_filetype(ae) == AE_IFDIR;
            if (!e.folder && archive_entry_filetype(ae) != AE_IFREG)
                return damaged(archivePath,
                               QStringLiteral("%1 — не файл и не папка.").arg(inCopy(e.path)));
            e.mode = int(archive_entry_perm(ae) & 0777);
            e.mtimeSec = archive_entry_mtime(ae);
            e.mtimeNsec = archive_entry_mtime_nsec(ae);

            // Every folder above the entry, and no name that is both a file and a folder.
            const QStringList parts = e.path.split(u'/');
            for (qsizetype i = 1; i < parts.size(); ++i) {
                const QString above = parts.first(i).join(u'/');
                if (files.contains(above))
                    return damaged(archivePath,
                                   QStringLiteral("%1 — и файл, и папка.").arg(inCopy(above)));
                folders.insert(above);
            }
            if (files.contains(e.path) || (!e.folder && folders.contains(e.path)))
                return damaged(archivePath,
                               QStringLiteral("%1 встречается дважды.").arg(inCopy(e.path)));
            if (e.folder) {
                if (folderEntries.contains(e.path))
                    return damaged(archivePath,
                                   QStringLiteral("%1 встречается дважды.").arg(inCopy(e.path)));
                folderEntries.insert(e.path);
                folders.insert(e.path);
                ++found.folders;
            } else {
                const qint64 declared = archive_entry_size_is_set(ae) ? archive_entry_size(ae) : 0;
                if (declared > kMaxEntryBytes || total + declared > kMaxCopyBytes)
                    return damaged(archivePath,
                                   QStringLiteral("файл %1 слишком велик.").arg(inCopy(e.path)));
                e.bytes.reserve(qsizetype(declared));
                char block[64 * 1024];
                for (;;) {
                    const la_ssize_t n = archive_read_data(reader.a, block, sizeof block);
                    if (n < 0)
                        return libraryError();
                    if (n == 0)
                        break;
                    if (e.bytes.size() + n > kMaxEntryBytes)
                        return damaged(
                            archivePath,
                            QStringLiteral("файл %1 слишком велик.").arg(inCopy(e.path)));
                    e.bytes.append(block, qsizetype(n));
                }
                total += e.bytes.size();
                files.insert(e.path);
                ++found.files;
                found.bytes += e.bytes.size();
                found.paths.append(e.path);
            }
            checkContent(e, archivePath, found);
            if (sink)
                sink(e);
        }
    } catch (const Refused& refused) {
        return refused.text;
    }
    if (!files.contains(kSettingsFile))
        return QStringLiteral("В резервной копии \"%1\" нет файла %2: это не копия папки учета.")
            .arg(QDir::toNativeSeparators(archivePath), kSettingsFile);
    std::sort(found.archivedYears.begin(), found.archivedYears.end());
    return QString();
}

// ---- restoring -----------------------------------------------------------------------------

int writeRestoredFile(const QString& path, const Entry& e) {
    Fd fd(::open(native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                 0600));
    if (fd.get() < 0)
        return errno;
    const char* p = e.bytes.constData();
    qsizetype left = e.bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd.get(), p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        p += n;
        left -= n;
    }
    const timespec times[2] = {{0, UTIME_OMIT}, {time_t(e.mtimeSec), e.mtimeNsec}};
    if (::fchmod(fd.get(), mode_t(e.mode)) != 0 || ::futimens(fd.get(), times) != 0 ||
        ::fsync(fd.get()) != 0)
        return errno;
    return fd.close();
}

// Removes a half-made restore, folders whose modes would refuse it included.
void removeTree(const QString& path) {
    QFile::setPermissions(path,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QStringList subfolders =
        QDir(path).entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : subfolders) {
        const QString sub = path + u'/' + name;
        if (!QFileInfo(sub).isSymLink())
            removeTree(sub);
    }
    QDir(path).removeRecursively();
}

bool emptyOrMissing(const QString& folder) {
    const QFileInfo info(folder);
    if (!info.exists() && !info.isSymLink())
        return true;
    return info.isDir() && !info.isSymLink() &&
           QDir(folder)
               .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
               .isEmpty();
}

} // namespace

// ---- names ---------------------------------------------------------------------------------

QString backupFileName(const QDateTime& when) {
    // No colon: the disk a backup goes to is often a FAT one.
    return QStringLiteral("Копилакс ") + when.toString(QStringLiteral("yyyy-MM-dd HH-mm")) +
           kBackupSuffix;
}

QDateTime backupTimeOfName(const QString& fileName) {
    static const QRegularExpression pattern(
        QStringLiteral("^Копилакс (\\d{4}-\\d{2}-\\d{2} \\d{2}-\\d{2})\\.tar\\.gz$"));
    const QRegularExpressionMatch m = pattern.match(fileName);
    if (!m.hasMatch())
        return QDateTime();
    return QDateTime::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd HH-mm"));
}

QList<BackupFile> listBackups(const QString& targetFolder) {
    QList<BackupFile> out;
    const QStringList names =
        QDir(targetFolder).entryList({QStringLiteral("*") + kBackupSuffix}, QDir::Files);
    for (const QString& name : names) {
        const QDateTime when = backupTimeOfName(name);
        if (when.isValid())
            out.append({targetFolder + u'/' + name, when});
    }
    std::sort(out.begin(), out.end(), [](const BackupFile& a, const BackupFile& b) {
        return a.when != b.when ? a.when > b.when : a.path > b.path;
    });
    return out;
}

bool hasBackupOf(const QString& targetFolder, QDate day) {
    const QList<BackupFile> all = listBackups(targetFolder);
    return std::any_of(all.begin(), all.end(),
                       [&](const BackupFile& b) { return b.when.date() == day; });
}

int pruneBackups(const QString& targetFolder, int keep) {
    const QList<BackupFile> all = listBackups(targetFolder);
    int removed = 0;
    for (qsizetype i = std::max(keep, 1); i < all.size(); ++i) {
        if (::unlink(native(all[i].path).constData()) != 0 && errno != ENOENT)
            throw Error(QStringLiteral("Не удалось удалить старую резервную копию \"%1\". %2")
                            .arg(QDir::toNativeSeparators(all[i].path), reasonText(errno)));
        ++removed;
    }
    if (removed > 0)
        syncFolder(targetFolder);
    return removed;
}

// ---- backup --------------------------------------------------------------------------------

QString writeBackup(const QString& accountsFolder, const QString& targetFolder, QDateTime when) {
    const QFileInfo target(targetFolder);
    if (!target.isDir())
        throw backupError(targetFolder, target.exists() ? ENOTDIR : ENOENT);
    const QString accounts = QFileInfo(accountsFolder).canonicalFilePath();
    if (accounts.isEmpty() || !QFileInfo(accountsFolder).isDir())
        throw Error(QStringLiteral("Папка учета \"%1\" не найдена.")
                        .arg(QDir::toNativeSeparators(accountsFolder)));
    const QString canonicalTarget = target.canonicalFilePath();
    if (canonicalTarget == accounts || canonicalTarget.startsWith(accounts + u'/'))
        throw Error(QStringLiteral("Резервную копию нельзя сохранить в папку \"%1\": она лежит "
                                   "в самой папке учета. Выберите папку на другом диске.")
                        .arg(QDir::toNativeSeparators(targetFolder)));

    removeAbandoned(targetFolder);
    const QList<Source> sources = backedUpPart(accountsFolder);

    QByteArray temporary =
        native(targetFolder + u'/' + kBackupTemporary + QStringLiteral("XXXXXX"));
    Fd fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0)
        throw backupError(targetFolder, errno);
    // Held while it is written: a later backup tells a live temporary from a left-over one.
    ::flock(fd.get(), LOCK_EX | LOCK_NB);
    const QString finalPath = targetFolder + u'/' + backupFileName(when);
    try {
        {
            const Utf8Names utf8;
            ArchiveWriter w;
            archive_write_add_filter_gzip(w.a);
            archive_write_set_filter_option(w.a, "gzip", "compression-level",
                                            QByteArray::number(kGzipLevel).constData());
            // pax keeps UTF-8 names and times to the nanosecond (a records year is read from a
            // month file's time); the restricted form would round times to the second.
            archive_write_set_format_pax(w.a);
            archive_write_set_bytes_in_last_block(w.a, 1);
            if (archive_write_open_fd(w.a, fd.get()) != ARCHIVE_OK)
                throw backupError(targetFolder, archive_errno(w.a));
            writeEntries(w.a, sources, targetFolder);
            if (archive_write_close(w.a) != ARCHIVE_OK)
                throw backupError(targetFolder, archive_errno(w.a) > 0 ? archive_errno(w.a) : EIO);
        }
        if (::fsync(fd.get()) != 0)
            throw backupError(targetFolder, errno);
        if (const int err = fd.close())
            throw backupError(targetFolder, err);
        if (::rename(temporary.constData(), native(finalPath).constData()) != 0)
            throw backupError(targetFolder, errno);
    } catch (...) {
        ::unlink(temporary.constData());
        throw;
    }
    syncFolder(targetFolder);
    return finalPath;
}

// ---- check and restore ---------------------------------------------------------------------

BackupCheck checkBackup(const QString& archivePath) {
    BackupCheck check;
    check.refusal = readCopy(archivePath, check.found, nullptr);
    return check;
}

void restoreBackup(const QString& archivePath, const QString& targetFolder) {
    if (!emptyOrMissing(targetFolder))
        throw restoreError(targetFolder,
                           QStringLiteral("Папка не пуста: копию можно восстановить только в "
                                          "новую или пустую папку."));
    const QString parent = QFileInfo(targetFolder).absolutePath();
    if (!QDir().mkpath(parent))
        throw restoreError(targetFolder, reasonText(errno));
    // Unpacked beside the target and renamed into place once whole: a refused copy leaves
    // nothing, not half a folder.
    QByteArray work = native(parent + u'/' + kRestoreTemporary + QStringLiteral("XXXXXX"));
    if (!::mkdtemp(work.data()))
        throw restoreError(targetFolder, reasonText(errno));
    const QString root = QFile::decodeName(work);

    struct Folder {
        QString path;
        int mode;
        qint64 sec;
        long nsec;
    };
    QList<Folder> foldersMade;
    int failure = 0;
    BackupContents found;
    const QString refusal = readCopy(archivePath, found, [&](const Entry& e) {
        if (failure)
            return;
        const QString path = root + u'/' + e.path;
        const QString above = QFileInfo(path).path();
        if (!QDir().mkpath(above)) {
            failure = errno ? errno : EIO;
            return;
        }
        if (e.folder) {
            if (::mkdir(native(path).constData(), 0700) != 0 && errno != EEXIST) {
                failure = errno;
                return;
            }
            foldersMade.append({path, e.mode, e.mtimeSec, e.mtimeNsec});
        } else {
            failure = writeRestoredFile(path, e);
        }
    });
    if (refusal.isEmpty() && !failure) {
        // Deepest first: a folder's time changes while files are made in it.
        for (qsizetype i = foldersMade.size() - 1; i >= 0 && !failure; --i) {
            const Folder& f = foldersMade[i];
            const timespec times[2] = {{0, UTIME_OMIT}, {time_t(f.sec), f.nsec}};
            if (::utimensat(AT_FDCWD, native(f.path).constData(), times, 0) != 0 ||
                ::chmod(native(f.path).constData(), mode_t(f.mode)) != 0)
                failure = errno;
        }
    }
    if (refusal.isEmpty() && !failure) {
        syncFolder(root);
        if (::rename(work.constData(), native(targetFolder).constData()) != 0)
            failure = errno == ENOTEMPTY || errno == EEXIST ? ENOTEMPTY : errno;
    }
    if (!refusal.isEmpty() || failure) {
        removeTree(root);
        if (!refusal.isEmpty())
            throw Error(refusal);
        if (failure == ENOTEMPTY)
            throw restoreError(targetFolder, QStringLiteral("Папка не пуста."));
        throw restoreError(targetFolder, reasonText(failure));
    }
    syncFolder(parent);
}

RestoreChanges restoreChanges(const QString& archivePath, const QString& accountsFolder) {
    QHash<QString, QString> current; // relative -> absolute, files only
    for (const Source& s : backedUpPart(accountsFolder))
        if (!s.folder)
            current.insert(s.relative, s.absolute);
    RestoreChanges changes;
    BackupContents found;
    const QString refusal = readCopy(archivePath, found, [&](const Entry& e) {
        if (e.folder)
            return;
        const auto it = current.constFind(e.path);
        if (it == current.constEnd()) {
            changes.added.append(e.path);
            return;
        }
        const auto now = readRegularFile(it.value(), -1);
        if (!now || *now != e.bytes)
            changes.replaced.append(e.path);
        current.erase(it);
    });
    if (!refusal.isEmpty())
        throw Error(refusal);
    changes.removed = current.keys();
    changes.replaced.sort();
    changes.added.sort();
    changes.removed.sort();
    return changes;
}

} // namespace kx
