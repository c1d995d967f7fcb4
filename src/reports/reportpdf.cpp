#include "reports/report.h"

#include "ledgers/amount.h"
#include "storage/months.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGlyphRun>
#include <QGraphicsScene>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QPieSeries>
#include <QRawFont>
#include <QValueAxis>

#include <algorithm>
#include <functional>

namespace kx {

namespace {

// Points: the writer runs at 72 dots per inch, so one unit is one point.
constexpr int kDpi = 72;
constexpr qreal kMargin = 36;
constexpr int kChartItems = 10; // bars or slices; the rest are summed up as "Прочие"

QString money(const Money& v, const QString& currency) {
    return formatAmount(v) + u' ' + currency;
}

// Sum of the groups past the first kChartItems, as one more group.
std::vector<ReportGroup> chartGroups(const std::vector<ReportGroup>& groups) {
    if (int(groups.size()) <= kChartItems + 1)
        return groups;
    std::vector<ReportGroup> out(groups.begin(), groups.begin() + kChartItems);
    ReportGroup rest{QStringLiteral("Прочие"), Money(), 0};
    for (size_t i = kChartItems; i < groups.size(); ++i) {
        rest.total += groups[i].total;
        rest.count += groups[i].count;
    }
    out.push_back(rest);
    return out;
}

// Small labels, turned upright only when many would not fit side by side (Qt Charts cuts a
// label that has no room).
void fitLabels(QBarCategoryAxis* x, int count) {
    QFont f = x->labelsFont();
    f.setPixelSize(count > 8 ? 9 : 11);
    x->setLabelsFont(f);
    x->setLabelsAngle(count > 12 ? -90 : 0);
}

QChart* barChart(const QString& title, const std::vector<ReportGroup>& groups) {
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->hide();
    auto* set = new QBarSet(title);
    set->setColor(QColor(139, 155, 197));
    QStringList labels;
    double top = 0;
    for (const ReportGroup& g : groups) {
        const double v = g.total.toDouble();
        *set << v;
        labels << g.label;
        top = std::max(top, v);
    }
    auto* series = new QBarSeries;
    series->append(set);
    chart->addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->append(labels);
    fitLabels(x, int(groups.size()));
    auto* y = new QValueAxis;
    y->setRange(0, top > 0 ? top * 1.1 : 1);
    y->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    return chart;
}

QChart* pieChart(const QString& title, const std::vector<ReportGroup>& groups) {
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignRight);
    auto* series = new QPieSeries;
    for (const ReportGroup& g : groups)
        if (const double v = g.total.toDouble(); v > 0)
            series->append(g.label, v);
    chart->addSeries(series);
    return chart;
}

QChart* balanceChart(const std::vector<MonthTotals>& months) {
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("Баланс по месяцам"));
    chart->setAnimationOptions(QChart::NoAnimation);
    auto* in = new QBarSet(QStringLiteral("Доходы"));
    auto* out = new QBarSet(QStringLiteral("Расходы"));
    auto* bal = new QBarSet(QStringLiteral("Баланс"));
    in->setColor(QColor(90, 160, 90));
    out->setColor(QColor(200, 90, 80));
    bal->setColor(QColor(139, 155, 197));
    QStringList labels;
    double lo = 0, hi = 0;
    for (const MonthTotals& m : months) {
        const double incomes = m.incomes.toDouble();
        const double expenses = m.expenses.toDouble();
        const double balance = m.balance().toDouble();
        *in << incomes;
        *out << expenses;
        *bal << balance;
        labels << QStringLiteral("%1.%2")
                      .arg(m.month, 2, 10, QChar(u'0'))
                      .arg(m.year % 100, 2, 10, QChar(u'0'));
        lo = std::min({lo, balance});
        hi = std::max({hi, incomes, expenses, balance});
    }
    auto* series = new QBarSeries;
    series->append({in, out, bal});
    chart->addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->append(labels);
    fitLabels(x, int(months.size()));
    auto* y = new QValueAxis;
    y->setRange(lo * 1.1, hi > 0 ? hi * 1.1 : 1);
    y->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

// Draws a chart as vector graphics: laid out at a screen-like size and scaled into place.
void drawChart(QPainter& p, QChart* chart, const QRectF& target) {
    QGraphicsScene scene;
    scene.addItem(chart); // the scene owns the chart from here
    const QSizeF size(target.width() * 4 / 3, target.height() * 4 / 3);
    chart->setGeometry(QRectF(QPointF(0, 0), size));
    chart->setBackgroundRoundness(0);
    scene.setSceneRect(QRectF(QPointF(0, 0), size));
    p.save();
    scene.render(&p, target, scene.sceneRect());
    p.restore();
}

// Table rows drawn as one glyph run each: no shaping, no layout per cell, which is what
// keeps a report of many thousand records quick. Cells are cut to their column.
class RowPainter {
public:
    explicit RowPainter(const QFont& font, qreal pointSize) : raw_(QRawFont::fromFont(font)) {
        raw_.setPixelSize(pointSize);
        ascent_ = raw_.ascent();
    }

