// Looks at the program as a person would: starts the main window as the program does, lets
// the start-up run, and saves pictures of it (run under xvfb-run in a scratch folder).
//   mainwin_shot <out-folder>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include "app/errorwin.h"
#include "app/mainwin.h"
#include "app/realmodal.h"
#include "app/reportspage.h"
#include "platform/clock.h"
#include "platform/shell.h"
#include "reports/report.h"
#include "widgets/folderchooser.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(resources);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QCoreApplication::setApplicationName(QStringLiteral("Копилакс"));
    RealModal modal;
    kx::SystemClock clock;
    kx::SystemShell shell;
    kx::SystemFolderChooser chooser;
    TMainWin w(modal, clock, shell, chooser);
    modal.setMainWindow(&w);
    w.createWindows();
    modal.setMessageWindow(w.windows().error);
    w.show();
    QTimer::singleShot(1500, [&] {
        w.grab().save(out + QStringLiteral("/mainwin.png"));
        QApplication::primaryScreen()->grabWindow(0).save(out + QStringLiteral("/screen.png"));
        w.SpeedButton2->click();
        QTimer::singleShot(300, [&] {
            w.grab().save(out + QStringLiteral("/mainwin_incomes.png"));
            QTimer::singleShot(300, [&] {
                QWidget* e = w.windows().error;
                e->grab().save(out + QStringLiteral("/errorwin.png"));
                // The third page, and a report of what it shows (not opened).
                w.NReports->trigger();
                QTimer::singleShot(300, [&] {
                    w.grab().save(out + QStringLiteral("/mainwin_reports.png"));
                    kx::ReportData data;
                    data.conditions = w.reportsPage()->filter.conditions();
                    data.records = w.reportsPage()->filter.records();
                    data.months = w.reportsPage()->filter.monthTotals();
                    const kx::ReportFiles files = kx::writeReport(QDir::currentPath(), clock, data);
                    QFile::copy(files.pdf, out + QStringLiteral("/report.pdf"));
                    w.skipCloseHandling = true;
                    app.quit();
                });
            });
            // A message over the window, as the panel check shows it.
            QTimer::singleShot(100, [&] {
                QApplication::primaryScreen()->grabWindow(0).save(
                    out + QStringLiteral("/screen_msg.png"));
                w.windows().error->accept();
            });
            modal.showMessage(
                QStringLiteral("Необходимо закрыть окно создания/редактирования записей!"));
        });
    });
    return app.exec();
}
