/*
 * Paints the side bar pictures, the piggy bank and the small button glyphs out of plain QPainter
 * shapes. The canvases come from blank(), so coordinates are logical pixels and the image's own
 * ratio does the scaling. The helpers in the unnamed namespace draw on the caller's open painter
 * and leave its pen and brush changed, so callers set their own before going on. Later shapes
 * cover earlier ones, which makes the drawing order part of the picture. The unsaved mark is
 * painted over a finished Save tile, and both pig pictures share one drawing.
 */
#include "widgets/artwork_draw.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <algorithm>

namespace kx::art::draw {

namespace {

// The light comes from the upper left: the gradient is centred a third of the radius that way.
// With r = 8 it ends 11.2 from that point, while the far rim lies about 11.8 away, so the last
// sliver keeps the darkest colour.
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
    // The outline is built along the x axis from the origin and then turned into place. Width 5
    // gives a head 9.5 long and 14.25 across, so a line of 25 leaves 15.5 for the shaft. The line
    // must be longer than the head, or the shaft would run backwards.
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
    // QLineF::angle() counts anticlockwise and rotate() clockwise on a y-down canvas, hence the
    // minus. A line straight down has angle 270, and turning by -270 points the x axis down.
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
    // The pen is centred on the outline, so the 2 wide active border reaches one pixel beyond it.
    // The inset of 1 keeps that border inside r.
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 6, 6);
}

// The pig is laid out on a grid 20 units wide, and the unit comes from the box's width alone; the
// height is not used. The feet end at unit 18, so a box 39 wide needs about 35.1 below its top.
// Legs and ear come before the body, which hides where they join it.
void drawPiggy(QPainter& p, QRectF box) {
    const double u = box.width() / 20.0;
    const QPointF o = box.topLeft();
    auto pt = [&](double x, double y) { return o + QPointF(x * u, y * u); };
    const QColor pink(244, 154, 178);
    const QColor edge(190, 90, 120);
    // Thin lines scale with the pig but stay at least one logical pixel wide, so that a small pig
    // keeps its outline.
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

QImage sideButton(SideButton kind, bool active) {
    QImage pm = blank(41, 41);
    QPainter p(&pm);
    smooth(p);
    tile(p, QRectF(0, 0, 41, 41), active);
    // Expenses and Incomes differ in the arrow's colour and in its swapped end points: down for
    // money going out, up for money coming in. The second coin sits 5 higher and overlaps the
    // first, which makes them a stack.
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
        // 25 wide in a tile of 41 leaves a margin of 8 on each side. The parts below are offsets
        // from this square, so the disk moves as one.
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
        // The label spans 21 to 32 down the tile, and the rules fall at 24, 27 and 30.
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(d.left() + 6, d.top() + 16 + 3 * i),
                       QPointF(d.left() + 19, d.top() + 16 + 3 * i));
        break;
    }
    case SideButton::Settings: {
        const QPointF c(20.5, 20.5);
        QPainterPath gear;
        // The teeth reach from radius 14 in to 7 and so overlap the hub of radius 10. Under the
        // default odd-even rule those overlaps would become gaps.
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
        // simplified() merges hub and teeth into one outline, so the pen draws no lines inside the
        // gear. The hole is cut afterwards and lets the tile show through.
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

QImage unsavedSaveButton() {
    QImage pm = draw::sideButton(SideButton::Save, false);
    QPainter p(&pm);
    smooth(p);
    // Top right, clear of the disk's label, so it reads at a glance.
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(QColor(220, 40, 30));
    // Covers 26 to 38 across and 3 to 15 down; with the white ring it still stays within the 41
    // pixel tile.
    p.drawEllipse(QPointF(32, 9), 6, 6);
    return pm;
}

QImage sideBarDecoration(int height) {
    // A height of zero would give a null image, on which no painter can be opened.
    QImage pm = blank(41, std::max(height, 1));
    QPainter p(&pm);
    smooth(p);
    // A column of coins falling into a piggy bank.
    const double piggyTop = std::max(0, height - 36);
    // The box is 39 high but starts 36 above the bottom: the feet end at 35.1, and the rest of the
    // box is empty. Below a height of 36 the pig starts at the top and loses its feet.
    drawPiggy(p, QRectF(1, piggyTop, 39, 39));
    for (int i = 0; i < 3; ++i) {
        const double y = piggyTop - 12 - i * 20;
        // A coin of radius 6 centred higher than this would be cut by the top edge. At height 80
        // the pig starts at 44 and coins fit at 32 and 12; all three need a height of 94. Higher
        // coins are fainter.
        if (y < 6)
            break;
        p.setOpacity(1.0 - i * 0.28);
        coin(p, QPointF(18, y), 6);
    }
    return pm;
}

// The size must be positive. At 40 a unit is 2 pixels, and the pig's shapes reach from about 5 to
// 36 down the square.
QImage piggyBank(int size) {
    QImage pm = blank(size, size);
    QPainter p(&pm);
    smooth(p);
    drawPiggy(p, QRectF(0, 0, size, size));
    return pm;
}

QImage buttonIcon(ButtonGlyph glyph) {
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
        // Runs from 2 to 14 to cover both triangles, of which Up spans 2 to 12 and Down 4 to 14.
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
        // The pencil is drawn upright around the origin. The transform turns a point first and
        // shifts it second, so the tip at (0, 7) lands near (3, 13), at the lower left.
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
    // Both glyphs are the same red cross, so a change here alters both.
    case ButtonGlyph::Cancel:
    case ButtonGlyph::Erase:
        p.setPen(QPen(QColor(200, 30, 30), 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    case ButtonGlyph::Note:
        p.setBrush(QColor(255, 248, 190));
        p.setPen(QPen(QColor(150, 130, 60), 1));
        // The half coordinates centre the 1 wide pen on whole pixels, which keeps the sheet's
        // edges crisp at ratio 1.
        p.drawRect(QRectF(3.5, 2.5, 9, 11));
        p.setPen(QPen(QColor(120, 120, 140), 1));
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(5.5, 5.5 + 2.5 * i), QPointF(10.5, 5.5 + 2.5 * i));
        break;
    }
    return pm;
}

} // namespace kx::art::draw
