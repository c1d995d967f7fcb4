#pragma once

#include "platform/clock.h"
#include "platform/outcome.h"
#include "storage/programfolder.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace kx {

inline const QString kHistoryTempPrefix = QStringLiteral(".kopilax-tmp-");
inline constexpr qint64 kDefaultHistoryBytes = 100LL * 1024 * 1024;
// Inside the history: the versions of a data folder outside the program folder.
inline const QString kHistoryDataFolderName = QStringLiteral(".kopilax-data");

struct FileVersion {
    QDateTime when;     // when the content was replaced (the program's clock)
    QString computer;   // the computer that replaced it; empty when not known
    qint64 size = 0;    // bytes
    QDateTime modified; // the content's own last change, as the file had it
    QString file;       // the version's file in the history

    bool operator==(const FileVersion&) const = default;
};

class History {
public:
    // maxBytes: what all versions together may take; the oldest go first.
    History(ProgramFolder folder, const Clock& clock, qint64 maxBytes = kDefaultHistoryBytes);

    // Keeps the file's present content as its newest version; called right before the file
    // is replaced (the atomic rename) or removed. A hard link where the file system allows,
    // a copy where not. Done: a version was kept. Unchanged: nothing to keep (no regular file
    // there, no file of the program folder, or the same bytes as the newest version). Failed:
    // the version could not be kept (the message names the file); the file itself is as it
    // was, and the caller decides whether to go on.
    Outcome keep(const QString& path);

    // The kept versions of a file, newest first.
    QList<FileVersion> versions(const QString& path) const;
    // A version's bytes, to parse or to write back through the atomic writer. Throws
    // kx::Error naming the file when it cannot be read or does not lie in the history.
    QByteArray bytes(const FileVersion& version) const;

    // Applies the bounds to the whole history: every version of the last 30 days, then the
    // day's last for a year, then the month's last; then the oldest until all fit maxBytes.
    // Removes the temporaries of keeps that were killed. Done when something was removed.
    Outcome prune();

    // The history folder, and the folder of one file's versions (empty for a file that is
    // neither the program folder's nor the data folder's, or lies in the history itself).
    // A data folder outside the program folder keeps its files' versions under
    // kHistoryDataFolderName by their whole path, so that no name of the program folder can
    // clash with them and a data folder that moved still finds its old versions.
    QString folder() const;
    QString versionsFolder(const QString& path) const;

    // The data folder when settings.ini puts it elsewhere; one inside the program folder
    // needs none.
    void setDataFolder(const QString& path);
    const QString& dataFolder() const { return dataFolder_; }
    // The files outside the program folder that have versions, by their paths.
    QStringList outsideFiles() const;

    // The computer's name in the versions it keeps (the host name unless set).
    void setComputerName(const QString& name);
    // false: always copy, as on a file system without hard links.
    void setLinksAllowed(bool allowed) { linksAllowed_ = allowed; }

    // A version's name, read.
    struct Kept {
        QString stamp; // sorts as the time does
        QDate date;
        QTime time;
        QString name;
    };

private:
    struct Cached {
        qint64 timeNs = 0; // the folder's modification time
        QList<Kept> list;
    };
    QList<Kept> listFolder(const QString& dir) const;
    // Where a file's versions lie, or would: any file outside the program folder is looked
    // up by its path, the data folder's or not.
    QString storedFolder(const QString& path) const;
    QList<Kept> cachedList(const QString& dir);
    void remember(const QString& dir, QList<Kept> list);
    qint64 applyAgeRule(const QString& dir, QList<Kept>& list, QString* error);
    QDateTime now() const;

    ProgramFolder folder_;
    const Clock& clock_;
    qint64 maxBytes_;
    QString computer_;
    QString dataFolder_;
    bool linksAllowed_ = true;
    std::optional<qint64> total_;     // all versions' bytes, once counted
    std::map<QString, Cached> cache_; // each folder's versions as this object last left it
};

// The part of a version's name that says which computer kept it: letters, digits, '-' and
// '_' only, at most 63 characters.
QString historyComputerName(const QString& hostName);

} // namespace kx
