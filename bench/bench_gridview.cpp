// Times the ledger grid view over a 100,000-record expense grid: a load (one bulk pass and the
// view's reset), the first paint after it, moving to the last row, and a delete of the first
// record (compaction of every row below it), each with the view attached and shown; beside
// the floor of filling the grid with no view at all.
//   QT_QPA_PLATFORM=offscreen bench_gridview
#include "platform/textgrid.h"
#include "widgets/gridview.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kRecords = 100'000;
constexpr int kRuns = 7;

void load(kx::TextGrid& g, int generation) {
    g.beginBulk();
    g.setColCount(8);
    g.setRowCount(kRecords + 1);
    for (int c = 0; c < 8; ++c)
        for (int r = 1; r <= kRecords; ++r)
            g.setCell(c, r,
                      c == 0 ? QString::number(r)
                             : QStringLiteral("%1 %2 %3").arg(generation).arg(r).arg(c));
    g.endBulk();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void report(const char* what, const std::function<void(int)>& step) {
    std::vector<double> ms;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        step(i);
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("%-40s median %8.2f ms  (min %.2f, max %.2f)\n", what, median(ms),
                *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()));
}

} // namespace

int main(int argc, char** argv) {
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication app(qtArgc, argv);
    kx::TextGrid grid(8, 2);
    {
        kx::TextGrid bare(8, 2);
        report("floor: fill 100,000 rows, no view", [&](int i) { load(bare, i); });
    }
    kx::GridView view;
    view.setColumnWidths({28, 169, 42, 56, 80, 34, 41, 113});
    view.resize(593, 256);
    view.setGrid(&grid);
    view.show();
    QCoreApplication::processEvents();

    report("load 100,000 rows (bulk + reset)", [&](int i) {
        load(grid, i);
        QCoreApplication::processEvents();
    });
    report("load and paint", [&](int i) {
        load(grid, i);
        view.repaint();
    });
    report("move to the last row and back", [&](int) {
        grid.setCurrentRow(kRecords);
        view.repaint();
        grid.setCurrentRow(1);
        view.repaint();
    });
    report("delete the first record (compaction)", [&](int i) {
        load(grid, i);
        // What the delete command does: blank the row, close the gap.
        grid.beginBulk();
        for (int c = 0; c < 8; ++c)
            grid.setCell(c, 1, QString());
        grid.shiftUp(1, 7, 1);
        grid.endBulk();
        grid.setRowCount(kRecords);
        view.repaint();
    });
    return 0;
}
