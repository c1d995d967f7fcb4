// bench_historywin [versions] [records]: «История...» over a month with 1,000 versions of a
// 1,000-record month: the time from the window's refresh to its list of versions shown, the
// first opening of the session and the ones after it. The aim is 0.3 s.
#include "dialogs/historywin.h"
#include "ledgers/ledgermodel.h"
#include "platform/atomicfile.h"
#include "platform/clock.h"
#include "platform/shell.h"
#include "storage/history.h"
#include "widgets/folderchooser.h"
#include "widgets/modal.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QTableWidget>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

// A minute later at every look: every version gets a name of its own, all within 30 days.
class StepClock : public kx::Clock {
public:
    QDate today() const override { return at_.date(); }
    QTime timeOfDay() const override {
        at_ = at_.addSecs(60);
        return at_.time();
    }

private:
    mutable QDateTime at_{QDate(2026, 3, 1), QTime(0, 0)};
};

// Says what would have stopped for the user: nothing should.
class PrintingModal : public kx::Modal {
public:
    void showMessage(const QString& text) override {
        std::printf("message: %s\n", qPrintable(text));
    }
    bool askYesNo(const QString& text, const QString&) override {
        showMessage(text);
        return false;
    }
    void errorReport(const QString& text) override { showMessage(text); }
    void runModal(QDialog*) override {}
};

// A month of `records` expense records; `save` changes one price, so each version differs.
QByteArray monthBytes(int records, int save) {
    QByteArray b = "8\r\n" + QByteArray::number(records) + "\r\n";
    for (int i = 0; i < records; ++i) {
        b += "Хлеб ржаной\r\n2\r\n";
        b += (i == 0 ? QByteArray::number(save) : QByteArray("35")) + ",50\r\nИван\r\n12\r\n";
    }
    return b;
}

double openMs(THistoryWin& w, const QString& month) {
    QElapsedTimer t;
    t.start();
    w.refresh();
    w.selectFile(month);
    w.show();
    QApplication::processEvents();
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication app(qtArgc, argv);
    const int versions = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int records = argc > 2 ? std::atoi(argv[2]) : 1000;

    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/bench-historywin-XXXXXX"));
    const kx::ProgramFolder folder(dir.path());
    const QString data = folder.file(QStringLiteral("data"));
    const QString month = data + QStringLiteral("/charges/may.kpx");
    QDir().mkpath(data + QStringLiteral("/charges"));
    StepClock clock;
    kx::History history(folder, clock, 1LL << 40);
    kx::writeFileAtomically(month, monthBytes(records, 0));
    for (int i = 1; i <= versions; ++i) {
        history.keep(month);
        kx::writeFileAtomically(month, monthBytes(records, i));
    }

    kx::LedgerModel model;
    model.setDataFolder(data);
    model.setMonthText(QStringLiteral("Май"));
    PrintingModal modal;
    kx::SystemShell shell;
    kx::SystemFolderChooser chooser;
    const kx::Services services{
        modal, clock, shell, chooser, kx::ProgramPaths([&] { return dir.path(); }), nullptr};
    THistoryWin w(model, history, services);
    const double first = openMs(w, month);
    w.hide();
    double again = 0;
    constexpr int kAgain = 5;
    for (int i = 0; i < kAgain; ++i) {
        again += openMs(w, month);
        w.hide();
    }
    std::printf("%lld versions of %d records (%lld bytes each): first opening %.1f ms, "
                "later ones %.1f ms (aim: 300 ms)\n",
                static_cast<long long>(w.versions().size()), records,
                static_cast<long long>(monthBytes(records, versions).size()), first,
                again / kAgain);
    return 0;
}
