#include "app/errorwin.h"
#include "app/mainwin.h"
#include "app/realmodal.h"
#include "platform/clock.h"
#include "platform/shell.h"
#include "platform/singleinstance.h"
#include "platform/version.h"
#include "widgets/folderchooser.h"

#include <QApplication>

int main(int argc, char** argv) {
    // Only the program's own name reaches Qt: the program reads no command line.
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication app(qtArgc, argv);
    Q_INIT_RESOURCE(resources);

    // A running instance of this user with this title comes to the front instead; no
    // window is made and no file touched here.
    const QString title = kx::mainWindowTitle(kx::shortVersionText(kx::readFileVersion()));
    if (kx::SingleInstance::contact(title, kx::SingleInstance::Request::Raise))
        return 0;

    // The name only: a display name would be appended to every window title.
    QCoreApplication::setApplicationName(QStringLiteral("Копилакс"));

    RealModal modal;
    kx::SystemClock clock;
    kx::SystemShell shell;
    kx::SystemFolderChooser chooser;
    kx::SingleInstance server;

    int rc = 0;
    bool restart = false;
    QString folder;
    {
        TMainWin window(modal, clock, shell, chooser);
        modal.setMainWindow(&window);
        window.setInstanceServer(&server, title);
        window.createWindows();
        modal.setMessageWindow(window.windows().error);
        QObject::connect(&app, &QGuiApplication::commitDataRequest, &window, &TMainWin::commitData,
                         Qt::DirectConnection);
        window.show();
        rc = app.exec();
        // The new instance must not find this one.
        server.close();
        restart = window.restartRequested();
        folder = window.programFolder();
    }
    if (restart)
        shell.startDetached(QCoreApplication::applicationFilePath(), folder);
    return rc;
}
