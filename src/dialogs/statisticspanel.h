#pragma once

#include "reports/report.h"

#include <QWidget>

class QTabWidget;
class QTableWidget;

namespace kx {

class ChartView;

// The third page's totals beside its records: by name, by person and by month, each a table
// with a chart, counted exactly as the report counts them (the same groups, the same stop at
// a record that is no number).
class StatisticsPanel : public QWidget {
    Q_OBJECT
public:
    explicit StatisticsPanel(QWidget* parent = nullptr);

    void setData(const ReportData& report);

    enum Tab { ByName, ByPerson, ByMonth };
    // For tests and the keyboard: a tab's table (label, records, sum) and its chart.
    QTableWidget* table(Tab tab) const;
    ChartView* chart(Tab tab) const;
    QTabWidget* tabs() const { return tabs_; }

private:
    void fill(Tab tab, const std::vector<ReportGroup>& groups, const QString& currency, bool pie);

    QTabWidget* tabs_ = nullptr;
    QTableWidget* tables_[3] = {};
    ChartView* charts_[3] = {};
};

// A chart of report groups painted like the report's.
class ChartView : public QWidget {
    Q_OBJECT
public:
    explicit ChartView(QWidget* parent = nullptr);
    void setGroups(const std::vector<ReportGroup>& groups, const QString& currency, bool pie);
    int itemCount() const { return int(labels_.size()); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList labels_;
    std::vector<double> values_;
    QString currency_;
    bool pie_ = false;
};

} // namespace kx
