/*
 * Draws bar, pie and column charts into a rectangle of the caller's QPainter and formats the
 * amounts printed in them. The bar and column charts take a rounded axis from niceTicks, map
 * values onto it with a local lambda and label it through tickText; the pie turns values into
 * shares of their total. reportAmount brings a value to whole kopecks and groupedKopecks writes
 * those out. The drawing functions keep no state between calls and put the painter back as they
 * found it.
 */
#include "reports/reportcharts.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace kx {

namespace {

// barChartHeight and drawBarChart both count rows with these sizes, so a change here moves the
// reserved height and the drawing together.
constexpr qreal kBarHeight = 13;
constexpr qreal kBarGap = 5;
constexpr qreal kTickRoom = 14;
constexpr qreal kFontSize = 7.5;

QFont chartFont(qreal size = kFontSize, bool bold = false) {
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSizeF(size);
    f.setBold(bold);
    return f;
}

// "1234567" -> "1 234 567"; a leading minus stays in front.
QString groupDigits(const QString& whole) {
    const bool negative = whole.startsWith(u'-');
    const QString digits = negative ? whole.mid(1) : whole;
    QString out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // Counts the digits still to come, so the groups line up from the right: in 1234567 a
        // space goes in before the 2 (six left) and the 5 (three left).
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += u' ';
        out += digits[i];
    }
    return negative ? QChar(u'-') + out : out;
}

// The digits are taken in 64 bits where they fit: a 128-bit division per digit was most of
// the time of a long report's amounts.
QString groupedKopecks(MoneyUnits kopecks) {
    __extension__ typedef unsigned __int128 Magnitude;
    const bool negative = kopecks < 0;
    // Negating in the unsigned type keeps even the lowest 128-bit value defined, where a signed
    // minus would overflow. 48 digits are ample, as an unsigned 128-bit number has at most 39.
    Magnitude v = negative ? Magnitude(0) - Magnitude(kopecks) : Magnitude(kopecks);
    char16_t digits[48]; // least significant first
    int n = 0;
    while (v > Magnitude(UINT64_MAX)) {
        digits[n++] = char16_t(u'0' + int(v % 10));
        v /= 10;
    }
    // The n == 0 test makes zero yield one digit instead of none.
    for (quint64 small = quint64(v); n == 0 || small > 0; small /= 10)
        digits[n++] = char16_t(u'0' + int(small % 10));
    // Two digits for kopecks and one before the comma must exist: 5 becomes 500 in reading order
    // and prints as "0,05".
    while (n < 3)
        digits[n++] = u'0';
    QString out;
    out.reserve(n + n / 3 + 2);
    if (negative)
        out += u'-';
    // Index 2 is the last digit before the comma, so grouping counts from there: 123456789 prints
    // as "1 234 567,89".
    for (int i = n - 1; i >= 2; --i) {
        out += QChar(digits[i]);
        if (i > 2 && (i - 2) % 3 == 0)
            out += u' ';
    }
    out += u',';
    out += QChar(digits[1]);
    out += QChar(digits[0]);
    return out;
}

// The lines of `text` within `width`, at most `maxLines`; the last one elided if it must be.
QStringList wrap(const QString& text, const QFont& font, qreal width, int maxLines) {
    QStringList lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
        // The last allowed line is elided from its start through the end of the whole text, not
        // just its own part; otherwise nothing would show that words were dropped.
        if (lines.size() == maxLines && line.textStart() + line.textLength() < text.size()) {
            const QFontMetricsF fm(font);
            lines.back() = fm.elidedText(text.mid(line.textStart()), Qt::ElideRight, width);
        }
    }
    layout.endLayout();
    // The result has at least one entry, so the callers can lay out a line without testing for an
    // empty list.
    if (lines.isEmpty())
        lines << QString();
    return lines;
}

QString tickText(double v, double step, const QString& currency) {
    // Small steps need decimals to tell neighbouring ticks apart: a step of 0.5 gives one, 0.05
    // gives two.
    const int decimals = step >= 1 ? 0 : int(std::ceil(-std::log10(step)));
    QString s = QString::number(std::abs(v), 'f', decimals);
    QString whole = s.section(u'.', 0, 0);
    QString frac = s.section(u'.', 1);
    QString out = groupDigits(whole);
    if (!frac.isEmpty())
        out += u',' + frac;
    // The sign was taken off before formatting and comes back here, except where a small negative
    // value has been rounded to a plain 0.
    if (v < 0 && out != QStringLiteral("0"))
        out.prepend(u'-');
    return currency.isEmpty() ? out : out + u' ' + currency;
}

} // namespace

