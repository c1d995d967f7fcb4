#pragma once

#include <QString>

class QWidget;

namespace kx {

// The folder browser: a chosen folder's path, or an empty text on cancel.
class FolderChooser {
public:
    virtual ~FolderChooser() = default;
    virtual QString chooseFolder(const QString& title, QWidget* owner) = 0;
};

// The desktop's folder dialog, opened at the desktop folder, folders only.
class SystemFolderChooser : public FolderChooser {
public:
    QString chooseFolder(const QString& title, QWidget* owner) override;
};

} // namespace kx
