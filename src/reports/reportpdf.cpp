/*
 * Lays a report out as an A4 PDF: header lines, sections with a chart and a table for months,
 * people and names, the month balance, then the record list. The layout code runs twice over the
 * same data, first through a Pager with no painter that just moves down and counts pages, then
 * through one that paints, so each footer can name the total. Both passes must make the same calls
 * with the same heights, or the page breaks and the printed total would disagree. Totals are
 * counted once beforehand and shared by both passes, while the record list's texts are made on
 * another thread and taken only by the painting pass.
 */
#include "reports/report.h"

#include "ledgers/amount.h"
#include "reports/reportcharts.h"
#include "storage/months.h"

#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>

#include <algorithm>
#include <functional>
#include <future>
#include <optional>

namespace kx {

namespace {

// Points: the writer runs at 72 dots per inch, so one unit is one point.
constexpr int kDpi = 72;
// Used for the writer's margins and again in the Pager's own layout for the dry run; both must
// take it from here so that the two passes have the same page size.
constexpr qreal kMargin = 36;
constexpr qreal kFooter = 16; // the page number's line at the foot of each page

// The currency is appended as it is given, after one space.
QString money(const Money& v, const QString& currency) {
    return reportAmount(v) + u' ' + currency;
}

// Charts need only positions and lengths, so the totals become doubles here; the tables print from
// Money itself.
std::vector<ChartItem> chartItems(const std::vector<ReportGroup>& groups) {
    std::vector<ChartItem> items;
    items.reserve(groups.size());
    for (const ReportGroup& g : groups)
        items.push_back({g.label, g.total.toDouble()});
    return items;
}

// Table rows drawn as one glyph run each: no shaping, no layout per cell, which is what
// keeps a report of many thousand records quick. Cells are cut to their column.
class RowPainter {
public:
    // The order matters: the size is set before the ascent is read and before run_ takes its copy
    // of the font. The size in points can serve as pixels because the writer runs at 72 dots per
    // inch.
    explicit RowPainter(const QFont& font, qreal pointSize) : raw_(QRawFont::fromFont(font)) {
        raw_.setPixelSize(pointSize);
        ascent_ = raw_.ascent();
        run_.setRawFont(raw_);
    }

    // `x` holds the column edges, one more than there are columns, and `right` needs an entry for
    // each cell drawn. Cells beyond the last column are skipped by the loop's bound. All glyphs of
    // the row are gathered first with their page positions, then drawn in one call.
    void draw(QPainter& p, const std::vector<qreal>& x, const std::vector<bool>& right,
              const QStringList& cells, qreal top, qreal height) {
        glyphs_.clear();
        positions_.clear();
        // Centres the text's ascent plus descent in the row. With height 12, ascent 7 and descent
        // 2 the baseline is 8.5 below the top, which leaves 1.5 free above and below.
        const qreal base = top + (height + ascent_ - raw_.descent()) / 2;
        for (qsizetype i = 0; i < cells.size() && size_t(i) + 1 < x.size(); ++i) {
            // Two points are kept free on each side of the column, hence the 4 taken from its
            // width.
            const qreal left = x[size_t(i)] + 2;
            const qreal room = x[size_t(i) + 1] - x[size_t(i)] - 4;
            // Remembers where this cell starts in the shared arrays, so that the shift below moves
            // its own glyphs and not those of earlier cells.
            const size_t first = glyphs_.size();
            qreal w = 0;
            for (QChar c : cells[i]) {
                const Glyph& g = glyph(c);
                // The first character that does not fit ends the cell, so the end of a long text
                // is dropped and the next column stays clear.
                if (w + g.advance > room)
                    break;
                glyphs_.push_back(g.index);
                positions_.push_back(QPointF(w, base));
                w += g.advance;
            }
            // The width is known only after the glyphs are placed, so they are laid from zero and
            // moved afterwards. In a column from 0 to 50, left is 2 and room 46; a right-aligned
            // text 30 wide is moved by 18 and ends at 48, two points before the edge.
            const qreal shift = right[size_t(i)] ? left + room - w : left;
            for (size_t k = first; k < positions_.size(); ++k)
                positions_[k].rx() += shift;
        }
        if (glyphs_.empty())
            return;
        // One run for every row, pointing at the arrays: nothing is copied per row.
        run_.setRawData(glyphs_.data(), positions_.data(), int(glyphs_.size()));
        // The run still points into glyphs_ and positions_, so it has to be drawn before the next
        // row clears and refills them. The positions are already page coordinates, hence the zero
        // origin.
        p.drawGlyphRun(QPointF(0, 0), run_);
    }

private:
    // A negative advance marks a glyph not yet measured; zero is a valid width and so cannot be
    // the mark.
    struct Glyph {
        quint32 index = 0;
        qreal advance = -1;
    };
    // Cyrillic and Latin letters straight by their code, anything else through the hash.
    static constexpr char16_t kDirect = 0x500;
    // Asks the font once per character and remembers the answer: "Я" (0x42F) lands in direct_, "№"
    // (0x2116) in the hash. Use the returned reference before the next call, since a new entry can
    // make the hash grow and move its values.
    const Glyph& glyph(QChar c) {
        Glyph& g = c.unicode() < kDirect ? direct_[c.unicode()] : cache_[c.unicode()];
        if (g.advance < 0) {
            const QList<quint32> idx = raw_.glyphIndexesForString(QString(c));
            // A character for which the font gives no index is drawn as glyph 0, and its advance
            // is taken from that same glyph.
            g.index = idx.isEmpty() ? 0 : idx.front();
            const QList<QPointF> adv = raw_.advancesForGlyphIndexes(QList<quint32>{g.index});
            g.advance = adv.isEmpty() ? 0 : adv.front().x();
        }
        return g;
    }

