#include "widgets/artwork.h"

#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <thread>
#include <utility>
#include <vector>

namespace kx::art {

namespace {

// Pictures are drawn on images, which any thread may paint; the GUI thread makes them pixmaps.
QImage blank(int w, int h) {
    QImage pm(w, h, QImage::Format_ARGB32_Premultiplied);
    pm.fill(Qt::transparent);
    return pm;
}

void smooth(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

// An open palm with the fingers up, centred in a box of the given size.
QPainterPath palm(QRectF box) {
    const double u = box.width() / 10.0;
    const double x0 = box.left();
    const double y0 = box.top();
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    // The palm.
    path.addRoundedRect(QRectF(x0 + 2.0 * u, y0 + 4.6 * u, 6.2 * u, 5.0 * u), 2.0 * u, 2.0 * u);
    // Four fingers, the middle ones longest.
    const double tops[4] = {1.6, 0.6, 0.9, 1.9};
    for (int i = 0; i < 4; ++i) {
        const double fx = x0 + (2.05 + i * 1.55) * u;
        path.addRoundedRect(QRectF(fx, y0 + tops[i] * u, 1.35 * u, 5.2 * u), 0.67 * u, 0.67 * u);
    }
    // The thumb, leaning out to the left.
    QPainterPath thumb;
    thumb.addRoundedRect(QRectF(-0.7 * u, -2.6 * u, 1.45 * u, 4.4 * u), 0.72 * u, 0.72 * u);
    QTransform t;
    t.translate(x0 + 1.9 * u, y0 + 6.6 * u);
    t.rotate(-38);
    path.addPath(t.map(thumb));
    return path.simplified();
}

void coin(QPainter& p, QPointF c, double r) {
    QRadialGradient g(c - QPointF(r / 3, r / 3), r * 1.4);
    g.setColorAt(0, QColor(255, 240, 150));
    g.setColorAt(1, QColor(205, 150, 20));
    p.setBrush(g);
    p.setPen(QPen(QColor(150, 100, 10), 1));
    p.drawEllipse(c, r, r);
    p.setPen(QPen(QColor(170, 115, 15), 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r * 0.62, r * 0.62);
}

// A thick arrow from `from` to `to`.
void arrow(QPainter& p, QPointF from, QPointF to, QColor color, double width) {
    const QLineF line(from, to);
    const double len = line.length();
    QPainterPath path;
    const double head = width * 1.9;
    path.moveTo(0, -width / 2);
    path.lineTo(len - head, -width / 2);
    path.lineTo(len - head, -head * 0.75);
    path.lineTo(len, 0);
    path.lineTo(len - head, head * 0.75);
    path.lineTo(len - head, width / 2);
    path.lineTo(0, width / 2);
    path.closeSubpath();
    QTransform t;
    t.translate(from.x(), from.y());
    t.rotate(-line.angle());
    p.setBrush(color);
    p.setPen(QPen(color.darker(150), 1));
    p.drawPath(t.map(path));
}

// The rounded tile every side bar picture stands on.
void tile(QPainter& p, QRectF r, bool active) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    if (active) {
        g.setColorAt(0, QColor(255, 246, 200));
        g.setColorAt(1, QColor(246, 214, 120));
    } else {
        g.setColorAt(0, QColor(250, 250, 252));
        g.setColorAt(1, QColor(214, 220, 234));
    }
    p.setBrush(g);
    p.setPen(QPen(active ? QColor(200, 150, 40) : QColor(139, 155, 197), active ? 2 : 1));
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 6, 6);
}

void drawPiggy(QPainter& p, QRectF box) {
    const double u = box.width() / 20.0;
    const QPointF o = box.topLeft();
    auto pt = [&](double x, double y) { return o + QPointF(x * u, y * u); };
    const QColor pink(244, 154, 178);
    const QColor edge(190, 90, 120);
    p.setPen(QPen(edge, std::max(1.0, u * 0.6)));
    p.setBrush(pink);
    // Legs.
    for (double x : {5.0, 12.0})
        p.drawRoundedRect(QRectF(pt(x, 13.5), QSizeF(2.6 * u, 4.5 * u)), u, u);
    // Ear.
    QPolygonF ear;
    ear << pt(6.5, 6.0) << pt(8.0, 2.4) << pt(10.2, 5.4);
    p.drawPolygon(ear);
    // Body.
    p.drawEllipse(QRectF(pt(2.0, 4.5), QSizeF(14.5 * u, 11.0 * u)));
    // Snout.
    p.drawEllipse(QRectF(pt(15.0, 8.0), QSizeF(3.6 * u, 3.8 * u)));
    p.setBrush(edge);
    p.drawEllipse(QRectF(pt(16.1, 9.2), QSizeF(0.6 * u, 0.9 * u)));
    p.drawEllipse(QRectF(pt(17.3, 9.2), QSizeF(0.6 * u, 0.9 * u)));
    // Eye and coin slot.
    p.setBrush(QColor(60, 30, 40));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(pt(12.2, 7.4), QSizeF(1.1 * u, 1.1 * u)));
    p.setPen(QPen(edge.darker(130), std::max(1.0, u * 0.8), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(pt(7.5, 5.6), pt(11.5, 5.6));
    // Tail.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(edge, std::max(1.0, u * 0.6)));
    QPainterPath tail;
    tail.moveTo(pt(2.2, 9.0));
    tail.cubicTo(pt(0.2, 8.0), pt(1.4, 6.0), pt(0.4, 5.8));
    p.drawPath(tail);
}

} // namespace

static QImage drawStopBanner() {
    const int w = 385;
    const int h = 97;
    QImage pm(w, h, QImage::Format_RGB32); // opaque, painted edge to edge
    QPainter p(&pm);
    smooth(p);
    // The banner with a raised edge: light upper-left rim, dark lower-right rim.
    QLinearGradient red(0, 0, 0, h);
    red.setColorAt(0, QColor(214, 38, 30));
    red.setColorAt(0.5, QColor(184, 18, 14));
    red.setColorAt(1, QColor(140, 8, 6));
    p.fillRect(pm.rect(), red);
    const int b = 4;
    QPolygon light;
    light << QPoint(0, 0) << QPoint(w, 0) << QPoint(w - b, b) << QPoint(b, b) << QPoint(b, h - b)
          << QPoint(0, h);
    QPolygon dark;
    dark << QPoint(w, 0) << QPoint(w, h) << QPoint(0, h) << QPoint(b, h - b) << QPoint(w - b, h - b)
         << QPoint(w - b, b);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 140, 130));
    p.drawPolygon(light);
    p.setBrush(QColor(90, 0, 0));
    p.drawPolygon(dark);
    p.setPen(QPen(QColor(120, 0, 0), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(b + 0.5, b + 0.5, w - 2 * b - 1, h - 2 * b - 1));

    // The stop sign: a white-rimmed red disc with a raised white hand.
    const QPointF c(47, h / 2.0);
    const double r = 36;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawEllipse(c + QPointF(2, 2), r, r);
    p.setBrush(Qt::white);
    p.drawEllipse(c, r, r);
    QRadialGradient disc(c - QPointF(10, 12), r * 1.3);
    disc.setColorAt(0, QColor(255, 80, 60));
    disc.setColorAt(1, QColor(170, 0, 0));
    p.setBrush(disc);
    p.setPen(QPen(QColor(110, 0, 0), 1));
    p.drawEllipse(c, r - 4, r - 4);
    const QPainterPath hand = palm(QRectF(c.x() - 20, c.y() - 21, 40, 42));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 0, 0, 140));
    p.drawPath(hand.translated(1.5, 1.5));
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(230, 220, 220), 1));
    p.drawPath(hand);
    // A thin separator between the sign and the text area.
    p.setPen(QPen(QColor(120, 0, 0), 1));
    p.drawLine(QPointF(90.5, 14), QPointF(90.5, h - 14));
    p.setPen(QPen(QColor(240, 90, 80), 1));
    p.drawLine(QPointF(91.5, 14), QPointF(91.5, h - 14));
    return pm;
}

