/*
 * Asks for a folder or a file through Qt's standard dialogs and returns the path with forward
 * slashes, or a null string on cancel. The start folder is worked out anew for each call, so the
 * last choice is not remembered.
 */
#include "widgets/folderchooser.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace kx {

namespace {

// Falls back to the home folder when the desktop has no path or its folder does not exist.
QString startFolder() {
    QString start = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (start.isEmpty() || !QDir(start).exists())
        start = QDir::homePath();
    return start;
}

} // namespace

QString SystemFolderChooser::chooseFolder(const QString& title, QWidget* owner) {
    const QString start = startFolder();
    // Only local folders have a path the program can keep.
    const QString chosen =
        QFileDialog::getExistingDirectory(owner, title, start, QFileDialog::ShowDirsOnly);
    return chosen.isEmpty() ? QString() : QDir::fromNativeSeparators(chosen);
}

QString SystemFolderChooser::chooseFile(const QString& title, const QString& filter,
                                        QWidget* owner) {
    const QString chosen = QFileDialog::getOpenFileName(owner, title, startFolder(), filter);
    return chosen.isEmpty() ? QString() : QDir::fromNativeSeparators(chosen);
}

QString SystemFolderChooser::chooseFileIn(const QString& title, const QString& filter,
                                          const QString& folder, QWidget* owner) {
    // The empty check comes first because QDir takes an empty path as the current directory, which
    // would pass exists().
    const QString start = !folder.isEmpty() && QDir(folder).exists() ? folder : startFolder();
    const QString chosen = QFileDialog::getOpenFileName(owner, title, start, filter);
    return chosen.isEmpty() ? QString() : QDir::fromNativeSeparators(chosen);
}

} // namespace kx
