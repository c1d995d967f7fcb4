#include "app/entry.h"

#include "app/aboutwin.h"
#include "app/errorwin.h"
#include "app/mainwin.h"
#include "app/primechwin.h"
#include "app/realmodal.h"
#include "app/russiantexts.h"
#include "dialogs/delmen.h"
#include "dialogs/enterwin.h"
#include "dialogs/list_chargeswin.h"
#include "dialogs/list_incomeswin.h"
#include "dialogs/settingswin.h"
#include "dialogs/userwin.h"
#include "platform/clock.h"
#include "platform/shell.h"
#include "platform/singleinstance.h"
#include "platform/version.h"
#include "widgets/accessibility.h"
#include "widgets/folderchooser.h"

#include <QApplication>
#include <QFont>
#include <QTimer>

static void initResources() {
    Q_INIT_RESOURCE(resources);
}

namespace kx {

namespace {

// The window font of the program has always been "MS Sans Serif"; on Linux the metric twin of
// Arial is the closest, and keeps the captions inside their fixed-size boxes.
void substituteFonts() {
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
    // The totals' Verdana: DejaVu Sans has its shapes, and naming it spares a fallback search.
    QFont::insertSubstitutions(QStringLiteral("Verdana"),
                               {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
}

// Waits, from the event loop, for the start-up sequence to be queued, then ends the program
// right after it: queued calls run in the order they were posted.
void quitOnceStarted(TMainWin* window) {
    QTimer::singleShot(0, window, [window] {
        if (window->startupStarted())
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        else
            quitOnceStarted(window);
    });
}

} // namespace

void nameWindows(TMainWin& window) {
    const TMainWin::Windows& w = window.windows();
    for (QWidget* each : std::initializer_list<QWidget*>{
             &window, w.aboutform, w.usercont, w.primechanie, w.error, w.list_charges,
             w.list_incomes, w.settings, w.enter, w.delmenager})
        nameControls(each);
}

int runKopilax(int argc, char** argv, const EntryOptions& options) {
    // Only the program's own name reaches Qt: the program reads no command line.
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication app(qtArgc, argv);
    initResources();

    // A running instance of this user with this title comes to the front instead; no
    // window is made and no file touched here.
    const QString title = mainWindowTitle(shortVersionText(readFileVersion()));
    if (SingleInstance::contact(title, SingleInstance::Request::Raise))
        return 0;

    // The name only: a display name would be appended to every window title.
    QCoreApplication::setApplicationName(QStringLiteral("Копилакс"));
    installRussianQtTexts(app);
    substituteFonts();

    RealModal modal;
    SystemClock clock;
    SystemShell shell;
    SystemFolderChooser chooser;
    SingleInstance server;

    int rc = 0;
    bool restart = false;
    QString folder;
    {
        TMainWin window(modal, clock, shell, chooser);
        modal.setMainWindow(&window);
        window.setInstanceServer(&server, title);
        window.createWindows();
        nameWindows(window);
        modal.setMessageWindow(window.windows().error);
        QObject::connect(&app, &QGuiApplication::commitDataRequest, &window, &TMainWin::commitData,
                         Qt::DirectConnection);
        window.show();
        if (options.quitAfterStartup)
            quitOnceStarted(&window);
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

} // namespace kx