static QImage drawSideButton(SideButton kind, bool active) {
    QImage pm = blank(41, 41);
    QPainter p(&pm);
    smooth(p);
    tile(p, QRectF(0, 0, 41, 41), active);
    switch (kind) {
    case SideButton::Expenses:
        coin(p, QPointF(15, 26), 8);
        coin(p, QPointF(15, 21), 8);
        arrow(p, QPointF(27, 8), QPointF(27, 33), QColor(214, 48, 40), 5);
        break;
    case SideButton::Incomes:
        coin(p, QPointF(15, 26), 8);
        coin(p, QPointF(15, 21), 8);
        arrow(p, QPointF(27, 33), QPointF(27, 8), QColor(40, 160, 60), 5);
        break;
    case SideButton::Save: {
        const QRectF d(8, 8, 25, 25);
        p.setPen(QPen(QColor(30, 50, 110), 1));
        p.setBrush(QColor(60, 95, 180));
        QPainterPath disk;
        disk.moveTo(d.topLeft());
        disk.lineTo(d.right() - 5, d.top());
        disk.lineTo(d.right(), d.top() + 5);
        disk.lineTo(d.bottomRight());
        disk.lineTo(d.bottomLeft());
        disk.closeSubpath();
        p.drawPath(disk);
        p.setBrush(QColor(225, 230, 240));
        p.drawRect(QRectF(d.left() + 5, d.top() + 1, 12, 8));
        p.setBrush(QColor(30, 50, 110));
        p.drawRect(QRectF(d.left() + 13, d.top() + 2.5, 2.5, 5));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(d.left() + 4, d.top() + 13, 17, 11));
        p.setPen(QPen(QColor(150, 160, 190), 1));
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(d.left() + 6, d.top() + 16 + 3 * i),
                       QPointF(d.left() + 19, d.top() + 16 + 3 * i));
        break;
    }
    case SideButton::Settings: {
        const QPointF c(20.5, 20.5);
        QPainterPath gear;
        gear.setFillRule(Qt::WindingFill);
        gear.addEllipse(c, 10, 10);
        for (int i = 0; i < 8; ++i) {
            QPainterPath tooth;
            tooth.addRoundedRect(QRectF(-2.6, -14, 5.2, 7), 1, 1);
            QTransform t;
            t.translate(c.x(), c.y());
            t.rotate(45.0 * i);
            gear.addPath(t.map(tooth));
        }
        QPainterPath hole;
        hole.addEllipse(c, 4.2, 4.2);
        gear = gear.simplified().subtracted(hole);
        QLinearGradient g(0, 6, 0, 35);
        g.setColorAt(0, QColor(190, 196, 210));
        g.setColorAt(1, QColor(100, 108, 130));
        p.setBrush(g);
        p.setPen(QPen(QColor(60, 66, 84), 1));
        p.drawPath(gear);
        break;
    }
    }
    return pm;
}

