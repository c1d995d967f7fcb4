/*
 * Divides the reports page between the record grid and the side area, and moves both below the
 * line of conditions. Both setters work on the drawn geometry kept by the page's Anchors and do
 * nothing without it.
 */
#include "app/mainwin.h"
#include "app/reportspage.h"
#include "widgets/anchors.h"
#include "widgets/gridview.h"

#include <algorithm>

namespace kx {

namespace {

constexpr int kGap = 4;

} // namespace

QWidget* ReportsPage::sideArea(const TMainWin& window) {
    return window.TabSheet2->findChild<QWidget*>(QStringLiteral("ReportsSide"),
                                                 Qt::FindDirectChildrenOnly);
}

void ReportsPage::setSideWidth(TMainWin& window, int width) {
    Anchors* anchors = Anchors::of(window.TabSheet2);
    QWidget* side = sideArea(window);
    if (!anchors || !side)
        return;
    const QRect grid = anchors->drawnGeometry(window.StringGrid2);
    // The records and the side area share the width the records had alone.
    const int right = anchors->drawnGeometry(side).right();
    // The side area's right edge never moves, so repeated calls do not drift. With right 599, grid
    // left 0 and width 200, the grid takes 0 to 395 and the side area 400 to 599. The upper limit
    // must not fall below 0, as std::clamp requires.
    const int shown = std::clamp(width, 0, right - kGap - 100);
    anchors->setDrawnGeometry(window.StringGrid2,
                              QRect(grid.left(), grid.top(),
                                    right + 1 - grid.left() - (shown > 0 ? shown + kGap : 0),
                                    grid.height()));
    anchors->setDrawnGeometry(side, QRect(right + 1 - shown, grid.top(), shown, grid.height()));
    side->setVisible(shown > 0);
}

void ReportsPage::placeBelowConditions(TMainWin& window) {
    Anchors* anchors = Anchors::of(window.TabSheet2);
    if (!anchors)
        return;
    for (QWidget* w : {static_cast<QWidget*>(window.StringGrid2), sideArea(window)}) {
        if (!w)
            continue;
        QRect r = anchors->drawnGeometry(w);
        // Each call moves one edge only, so the widths set by setSideWidth() stay.
        r.setTop(33);
        r.setBottom(272);
        anchors->setDrawnGeometry(w, r);
    }
}

} // namespace kx
