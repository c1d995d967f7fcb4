#pragma once

#include <QObject>
#include <QPointer>

#include "ledgers/filter.h"
#include "reports/report.h"

class QLabel;
class TMainWin;
class Tfilter;

namespace kx {

class StatisticsPanel;

// The third page's state: its conditions and records, kept while the program runs, the
// line that shows the conditions, the conditions dialog, the last report written.
class ReportsPage : public QObject {
    Q_OBJECT
public:
    explicit ReportsPage(QObject* parent);

    // Gathers the records again, fills StringGrid2, evaluates the empty state and Summ2.
    void refresh(TMainWin& window);
    // The line above the grid: the conditions and the files that could not be read.
    void showConditions(TMainWin& window);
    // The month files the last refresh could not read, relative to the program folder.
    QStringList unreadNames(const TMainWin& window) const;

    // The room right of the records for what sums them up (tables, a chart): a widget of the
    // page, empty, hidden and none wide until given a width. The records give it that much
    // of their width (at the drawn size; both grow with the window), a gap between them.
    static QWidget* sideArea(const TMainWin& window);
    static void setSideWidth(TMainWin& window, int width);
    // Once the page is in use the records and the side area start below the line of
    // conditions; their bottom stays.
    static void placeBelowConditions(TMainWin& window);

    RecordFilter filter;
    QLabel* conditionsLine = nullptr;
    // The totals by name, person and month beside the records, shown when the window is wide
    // enough for both (never at the drawn size); built and filled when first shown.
    StatisticsPanel* statistics = nullptr;
    bool statisticsStale = true;
    // Shows or hides the statistics for the page's width; fills them when they show stale.
    void fitStatistics(TMainWin& window);
    QPointer<Tfilter> dialog;
    ReportFiles lastReport;

signals:
    // The watched window became active again: back from a dialog or from another program.
    void windowActivated();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace kx
