#include "platform/shell.h"

#include <QProcess>
#include <QUrl>

// QDesktopServices lives in Qt Gui; the shell asks xdg-open instead so this layer stays Core.
namespace kx {

void SystemShell::openUrl(const QString& address) {
    QProcess::startDetached(QStringLiteral("xdg-open"), {QUrl(address).toString()});
}

bool SystemShell::startDetached(const QString& program, const QString& workingFolder) {
    return QProcess::startDetached(program, {}, workingFolder);
}

} // namespace kx
