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
#include "ledgers/preload.h"
#include "platform/clock.h"
#include "platform/fontwarmup.h"
#include "platform/shell.h"
#include "platform/singleinstance.h"
#include "platform/version.h"
#include "widgets/accessibility.h"
#include "widgets/artwork.h"
#include "widgets/folderchooser.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QEvent>
#include <QFont>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>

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

// A start-up that changed nothing on screen is not repainted by itself: once the sequence has
// run, the window is asked for a frame, which joins any paint still pending.
void askForFrameOnceStarted(TMainWin* window) {
    QTimer::singleShot(0, window, [window] {
        if (window->startupFinished())
            window->update();
        else
            askForFrameOnceStarted(window);
    });
}

// At the first frame after the start-up sequence: writes one line to standard output and ends
// the program, so a benchmark can time the start-up without the teardown.
void quitOnceStarted(TMainWin* window, const std::function<void(QWidget&)>& atFrame) {
    QObject::connect(window, &TMainWin::firstFrameShown, window, [window, atFrame] {
        if (atFrame)
            atFrame(*window);
        std::fputs("painted\n", stdout);
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    askForFrameOnceStarted(window);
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
    FontWarmUp fonts;
    LedgerPreload preload;
    // Only the program's own name reaches Qt: the program reads no command line.
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication app(qtArgc, argv);
    initResources();

    // A running instance of this user with this title comes to the front instead; no
    // window is made and no file touched here. Without a place of our own two instances
    // could write the same files, so none starts.
    const QString title = mainWindowTitle(shortVersionText(readFileVersion()));
    SingleInstance server;
    switch (server.claim(title)) {
    case SingleInstance::Claim::Won:
        break;
    case SingleInstance::Claim::Running:
        return 0;
    case SingleInstance::Claim::NoPrivatePlace:
        QMessageBox::critical(nullptr, QStringLiteral("Копилакс"),
                              SingleInstance::noPrivatePlaceText());
        return 1;
    }
    // The month's ledgers are read while the windows are built; the start-up takes them over
    // only if they are what it would have read itself.
    SystemClock systemClock;
    Clock& clock = options.clock ? *options.clock : systemClock;
    preload.start(QDir::currentPath(), clock.today().month() - 1);
    art::startStartupArt(); // while the fonts still load

    // The name only: a display name would be appended to every window title.
    QCoreApplication::setApplicationName(QStringLiteral("Копилакс"));
    installRussianQtTexts(app);
    substituteFonts();

    fonts.wait(); // the main window measures its first texts at once
    RealModal modal;
    SystemShell shell;
    SystemFolderChooser chooser;

    int rc = 0;
    bool restart = false;
    QString folder;
    {
        TMainWin window(modal, clock, shell, chooser);
        modal.setMainWindow(&window);
        window.setInstanceServer(&server, title);
        window.model().setPreload(&preload);
        window.createWindows();
        nameWindows(window);
        modal.setMessageWindow(window.windows().error);
        QObject::connect(&app, &QGuiApplication::commitDataRequest, &window, &TMainWin::commitData,
                         Qt::DirectConnection);
        if (options.quitAfterStartup)
            quitOnceStarted(&window, options.atFirstFrame);
        window.show();
        rc = app.exec();
        // The new instance must neither find this one nor lose the election to it.
        server.release();
        restart = window.restartRequested();
        folder = window.programFolder();
    }
    if (restart)
        shell.startDetached(QCoreApplication::applicationFilePath(), folder);
    return rc;
}

} // namespace kx
