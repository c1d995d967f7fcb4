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

} // namespace kx
