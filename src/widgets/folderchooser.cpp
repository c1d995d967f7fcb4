#include "widgets/folderchooser.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace kx {

QString SystemFolderChooser::chooseFolder(const QString& title, QWidget* owner) {
    QString start = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (start.isEmpty() || !QDir(start).exists())
        start = QDir::homePath();
    // Only local folders have a path the program can keep.
    const QString chosen =
        QFileDialog::getExistingDirectory(owner, title, start, QFileDialog::ShowDirsOnly);
    return chosen.isEmpty() ? QString() : QDir::fromNativeSeparators(chosen);
}

} // namespace kx