    void draw(QPainter& p, const std::vector<qreal>& x, const std::vector<bool>& right,
              const QStringList& cells, qreal top, qreal height) {
        glyphs_.clear();
        positions_.clear();
        const qreal base = top + (height + ascent_ - raw_.descent()) / 2;
        for (qsizetype i = 0; i < cells.size() && size_t(i) + 1 < x.size(); ++i) {
            const qreal left = x[size_t(i)] + 2;
            const qreal room = x[size_t(i) + 1] - x[size_t(i)] - 4;
            const size_t first = glyphs_.size();
            qreal w = 0;
            for (QChar c : cells[i]) {
                const Glyph& g = glyph(c);
                if (w + g.advance > room)
                    break;
                glyphs_.push_back(g.index);
                positions_.push_back(QPointF(w, base));
                w += g.advance;
            }
            const qreal shift = right[size_t(i)] ? left + room - w : left;
            for (size_t k = first; k < positions_.size(); ++k)
                positions_[k].rx() += shift;
        }
        if (glyphs_.empty())
            return;
        QGlyphRun run;
        run.setRawFont(raw_);
        run.setGlyphIndexes(QList<quint32>(glyphs_.begin(), glyphs_.end()));
        run.setPositions(QList<QPointF>(positions_.begin(), positions_.end()));
        p.drawGlyphRun(QPointF(0, 0), run);
    }

private:
    struct Glyph {
        quint32 index = 0;
        qreal advance = -1;
    };
    const Glyph& glyph(QChar c) {
        Glyph& g = cache_[c.unicode()];
        if (g.advance < 0) {
            const QList<quint32> idx = raw_.glyphIndexesForString(QString(c));
            g.index = idx.isEmpty() ? 0 : idx.front();
            const QList<QPointF> adv = raw_.advancesForGlyphIndexes(QList<quint32>{g.index});
            g.advance = adv.isEmpty() ? 0 : adv.front().x();
        }
        return g;
    }

    QRawFont raw_;
    qreal ascent_ = 0;
    QHash<char16_t, Glyph> cache_;
    std::vector<quint32> glyphs_;
    std::vector<QPointF> positions_;
};

// Lays text out downwards and starts new pages.
class Pager {
public:
    Pager(QPdfWriter& writer, QPainter& p) : writer_(writer), p_(p) {
        const QRectF page = writer.pageLayout().paintRect(QPageLayout::Point);
        width_ = page.width();
        height_ = page.height();
        y_ = 0;
    }

    void skip(qreal h) { y_ += h; }
    void need(qreal h) {
        if (y_ + h > height_)
            newPage();
    }
    void newPage() {
        writer_.newPage();
        y_ = 0;
    }

    void text(const QString& s, qreal size, bool bold = false) {
        QFont f = font(size, bold);
        const qreal h = QFontMetricsF(f).height() + 2;
        need(h);
        p_.setFont(f);
        p_.drawText(QRectF(0, y_, width_, h), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                    s);
        y_ += h;
    }

    void wrapped(const QString& s, qreal size) {
        QFont f = font(size, false);
        p_.setFont(f);
        const QRectF r = p_.boundingRect(QRectF(0, 0, width_, 1000), Qt::TextWordWrap, s);
        need(r.height());
        p_.drawText(QRectF(0, y_, width_, r.height()), Qt::TextWordWrap, s);
        y_ += r.height() + 2;
    }

