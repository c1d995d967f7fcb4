/*
 * Paints the pictures of the entry panels on images of their own. The two large ones are laid out
 * in fractions of a square of side s, which a local pt() maps to the canvas, so one set of numbers
 * serves different sizes; the icon uses fixed pixels. Each is built from back to front, nearer
 * shapes hiding the ends of those behind. Rotation and clipping are set between save() and
 * restore(), so that the next shape starts in the picture's plain coordinates.
 */
#include "widgets/artwork_draw.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>

namespace kx::art::draw {

// A wicker shopping basket with a loaf and an apple in it.
QImage basket(int w, int h) {
    QImage pm = blank(w, h);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Keep clear of the labels that start a little inside the picture's right edge.
    const qreal s = std::min(w - 16, h);
    // For 76 x 80 the side is 60 and y0 is 14: centred in the height, then lowered by 4. The rim
    // then ends near 61, leaving about 15 free at the right.
    const qreal x0 = 2, y0 = (h - s) / 2 + 4;
    auto pt = [&](qreal fx, qreal fy) { return QPointF(x0 + s * fx, y0 + s * fy); };

    // Handle behind the goods.
    p.setPen(QPen(QColor(120, 80, 40), s * 0.06, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so this is
    // the upper half. It ends at 0.43, where the rim drawn later covers the ends.
    p.drawArc(QRectF(pt(0.18, 0.08), pt(0.82, 0.78)), 0, 180 * 16);
    // Loaf and apple.
    p.setPen(QPen(QColor(140, 90, 30), 1));
    p.setBrush(QColor(225, 170, 90));
    p.save();
    // With the origin moved to the loaf's middle, the loaf turns about itself, right end up.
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
    // The body starts at 0.48 while the apple reaches down to 0.54, so the goods seem to sit
    // inside.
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
    // The weave lines run past the slanted sides, and the clip trims them to the body.
    p.setClipPath(body);
    p.setPen(QPen(QColor(130, 85, 35), 1));
    for (qreal fy = 0.60; fy < 0.94; fy += 0.11)
        p.drawLine(pt(0, fy), pt(1, fy));
    // Each strand's foot is drawn in towards the middle by a quarter, close to the slope of the
    // sides: the one at 0.14 ends at 0.23.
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
QImage money(int w, int h) {
    QImage pm = blank(w, h);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = std::min(w - 16, h - 16);
    const qreal x0 = 2, y0 = 6;
    auto pt = [&](qreal fx, qreal fy) { return QPointF(x0 + s * fx, y0 + s * fy); };

    // The note, tilted.
    p.save();
    // The origin becomes the note's centre, so the frame and the medallion at (0, 0) tilt along
    // with it.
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
    // Coin centres climb from 0.80 to 0.50 in steps of 0.10, and each new coin covers part of the
    // one below.
    for (int i = 0; i < 4; ++i) {
        const qreal fy = 0.80 - i * 0.10;
        const QRectF top(pt(0.40, fy - 0.07), pt(0.96, fy + 0.07));
        p.setBrush(QColor(200, 145, 25));
        p.drawRect(QRectF(top.left(), top.center().y(), top.width(), s * 0.06));
        p.drawEllipse(top.translated(0, s * 0.06));
        p.setPen(Qt::NoPen);
        // Repaints the edge band without a pen to wipe out the lines left across it by the
        // rectangle and the lower ellipse. It is a pixel narrower on each side so that the side
        // outlines survive. The pen must be set again afterwards for the top face and the next
        // coin.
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
QImage addUserIcon() {
    QImage pm = blank(16, 16);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 60, 120), 1));
    p.setBrush(QColor(110, 140, 210));
    p.drawEllipse(QRectF(2.5, 1.5, 6, 6));
    // The upper half of a 12 high ellipse, closed by a straight line at 14, makes the shoulders.
    p.drawChord(QRectF(0.5, 8, 10, 12), 0, 180 * 16);
    // Comes last because its left arm overlaps the shoulders.
    p.setPen(QPen(QColor(20, 130, 30), 2.4));
    p.drawLine(QPointF(12.5, 7), QPointF(12.5, 15));
    p.drawLine(QPointF(8.5, 11), QPointF(16, 11));
    return pm;
}

} // namespace kx::art::draw