    QRawFont raw_;
    qreal ascent_ = 0;
    // Filled to full size at once, so that a character's code is its index with no check of the
    // bounds beyond kDirect.
    std::vector<Glyph> direct_ = std::vector<Glyph>(kDirect);
    QHash<char16_t, Glyph> cache_;
    std::vector<quint32> glyphs_;
    std::vector<QPointF> positions_;
    QGlyphRun run_;
};

// Lays text out downwards and starts new pages. A first run with `dry` set paints nothing and
// only counts the pages, so that every page can say "стр. N из M".
class Pager {
public:
    // Without a writer the same page is built by hand; its size, orientation and margins must
    // match what writeReportPdf sets, or the dry run counts other pages. A4 is 595 by 842 points,
    // so 36 of margin on each side leaves 523 by 770, and the footer's 16 leaves a height of 754
    // for content.
    Pager(QPdfWriter* writer, QPainter* p, int pages) : writer_(writer), p_(p), pages_(pages) {
        const QPageLayout layout =
            writer ? writer->pageLayout()
                   : QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                 QMarginsF(kMargin, kMargin, kMargin, kMargin), QPageLayout::Point);
        const QRectF page = layout.paintRect(QPageLayout::Point);
        width_ = page.width();
        height_ = page.height() - kFooter;
        y_ = 0;
    }

    // The missing painter is what marks the dry run; every painting step has to be guarded by
    // this, while the moves of y_ stay outside the guard.
    bool dry() const { return p_ == nullptr; }
    // The number of the current page, from 1. After a whole dry layout it is therefore the page
    // count.
    int page() const { return page_; }
    qreal room() const { return height_ - y_; }

    // Moves down with no check of the page's end; a gap that runs past it is caught by the next
    // need().
    void skip(qreal h) { y_ += h; }
    // Keeps a block of height h on one page by starting a new page when it does not fit in what is
    // left. Call it before painting any part of the block.
    void need(qreal h) {
        if (y_ + h > height_)
            newPage();
    }
    // The footer goes first, while the painter is still on the old page and page_ still holds its
    // number. The dry run skips both painting steps but counts the page all the same.
    void newPage() {
        footer();
        if (writer_)
            writer_->newPage();
        ++page_;
        y_ = 0;
    }
    // The last page's number; call once at the end.
    void finish() { footer(); }

