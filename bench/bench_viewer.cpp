// The viewer opening a month of 100,000 expense records beside the main program's load of the
// same file: the ledger model's LoadMon and expense total into a grid view, as the main window
// shows it, the two timed in turns. The viewer should stay within 1.1 times the program's load.
#include "ledgers/ledgermodel.h"
#include "platform/textgrid.h"
#include "storage/ledgerfile.h"
#include "viewer/viewerwin.h"
#include "widgets/gridview.h"
#include "widgets/modal.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace {

constexpr int kRecords = 100'000;
constexpr int kRuns = 15;

class SilentModal : public kx::Modal {
public:
    void showMessage(const QString& text) override {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }
    bool askYesNo(const QString&, const QString&) override { return false; }
    void errorReport(const QString& text) override {
        std::fprintf(stderr, "error: %s\n", qPrintable(text));
    }
    void runModal(QDialog*) override {}
};

void writeExpenses(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    kx::TextGrid g(8, kRecords + 1);
    const QStringList& h = kx::expenseHeadings();
    for (int c = 0; c < 8; ++c)
        g.setCell(c, 0, h[c]);
    for (int r = 1; r <= kRecords; ++r) {
        const QString n = QString::number(r);
        g.setCell(0, r, n);
        g.setCell(1, r, QStringLiteral("Молоко пастеризованное ") + n);
        g.setCell(2, r, QString::number(r % 5 + 1));
        g.setCell(3, r, QString::number(r % 1000) + QStringLiteral(",25"));
        g.setCell(4, r, QStringLiteral("Иван"));
        g.setCell(5, r, QString::number(r % 28 + 1));
        g.setCell(6, r, QStringLiteral("14:30"));
        g.setCell(7, r, r % 3 ? QString() : QStringLiteral("к празднику"));
    }
    kx::writeLedgerFile(path, g);
}

// The model's constructor is losing its Modal; either form builds.
template <class M> std::unique_ptr<M> makeModel(kx::Modal& modal) {
    if constexpr (std::is_constructible_v<M, kx::Modal&>)
        return std::make_unique<M>(modal);
    else
        return std::make_unique<M>();
}

// One timing of work, prepare run untimed before it.
double once(const std::function<void()>& prepare, const std::function<void()>& work) {
    prepare();
    QApplication::processEvents();
    QElapsedTimer t;
    t.start();
    work();
    QApplication::processEvents();
    return double(t.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString data = dir.path() + QStringLiteral("/data");
    const QString file = data + QStringLiteral("/charges/may.kpx");
    writeExpenses(file);
    // A small month to stand on between runs.
    kx::TextGrid small(8, 2);
    small.setCell(1, 1, QStringLiteral("Хлеб"));
    kx::writeLedgerFile(data + QStringLiteral("/charges/june.kpx"), small);

    SilentModal modal;
    auto model = makeModel<kx::LedgerModel>(modal);
    model->setDataFolder(data);
    kx::GridView mainGrid;
    mainGrid.setGrid(&model->expenses());
    mainGrid.resize(593, 256);
    mainGrid.show();
    kx::ViewerWindow viewer(modal, kx::viewerFolders(dir.path()));
    viewer.showBrowser(false);
    viewer.show();
    // Each run starts from another month, so nothing of the file is in the grid already. The
    // two take turns, so that both see the same machine.
    std::vector<double> mainRuns, viewerRuns;
    for (int i = 0; i < kRuns; ++i) {
        mainRuns.push_back(once(
            [&] {
                model->setMonthText(QStringLiteral("Июнь"));
                model->LoadMon();
            },
            [&] {
                model->setMonthText(QStringLiteral("Май"));
                model->LoadMon();
                model->Summ();
            }));
        viewerRuns.push_back(
            once([&] { viewer.openFile(data + QStringLiteral("/charges/june.kpx")); },
                 [&] { viewer.openFile(file); }));
    }
    const double mainMs = median(mainRuns);
    const double viewerMs = median(viewerRuns);

    std::printf("%d expense records, median of %d runs\n", kRecords, kRuns);
    std::printf("%-40s %9.3f ms  %s\n", "main program: LoadMon + Summ", mainMs,
                qPrintable(model->expenseLabel()));
    std::printf("%-40s %9.3f ms  %s\n", "viewer: openFile", viewerMs,
                qPrintable(viewer.viewed().total));
    const double ratio = viewerMs / mainMs;
    std::printf("ratio viewer / main program: %.2f (limit 1.10) %s\n", ratio,
                ratio <= 1.1 ? "ok" : "TOO SLOW");
    return ratio <= 1.1 ? 0 : 1;
}
