/*
 * Passes on the folder chooser's answer only when it names an existing directory, so callers need
 * to test for an empty text alone.
 */
#include "dialogs/browsefolderdlg.h"

#include "widgets/folderchooser.h"

#include <QFileInfo>

TBrowseFolderDlg::TBrowseFolderDlg(kx::FolderChooser& chooser, QObject* parent)
    : QObject(parent), chooser_(chooser) {
    setObjectName(QStringLiteral("BrowseFolderDlg1"));
}

QString TBrowseFolderDlg::Execute(const QString& title, QWidget* owner) {
    const QString path = chooser_.chooseFolder(title, owner);
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return {};
    return path;
}