    // One line, not wrapped. The font is set after need(), because a page break there draws the
    // footer, which leaves its own small font in the painter.
    void text(const QString& s, qreal size, bool bold = false) {
        QFont f = font(size, bold);
        const qreal h = QFontMetricsF(f).height() + 2;
        need(h);
        if (!dry()) {
            p_->setFont(f);
            p_->drawText(QRectF(0, y_, width_, h), Qt::AlignLeft | Qt::AlignVCenter, s);
        }
        y_ += h;
    }

    // Like text(), but as tall as the wrapped lines need. The paragraph is placed as one block, so
    // it moves to the next page whole instead of being split.
    void wrapped(const QString& s, qreal size) {
        QFont f = font(size, false);
        const qreal h = wrappedHeight(s, f);
        need(h);
        if (!dry()) {
            p_->setFont(f);
            p_->drawText(QRectF(0, y_, width_, h), Qt::TextWordWrap, s);
        }
        y_ += h + 2;
    }

    // `draw` is called only in the painting pass, so it must not do anything the layout depends
    // on; the height is therefore passed in beforehand. 8 points are left free below the chart.
    void chart(qreal h, const std::function<void(QPainter&, const QRectF&)>& draw) {
        need(h);
        if (!dry())
            draw(*p_, QRectF(0, y_, width_, h));
        y_ += h + 8;
    }

    // A table: columns by share of the width; numbers right-aligned. `total` (if any) closes
    // it in bold under its last row.
    void table(const QStringList& heads, const std::vector<qreal>& shares,
               const std::vector<bool>& right, const std::vector<QStringList>& rows, qreal size = 8,
               const QStringList& total = {}) {
        const QFont normal = font(size, false);
        const QFont bold = font(size, true);
        const qreal h = QFontMetricsF(normal).height() + 2;
        // Filled only when painting: the dry run needs just the row height, so it is spared the
        // raw fonts and their glyph tables.
        std::optional<RowPainter> normalRows, boldRows;
        if (!dry()) {
            normalRows.emplace(normal, size);
            boldRows.emplace(bold, size);
        }
        // Turns shares into edges: 0.6, 0.15 and 0.25 of a width of 523 give 0, 313.8, 392.25 and
        // 523. The shares should add up to 1 for the table to fill the page's width.
        std::vector<qreal> x(shares.size() + 1, 0);
        for (size_t i = 0; i < shares.size(); ++i)
            x[i + 1] = x[i] + shares[i] * width_;
        // A std::function and not a plain lambda, because it calls itself to repeat the heads.
        // That inner call passes `head` as true and starts at the top of a fresh page, so it goes
        // no deeper, and the row that caused the break then follows under the heads.
        std::function<void(const QStringList&, bool)> line = [&](const QStringList& cells,
                                                                 bool head) {
            if (y_ + h > height_) {
                newPage();
                if (!head)
                    line(heads, true); // every page of a long table begins with its heads
            }
            if (!dry()) {
                if (head)
                    p_->fillRect(QRectF(0, y_, width_, h), QColor(230, 232, 240));
                (head ? *boldRows : *normalRows).draw(*p_, x, right, cells, y_, h);
            }
            y_ += h;
        };
        // Room for the heads, one row and the total, so that heads are not left alone at the foot
        // of a page.
        need(3 * h);
        line(heads, true);
        for (size_t i = 0; i < rows.size(); ++i) {
            // The closing total never stands alone at the top of a page.
            if (i + 1 == rows.size() && !total.isEmpty() && y_ + 2 * h > height_ &&
                y_ + h <= height_) {
                // Reached when the last row would still fit but the total after it would not. With
                // a height of 754 and rows of 12, a last row at 735 would end at 747 and the total
                // at 759, so both go to the next page. When not even the row fits, line() breaks
                // the page itself.
                newPage();
                line(heads, true);
            }
            line(rows[i], false);
        }
        if (!total.isEmpty()) {
            if (y_ + h > height_)
                newPage();
            if (!dry()) {
                // The rule above the total is drawn in black explicitly, and the pen stays so for
                // the total's glyphs.
                p_->setPen(QPen(Qt::black, 0.6));
                p_->drawLine(QPointF(0, y_), QPointF(width_, y_));
                boldRows->draw(*p_, x, right, total, y_, h);
            }
            y_ += h;
        }
        y_ += h / 2;
    }