// An exact value is units times a power of ten. Kopecks are exponent -2, so larger exponents are
// multiplied up and smaller ones divided down: 15 units at exponent 1 become 15000 kopecks,
// "150,00".
QString reportAmount(const Money& value) {
    if (value.isExact()) {
        const int exp = value.exponent();
        MoneyUnits u = value.units();
        if (exp >= -2) {
            // Up to 38 digits: beyond kopecks' reach of a 128-bit integer keep the ledger text.
            int up = exp + 2;
            const MoneyUnits limit = MoneyUnits(1) << 120;
            while (up-- > 0) {
                // Tested before each multiplication: a number within 2^120 still fits a signed
                // 128-bit integer after one more factor of ten.
                if (u > limit || u < -limit)
                    return formatAmount(value);
                u *= 10;
            }
            return groupedKopecks(u);
        }
        // Half away from zero, as a cashier rounds.
        int down = -2 - exp;
        // 10^39 does not fit the divisor's 128 bits, and units of that size divided by it come to
        // less than half a kopeck, hence zero.
        if (down > 38)
            return groupedKopecks(0);
        MoneyUnits divisor = 1;
        while (down-- > 0)
            divisor *= 10;
        // Division truncates toward zero and the remainder keeps the sign of u, so each sign needs
        // its own test. 12345 at exponent -3 gives q 1234, r 5 and "12,35"; -12345 gives "-12,35".
        const MoneyUnits q = u / divisor;
        const MoneyUnits r = u % divisor;
        MoneyUnits rounded = q;
        if (r * 2 >= divisor)
            ++rounded;
        else if (r * 2 <= -divisor)
            --rounded;
        return groupedKopecks(rounded);
    }
    return reportAmount(value.toDouble());
}

QString reportAmount(double value) {
    // Below 1e15 the product with 100 stays far inside the integer's range. Infinities, NaN and
    // larger values cannot take that path and are left to formatAmount.
    if (!std::isfinite(value) || std::abs(value) >= 1e15)
        return formatAmount(value);
    const double kopecks = std::round(value * 100);
    return groupedKopecks(MoneyUnits(kopecks));
}

// Widens the range to include zero, then picks the first step of 1, 2, 2.5, 5 or 10 times a power
// of ten that is not below the raw one. For 0..870 and 4 ticks raw is 217.5, the step 250 and the
// axis 0..1000. ticks is a target: rounding both ends outward can add an interval.
AxisTicks niceTicks(double lo, double hi, int ticks) {
    lo = std::min(lo, 0.0);
    hi = std::max(hi, 0.0);
    if (!std::isfinite(lo) || !std::isfinite(hi))
        return {};
    // With all values zero the range would be empty and the logarithm below undefined, so the axis
    // becomes 0..1.
    if (hi - lo <= 0)
        hi = lo + 1;
    const double raw = (hi - lo) / std::max(ticks, 1);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    // Stands if floating-point error in the logarithm lets raw slip just above ten times power and
    // no factor matches.
    double step = power * 10;
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (raw <= m * power) {
            step = m * power;
            break;
        }
    AxisTicks t;
    t.step = step;
    t.lo = std::floor(lo / step) * step;
    t.hi = std::ceil(hi / step) * step;
    if (t.hi - t.lo <= 0)
        t.hi = t.lo + step;
    return t;
}

// Eleven colours cover the ten groups and the remainder that chartGroups returns by default
// without a repeat. Later indexes wrap, and the second modulo step brings negative ones into
// range: -1 gives the last colour.
QColor chartColor(int index) {
    static const QColor colours[] = {
        QColor(0x1f, 0x77, 0xb4), QColor(0xff, 0x7f, 0x0e), QColor(0x2c, 0xa0, 0x2c),
        QColor(0xd6, 0x27, 0x28), QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
        QColor(0xe3, 0x77, 0xc2), QColor(0xbc, 0xbd, 0x22), QColor(0x17, 0xbe, 0xcf),
        QColor(0x39, 0x3b, 0x79), QColor(0x7f, 0x7f, 0x7f)};
    constexpr int n = int(sizeof(colours) / sizeof(colours[0]));
    return colours[((index % n) + n) % n];
}