    void chart(QChart* c, qreal h) {
        need(h);
        drawChart(p_, c, QRectF(0, y_, width_, h));
        y_ += h + 6;
    }

    // A table: columns by share of the width; numbers right-aligned.
    void table(const QStringList& heads, const std::vector<qreal>& shares,
               const std::vector<bool>& right, const std::vector<QStringList>& rows,
               qreal size = 8) {
        const QFont normal = font(size, false);
        const QFont bold = font(size, true);
        RowPainter normalRows(normal, size);
        RowPainter boldRows(bold, size);
        const qreal h = QFontMetricsF(normal).height() + 2;
        std::vector<qreal> x(shares.size() + 1, 0);
        for (size_t i = 0; i < shares.size(); ++i)
            x[i + 1] = x[i] + shares[i] * width_;
        std::function<void(const QStringList&, bool)> line = [&](const QStringList& cells,
                                                                 bool head) {
            if (y_ + h > height_) {
                newPage();
                if (!head)
                    line(heads, true); // every page of a long table begins with its heads
            }
            if (head)
                p_.fillRect(QRectF(0, y_, width_, h), QColor(230, 232, 240));
            (head ? boldRows : normalRows).draw(p_, x, right, cells, y_, h);
            y_ += h;
        };
        need(3 * h);
        line(heads, true);
        for (const QStringList& row : rows)
            line(row, false);
        y_ += h / 2;
    }

private:
    static QFont font(qreal size, bool bold) {
        QFont f(QStringLiteral("Liberation Sans"));
        f.setPointSizeF(size);
        f.setBold(bold);
        return f;
    }

    QPdfWriter& writer_;
    QPainter& p_;
    qreal width_ = 0;
    qreal height_ = 0;
    qreal y_ = 0;
};

std::vector<QStringList> groupRows(const std::vector<ReportGroup>& groups, const QString& cur) {
    std::vector<QStringList> rows;
    rows.reserve(groups.size());
    for (const ReportGroup& g : groups)
        rows.push_back({g.label, QString::number(g.count), money(g.total, cur)});
    return rows;
}

void groupSection(Pager& pg, const QString& title, const QString& what,
                  const std::vector<ReportGroup>& groups, const QString& cur,
                  const QString& stopNote, bool pie, bool months = false) {
    pg.need(260);
    pg.text(title, 13, true);
    pg.skip(2);
    // Every month has its bar (labelled short, 03.26); people and names are cut to the
    // biggest with the rest summed up.
    std::vector<ReportGroup> shown = months ? groups : chartGroups(groups);
    if (months)
        for (ReportGroup& g : shown)
            g.label = QStringLiteral("%1.%2")
                          .arg(monthIndex(g.label.section(u' ', 0, 0)) + 1, 2, 10, QChar(u'0'))
                          .arg(g.label.section(u' ', 1).toInt() % 100, 2, 10, QChar(u'0'));
    pg.chart(pie ? pieChart(title, shown) : barChart(title, shown), 230);
    pg.table({what, QStringLiteral("Записей"), QStringLiteral("Сумма")}, {0.6, 0.15, 0.25},
             {false, true, true}, groupRows(groups, cur), 9);
    if (!stopNote.isEmpty())
        pg.wrapped(stopNote, 9);
}

} // namespace

