#include "storage/conflictcopies.h"

#include "storage/months.h"
#include "storage/programfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace kx {

namespace {

// Each pattern captures the original's base name and its extension. A date or time that is
// not one keeps a name out: "may (copy 1).kpx" is a user's own file.
const QList<QRegularExpression>& copyPatterns() {
    static const QList<QRegularExpression> patterns = {
        // Syncthing: the device's short id is upper-case base32.
        QRegularExpression(
            QStringLiteral(R"(^(.+)\.sync-conflict-\d{8}-\d{6}-[A-Z2-7]{7}(\.[^.]+)$)")),
        // Nextcloud and ownCloud; newer clients name the user before the date.
        QRegularExpression(QStringLiteral(
            R"(^(.+) \(conflicted copy (?:[^()]+ )?\d{4}-\d{2}-\d{2} \d{6}\)(\.[^.]+)$)")),
        // Dropbox; a second copy of the same day gets a number.
        QRegularExpression(QStringLiteral(
            R"(^(.+) \([^()]+['’]s conflicted copy \d{4}-\d{2}-\d{2}(?: \(\d+\))?\)(\.[^.]+)$)")),
    };
    return patterns;
}

QStringList monthFileNames() {
    QStringList names;
    for (const MonthInfo& m : monthTable())
        names << m.fileName;
    return names;
}

void collect(QList<ConflictCopy>& out, const QString& folder, const QStringList& originals,
             CopyKind kind) {
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names) {
        const QString original = conflictOriginalName(name);
        if (original.isEmpty() || !originals.contains(original))
            continue;
        // A link or a folder under a copy's name is nobody's copy to merge.
        const QFileInfo info(dir.filePath(name));
        if (info.isSymLink() || !info.isFile())
            continue;
        out.append({kind, dir.filePath(name), dir.filePath(original)});
    }
}

} // namespace

QString conflictOriginalName(const QString& fileName) {
    for (const QRegularExpression& pattern : copyPatterns()) {
        const QRegularExpressionMatch match = pattern.match(fileName);
        if (match.hasMatch())
            return match.captured(1) + match.captured(2);
    }
    return {};
}

QStringList conflictCopyFolders(const QString& programFolder, const QString& dataFolder) {
    return {programFolder, dataFolder + QStringLiteral("/charges"),
            dataFolder + QStringLiteral("/incomes")};
}

QList<ConflictCopy> findConflictCopies(const QString& programFolder, const QString& dataFolder) {
    QList<ConflictCopy> copies;
    const QStringList folders = conflictCopyFolders(programFolder, dataFolder);
    collect(copies, folders[0], {kUsersList, kChargesList, kIncomesList}, CopyKind::List);
    collect(copies, folders[0], {kSettingsFile}, CopyKind::Settings);
    const QStringList months = monthFileNames();
    collect(copies, folders[1], months, CopyKind::Month);
    collect(copies, folders[2], months, CopyKind::Month);
    return copies;
}

} // namespace kx