// Must agree with top and bottom in drawBarChart, where an empty chart also takes the room of one
// bar. Three items need 14 + 3 * 18 + 5 = 73.
qreal barChartHeight(int items) {
    return kTickRoom + std::max(items, 1) * (kBarHeight + kBarGap) + kBarGap;
}

void drawBarChart(QPainter& p, const QRectF& rect, const std::vector<ChartItem>& items,
                  const QString& currency) {
    p.save();
    const QFont font = chartFont();
    const QFontMetricsF fm(font);
    p.setFont(font);
    const qreal labelWidth = rect.width() * 0.3;
    double lo = 0, hi = 0;
    for (const ChartItem& it : items) {
        lo = std::min(lo, it.value);
        hi = std::max(hi, it.value);
    }
    // One bar far above the next would flatten every other: the axis stops short of it.
    double axisHi = hi;
    std::vector<double> sorted;
    for (const ChartItem& it : items)
        if (it.value > 0)
            sorted.push_back(it.value);
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    // Needs three positive values, the largest over five times the second. For 10000, 1000 and 800
    // the axis is asked to reach 1600, niceTicks makes that 2000, and the first bar is drawn cut.
    if (sorted.size() >= 3 && sorted[0] > 5 * sorted[1])
        axisHi = sorted[1] * 1.6;
    const AxisTicks t = niceTicks(lo, axisHi, 4);
    // Room on the right for the value printed beside the longest bar.
    qreal valueRoom = 0;
    for (const ChartItem& it : items)
        valueRoom = std::max(valueRoom, fm.horizontalAdvance(reportAmount(it.value)) + 6);
    const qreal plotLeft = rect.left() + labelWidth + 4;
    // The floor of 40 keeps the bars visible when long amounts use up the width; the drawing may
    // then run past rect.
    const qreal plotWidth = std::max<qreal>(rect.width() - labelWidth - 4 - valueRoom, 40);
    auto xOf = [&](double v) {
        // Clamping ends a bar that exceeds the shortened axis at the plot's edge.
        v = std::clamp(v, t.lo, t.hi);
        return plotLeft + (v - t.lo) / (t.hi - t.lo) * plotWidth;
    };
    const qreal top = rect.top() + kTickRoom;
    const qreal bottom = top + std::max<qreal>(items.size(), 1) * (kBarHeight + kBarGap) + kBarGap;
    // Ticks and grid.
    p.setPen(QPen(QColor(220, 220, 220), 0.5));
    const QFont tickFont = chartFont(6.5);
    const QFontMetricsF tfm(tickFont);
    p.setFont(tickFont);
    // The half step of slack keeps the last tick when repeated addition lands slightly above t.hi.
    for (double v = t.lo; v <= t.hi + t.step / 2; v += t.step) {
        const qreal x = xOf(v);
        p.setPen(QPen(QColor(220, 220, 220), 0.5));
        p.drawLine(QPointF(x, top), QPointF(x, bottom));
        p.setPen(QColor(90, 90, 90));
        // Summing steps up from a negative start may miss zero by a tiny fraction; such a value is
        // printed as a clean 0.
        const QString s = tickText(std::abs(v) < t.step / 1e6 ? 0 : v, t.step, currency);
        const qreal w = tfm.horizontalAdvance(s);
        p.drawText(QRectF(x - w / 2 - 2, rect.top(), w + 4, kTickRoom - 2),
                   Qt::AlignHCenter | Qt::AlignBottom, s);
    }
    p.setFont(font);
    const qreal zero = xOf(0);
    for (size_t i = 0; i < items.size(); ++i) {
        const ChartItem& it = items[i];
        const qreal y = top + kBarGap + qreal(i) * (kBarHeight + kBarGap);
        p.setPen(Qt::black);
        const QStringList lines = wrap(it.label, font, labelWidth, 2);
        const qreal lineH = fm.height() * 0.95;
        // Centres the label lines on the bar's middle; two lines may be taller than the bar and
        // then reach into the gaps around it.
        const qreal textTop = y + (kBarHeight - lineH * lines.size()) / 2;
        for (qsizetype l = 0; l < lines.size(); ++l)
            p.drawText(QRectF(rect.left(), textTop + l * lineH, labelWidth, lineH),
                       Qt::AlignRight | Qt::AlignVCenter, lines[l]);
        const qreal end = xOf(it.value);
        // Bars grow from the zero line, to the left for a negative value, so the corners are
        // ordered by min and max.
        const QRectF bar(QPointF(std::min(zero, end), y),
                         QPointF(std::max(zero, end), y + kBarHeight));
        p.fillRect(bar, it.value < 0 ? QColor(200, 80, 70) : chartColor(0));
        const bool cut = it.value > t.hi;
        if (cut) {
            // Two white slashes say the bar goes on beyond the edge.
            p.setPen(QPen(Qt::white, 1.5));
            const qreal x = bar.right() - 10;
            p.drawLine(QPointF(x, bar.bottom() + 1), QPointF(x + 4, bar.top() - 1));
            p.drawLine(QPointF(x + 4, bar.bottom() + 1), QPointF(x + 8, bar.top() - 1));
        }
        p.setPen(Qt::black);
        const QString value = reportAmount(it.value);
        const qreal w = fm.horizontalAdvance(value);
        // A negative bar lies left of zero, so its amount goes to the free side on the right, away
        // from the bar and the labels.
        if (it.value < 0)
            p.drawText(QRectF(zero + 3, y, w + 4, kBarHeight), Qt::AlignLeft | Qt::AlignVCenter,
                       value);
        else
            p.drawText(QRectF(bar.right() + 3, y, w + 4, kBarHeight),
                       Qt::AlignLeft | Qt::AlignVCenter, value);
    }
    // Drawn after the bars so that they do not cover the zero line.
    p.setPen(QPen(QColor(60, 60, 60), 0.8));
    p.drawLine(QPointF(zero, top), QPointF(zero, bottom));
    p.restore();
}