static QImage drawSideBarDecoration(int height) {
    QImage pm = blank(41, std::max(height, 1));
    QPainter p(&pm);
    smooth(p);
    // A column of coins falling into a piggy bank.
    const double piggyTop = std::max(0, height - 36);
    drawPiggy(p, QRectF(1, piggyTop, 39, 39));
    for (int i = 0; i < 3; ++i) {
        const double y = piggyTop - 12 - i * 20;
        if (y < 6)
            break;
        p.setOpacity(1.0 - i * 0.28);
        coin(p, QPointF(18, y), 6);
    }
    return pm;
}

static QImage drawPiggyBank(int size) {
    QImage pm = blank(size, size);
    QPainter p(&pm);
    smooth(p);
    drawPiggy(p, QRectF(0, 0, size, size));
    return pm;
}

// The sizes of the window icon.
constexpr int kIconSizes[] = {16, 32, 48, 64};

QIcon windowIcon() {
    QIcon icon;
    for (int s : kIconSizes)
        icon.addPixmap(piggyBank(s));
    return icon;
}

static QImage drawButtonIcon(ButtonGlyph glyph) {
    QImage pm = blank(16, 16);
    QPainter p(&pm);
    smooth(p);
    switch (glyph) {
    case ButtonGlyph::Up:
    case ButtonGlyph::Down: {
        QPolygonF tri;
        if (glyph == ButtonGlyph::Up)
            tri << QPointF(8, 2) << QPointF(14.5, 12) << QPointF(1.5, 12);
        else
            tri << QPointF(8, 14) << QPointF(14.5, 4) << QPointF(1.5, 4);
        QLinearGradient g(0, 2, 0, 14);
        g.setColorAt(0, QColor(110, 200, 110));
        g.setColorAt(1, QColor(30, 130, 40));
        p.setBrush(g);
        p.setPen(QPen(QColor(20, 90, 30), 1));
        p.drawPolygon(tri);
        break;
    }
    case ButtonGlyph::Add:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 150, 60));
        p.drawRoundedRect(QRectF(6.5, 2, 3, 12), 1, 1);
        p.drawRoundedRect(QRectF(2, 6.5, 12, 3), 1, 1);
        break;
    case ButtonGlyph::Edit: {
        QTransform t;
        t.translate(8, 8);
        t.rotate(45);
        QPainterPath pencil;
        pencil.addRect(QRectF(-2, -7, 4, 10));
        pencil.moveTo(-2, 3);
        pencil.lineTo(0, 7);
        pencil.lineTo(2, 3);
        pencil.closeSubpath();
        p.setBrush(QColor(240, 190, 60));
        p.setPen(QPen(QColor(120, 80, 20), 1));
        p.drawPath(t.map(pencil));
        break;
    }
    case ButtonGlyph::Ok: {
        QPainterPath tick;
        tick.moveTo(2.5, 8.5);
        tick.lineTo(6.5, 12.5);
        tick.lineTo(13.5, 3.5);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(30, 130, 40), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(tick);
        break;
    }
    case ButtonGlyph::Cancel:
    case ButtonGlyph::Erase:
        p.setPen(QPen(QColor(200, 30, 30), 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    case ButtonGlyph::Note:
        p.setBrush(QColor(255, 248, 190));
        p.setPen(QPen(QColor(150, 130, 60), 1));
        p.drawRect(QRectF(3.5, 2.5, 9, 11));
        p.setPen(QPen(QColor(120, 120, 140), 1));
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(5.5, 5.5 + 2.5 * i), QPointF(10.5, 5.5 + 2.5 * i));
        break;
    }
    return pm;
}

