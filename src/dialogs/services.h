#pragma once

#include <QString>

#include "storage/programfolder.h"

#include <functional>
#include <utility>

class QWidget;

namespace kx {

class Modal;
class Clock;
class Shell;
class FolderChooser;

// Where the program's own files lie. The folder is asked for at each use: the start-up sets
// it after the windows have been made.
class ProgramPaths {
public:
    explicit ProgramPaths(std::function<QString()> folder) : folder_(std::move(folder)) {}

    // The folder as it is now, with the paths of the files in it.
    ProgramFolder current() const { return ProgramFolder(folder_()); }
    QString folder() const { return folder_(); }
    QString file(const QString& name) const { return current().file(name); }

private:
    std::function<QString()> folder_;
};

// What a dialog may use of the program: how it asks the user, the time, the desktop, the
// folder browser, the program's files and the main window to centre over. The main window
// builds it; dialogs report back through their signals.
struct Services {
    Modal& modal;
    Clock& clock;
    Shell& shell;
    FolderChooser& folderChooser;
    ProgramPaths paths;
    QWidget* mainWindow = nullptr;
};

} // namespace kx
