#pragma once

#include "storage/programfolder.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace kx {

// Backups of the whole accounts folder, one tar.gz file each, on another disk:
//   «Копилакс 2026-12-31 15-30.tar.gz»
// The copy holds settings.ini, the name lists, the data folder's month files and the archive
// of past years, with their modes and modification times (a month file's records year is read
// from its time). Not in it: the history, the reports and the program's own temporaries.
// Nothing here shows a window: a refused operation throws kx::Error with the user's text.

// Every temporary the program leaves beside a file begins so; none is ever backed up.
inline const QString kOwnTemporaryPrefix = QStringLiteral(".kopilax-");
inline constexpr int kBackupsKept = 7;

// The file name of a backup made at that time, and back: an invalid time for a name that is
// not one of ours.
QString backupFileName(const QDateTime& when);
QDateTime backupTimeOfName(const QString& fileName);

struct BackupFile {
    QString path;
    QDateTime when;
};
// Our backups in the folder, newest first; other files are not listed.
QList<BackupFile> listBackups(const QString& targetFolder);

// Writes the backup to a temporary name in the target folder and renames it into place only
// when it is complete, so that a failed or killed backup leaves no torn file under the final
// name and every earlier backup as it was (a second backup in the same minute replaces the
// first whole). Temporaries left by a killed backup are removed. A target folder that is
// missing, refused or full throws kx::Error naming it; so does one inside the accounts folder,
// which would hold copies of copies. Returns the path written.
QString writeBackup(const QString& accountsFolder, const QString& targetFolder, QDateTime when);

// Removes our backups beyond the newest `keep` (at least one is always kept); nothing else in
// the folder is touched. Returns how many were removed; a refused removal throws kx::Error.
int pruneBackups(const QString& targetFolder, int keep = kBackupsKept);

// Whether the folder holds a backup made on that day: the automatic copy is made at most once
// a day.
bool hasBackupOf(const QString& targetFolder, QDate day);

struct BackupContents {
    int folders = 0;
    int files = 0;
    int ledgers = 0;   // month files, current and archived
    int nameLists = 0; // users.kpx, list_charges.kpx, list_incomes.kpx, here and in the archive
    QList<int> archivedYears; // ascending
    qint64 bytes = 0;         // of all files
    QStringList paths;        // every file, relative, in the copy's order
};

struct BackupCheck {
    QString refusal; // why the copy cannot be restored, in Russian; empty when it can
    BackupContents found;
    bool ok() const { return refusal.isEmpty(); }
};

// Reads the whole copy as outside input: every entry must read to its end, names must stay
// inside the folder (no absolute path, no "..", no links, no devices, no name twice), month
// files must parse, name lists and settings.ini must read, and settings.ini must be there.
BackupCheck checkBackup(const QString& archivePath);

// Restores the copy into a folder that is missing or empty, byte for byte with modes and
// times; the check runs as it goes and the folder appears only once the whole copy has passed,
// so a refused or failed restore leaves nothing behind. Throws kx::Error with the reason.
void restoreBackup(const QString& archivePath, const QString& targetFolder);

// What a restore of the copy over the accounts folder would change, as relative file paths:
// files whose content would be replaced, files the copy would add, and files of the backed-up
// part that the copy does not hold. Files that are the same are in none. Throws kx::Error with
// the refusal when the copy does not pass the check.
struct RestoreChanges {
    QStringList replaced;
    QStringList added;
    QStringList removed;
};
RestoreChanges restoreChanges(const QString& archivePath, const QString& accountsFolder);

} // namespace kx