    // Static and shared by both passes, so that the same text is measured with the same font in
    // each of them.
    static QFont font(qreal size, bool bold) {
        QFont f(QStringLiteral("Liberation Sans"));
        f.setPointSizeF(size);
        f.setBold(bold);
        return f;
    }

private:
    // The rectangle is far taller than a page so that only its width limits the text and the full
    // height comes back.
    qreal wrappedHeight(const QString& s, const QFont& f) const {
        const QFontMetricsF fm(f);
        return fm.boundingRect(QRectF(0, 0, width_, 100000), Qt::TextWordWrap, s).height();
    }

    // Painted in the strip below height_, which content does not count as its own. The pen is put
    // back to black for whatever follows; the font is not, so later text sets its own.
    void footer() {
        if (dry())
            return;
        p_->setFont(font(8, false));
        p_->setPen(QColor(90, 90, 90));
        p_->drawText(QRectF(0, height_ + 4, width_, kFooter - 4), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("стр. %1 из %2").arg(page_).arg(pages_));
        p_->setPen(Qt::black);
    }

    // Neither pointer is owned: the writer and the painter must outlive the Pager. Both are null
    // in the dry run.
    QPdfWriter* writer_;
    QPainter* p_;
    int pages_ = 0;
    int page_ = 1;
    qreal width_ = 0;
    qreal height_ = 0;
    // Where the next block starts, measured down from the top margin; both passes must move it
    // alike.
    qreal y_ = 0;
};

// Three cells a row, in the order of the heads that groupSection gives its table.
std::vector<QStringList> groupRows(const std::vector<ReportGroup>& groups, const QString& cur) {
    std::vector<QStringList> rows;
    rows.reserve(groups.size());
    for (const ReportGroup& g : groups)
        rows.push_back({g.label, QString::number(g.count), money(g.total, cur)});
    return rows;
}

// Empty when no group is below zero, which the caller takes as nothing to print.
QString negativeNote(const std::vector<ReportGroup>& groups, const QString& cur) {
    QStringList names;
    for (const ReportGroup& g : groups)
        if (g.total.isNegative())
            names << QStringLiteral("«%1» (%2)").arg(g.label, money(g.total, cur));
    if (names.isEmpty())
        return {};
    return QStringLiteral("С суммой меньше нуля (возвраты): ") + names.join(QStringLiteral(", ")) +
           u'.';
}

// One section: title, chart, table of the groups with their sum, then the notes. The chart may
// show fewer entries than there are groups, but the table and its total go over all of `groups`.
void groupSection(Pager& pg, const QString& title, const QString& what,
                  const std::vector<ReportGroup>& groups, const QString& cur,
                  const QString& stopNote, bool pie, bool months = false) {
    // People and names are cut to the biggest with the rest summed up; every month has its bar.
    const std::vector<ReportGroup> shown = months ? groups : chartGroups(groups, kChartItems);
    const std::vector<ChartItem> items = chartItems(shown);
    // A pie cannot show a share below zero: such groups get bars.
    const bool slices = pie && std::all_of(items.begin(), items.end(),
                                           [](const ChartItem& it) { return it.value > 0; });
    // A pie grows by 14 points per legend line and is at least 140 high: 9 items would need 136
    // and get 140, 10 items get 150. With no items `slices` can be true as well, but then h is not
    // used and no chart is drawn.
    const qreal h = slices ? std::max<qreal>(140, 14 * qreal(items.size()) + 10)
                           : barChartHeight(int(items.size()));
    // Holds the title, the chart and the start of the table together, so that a title does not
    // stay behind at the foot of a page when its chart moves on.
    pg.need(24 + (items.empty() ? 0 : h) + 40);
    pg.text(title, 13, true);
    pg.skip(2);
    if (!items.empty())
        pg.chart(h, [&](QPainter& p, const QRectF& r) {
            if (slices)
                drawPieChart(p, r, items, cur);
            else
                drawBarChart(p, r, items, cur);
        });
    // Summed as Money from the groups, so the printed total does not pass through the doubles made
    // for the chart.
    Money sum;
    int count = 0;
    for (const ReportGroup& g : groups) {
        sum += g.total;
        count += g.count;
    }
    pg.table({what, QStringLiteral("Записей"), QStringLiteral("Сумма")}, {0.6, 0.15, 0.25},
             {false, true, true}, groupRows(groups, cur), 9,
             {QStringLiteral("Итого"), QString::number(count), money(sum, cur)});
    if (const QString note = negativeNote(groups, cur); !note.isEmpty())
        pg.wrapped(note, 9);
    if (!stopNote.isEmpty())
        pg.wrapped(stopNote, 9);
}

// The month balance counts every record of the months; a report that picks records by
// more than their period would show a balance of records it does not list.
bool balanceFollows(const FilterConditions& c) {
    // The kind of records is not tested, as the balance takes in both incomes and expenses
    // whichever the report lists.
    return c.name.isEmpty() && c.person.isEmpty() && c.dayFrom == 0 && c.dayTo == 0 &&
           !c.amountFrom && !c.amountTo && c.note.isEmpty();
}

// A price or amount as typed, rounded and grouped where it is a number; else as it stands.
QString shownAmount(const QString& text) {
    // `m` is read only when the parse succeeds; otherwise the typed text is printed unchanged.
    Money m;
    return parseLedgerNumber(text, m) ? reportAmount(m) : text;
}

// The label under a chart's column: the first three characters of the month's text, with the year
// on a line of its own to keep it narrow.
QString shortMonth(int year, int month) {
    const QString name = monthYearText(year, month);
    return name.left(3) + u'\n' + QString::number(year);
}

// What the totals pages show: counted once for both runs of the layout.
struct Figures {
    QString stopNote;
    Money grand;
    std::vector<ReportGroup> byMonth, byPerson, byName;
    QStringList balanceNotes;
};

// The three tasks read `data` by reference, so it must not change until they are done. This thread
// counts the other figures meanwhile, and each get() waits for its task, so the result is complete
// on return.
Figures countFigures(const ReportData& data) {
    // Each grouping on a thread of its own: the ones by text are the long part.
    std::future<std::vector<ReportGroup>> byName =
        std::async(std::launch::async, [&data] { return totalsByName(data); });
    std::future<std::vector<ReportGroup>> byPerson =
        std::async(std::launch::async, [&data] { return totalsByPerson(data); });
    std::future<std::vector<ReportGroup>> byMonth =
        std::async(std::launch::async, [&data] { return totalsByMonth(data); });
    Figures f;
    f.stopNote = totalsStopNote(data);
    f.grand = grandTotal(data);
    f.byMonth = byMonth.get();
    f.byPerson = byPerson.get();
    f.balanceNotes = balanceStopNotes(data);
    f.byName = byName.get();
    return f;
}

// The record list's rows as printed.
std::vector<QStringList> recordRows(const ReportData& data, size_t listed) {
    // Incomes and expenses share the same cell indexes; what differs is which cells are printed.
    // The cells of each row must stay in the order of the heads in layoutReport: seven for
    // incomes, nine for expenses.
    const bool incomes = data.conditions.kind == FilterIncomes;
    std::vector<QStringList> rows;
    rows.reserve(listed);
    int n = 0;
    for (size_t i = 0; i < listed; ++i) {
        const FilterRecord& r = data.records[i];
        const auto& c = r.cells;
        const QString month = monthYearText(r.year, r.month);
        if (incomes)
            rows.push_back({QString::number(++n), month, c[expense::Day], c[expense::Purchase],
                            c[expense::Buyer], shownAmount(c[expense::Price]), c[expense::Note]});
        else
            rows.push_back({QString::number(++n), month, c[expense::Day], c[expense::Purchase],
                            c[expense::Quantity], shownAmount(c[expense::Price]),
                            r.valid ? reportAmount(r.sum) : QString(), c[expense::Buyer],
                            c[expense::Note]});
    }
    return rows;
}

// A negative limit counts as 0, since cast straight to size_t it would turn into a huge number and
// list everything. With 1200 records a limit of 5000 gives 1200, and a limit of -1 gives none.
// Both the row maker and the layout use this, so their counts agree.
size_t listedRecords(const ReportData& data, int maxRecords) {
    return std::min(data.records.size(), size_t(std::max(maxRecords, 0)));
}

// `rows` gives the record list's rows; the dry run only counts them and never asks.
void layoutReport(Pager& pg, const ReportData& data, const QDateTime& when, int maxRecords,
                  const Figures& fig, const std::function<std::vector<QStringList>()>& rows) {
    // From here down, nothing may depend on the pass except the record rows and the painting
    // inside the Pager.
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
    pg.text(QStringLiteral("Всего: ") + money(fig.grand, cur), 12, true);
    // Every total below stops where the page's does, and says so beside it.
    const QString& stopNote = fig.stopNote;
    if (!stopNote.isEmpty())
        pg.wrapped(stopNote, 10);
    pg.skip(8);

    groupSection(pg, QStringLiteral("По месяцам"), QStringLiteral("Месяц"), fig.byMonth, cur,
                 stopNote, false, true);
    groupSection(pg, incomes ? QStringLiteral("По получателям") : QStringLiteral("По покупателям"),
                 incomes ? QStringLiteral("Получатель") : QStringLiteral("Покупатель"),
                 fig.byPerson, cur, stopNote, true);
    groupSection(pg, QStringLiteral("По наименованиям"), QStringLiteral("Наименование"), fig.byName,
                 cur, stopNote, false);

    // Room for the title and the chart of 190 points, so that they start on the same page.
    pg.need(24 + 200);
    pg.text(QStringLiteral("Баланс по месяцам"), 13, true);
    pg.skip(2);
    if (!balanceFollows(data.conditions)) {
        pg.wrapped(QStringLiteral("Не показан: баланс месяца считает все его записи, а в "
                                  "условиях отчета записи выбраны не только по периоду."),
                   9);
    } else {
        QStringList categories;
        // The order is fixed: the loop below fills these by index, one value in each per month, so
        // that every series has as many values as there are categories.
        std::vector<ColumnSeries> series{{QStringLiteral("Доходы"), QColor(90, 160, 90), {}},
                                         {QStringLiteral("Расходы"), QColor(200, 90, 80), {}},
                                         {QStringLiteral("Баланс"), QColor(31, 119, 180), {}}};
        std::vector<QStringList> balanceRows;
        Money in, out;
        for (const MonthTotals& m : data.months) {
            categories << shortMonth(m.year, m.month);
            series[0].values.push_back(m.incomes.toDouble());
            series[1].values.push_back(m.expenses.toDouble());
            series[2].values.push_back(m.balance().toDouble());
            balanceRows.push_back({monthYearText(m.year, m.month), money(m.incomes, cur),
                                   money(m.expenses, cur), money(m.balance(), cur)});
            in += m.incomes;
            out += m.expenses;
        }
        if (!categories.isEmpty())
            pg.chart(190, [&](QPainter& p, const QRectF& r) {
                drawColumnChart(p, r, categories, series, cur);
            });
        pg.table({QStringLiteral("Месяц"), QStringLiteral("Доходы"), QStringLiteral("Расходы"),
                  QStringLiteral("Баланс")},
                 {0.31, 0.23, 0.23, 0.23}, {false, true, true, true}, balanceRows, 9,
                 {QStringLiteral("Итого"), money(in, cur), money(out, cur), money(in - out, cur)});
        for (const QString& note : fig.balanceNotes)
            pg.wrapped(note, 9);
    }

    // Keeps the title with the first lines of the list, which then runs over as many pages as it
    // needs.
    pg.need(24 + 60);
    pg.text(QStringLiteral("Записи"), 13, true);
    const size_t listed = listedRecords(data, maxRecords);
    // Empty rows are enough for counting, because each row has the same height whatever its text.
    // The number of rows must equal what `rows` will return.
    const std::vector<QStringList> list = pg.dry() ? std::vector<QStringList>(listed) : rows();
    // The total comes from the whole report, not from the rows listed, so it can differ from their
    // sum when the list is cut.
    const QString total = reportAmount(fig.grand);
    if (incomes)
        pg.table({QStringLiteral("№"), QStringLiteral("Месяц"), QStringLiteral("Дата"),
                  QStringLiteral("Наименование"), QStringLiteral("Получатель"),
                  QStringLiteral("Сумма"), QStringLiteral("Примечание")},
                 {0.06, 0.13, 0.05, 0.25, 0.15, 0.14, 0.22},
                 {true, false, true, false, false, true, false}, list, 7.5,
                 {QString(), QStringLiteral("Итого"), QString(), QString(), QString(), total,
                  QString()});
    else
        pg.table({QStringLiteral("№"), QStringLiteral("Месяц"), QStringLiteral("Дата"),
                  QStringLiteral("Наименование"), QStringLiteral("Кол-во"), QStringLiteral("Цена"),
                  QStringLiteral("Сумма"), QStringLiteral("Покупатель"),
                  QStringLiteral("Примечание")},
                 {0.06, 0.12, 0.05, 0.21, 0.06, 0.12, 0.13, 0.11, 0.14},
                 {true, false, true, false, true, true, true, false, false}, list, 7.5,
                 {QString(), QStringLiteral("Итого"), QString(), QString(), QString(), QString(),
                  total, QString(), QString()});
    // Printed only when the limit left records out, so that a cut list is not taken for the whole.
    if (listed < data.records.size())
        pg.wrapped(
            QStringLiteral("Показаны первые %1 записей из %2; все записи — в файле CSV этого "
                           "отчета.")
                .arg(listed)
                .arg(data.records.size()),
            10);
}

} // namespace