// Negative values count as nothing in the total and in their slice, while the legend still prints
// their real amount: 300, 100 and -50 show as 75,0%, 25,0% and 0,0%.
void drawPieChart(QPainter& p, const QRectF& rect, const std::vector<ChartItem>& items,
                  const QString& currency) {
    p.save();
    double total = 0;
    for (const ChartItem& it : items)
        total += std::max(it.value, 0.0);
    const qreal d = std::min(rect.height(), rect.width() * 0.4);
    const QRectF pie(rect.left(), rect.top(), d, d);
    // QPainter counts pie angles in sixteenths of a degree, counter-clockwise from three o'clock.
    // This starts at twelve, and the negative spans run clockwise.
    int start = 90 * 16;
    for (size_t i = 0; i < items.size(); ++i) {
        const double share = total > 0 ? std::max(items[i].value, 0.0) / total : 0;
        int span = int(std::lround(-share * 360 * 16));
        // Rounded spans need not add up to a full turn, so the last slice takes what is left:
        // seven equal values give six of 823 and a last one of 822.
        if (i + 1 == items.size() && total > 0)
            span = -(360 * 16 - (90 * 16 - start)); // close the circle exactly
        p.setPen(QPen(Qt::white, 0.8));
        p.setBrush(chartColor(int(i)));
        p.drawPie(pie, start, span);
        start += span;
    }
    // The legend: colour, label, amount, percentage.
    const QFont font = chartFont();
    const QFontMetricsF fm(font);
    p.setFont(font);
    const qreal left = pie.right() + 14;
    const qreal width = rect.right() - left;
    const qreal lineH = fm.height() + 2;
    // The legend is centred beside the pie, but one taller than the pie starts at the top edge
    // instead of above it.
    qreal y = rect.top() + std::max<qreal>(0, (d - lineH * items.size()) / 2);
    for (size_t i = 0; i < items.size(); ++i) {
        const double share = total > 0 ? std::max(items[i].value, 0.0) / total * 100 : 0;
        p.fillRect(QRectF(left, y + 2, 8, lineH - 4), chartColor(int(i)));
        p.setPen(Qt::black);
        const QString right = reportAmount(items[i].value) + u' ' + currency +
                              QStringLiteral("  ") +
                              QString::number(share, 'f', 1).replace(u'.', u',') + u'%';
        // The amount is measured first and keeps its full width; the label gets the rest, less 12
        // for the colour box and 6 as a gap, and is elided to fit.
        const qreal rw = fm.horizontalAdvance(right);
        p.drawText(QRectF(left + width - rw, y, rw, lineH), Qt::AlignRight | Qt::AlignVCenter,
                   right);
        const qreal labelRoom = width - rw - 18;
        p.drawText(QRectF(left + 12, y, labelRoom, lineH), Qt::AlignLeft | Qt::AlignVCenter,
                   fm.elidedText(items[i].label, Qt::ElideRight, labelRoom));
        y += lineH;
    }
    p.restore();
}

