#pragma once

#include <QObject>
#include <QPointer>

#include "ledgers/filter.h"
#include "reports/report.h"

class QLabel;
class TMainWin;
class Tfilter;

namespace kx {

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

    RecordFilter filter;
    QLabel* conditionsLine = nullptr;
    QPointer<Tfilter> dialog;
    ReportFiles lastReport;

signals:
    // The watched window became active again: back from a dialog or from another program.
    void windowActivated();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace kx
