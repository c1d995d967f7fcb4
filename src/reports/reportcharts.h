#pragma once

#include "ledgers/amount.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

class QPainter;

namespace kx {

// Money as a report prints it: rounded to kopecks, digits grouped by three
// ("1 913 678,47"); a value beyond what kopecks can tell keeps the ledger's text.
QString reportAmount(const Money& value);
QString reportAmount(double value);

// Round steps for an axis from lo to hi: 1, 2, 2.5 or 5 times a power of ten, about `ticks`
// of them, the range widened to whole steps and always holding zero.
struct AxisTicks {
    double lo = 0;
    double hi = 1;
    double step = 1;
};
AxisTicks niceTicks(double lo, double hi, int ticks = 5);

// The charts of a report, drawn straight into the PDF's painter: every label whole (wrapped
// where long), values printed beside their bars, negative values below (left of) zero.
struct ChartItem {
    QString label;
    double value = 0;
};

// Horizontal bars, one per item, the label on the left. A bar far above all others is cut
// at the chart's edge and marked, so that the rest stay readable; its value is printed whole.
qreal barChartHeight(int items);
void drawBarChart(QPainter& p, const QRectF& rect, const std::vector<ChartItem>& items,
                  const QString& currency);

// Shares of a whole, with each slice's amount and percentage in the legend. Only for
// positive values: a chart of a group with a negative total is drawn as bars instead.
void drawPieChart(QPainter& p, const QRectF& rect, const std::vector<ChartItem>& items,
                  const QString& currency);

// Columns of several series per category (the month balance: incomes, expenses, balance).
struct ColumnSeries {
    QString name;
    QColor color;
    std::vector<double> values; // one per category
};
void drawColumnChart(QPainter& p, const QRectF& rect, const QStringList& categories,
                     const std::vector<ColumnSeries>& series, const QString& currency);

// Distinct colours for slices and bars, in order.
QColor chartColor(int index);

} // namespace kx