bool writeReportPdf(QIODevice& device, const ReportData& data, const QDateTime& when,
                    int maxRecords) {
    QPdfWriter writer(&device);
    writer.setResolution(kDpi);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(kMargin, kMargin, kMargin, kMargin), QPageLayout::Point);
    writer.setTitle(reportBaseName(when));
    writer.setCreator(QStringLiteral("Копилакс"));
    QPainter p;
    if (!p.begin(&writer))
        return false;
    Pager pg(writer, p);
    const QString& cur = data.currency;
    const bool incomes = data.conditions.kind == FilterIncomes;

    pg.text(incomes ? QStringLiteral("Отчет по доходам") : QStringLiteral("Отчет по расходам"), 18,
            true);
    pg.text(when.toString(QStringLiteral("dd.MM.yyyy HH:mm")), 10);
    pg.wrapped(QStringLiteral("Условия: ") + data.conditions.describe(cur), 10);
    if (!data.unreadFiles.isEmpty())
        pg.wrapped(QStringLiteral("Не прочитаны файлы, их записей в отчете нет: ") +
                       data.unreadFiles.join(QStringLiteral(", ")),
                   10);
    pg.text(QStringLiteral("Записей: ") + QString::number(data.records.size()), 10);
    pg.text(QStringLiteral("Всего: ") + money(grandTotal(data), cur), 12, true);
    // Every total below stops where the page's does, and says so beside it.
    const QString stopNote = totalsStopNote(data);
    if (!stopNote.isEmpty())
        pg.wrapped(stopNote, 10);
    pg.skip(8);

    groupSection(pg, QStringLiteral("По месяцам"), QStringLiteral("Месяц"), totalsByMonth(data),
                 cur, stopNote, false, true);
    groupSection(pg, incomes ? QStringLiteral("По получателям") : QStringLiteral("По покупателям"),
                 incomes ? QStringLiteral("Получатель") : QStringLiteral("Покупатель"),
                 totalsByPerson(data), cur, stopNote, true);
    groupSection(pg, QStringLiteral("По наименованиям"), QStringLiteral("Наименование"),
                 totalsByName(data), cur, stopNote, false);

    pg.need(260);
    pg.text(QStringLiteral("Баланс по месяцам"), 13, true);
    pg.skip(2);
    pg.chart(balanceChart(data.months), 230);
    std::vector<QStringList> balanceRows;
    for (const MonthTotals& m : data.months)
        balanceRows.push_back({monthYearText(m.year, m.month), money(m.incomes, cur),
                               money(m.expenses, cur), money(m.balance(), cur)});
    pg.table({QStringLiteral("Месяц"), QStringLiteral("Доходы"), QStringLiteral("Расходы"),
              QStringLiteral("Баланс")},
             {0.31, 0.23, 0.23, 0.23}, {false, true, true, true}, balanceRows, 9);
    for (const QString& note : balanceStopNotes(data))
        pg.wrapped(note, 9);

    pg.newPage();
    pg.text(QStringLiteral("Записи"), 13, true);
    std::vector<QStringList> rows;
    const size_t listed = std::min(data.records.size(), size_t(std::max(maxRecords, 0)));
    rows.reserve(listed);
    int n = 0;
    for (size_t i = 0; i < listed; ++i) {
        const FilterRecord& r = data.records[i];
        const auto& c = r.cells;
        const QString month = monthYearText(r.year, r.month);
        if (incomes)
            rows.push_back({QString::number(++n), month, c[expense::Day], c[expense::Purchase],
                            c[expense::Buyer], c[expense::Price], c[expense::Note]});
        else
            rows.push_back({QString::number(++n), month, c[expense::Day], c[expense::Purchase],
                            c[expense::Quantity], c[expense::Price],
                            r.valid ? formatAmount(r.sum) : QString(), c[expense::Buyer],
                            c[expense::Note]});
    }
    if (incomes)
        pg.table({QStringLiteral("№"), QStringLiteral("Месяц"), QStringLiteral("Дата"),
                  QStringLiteral("Наименование"), QStringLiteral("Получатель"),
                  QStringLiteral("Сумма"), QStringLiteral("Примечание")},
                 {0.07, 0.14, 0.06, 0.25, 0.15, 0.12, 0.21},
                 {true, false, true, false, false, true, false}, rows, 7.5);
    else
        pg.table({QStringLiteral("№"), QStringLiteral("Месяц"), QStringLiteral("Дата"),
                  QStringLiteral("Наименование"), QStringLiteral("Кол-во"), QStringLiteral("Цена"),
                  QStringLiteral("Сумма"), QStringLiteral("Покупатель"),
                  QStringLiteral("Примечание")},
                 {0.07, 0.13, 0.05, 0.22, 0.07, 0.09, 0.09, 0.12, 0.16},
                 {true, false, true, false, true, true, true, false, false}, rows, 7.5);
    if (listed < data.records.size())
        pg.wrapped(
            QStringLiteral("Показаны первые %1 записей из %2; все записи — в файле CSV этого "
                           "отчета.")
                .arg(listed)
                .arg(data.records.size()),
            10);
    return p.end();
}

} // namespace kx
