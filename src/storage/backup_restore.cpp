/*
 * Reads a backup archive in one streaming pass and uses that pass to check it, unpack it or
 * compare it with a live folder. The three public functions differ only in the sink they give
 * readCopy, which validates an entry's name, type, size and content before handing it over. A
 * refusal can still come after many entries have reached the sink, so a sink may only collect
 * results that can be thrown away: restoreBackup fills a temporary folder, and restoreChanges
 * drops its lists by throwing. Refusals travel as text, while errno values from unpacking are kept
 * apart.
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

using namespace backup_parts;

namespace {

// ---- reading a copy ------------------------------------------------------------------------

struct Entry {
    QString path; // relative, checked
    bool folder = false;
    int mode = 0;
    qint64 mtimeSec = 0;
    long mtimeNsec = 0;
    // The whole content of a file, held in memory and at most kMaxEntryBytes long; empty for a
    // folder.
    QByteArray bytes;
};

// The refusal of a copy: the reason the user reads.
struct Refused {
    // Thrown by the helpers below and caught inside readCopy, which returns the text as its
    // refusal.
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
    // libarchive gives null when the stored name cannot be converted to UTF-8.
    if (!utf8)
        throw Refused{damaged(archivePath, QStringLiteral("имя файла не читается."))};
    QString name = QString::fromUtf8(utf8);
    if (name.startsWith(QStringLiteral("./")))
        name.remove(0, 2);
    // Folder entries in a tar usually end in a slash, and the sets in readCopy need one spelling
    // for each name: "./a/" and "a" both become "a".
    while (name.endsWith(u'/'))
        name.chop(1);
    if (name.startsWith(u'/'))
        throw Refused{damaged(
            archivePath, QStringLiteral("путь %1 указывает за пределы папки.").arg(inCopy(name)))};
    // Empty parts are kept by split, so "a//b" is refused, and so is "./", which has been cut down
    // to an empty name by now.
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
    // The place of a file decides its check, by the number of parts: one for the top lists and
    // settings, three for a current month file or an archived year's list, four for an archived
    // month file. Any other file passes without a look at its content.
    const QStringList parts = e.path.split(u'/');
    const QString& name = parts.last();
    // A year is counted from its own folder entry, not from the paths of files inside it; readCopy
    // refuses a second entry for the same folder, so no year is counted twice.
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
    // The ledger folder is the last part but one: index 1 of three parts, index 2 of four. The
    // test before it keeps shorter paths from giving a negative index.
    if ((current || archived) && isLedgerFolder(parts[parts.size() - 2]) &&
        monthOfFileName(name) > 0) {
        // The parsed records are dropped; only whether the file loads matters here.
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
    // After a refusal this holds the counts up to the entry that failed, not those of the whole
    // copy.
    found = BackupContents();
    // A pipe or device in place of the copy is never opened for reading: it could hang.
    if (!isRegularFile(archivePath))
        return QStringLiteral("Файл резервной копии \"%1\" не найден.")
            .arg(QDir::toNativeSeparators(archivePath));
    // The path could have come to name something else since the test above, so the open does not
    // wait on a pipe, and fstat then judges the file actually opened.
    Fd fd(::open(native(archivePath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return fileErrorText(FileOp::Read, archivePath, fd.get() < 0 ? errno : kNotRegularFile);

    const Utf8Names utf8;
    // Declared after the descriptor and the locale, so it is freed before either of them goes, on
    // every return below.
    ArchiveReader reader;
    // Other archive formats are not enabled, so a zip, for one, ends in libraryError.
    archive_read_support_filter_gzip(reader.a);
    archive_read_support_format_tar(reader.a);
    // libarchive's own texts are English: the user reads what it means.
    const auto libraryError = [&] {
        return damaged(archivePath, QStringLiteral("архив обрезан, испорчен или не в формате "
                                                   "tar.gz."));
    };
    if (archive_read_open_fd(reader.a, fd.get(), 64 * 1024) != ARCHIVE_OK)
        return libraryError();

    // Two folder sets are needed because a folder may be listed after files inside it: "a/b" puts
    // "a" in folders, and a later entry for "a" is still accepted once.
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
            // Warnings from libarchive count as damage too, not only its errors.
            if (r != ARCHIVE_OK)
                return libraryError();
            Entry e;
            e.path = safeName(archive_entry_pathname_utf8(ae), archivePath);
            // A hard link is told by its link target and not by its file type, so both tests are
            // needed.
            if (archive_entry_hardlink(ae) || archive_entry_filetype(ae) == AE_IFLNK)
                return damaged(archivePath,
                               QStringLiteral("%1 — ссылка; программа кладёт в копию только "
                                              "файлы и папки.")
                                   .arg(inCopy(e.path)));
            e.folder = archive_entry_filetype(ae) == AE_IFDIR;
            if (!e.folder && archive_entry_filetype(ae) != AE_IFREG)
                return damaged(archivePath,
                               QStringLiteral("%1 — не файл и не папка.").arg(inCopy(e.path)));
            // Only the read, write and execute bits are kept; setuid, setgid and sticky bits are
            // dropped.
            e.mode = int(archive_entry_perm(ae) & 0777);
            e.mtimeSec = archive_entry_mtime(ae);
            e.mtimeNsec = archive_entry_mtime_nsec(ae);

            // Every folder above the entry, and no name that is both a file and a folder.
            const QStringList parts = e.path.split(u'/');
            // For "a/b/c" this visits "a" and "a/b". If "a" came earlier as a file, the copy is
            // refused.
            for (qsizetype i = 1; i < parts.size(); ++i) {
                const QString above = parts.first(i).join(u'/');
                if (files.contains(above))
                    return damaged(archivePath,
                                   QStringLiteral("%1 — и файл, и папка.").arg(inCopy(above)));
                folders.insert(above);
            }
            // A folder already implied by a path passes here, but a file under that name does not.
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
                // The declared size is tested before memory is reserved for it, so a header cannot
                // ask for more than kMaxEntryBytes. The loop below measures the real size again,
                // since a header may give none.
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
                    // Tested before the append, so the buffer never grows past the limit.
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
            // The content check comes before the sink, so that the sink never sees an entry that
            // is itself refused.
            checkContent(e, archivePath, found);
            if (sink)
                sink(e);
        }
    } catch (const Refused& refused) {
        return refused.text;
    }
    // Only a settings file at the top of the copy counts. A readable archive with no entries is
    // refused here as well.
    if (!files.contains(kSettingsFile))
        return QStringLiteral("В резервной копии \"%1\" нет файла %2: это не копия папки учета.")
            .arg(QDir::toNativeSeparators(archivePath), kSettingsFile);
    std::sort(found.archivedYears.begin(), found.archivedYears.end());
    return QString();
}

// ---- restoring -----------------------------------------------------------------------------

int writeRestoredFile(const QString& path, const Entry& e) {
    // The file must be new and is private to its owner while it is being written; its real mode is
    // set at the end. Returns 0 or an errno value.
    Fd fd(::open(native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                 0600));
    if (fd.get() < 0)
        return errno;
    const char* p = e.bytes.constData();
    qsizetype left = e.bytes.size();
    while (left > 0) {
        // A write may take only part of the block: with 100000 bytes left and 65536 taken, the
        // next turn writes the remaining 34464.
        const ssize_t n = ::write(fd.get(), p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        p += n;
        left -= n;
    }
    // Set after the last write, which would otherwise move the modification time to now. The
    // access time is left alone.
    const timespec times[2] = {{0, UTIME_OMIT}, {time_t(e.mtimeSec), e.mtimeNsec}};
    if (::fchmod(fd.get(), mode_t(e.mode)) != 0 || ::futimens(fd.get(), times) != 0 ||
        ::fsync(fd.get()) != 0)
        return errno;
    return fd.close();
}

// Removes a half-made restore, folders whose modes would refuse it included.
void removeTree(const QString& path) {
    // Done before listing, since a folder without these permissions could neither be read nor have
    // its entries deleted.
    QFile::setPermissions(path,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QStringList subfolders =
        QDir(path).entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : subfolders) {
        const QString sub = path + u'/' + name;
        // A link to a folder is listed among the folders; going into it would change permissions
        // in the tree it points to.
        if (!QFileInfo(sub).isSymLink())
            removeTree(sub);
    }
    QDir(path).removeRecursively();
}

bool emptyOrMissing(const QString& folder) {
    const QFileInfo info(folder);
    // A link whose target is gone also reports that it does not exist, so it is tested separately
    // and does not pass as a missing folder.
    if (!info.exists() && !info.isSymLink())
        return true;
    return info.isDir() && !info.isSymLink() &&
           QDir(folder)
               .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
               .isEmpty();
}

} // namespace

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

    // Modes and times of folders wait here until all files are unpacked.
    struct Folder {
        QString path;
        int mode;
        qint64 sec;
        long nsec;
    };
    QList<Folder> foldersMade;
    // The first errno met while unpacking. The sink cannot stop readCopy, so it skips the
    // remaining entries while the check runs on, and a refusal found later takes precedence in the
    // report.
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
            // Created open to the owner whatever its final mode, because a folder of mode 0500
            // would refuse its own files. EEXIST is normal: mkpath may have made the folder for an
            // earlier file.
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
            // With parents listed before children, the backward walk reaches a child while its
            // parent still has mode 0700. A parent restricted first could make the child's path
            // unreachable.
            if (::utimensat(AT_FDCWD, native(f.path).constData(), times, 0) != 0 ||
                ::chmod(native(f.path).constData(), mode_t(f.mode)) != 0)
                failure = errno;
        }
    }
    if (refusal.isEmpty() && !failure) {
        syncFolder(root);
        // rename replaces an empty folder but not a filled one, so files put into the target since
        // the first test are not lost. Systems may report that with either errno, so both become
        // ENOTEMPTY.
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
    // The rename changed an entry of the parent, so the parent is synced after it.
    syncFolder(parent);
}

RestoreChanges restoreChanges(const QString& archivePath, const QString& accountsFolder) {
    // Each file found in the copy is taken out of this map, so what is left at the end is what the
    // copy lacks.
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
        // A current file that cannot be read counts as replaced, because it cannot be shown to be
        // the same.
        if (!now || *now != e.bytes)
            changes.replaced.append(e.path);
        current.erase(it);
    });
    if (!refusal.isEmpty())
        throw Error(refusal);
    // The hash has no stable order, and the other two lists follow the copy's order, so all three
    // are sorted.
    changes.removed = current.keys();
    changes.replaced.sort();
    changes.added.sort();
    changes.removed.sort();
    return changes;
}

} // namespace kx
