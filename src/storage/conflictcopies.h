#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kx {

// Sync engines and cloud folders that meet two changes of one file keep the other one beside
// it under a name of their own, with the real extension kept:
//   Syncthing            january.sync-conflict-20240315-143000-ABCDEFG.kpx
//   Nextcloud, ownCloud  january (conflicted copy 2024-03-15 143000).kpx
//   Dropbox              january (Маша's conflicted copy 2024-03-15).kpx
// None of these names is a month file's name, so no month reader takes a copy for its month.

enum class CopyKind {
    Month,    // charges/<month>.kpx or incomes/<month>.kpx of the data folder
    List,     // users.kpx, list_charges.kpx, list_incomes.kpx of the program folder
    Settings, // settings.ini of the program folder
};

struct ConflictCopy {
    CopyKind kind = CopyKind::Month;
    QString path;     // the copy
    QString original; // the file it is a copy of, in the same folder
};

// The name of the file that a conflict copy's name stands beside; empty when the name is no
// conflict copy's.
QString conflictOriginalName(const QString& fileName);

// The copies of the program's files: month files under the data folder's charges/ and
// incomes/, the name lists and settings.ini in the program folder. Copies of anything else
// (a user's own files) are not the program's and stay out. In a stable order: folder, name.
QList<ConflictCopy> findConflictCopies(const QString& programFolder, const QString& dataFolder);

// The folders whose entries findConflictCopies looks at.
QStringList conflictCopyFolders(const QString& programFolder, const QString& dataFolder);

} // namespace kx