// ---- the entry panels

// A wicker shopping basket with a loaf and an apple in it.
static QImage drawBasket(int w, int h) {
    QImage pm = blank(w, h);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Keep clear of the labels that start a little inside the picture's right edge.
    const qreal s = std::min(w - 16, h);
    const qreal x0 = 2, y0 = (h - s) / 2 + 4;
    auto pt = [&](qreal fx, qreal fy) { return QPointF(x0 + s * fx, y0 + s * fy); };

    // Handle behind the goods.
    p.setPen(QPen(QColor(120, 80, 40), s * 0.06, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(pt(0.18, 0.08), pt(0.82, 0.78)), 0, 180 * 16);
    // Loaf and apple.
    p.setPen(QPen(QColor(140, 90, 30), 1));
    p.setBrush(QColor(225, 170, 90));
    p.save();
    p.translate(pt(0.40, 0.38));
    p.rotate(-25);
    p.drawRoundedRect(QRectF(-s * 0.22, -s * 0.09, s * 0.44, s * 0.18), s * 0.08, s * 0.08);
    p.restore();
    QRadialGradient apple(pt(0.64, 0.36), s * 0.14);
    apple.setColorAt(0, QColor(255, 120, 110));
    apple.setColorAt(1, QColor(190, 30, 30));
    p.setPen(QPen(QColor(130, 20, 20), 1));
    p.setBrush(apple);
    p.drawEllipse(QRectF(pt(0.54, 0.30), pt(0.80, 0.54)));
    p.setPen(QPen(QColor(60, 120, 40), s * 0.025));
    p.drawLine(pt(0.67, 0.31), pt(0.70, 0.25));
    // Basket body: a trapezium with a woven pattern.
    QPainterPath body;
    body.moveTo(pt(0.06, 0.48));
    body.lineTo(pt(0.94, 0.48));
    body.lineTo(pt(0.82, 0.94));
    body.lineTo(pt(0.18, 0.94));
    body.closeSubpath();
    QLinearGradient wicker(pt(0, 0.48), pt(0, 0.94));
    wicker.setColorAt(0, QColor(215, 165, 95));
    wicker.setColorAt(1, QColor(165, 110, 50));
    p.setPen(QPen(QColor(110, 70, 30), 1.2));
    p.setBrush(wicker);
    p.drawPath(body);
    p.save();
    p.setClipPath(body);
    p.setPen(QPen(QColor(130, 85, 35), 1));
    for (qreal fy = 0.60; fy < 0.94; fy += 0.11)
        p.drawLine(pt(0, fy), pt(1, fy));
    for (qreal fx = 0.14; fx < 0.94; fx += 0.12)
        p.drawLine(pt(fx, 0.48), pt(0.5 + (fx - 0.5) * 0.75, 0.94));
    p.restore();
    // Rim.
    p.setPen(QPen(QColor(110, 70, 30), 1));
    p.setBrush(QColor(190, 135, 70));
    p.drawRoundedRect(QRectF(pt(0.02, 0.44), pt(0.98, 0.52)), 2, 2);
    return pm;
}

// A banknote under a stack of coins.
static QImage drawMoney(int w, int h) {
    QImage pm = blank(w, h);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = std::min(w - 16, h - 16);
    const qreal x0 = 2, y0 = 6;
    auto pt = [&](qreal fx, qreal fy) { return QPointF(x0 + s * fx, y0 + s * fy); };

    // The note, tilted.
    p.save();
    p.translate(pt(0.46, 0.42));
    p.rotate(-12);
    const QRectF note(-s * 0.44, -s * 0.22, s * 0.88, s * 0.44);
    QLinearGradient green(note.topLeft(), note.bottomRight());
    green.setColorAt(0, QColor(170, 215, 160));
    green.setColorAt(1, QColor(95, 160, 100));
    p.setPen(QPen(QColor(50, 110, 60), 1.2));
    p.setBrush(green);
    p.drawRoundedRect(note, 3, 3);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(note.adjusted(s * 0.04, s * 0.04, -s * 0.04, -s * 0.04), 2, 2);
    p.setBrush(QColor(220, 240, 210));
    p.drawEllipse(QPointF(0, 0), s * 0.11, s * 0.11);
    p.restore();

    // Coins, bottom first.
    p.setPen(QPen(QColor(140, 100, 10), 1));
    for (int i = 0; i < 4; ++i) {
        const qreal fy = 0.80 - i * 0.10;
        const QRectF top(pt(0.40, fy - 0.07), pt(0.96, fy + 0.07));
        p.setBrush(QColor(200, 145, 25));
        p.drawRect(QRectF(top.left(), top.center().y(), top.width(), s * 0.06));
        p.drawEllipse(top.translated(0, s * 0.06));
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(top.left() + 1, top.center().y(), top.width() - 2, s * 0.06));
        p.setPen(QPen(QColor(140, 100, 10), 1));
        QRadialGradient gold(top.center() - QPointF(s * 0.08, s * 0.03), s * 0.3);
        gold.setColorAt(0, QColor(255, 235, 140));
        gold.setColorAt(1, QColor(220, 165, 30));
        p.setBrush(gold);
        p.drawEllipse(top);
    }
    return pm;
}

