// Looks at the title bars a window manager gives the program's windows: shows each dialog in
// turn over the main window and saves a picture of the whole screen, frames included, and a
// Yes/No question; prints each window's Motif hints and allowed actions (run under xvfb-run
// with a window manager, in a scratch folder).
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

void printHints(QWidget* w) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(w->winId()),
                 QStringLiteral("_MOTIF_WM_HINTS"), QStringLiteral("_NET_WM_ALLOWED_ACTIONS")});
    xprop.waitForFinished(5000);
    std::printf("%s\n%s\n", qPrintable(w->objectName()), xprop.readAllStandardOutput().constData());
    std::fflush(stdout);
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

    const TMainWin::Windows& ws = w.windows();
    const QList<QDialog*> dialogs{ws.aboutform, ws.usercont,   ws.list_charges, ws.list_incomes,
                                  ws.enter,     ws.delmenager, ws.primechanie,  ws.settings};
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
            printHints(d);
            saveScreen(out + QStringLiteral("/title_") + d->objectName() + QStringLiteral(".png"));
            d->hide();
            (*next)(i + 1);
        });
    };
    QTimer::singleShot(1000, [next] { (*next)(0); });
    return app.exec();
}
