#include "storage/leftovers.h"

#include "platform/atomicfile.h"
#include "storage/months.h"
#include "storage/namelist.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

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
    removeIn(dataFolder + QStringLiteral("/charges"), months, removed);
    removeIn(dataFolder + QStringLiteral("/incomes"), months, removed);
    return removed;
}

} // namespace kx