// A head and shoulders with a green plus: add a person.
static QImage drawAddUserIcon() {
    QImage pm = blank(16, 16);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 60, 120), 1));
    p.setBrush(QColor(110, 140, 210));
    p.drawEllipse(QRectF(2.5, 1.5, 6, 6));
    p.drawChord(QRectF(0.5, 8, 10, 12), 0, 180 * 16);
    p.setPen(QPen(QColor(20, 130, 30), 2.4));
    p.drawLine(QPointF(12.5, 7), QPointF(12.5, 15));
    p.drawLine(QPointF(8.5, 11), QPointF(16, 11));
    return pm;
}

// ---- drawn once

namespace {

// Every picture is drawn once and then shared (pixmaps are implicitly shared): the main
// window alone asks for two dozen at start, and startStartupArt draws those on a thread of
// its own while the start-up waits for the fonts. The caches belong to the GUI thread.
enum class Art : quint64 { Stop, Side, Decoration, Piggy, Button, Basket, Money, AddUser };

quint64 key(Art art, int a = 0, int b = 0) {
    return (quint64(art) << 48) | (quint64(quint32(a) & 0xFFFFFF) << 24) | (quint32(b) & 0xFFFFFF);
}

QHash<quint64, QPixmap>& pixmaps() {
    static QHash<quint64, QPixmap> cache;
    return cache;
}

QHash<quint64, QIcon>& icons() {
    static QHash<quint64, QIcon> cache;
    return cache;
}

// The pictures of the first windows, drawn ahead; icons are kept apart from pixmaps.
struct Ahead {
    std::jthread thread;
    std::vector<std::pair<quint64, QImage>> pixmaps;
    std::vector<std::pair<quint64, QImage>> icons;
};

Ahead& ahead() {
    static Ahead a;
    return a;
}

// Waits for the pictures drawn ahead and files them with the others.
void takeAhead() {
    Ahead& a = ahead();
    if (!a.thread.joinable())
        return;
    a.thread.join();
    for (auto& [k, image] : a.pixmaps)
        pixmaps().insert(k, QPixmap::fromImage(std::move(image)));
    for (auto& [k, image] : a.icons)
        icons().insert(k, QIcon(QPixmap::fromImage(std::move(image))));
    a.pixmaps.clear();
    a.icons.clear();
}

template <class T, class Draw> T cached(QHash<quint64, T>& cache, quint64 k, Draw draw) {
    auto it = cache.constFind(k);
    if (it == cache.constEnd()) {
        takeAhead();
        it = cache.constFind(k);
        if (it == cache.constEnd())
            it = cache.insert(k, T(QPixmap::fromImage(draw())));
    }
    return *it;
}

} // namespace

