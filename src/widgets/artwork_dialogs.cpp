/*
 * Paints the message banner, the dialog pictures and the settings header strip, each call
 * returning a new QImage. They are images, not pixmaps, because artwork.cpp may paint the banner
 * on its start-up thread, and pixmaps belong to the GUI thread; that file converts and caches the
 * results. The functions here share no changing state. The square pictures take their measures as
 * fractions of the size, while the banner and the header's height are fixed in pixels.
 */
#include "widgets/artwork_draw.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QPolygon>
#include <QRadialGradient>
#include <QTransform>

namespace kx::art::draw {

namespace {

// An open palm with the fingers up, centred in a box of the given size.
QPainterPath palm(QRectF box) {
    // All measures are in tenths of the box's width; its height is not used. The 40 x 42 box of
    // stopBanner gives u = 4, and the hand then reaches from 2.4 to 38.4 below the box's top.
    const double u = box.width() / 10.0;
    const double x0 = box.left();
    const double y0 = box.top();
    QPainterPath path;
    // The fingers and thumb overlap the palm; with the default odd-even rule those overlaps would
    // become holes.
    path.setFillRule(Qt::WindingFill);
    // The palm.
    path.addRoundedRect(QRectF(x0 + 2.0 * u, y0 + 4.6 * u, 6.2 * u, 5.0 * u), 2.0 * u, 2.0 * u);
    // Four fingers, the middle ones longest.
    const double tops[4] = {1.6, 0.6, 0.9, 1.9};
    for (int i = 0; i < 4; ++i) {
        // A step of 1.55 units and a width of 1.35 leave a gap of 0.2 between fingers: at u = 4
        // they start 8.2, 14.4, 20.6 and 26.8 from the left, 0.8 apart.
        const double fx = x0 + (2.05 + i * 1.55) * u;
        path.addRoundedRect(QRectF(fx, y0 + tops[i] * u, 1.35 * u, 5.2 * u), 0.67 * u, 0.67 * u);
    }
    // The thumb, leaning out to the left.
    QPainterPath thumb;
    // The thumb is built around the origin so that the rotation turns it in place; the transform
    // rotates points first and moves them afterwards.
    thumb.addRoundedRect(QRectF(-0.7 * u, -2.6 * u, 1.45 * u, 4.4 * u), 0.72 * u, 0.72 * u);
    QTransform t;
    t.translate(x0 + 1.9 * u, y0 + 6.6 * u);
    t.rotate(-38);
    path.addPath(t.map(thumb));
    // Merges the pieces into one outline, so a pen drawn along the path leaves no seams inside the
    // hand.
    return path.simplified();
}

} // namespace

QImage stopBanner() {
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
    // Both rims are cut diagonally at the upper right and lower left corners, so the light and
    // dark polygons meet there without overlapping.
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
    // The half pixel centres the one-pixel pen on whole pixels. The right side falls at 4.5 + 376
    // = 380.5, just inside the rim that starts at 381.
    p.drawRect(QRectF(b + 0.5, b + 0.5, w - 2 * b - 1, h - 2 * b - 1));

    // The stop sign: a white-rimmed red disc with a raised white hand.
    const QPointF c(47, h / 2.0);
    const double r = 36;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    // The shadow goes first; the white disc then covers all of it but a crescent at the lower
    // right.
    p.drawEllipse(c + QPointF(2, 2), r, r);
    p.setBrush(Qt::white);
    p.drawEllipse(c, r, r);
    QRadialGradient disc(c - QPointF(10, 12), r * 1.3);
    disc.setColorAt(0, QColor(255, 80, 60));
    disc.setColorAt(1, QColor(170, 0, 0));
    p.setBrush(disc);
    p.setPen(QPen(QColor(110, 0, 0), 1));
    // A radius 4 smaller than the white disc's leaves that disc showing as the rim.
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
    // A dark line with a light one right beside it looks like a groove. The sign with its shadow
    // ends at 47 + 2 + 36 = 85, clear of it.
    p.drawLine(QPointF(90.5, 14), QPointF(90.5, h - 14));
    p.setPen(QPen(QColor(240, 90, 80), 1));
    p.drawLine(QPointF(91.5, 14), QPointF(91.5, h - 14));
    return pm;
}

// ---- the about window

// A stack of three coins.
QImage coins(int size) {
    QImage pm = blank(size, size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    p.setPen(QPen(QColor(140, 100, 10), 1));
    for (int i = 2; i >= 0; --i) {
        // At size 100 the three faces start at 52, 34 and 16 from the top, and the lowest edge
        // ends at 88.
        const qreal y = s * 0.52 - i * s * 0.18;
        p.setBrush(QColor(205, 150, 25));
        p.drawEllipse(QRectF(s * 0.1, y + s * 0.06, s * 0.8, s * 0.3));
        p.setBrush(QColor(250, 210, 80));
        p.drawEllipse(QRectF(s * 0.1, y, s * 0.8, s * 0.3));
    }
    return pm;
}

// ---- the note view

// A notepad page with a pencil across it.
QImage notePad(int size) {
    QImage pm = blank(size, size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    const QRectF page(s * 0.12, s * 0.08, s * 0.64, s * 0.84);
    p.setPen(QPen(QColor(120, 120, 100), 1));
    p.setBrush(QColor(255, 250, 205));
    p.drawRect(page);
    p.setPen(QPen(QColor(150, 175, 215), 1));
    // The lower limit keeps the last line off the page's edge: at size 100 lines fall at 28, 40,
    // 52, 64 and 76, and 88 is past the limit of 87.
    for (qreal y = page.top() + s * 0.2; y < page.bottom() - s * 0.05; y += s * 0.12)
        p.drawLine(QPointF(page.left() + s * 0.06, y), QPointF(page.right() - s * 0.06, y));
    // Spiral rings along the top.
    p.setPen(QPen(QColor(90, 90, 90), s * 0.03));
    for (qreal x = page.left() + s * 0.08; x < page.right(); x += s * 0.12)
        p.drawLine(QPointF(x, page.top() - s * 0.05), QPointF(x, page.top() + s * 0.05));
    // Pencil.
    p.save();
    // The pencil is drawn lying along the x axis with its tip to the right; the negative angle
    // turns the tip up. The translation must come first, or the offset would be rotated too.
    p.translate(s * 0.70, s * 0.60);
    p.rotate(-50);
    p.setPen(QPen(QColor(120, 80, 20), 1));
    p.setBrush(QColor(245, 190, 40));
    p.drawRect(QRectF(-s * 0.30, -s * 0.06, s * 0.48, s * 0.12));
    p.setBrush(QColor(235, 205, 160));
    // The tip starts at 0.18 of the size, where the shaft ends (-0.30 + 0.48), and the pink end
    // below stops at -0.30, where the shaft begins.
    const QPointF tip[] = {QPointF(s * 0.18, -s * 0.06), QPointF(s * 0.30, 0),
                           QPointF(s * 0.18, s * 0.06)};
    p.drawPolygon(tip, 3);
    p.setBrush(QColor(230, 120, 130));
    p.drawRect(QRectF(-s * 0.38, -s * 0.06, s * 0.08, s * 0.12));
    p.restore();
    return pm;
}

// ---- the password window

// A padlock on a round badge.
QImage padlock(int size) {
    QImage pm = blank(size, size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    QRadialGradient badge(s * 0.4, s * 0.35, s * 0.6);
    badge.setColorAt(0, QColor(120, 170, 235));
    badge.setColorAt(1, QColor(40, 80, 160));
    p.setPen(QPen(QColor(30, 55, 110), 1.5));
    p.setBrush(badge);
    // The one-pixel inset keeps the 1.5-wide outline within the picture.
    p.drawEllipse(QRectF(1, 1, s - 2, s - 2));

    // Shackle.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(225, 225, 230), s * 0.09, Qt::SolidLine, Qt::RoundCap));
    // Angles are in sixteenths of a degree, counter-clockwise from three o'clock, so this is the
    // upper half. It ends at 0.36 of the size, where the two legs start; they run to 0.46, and the
    // body, painted later from 0.44, hides their ends.
    p.drawArc(QRectF(s * 0.33, s * 0.18, s * 0.34, s * 0.36), 0, 180 * 16);
    p.drawLine(QPointF(s * 0.33, s * 0.36), QPointF(s * 0.33, s * 0.46));
    p.drawLine(QPointF(s * 0.67, s * 0.36), QPointF(s * 0.67, s * 0.46));

    // Body with a keyhole.
    QLinearGradient body(0, s * 0.45, 0, s * 0.8);
    body.setColorAt(0, QColor(250, 215, 90));
    body.setColorAt(1, QColor(205, 150, 30));
    p.setPen(QPen(QColor(120, 85, 10), 1));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(s * 0.24, s * 0.44, s * 0.52, s * 0.36), s * 0.06, s * 0.06);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 50, 10));
    p.drawEllipse(QPointF(s * 0.5, s * 0.57), s * 0.05, s * 0.05);
    // The slot starts inside the circle, which reaches down to 0.62 of the size, so the two join
    // as one keyhole.
    p.drawRect(QRectF(s * 0.48, s * 0.58, s * 0.04, s * 0.12));
    return pm;
}

// ---- the settings window

namespace {

// Opaque, painted edge to edge: a left-to-right gradient.
QImage gradientStrip(int w, int h, const QColor& from, const QColor& to) {
    // A new QImage holds undefined pixels, so the fill has to cover the whole strip.
    QImage pm(w, h, QImage::Format_RGB32);
    QPainter p(&pm);
    QLinearGradient g(0, 0, w, 0);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    p.fillRect(pm.rect(), g);
    return pm;
}

constexpr int kHeaderHeight = 44;

} // namespace

QImage settingsHeaderLeft() {
    // The end colour is the one settingsHeaderRight starts with, so the two parts join without a
    // visible seam; change them together.
    QImage pm = gradientStrip(48, kHeaderHeight, QColor(40, 80, 150), QColor(60, 110, 180));
    QPainter p(&pm);
    p.drawImage(8, 6,
                draw::sideButton(SideButton::Settings, false)
                    .scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return pm;
}

QImage settingsHeaderRight(int width) {
    return gradientStrip(width, kHeaderHeight, QColor(60, 110, 180), QColor(200, 215, 235));
}

} // namespace kx::art::draw
