/*
 * Shows a report's totals in three tabs, each a table above a chart. setData groups the ReportData
 * by name, by person and by month and passes each grouping to fill, which writes the rows, sums
 * them into a last row and hands the groups to that tab's ChartView. The chart copies labels and
 * totals into its own lists, so a changed report appears only after another setData. A Tab value
 * is both the index into tables_ and charts_ and the position in tabs_, so the constructor must
 * build the tabs in the enum's order.
 */
#include "dialogs/statisticspanel.h"

#include "reports/reportcharts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace kx {

namespace {

// Sorts by the number it shows, not by its text ("1 000,00" after "900,00").
class NumberItem : public QTableWidgetItem {
public:
    NumberItem(const QString& text, double value) : QTableWidgetItem(text), value_(value) {
        setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // A neighbour that is not a NumberItem has no number to compare, so the base class's order
    // decides there.
    bool operator<(const QTableWidgetItem& other) const override {
        if (const auto* n = dynamic_cast<const NumberItem*>(&other))
            return value_ < n->value_;
        return QTableWidgetItem::operator<(other);
    }

private:
    double value_;
};

} // namespace

ChartView::ChartView(QWidget* parent) : QWidget(parent) {
    setMinimumHeight(120);
    // Qt no longer clears the background with this attribute, so paintEvent has to fill the whole
    // rectangle itself, even when there is nothing to draw.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ChartView::setGroups(const std::vector<ReportGroup>& groups, const QString& currency,
                          bool pie) {
    labels_.clear();
    values_.clear();
    for (const ReportGroup& g : groups) {
        labels_ << g.label;
        values_.push_back(g.total.toDouble());
    }
    currency_ = currency;
    // Slices are shares of a whole, so one zero or negative total turns the pie into bars: 500,
    // 300 and -20 are drawn as bars.
    pie_ = pie && std::all_of(values_.begin(), values_.end(), [](double v) { return v > 0; });
    // sizeHint depends on the number of labels and on pie_, so the layout has to ask for it again.
    updateGeometry();
    update();
}

QSize ChartView::sizeHint() const {
    // The factor 1.4 lies just above paintEvent's largest scale of 4/3, and 8 is its two margins.
    // Bars needing 100 units ask for about 148 pixels, where (148 - 8) / 100 is capped to 4/3 and
    // they get their full size.
    return {360, pie_ ? 180 : int(barChartHeight(int(labels_.size())) * 1.4) + 8};
}

void ChartView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Base));
    if (labels_.isEmpty())
        return;
    p.setRenderHint(QPainter::Antialiasing);
    std::vector<ChartItem> items;
    for (qsizetype i = 0; i < labels_.size(); ++i)
        items.push_back({labels_[i], values_[size_t(i)]});
    // The report's charts are laid out in points; on the screen a point is 4/3 of a pixel,
    // less when the bars would not fit the height they have.
    const qreal needed = pie_ ? 140 : barChartHeight(int(items.size()));
    const qreal scale = std::clamp((height() - 8) / needed, 0.5, 4.0 / 3.0);
    p.scale(scale, scale);
    // The painter is already scaled, so the area is given in its units: at scale 0.5 a width of
    // 300 pixels becomes 600 - 8 = 592 units.
    const QRectF area(4, 4, width() / scale - 8, height() / scale - 8);
    if (pie_)
        drawPieChart(p, area, items, currency_);
    else
        drawBarChart(p, area, items, currency_);
}

StatisticsPanel::StatisticsPanel(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tabs_ = new QTabWidget(this);
    layout->addWidget(tabs_);
    const QString names[3] = {QStringLiteral("По &наименованиям"), QStringLiteral("По &людям"),
                              QStringLiteral("По &месяцам")};
    for (int t = 0; t < 3; ++t) {
        auto* split = new QSplitter(Qt::Vertical);
        auto* table = new QTableWidget(0, 3, split);
        table->setHorizontalHeaderLabels({t == ByName ? QStringLiteral("Наименование")
                                          : t == ByPerson ? QStringLiteral("Покупатель")
                                                          : QStringLiteral("Месяц"),
                                          QStringLiteral("Записей"), QStringLiteral("Сумма")});
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->verticalHeader()->hide();
        table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
        table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
        table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
        table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
        // The ampersand only marks the tab's shortcut letter and must not end up in the name a
        // screen reader speaks.
        table->setAccessibleName(QString(names[t]).remove(u'&'));
        auto* chart = new ChartView(split);
        // Stretch factors go by position in the splitter, so the table has to be 0 and the chart
        // 1.
        split->addWidget(table);
        split->addWidget(chart);
        // The chart reads better tall; the table scrolls.
        split->setStretchFactor(0, 2);
        split->setStretchFactor(1, 3);
        tables_[t] = table;
        charts_[t] = chart;
        tabs_->addTab(split, names[t]);
    }
}

QTableWidget* StatisticsPanel::table(Tab tab) const {
    return tables_[tab];
}

ChartView* StatisticsPanel::chart(Tab tab) const {
    return charts_[tab];
}

void StatisticsPanel::fill(Tab tab, const std::vector<ReportGroup>& groups, const QString& currency,
                           bool pie) {
    QTableWidget* t = tables_[tab];
    // With sorting on, setItem may move a row as soon as its sort cell is set, and the rest of its
    // cells would land in another row.
    t->setSortingEnabled(false);
    t->setRowCount(int(groups.size()) + 1);
    // Adding up in Money keeps decimal totals exact; doubles would collect rounding errors from
    // row to row.
    Money sum;
    int count = 0;
    int row = 0;
    auto put = [&](const QString& label, int n, const Money& total, bool bold) {
        auto* labelItem = new QTableWidgetItem(label);
        auto* countItem = new NumberItem(QString::number(n), n);
        auto* sumItem = new NumberItem(reportAmount(total) + u' ' + currency, total.toDouble());
        for (QTableWidgetItem* item : {labelItem, static_cast<QTableWidgetItem*>(countItem),
                                       static_cast<QTableWidgetItem*>(sumItem)}) {
            QFont f = item->font();
            f.setBold(bold);
            item->setFont(f);
        }
        t->setItem(row, 0, labelItem);
        t->setItem(row, 1, countItem);
        t->setItem(row, 2, sumItem);
        ++row;
    };
    for (const ReportGroup& g : groups) {
        put(g.label, g.count, g.total, false);
        sum += g.total;
        count += g.count;
    }
    put(QStringLiteral("Итого"), count, sum, true);
    // Months reach the chart as they are, the other groupings by way of chartGroups; the table
    // above still lists every group. The total row is left out of the chart.
    charts_[tab]->setGroups(tab == ByMonth ? groups : chartGroups(groups), currency, pie);
}

void StatisticsPanel::setData(const ReportData& report) {
    fill(ByName, totalsByName(report), report.currency, false);
    fill(ByPerson, totalsByPerson(report), report.currency, true);
    fill(ByMonth, totalsByMonth(report), report.currency, false);
    const bool incomes = report.conditions.kind == FilterIncomes;
    tabs_->setTabText(ByPerson, incomes ? QStringLiteral("По &получателям")
                                        : QStringLiteral("По &покупателям"));
    // The table owns its header items and deletes the one replaced here, so repeated calls leave
    // nothing behind.
    tables_[ByPerson]->setHorizontalHeaderItem(
        0, new QTableWidgetItem(incomes ? QStringLiteral("Получатель")
                                        : QStringLiteral("Покупатель")));
}

} // namespace kx
