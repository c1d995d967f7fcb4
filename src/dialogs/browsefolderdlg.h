#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace kx {
class FolderChooser;
}

// The settings dialog's folder browser over the program's folder chooser. An empty text
// means cancel or a choice that is no folder on disk.
class TBrowseFolderDlg : public QObject {
    Q_OBJECT
public:
    explicit TBrowseFolderDlg(kx::FolderChooser& chooser, QObject* parent = nullptr);

    QString Execute(const QString& title, QWidget* owner);

private:
    kx::FolderChooser& chooser_;
};
