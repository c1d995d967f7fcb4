#pragma once

#include "dialogs/services.h"
#include "support/fakeclock.h"
#include "support/fakefolderchooser.h"
#include "support/fakeshell.h"
#include "support/scriptedmodal.h"

#include <QDir>
#include <QString>

class QWidget;

namespace kx::test {

// The services of a window under test, all fakes: a scripted modal, a clock that stands still,
// a shell and a folder chooser that record. The program folder is read at each use, so a test
// may set it after the window is made.
struct FakeServices {
    // `mainWindow`: what the window centres over and owns its folder browser with.
    Services services(QWidget* mainWindow = nullptr) {
        return Services{modal,     clock, shell, chooser, ProgramPaths([this] { return folder; }),
                        mainWindow};
    }

    ScriptedModal modal;
    FakeClock clock;
    FakeShell shell;
    FakeFolderChooser chooser;
    QString folder = QDir::currentPath();
};

} // namespace kx::test
