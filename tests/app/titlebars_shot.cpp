// Looks at the title bars a window manager gives the program's windows: shows each dialog in
// turn over the main window and saves a picture of the whole screen, frames included, and a
// Yes/No question; prints each window's Motif hints and allowed actions (run under xvfb-run
// with a window manager, in a scratch folder). Exits with 1 when a window's Motif hints allow
// a minimise, maximise or close function its flags do not ask for, or leave one out.
//   titlebars_shot <out-folder>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QTimer>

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
#include "widgets/folderchooser.h"

#include <cstdio>

namespace {

void saveScreen(const QString& file) {
    QApplication::primaryScreen()->grabWindow(0).save(file);
}

// The Motif functions a window's flags ask for: close alone, or none of minimise, maximise
// and close (the window manager may still draw its own; openbox does).
bool printHints(QWidget* w) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(w->winId()),
                 QStringLiteral("_MOTIF_WM_HINTS"), QStringLiteral("_NET_WM_ALLOWED_ACTIONS")});
    xprop.waitForFinished(5000);
    const QByteArray text = xprop.readAllStandardOutput();
    std::printf("%s\n%s\n", qPrintable(w->objectName()), text.constData());
    std::fflush(stdout);
    // _MOTIF_WM_HINTS = flags, functions, decorations, ...
    const int eq = text.indexOf("_MOTIF_WM_HINTS) = ");
    if (eq < 0)
        return false;
    const QList<QByteArray> fields = text.mid(eq + 19, text.indexOf('\n', eq) - eq - 19).split(',');
    if (fields.size() < 2)
        return false;
    const uint flags = fields[0].trimmed().toUInt(nullptr, 16);
    const uint functions = fields[1].trimmed().toUInt(nullptr, 16);
    const uint kFunctionsValid = 0x1, kAll = 0x1, kMinimise = 0x8, kMaximise = 0x10, kClose = 0x20;
    const uint want = w->windowFlags().testFlag(Qt::WindowCloseButtonHint) ? kClose : 0u;
    const bool ok = (flags & kFunctionsValid) && !(functions & kAll) &&
                    (functions & (kMinimise | kMaximise | kClose)) == want;
    if (!ok)
        std::printf("%s: the Motif functions are not those of its flags\n",
                    qPrintable(w->objectName()));
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(resources);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QCoreApplication::setApplicationName(QStringLiteral("Копилакс"));
    kx::installRussianQtTexts(app);
    RealModal modal;
    kx::SystemClock clock;
    kx::SystemShell shell;
    kx::SystemFolderChooser chooser;
    TMainWin w(modal, clock, shell, chooser);
    w.setStartupOnActivate(false);
    modal.setMainWindow(&w);
    w.createWindows();
    modal.setMessageWindow(w.windows().error);
    w.show();

    // The windows are built when first needed: build each here.
    const QList<QDialog*> dialogs{w.aboutform(),    w.usercont(),      w.list_charges(),
                                  w.list_incomes(), w.enter(),         w.delmenager(),
                                  w.primechanie(),  w.settingsWindow()};
    bool hintsOk = true;
    auto next = std::make_shared<std::function<void(int)>>();
    *next = [&, next](int i) {
        if (i == dialogs.size()) {
            // A question as the save prompt asks it.
            QTimer::singleShot(700, [&] {
                saveScreen(out + QStringLiteral("/question.png"));
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                    box->button(QMessageBox::No)->click();
                w.skipCloseHandling = true;
                QTimer::singleShot(100, &app, &QCoreApplication::quit);
            });
            modal.askYesNo(QStringLiteral("Сохранить изменения в таблице расходов?"),
                           QStringLiteral("Сохранение"));
            return;
        }
        QDialog* d = dialogs[i];
        d->show();
        QTimer::singleShot(700, [&, d, i, next] {
            hintsOk = printHints(d) && hintsOk;
            saveScreen(out + QStringLiteral("/title_") + d->objectName() + QStringLiteral(".png"));
            d->hide();
            (*next)(i + 1);
        });
    };
    QTimer::singleShot(1000, [next] { (*next)(0); });
    const int status = app.exec();
    return status != 0 ? status : (hintsOk ? 0 : 1);
}
