#pragma once

#include <QString>

class QWidget;

namespace kx {

// The folder browser: a chosen folder's path, or an empty text on cancel. It also picks one
// existing file to open (`filter` in QFileDialog's form, "Копии (*.tar.gz)").
class FolderChooser {
public:
    virtual ~FolderChooser() = default;
    virtual QString chooseFolder(const QString& title, QWidget* owner) = 0;
    virtual QString chooseFile(const QString& title, const QString& filter, QWidget* owner) = 0;
    // The same, opened at `folder` when it is there.
    virtual QString chooseFileIn(const QString& title, const QString& filter, const QString& folder,
                                 QWidget* owner) {
        (void)folder;
        return chooseFile(title, filter, owner);
    }
};

// The desktop's dialogs, opened at the desktop folder.
class SystemFolderChooser : public FolderChooser {
public:
    QString chooseFolder(const QString& title, QWidget* owner) override;
    QString chooseFile(const QString& title, const QString& filter, QWidget* owner) override;
    QString chooseFileIn(const QString& title, const QString& filter, const QString& folder,
                         QWidget* owner) override;
};

} // namespace kx
