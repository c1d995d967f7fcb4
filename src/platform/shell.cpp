#include "platform/shell.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

// QDesktopServices lives in Qt Gui; the shell asks xdg-open instead so this layer stays Core.
namespace kx {

void SystemShell::openUrl(const QString& address) {
    QProcess::startDetached(QStringLiteral("xdg-open"), {QUrl(address).toString()});
}

bool SystemShell::startDetached(const QString& program, const QString& workingFolder) {
    return QProcess::startDetached(program, {}, workingFolder);
}

// xdg-open itself cannot say: it detaches and fails later. The desktop's default for the
// file's kind is asked first, briefly, so that a missing viewer is told to the user.
bool SystemShell::openPath(const QString& path) {
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        return false;
    const QString kind = QFileInfo(path).isDir() ? QStringLiteral("inode/directory")
                                                 : QMimeDatabase().mimeTypeForFile(path).name();
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), kind});
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished(1000);
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0 ||
        query.readAllStandardOutput().trimmed().isEmpty())
        return false;
    return QProcess::startDetached(QStringLiteral("xdg-open"), {path});
}

} // namespace kx