QPixmap stopBanner() {
    return cached(pixmaps(), key(Art::Stop), [] { return drawStopBanner(); });
}

QPixmap sideButton(SideButton kind, bool active) {
    return cached(pixmaps(), key(Art::Side, int(kind), active),
                  [&] { return drawSideButton(kind, active); });
}

QPixmap sideBarDecoration(int height) {
    return cached(pixmaps(), key(Art::Decoration, height),
                  [&] { return drawSideBarDecoration(height); });
}

QPixmap piggyBank(int size) {
    return cached(pixmaps(), key(Art::Piggy, size), [&] { return drawPiggyBank(size); });
}

QIcon buttonIcon(ButtonGlyph glyph) {
    return cached(icons(), key(Art::Button, int(glyph)), [&] { return drawButtonIcon(glyph); });
}

QPixmap basket(int w, int h) {
    return cached(pixmaps(), key(Art::Basket, w, h), [&] { return drawBasket(w, h); });
}

QPixmap money(int w, int h) {
    return cached(pixmaps(), key(Art::Money, w, h), [&] { return drawMoney(w, h); });
}

QIcon addUserIcon() {
    return cached(icons(), key(Art::AddUser), [] { return drawAddUserIcon(); });
}

void startStartupArt() {
    Ahead& a = ahead();
    if (a.thread.joinable())
        return;
    a.thread = std::jthread([&a] {
        // The sizes the main window, its icon and the message window use.
        auto& p = a.pixmaps;
        p.emplace_back(key(Art::Stop), drawStopBanner());
        for (int s : kIconSizes)
            p.emplace_back(key(Art::Piggy, s), drawPiggyBank(s));
        p.emplace_back(key(Art::Piggy, 25), drawPiggyBank(25));
        for (SideButton kind :
             {SideButton::Expenses, SideButton::Incomes, SideButton::Save, SideButton::Settings})
            p.emplace_back(key(Art::Side, int(kind), false), drawSideButton(kind, false));
        for (SideButton kind : {SideButton::Expenses, SideButton::Incomes})
            p.emplace_back(key(Art::Side, int(kind), true), drawSideButton(kind, true));
        p.emplace_back(key(Art::Decoration, 116), drawSideBarDecoration(116));
        p.emplace_back(key(Art::Basket, 105, 97), drawBasket(105, 97));
        p.emplace_back(key(Art::Money, 105, 105), drawMoney(105, 105));
        for (ButtonGlyph glyph :
             {ButtonGlyph::Add, ButtonGlyph::Edit, ButtonGlyph::Erase, ButtonGlyph::Note,
              ButtonGlyph::Up, ButtonGlyph::Down, ButtonGlyph::Ok, ButtonGlyph::Cancel})
            a.icons.emplace_back(key(Art::Button, int(glyph)), drawButtonIcon(glyph));
        a.icons.emplace_back(key(Art::AddUser), drawAddUserIcon());
    });
}

} // namespace kx::art