// Each category gets an equal slot with one bar per series side by side. Values match categories
// by index, and a series with fewer values counts as zero for the remaining ones.
void drawColumnChart(QPainter& p, const QRectF& rect, const QStringList& categories,
                     const std::vector<ColumnSeries>& series, const QString& currency) {
    p.save();
    const QFont font = chartFont(6.5);
    const QFontMetricsF fm(font);
    p.setFont(font);
    double lo = 0, hi = 0;
    for (const ColumnSeries& s : series)
        for (double v : s.values) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    const AxisTicks t = niceTicks(lo, hi, 5);
    // The widest tick text sets the left margin, so it has to be known before the plot rectangle
    // is fixed.
    qreal tickWidth = 0;
    for (double v = t.lo; v <= t.hi + t.step / 2; v += t.step)
        tickWidth = std::max(tickWidth, fm.horizontalAdvance(tickText(v, t.step, currency)));
    const qreal legendH = fm.height() + 6;
    const qreal labelH = 2 * fm.height() + 4;
    // What remains after the tick texts on the left and, below, two lines of category labels and
    // the legend strip. A change to either height must stay in step with the text drawn there.
    const QRectF plot(rect.left() + tickWidth + 6, rect.top() + 4, rect.width() - tickWidth - 6,
                      rect.height() - 4 - labelH - legendH);
    auto yOf = [&](double v) { return plot.bottom() - (v - t.lo) / (t.hi - t.lo) * plot.height(); };
    for (double v = t.lo; v <= t.hi + t.step / 2; v += t.step) {
        const qreal y = yOf(v);
        p.setPen(QPen(QColor(220, 220, 220), 0.5));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(QColor(90, 90, 90));
        p.drawText(QRectF(rect.left(), y - fm.height() / 2, tickWidth, fm.height()),
                   Qt::AlignRight | Qt::AlignVCenter,
                   tickText(std::abs(v) < t.step / 1e6 ? 0 : v, t.step, currency));
    }
    const int n = std::max<int>(int(categories.size()), 1);
    const qreal slot = plot.width() / n;
    // The bars of a slot share 80% of it, up to 18 each: a slot of 40 with two series gives bars
    // of 16. The group is then centred in the slot.
    const qreal barW = std::min<qreal>(slot * 0.8 / std::max<size_t>(series.size(), 1), 18);
    const qreal zero = yOf(0);
    for (int c = 0; c < int(categories.size()); ++c) {
        const qreal groupW = barW * qreal(series.size());
        qreal x = plot.left() + c * slot + (slot - groupW) / 2;
        for (const ColumnSeries& s : series) {
            const double v = size_t(c) < s.values.size() ? s.values[size_t(c)] : 0;
            const qreal y = yOf(v);
            p.fillRect(QRectF(QPointF(x, std::min(y, zero)), QPointF(x + barW, std::max(y, zero))),
                       s.color);
            x += barW;
        }
        p.setPen(Qt::black);
        // A category may carry a line break; only its first two lines are drawn, as labelH
        // reserves no more.
        const QStringList lines = categories[c].split(u'\n');
        for (qsizetype l = 0; l < lines.size() && l < 2; ++l)
            p.drawText(QRectF(plot.left() + c * slot, plot.bottom() + 2 + l * fm.height(), slot,
                              fm.height()),
                       Qt::AlignHCenter | Qt::AlignTop, lines[l]);
    }
    p.setPen(QPen(QColor(60, 60, 60), 0.8));
    p.drawLine(QPointF(plot.left(), zero), QPointF(plot.right(), zero));
    // The legend under the chart.
    qreal x = plot.left();
    const qreal ly = rect.bottom() - legendH + 3;
    for (const ColumnSeries& s : series) {
        p.fillRect(QRectF(x, ly + 2, 8, fm.height() - 4), s.color);
        p.setPen(Qt::black);
        const qreal w = fm.horizontalAdvance(s.name);
        p.drawText(QRectF(x + 11, ly, w + 4, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   s.name);
        // 11 for the colour box and its gap plus 17 before the next entry. Entries stay on one
        // row, however many there are.
        x += w + 28;
    }
    p.restore();
}

} // namespace kx
