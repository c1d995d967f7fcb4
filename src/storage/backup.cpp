/*
 * Packs the accounts folder into one dated, gzip-compressed tar in a target folder, and lists and
 * thins out the backups already there. A backup first lists its sources with stat data, then reads
 * each file as its entry is written, into a temporary beside the final name; the rename comes
 * last, so an unfinished archive never carries a backup's name. Listing, the check for a day and
 * pruning share no record other than the file names, which hold the time to the minute. Failures
 * leave as Error with a text for the user.
 */
#include "storage/backup.h"
#include "storage/backup_parts.h"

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

namespace backup_parts {

// A file too large for the disk's file system (EFBIG) is reported in the words for a full disk,
// and both forms of a missing folder get one text.
QString reasonText(int cause) {
    switch (cause) {
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("Папка не найдена.");
    case EFBIG:
        return systemCauseText(ENOSPC);
    default:
        return systemCauseText(cause);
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

// Makes a rename or removal in the folder survive a power cut; fsync of the file alone does not
// cover its name. Best effort: the change is already made, so a failure here is not reported.
void syncFolder(const QString& folder) {
    Fd dir(::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
}

// ---- what a backup holds -------------------------------------------------------------------

bool leftOut(const QString& name, bool topLevel) {
    // Temporaries are skipped at every depth, the history and reports folders only directly under
    // the root: a subfolder of the same name deeper down is backed up.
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
        // stat, not lstat, so type, mode and time are those of the file a link names.
        if (::stat(native(s.absolute).constData(), &s.st) != 0)
            continue; // a dangling link names nothing
        if (S_ISDIR(s.st.st_mode)) {
            // Device and inode identify a folder whatever path leads to it. With a link "a/up" to
            // the root, the root is already in the set and the walk stops there instead of
            // recursing forever. Files are not checked, so one reachable by two names is stored
            // twice.
            if (seen.contains({s.st.st_dev, s.st.st_ino}))
                continue;
            // Before the recursion, or a link inside this folder back to it would be entered
            // again.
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
    // The root is marked as seen first, since collect only marks folders it finds as entries.
    if (::stat(native(accountsFolder).constData(), &st) == 0)
        seen.insert({st.st_dev, st.st_ino});
    collect(accountsFolder, QString(), seen, out);
    return out;
}

} // namespace backup_parts

using namespace backup_parts;

namespace {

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
        // O_NOFOLLOW refuses a link of that name, and O_NONBLOCK keeps a pipe from blocking the
        // open; fstat then examines the very file that was opened.
        Fd fd(::open(native(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat st {};
        if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        // Age counts from the last write, so a temporary still growing stays young.
        if (now - st.st_mtim.tv_sec < kAbandonedAfterSecs)
            continue;
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
            continue; // being written, or the disk cannot tell: leave it
        ::unlink(native(path).constData());
    }
}

void writeEntries(archive* a, const QList<Source>& sources, const QString& targetFolder) {
    const auto failed = [&] {
        // libarchive's own error codes can be zero or negative and have no system text; those
        // become EIO.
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
        // Permission bits only: the file type is set separately, and set-user-ID and sticky bits
        // are dropped.
        archive_entry_set_perm(entry.e, s.st.st_mode & 0777);
        archive_entry_set_mtime(entry.e, s.st.st_mtim.tv_sec, s.st.st_mtim.tv_nsec);
        // The size comes from the bytes just read, not from the listing's stat. The header goes
        // out before the data, so a file that grew from 100 to 120 bytes in between must be
        // declared as 120.
        archive_entry_set_size(entry.e, bytes.size());
        if (archive_write_header(a, entry.e) != ARCHIVE_OK)
            throw failed();
        if (!bytes.isEmpty() &&
            archive_write_data(a, bytes.constData(), size_t(bytes.size())) != bytes.size())
            throw failed();
    }
}

} // namespace

// ---- names ---------------------------------------------------------------------------------

QString backupFileName(const QDateTime& when) {
    // No colon: the disk a backup goes to is often a FAT one.
    return QStringLiteral("Копилакс ") + when.toString(QStringLiteral("yyyy-MM-dd HH-mm")) +
           kBackupSuffix;
}

// The inverse of backupFileName. The pattern checks only the digits' layout: month 13 matches it,
// but fromString then gives an invalid time, which listBackups drops. A name with anything added,
// such as " (2)", is no backup.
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
    // Newest first, which pruneBackups relies on; the path settles equal times so that the order
    // is fixed.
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
    // The newest backup stays even when keep is zero or negative. With five backups and keep 3,
    // indexes 3 and 4 go and the result is 2.
    for (qsizetype i = std::max(keep, 1); i < all.size(); ++i) {
        // One that has vanished meanwhile counts as removed. Any other failure stops the loop,
        // leaving the older ones in place.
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
    // Canonical paths, so that a link or ".." cannot hide that the target lies inside the accounts
    // folder.
    const QString accounts = QFileInfo(accountsFolder).canonicalFilePath();
    if (accounts.isEmpty() || !QFileInfo(accountsFolder).isDir())
        throw Error(QStringLiteral("Папка учета \"%1\" не найдена.")
                        .arg(QDir::toNativeSeparators(accountsFolder)));
    const QString canonicalTarget = target.canonicalFilePath();
    // The slash keeps a neighbour apart: "/d/accounts2" starts with "/d/accounts" but is not
    // inside it.
    if (canonicalTarget == accounts || canonicalTarget.startsWith(accounts + u'/'))
        throw Error(QStringLiteral("Резервную копию нельзя сохранить в папку \"%1\": она лежит "
                                   "в самой папке учета. Выберите папку на другом диске.")
                        .arg(QDir::toNativeSeparators(targetFolder)));

    removeAbandoned(targetFolder);
    const QList<Source> sources = backedUpPart(accountsFolder);

    // In the target folder itself, because rename works only within one file system. mkostemp
    // writes the chosen name over the X's in this buffer, which the rename and the cleanup then
    // use.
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
            // Declared before the writer, so it is still in place when the writer is freed.
            const Utf8Names utf8;
            ArchiveWriter w;
            archive_write_add_filter_gzip(w.a);
            archive_write_set_filter_option(w.a, "gzip", "compression-level",
                                            QByteArray::number(kGzipLevel).constData());
            // pax keeps UTF-8 names and times to the nanosecond (a records year is read from a
            // month file's time); the restricted form would round times to the second.
            archive_write_set_format_pax(w.a);
            // No padding of the last block, so the file ends where the compressed data ends.
            archive_write_set_bytes_in_last_block(w.a, 1);
            if (archive_write_open_fd(w.a, fd.get()) != ARCHIVE_OK)
                throw backupError(targetFolder, archive_errno(w.a));
            writeEntries(w.a, sources, targetFolder);
            // Closing writes the tar's end and flushes gzip, so it can fail like any write; the
            // destructor would swallow that error. The descriptor stays open for the fsync below.
            if (archive_write_close(w.a) != ARCHIVE_OK)
                throw backupError(targetFolder, archive_errno(w.a) > 0 ? archive_errno(w.a) : EIO);
        }
        // Data reaches the disk before the name does; otherwise a crash could leave a backup name
        // on an incomplete file.
        if (::fsync(fd.get()) != 0)
            throw backupError(targetFolder, errno);
        // Some file systems report a failed write only on close.
        if (const int err = fd.close())
            throw backupError(targetFolder, err);
        // Replaces a backup of the same name: two made within one minute leave the later one.
        if (::rename(temporary.constData(), native(finalPath).constData()) != 0)
            throw backupError(targetFolder, errno);
    } catch (...) {
        ::unlink(temporary.constData());
        throw;
    }
    syncFolder(targetFolder);
    return finalPath;
}

} // namespace kx
