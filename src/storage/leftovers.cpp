#include "storage/leftovers.h"

#include "platform/atomicfile.h"
#include "platform/error.h"
#include "platform/filelock.h"
#include "storage/months.h"
#include "storage/namelist.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace kx {

namespace {

// Our own temporary: a plain file (not a link) of our own user.
bool ownRegularFile(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
           st.st_uid == ::geteuid();
}

void removeIn(const QString& folder, const QStringList& bases, QStringList& removed) {
    // Every name is tested directly: wildcard filters would compile a pattern each, at every
    // start.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = it.fileName();
        bool ours = false;
        for (const QString& b : bases)
            ours = ours || isLeftoverName(name, b);
        if (ours && ownRegularFile(path) && QFile::remove(path))
            removed << path;
    }
}

// A killed save leaves the folder's lock file. Only its holder may remove it, or a third
// program could lock a new one beside a waiting one: taken at once, it goes as it is let go;
// held elsewhere, it stays.
void removeLockLeftover(const QString& folder, QStringList& removed) {
    const QString path = folder + u'/' + kFolderLockName;
    if (!ownRegularFile(path))
        return;
    try {
        const FileLock lock(path, std::chrono::milliseconds(0));
        if (!lock.held())
            return;
    } catch (const Error&) {
        return;
    }
    if (!QFileInfo::exists(path))
        removed << path;
}

} // namespace

bool isLeftoverName(const QString& name, const QString& base) {
    return isSaveTemporaryOf(name, base);
}

QStringList removeLeftovers(const QString& programFolder, const QString& dataFolder) {
    QStringList removed;
    removeIn(programFolder, {kSettingsFile, kUsersList, kChargesList, kIncomesList}, removed);
    QStringList months;
    for (const MonthInfo& m : monthTable())
        months << m.fileName;
    for (const QString& ledgers : {QStringLiteral("/charges"), QStringLiteral("/incomes")}) {
        removeIn(dataFolder + ledgers, months, removed);
        removeLockLeftover(dataFolder + ledgers, removed);
    }
    return removed;
}

} // namespace kx
