#include "dialogs/browsefolderdlg.h"

#include "dialogs/mainaccess.h"
#include "widgets/folderchooser.h"

#include <QFileInfo>

TBrowseFolderDlg::TBrowseFolderDlg(kx::MainAccess& main, QObject* parent)
    : QObject(parent), main_(main) {
    setObjectName(QStringLiteral("BrowseFolderDlg1"));
}

QString TBrowseFolderDlg::Execute(const QString& title, QWidget* owner) {
    const QString path = main_.folderChooser().chooseFolder(title, owner);
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return {};
    return path;
}