// Returns false when the painter cannot start on the device or cannot finish. `data` must stay
// unchanged throughout, as the worker threads read it by reference.
bool writeReportPdf(QIODevice& device, const ReportData& data, const QDateTime& when,
                    int maxRecords) {
    // The record list's texts are made on a thread of their own while the totals are counted
    // and their pages painted.
    std::future<std::vector<QStringList>> rows =
        std::async(std::launch::async, [&data, listed = listedRecords(data, maxRecords)] {
            return recordRows(data, listed);
        });
    // A future gives its value once, so this may be called once only; the dry run builds its own
    // empty rows and leaves it for the painting pass.
    const std::function<std::vector<QStringList>()> takeRows = [&rows] { return rows.get(); };
    const Figures fig = countFigures(data);
    // The page count first, then the pages.
    Pager count(nullptr, nullptr, 0);
    layoutReport(count, data, when, maxRecords, fig, takeRows);
    QPdfWriter writer(&device);
    // Resolution, page size and margins are set before the painter begins, so that the first page
    // has them too. The resolution makes one painter unit one point, which every size in the
    // layout counts on.
    writer.setResolution(kDpi);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(kMargin, kMargin, kMargin, kMargin), QPageLayout::Point);
    writer.setTitle(reportBaseName(when));
    writer.setCreator(QStringLiteral("Копилакс"));
    QPainter p;
    // Leaving here still waits for the row thread, because the future of a std::async task blocks
    // in its destructor; the thread therefore does not outlive `data`.
    if (!p.begin(&writer))
        return false;
    // The dry run's last page number is the total shown in every footer.
    Pager pg(&writer, &p, count.page());
    layoutReport(pg, data, when, maxRecords, fig, takeRows);
    // newPage() draws the footer of the page being left, so the last page gets its own here,
    // before the painter ends.
    pg.finish();
    return p.end();
}

} // namespace kx
