/*
 * Finds the folders whose settings.ini guards a file or folder and asks for their passwords.
 * guardingFolders() makes the list, and unlockFolders() goes through it and stops at the first
 * folder that stays shut, so Open means that each one passed or needed no password. An empty list
 * also gives Open.
 */
#include "viewer/viewerlock.h"

#include "storage/password.h"
#include "storage/settings.h"
#include "widgets/modal.h"

#include <QDir>
#include <QFileInfo>

namespace kx {

namespace {

// Without the test for an empty name the path would become "/settings.ini", a file in the root
// folder.
bool hasSettings(const QString& folder) {
    return !folder.isEmpty() && QFileInfo::exists(ProgramFolder(folder).settingsFile());
}

QString cleanAbsolute(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

// Goes up by position, not by the name of the data folder: /k/data/charges/may.kpx gives /k/data
// and then /k. From /k/Архив/2023/charges/may.kpx the same steps end at /k/Архив, so one more is
// taken to /k. The result is empty when no settings.ini lies there.
QString guardingFolder(const QString& monthFile) {
    // <accounts>/data/charges/may.kpx, or <accounts>/Архив/2023/charges/may.kpx
    const QString data =
        QFileInfo(QFileInfo(cleanAbsolute(monthFile)).absolutePath()).absolutePath();
    const QFileInfo above(QFileInfo(data).absolutePath());
    if (above.fileName() == kArchiveFolderName) {
        const QString holder = above.absolutePath();
        return hasSettings(holder) ? holder : QString();
    }
    return hasSettings(above.absoluteFilePath()) ? above.absoluteFilePath() : QString();
}

QStringList guardingFolders(const QString& target, bool isFolder, const QString& programFolder,
                            const QString& dataFolder) {
    QStringList out;
    // Compares cleaned absolute paths, so one folder reached in two ways is asked about once.
    const auto add = [&out](const QString& folder) {
        if (hasSettings(folder) && !out.contains(cleanAbsolute(folder)))
            out.append(cleanAbsolute(folder));
    };
    if (isFolder) {
        add(programFolder);
        // The data folder may lie outside the program folder, beside another settings.ini with its
        // own password.
        add(QFileInfo(cleanAbsolute(dataFolder)).absolutePath());
    } else {
        add(guardingFolder(target));
        // The slash keeps /k/data2/may.kpx from counting as a file inside /k/data.
        const QString data = cleanAbsolute(dataFolder) + u'/';
        if (cleanAbsolute(target).startsWith(data))
            add(programFolder);
    }
    return out;
}

Unlock unlockFolders(const QStringList& folders,
                     const std::function<std::optional<QString>(const QString& folder)>& ask,
                     Modal& modal) {
    for (const QString& folder : folders) {
        const Settings settings{ProgramFolder(folder)};
        // Comes before the password test, since passwordRequired() is also true for an unreadable
        // file and there would be no stored password to compare with.
        if (const QString failure = settings.readFailure(); !failure.isEmpty()) {
            modal.errorReport(
                failure + QStringLiteral(" Пока его нельзя прочитать, записи не показываются."));
            return Unlock::Unreadable;
        }
        if (!settings.passwordRequired())
            continue;
        const QString stored = settings.storedPassword();
        // Ends with the right password or a cancelled prompt; a wrong one is reported and asked
        // for again.
        for (;;) {
            const std::optional<QString> typed = ask(folder);
            if (!typed)
                return Unlock::Refused;
            if (checkPassword(*typed, stored))
                break;
            modal.showMessage(QStringLiteral("Введен неверный пароль!"));
        }
    }
    return Unlock::Open;
}

} // namespace kx
