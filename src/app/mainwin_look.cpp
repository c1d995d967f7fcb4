#include "app/mainwin.h"

#include "app/entrypanels.h"
#include "widgets/colorvalue.h"
#include "widgets/controls.h"
#include "widgets/fontmerging.h"
#include "widgets/gridview.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

// ---- The "Вид" menu ----

// Centred on the whole primary screen (not its work area), never off its top or left edge.
void TMainWin::N20Click() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect s = screen->geometry();
    const QSize w = frameGeometry().size();
    const int left = std::max(0, (s.width() - w.width()) / 2);
    const int top = std::max(0, (s.height() - w.height()) / 2);
    move(s.x() + left, s.y() + top);
}

bool TMainWin::stayOnTop() const {
    return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void TMainWin::N4Click() {
    const bool shown = isVisible();
    const QPoint at = pos();
    // Changing the flags takes the window down; it comes back where it was.
    setWindowFlag(Qt::WindowStaysOnTopHint, !stayOnTop());
    move(at);
    if (shown)
        show();
}

void TMainWin::N22Click() {
    setAlphaBlend(false);
}

void TMainWin::N201Click() {
    setAlphaBlendValue(210);
    setAlphaBlend(true);
}

void TMainWin::N301Click() {
    setAlphaBlendValue(200);
    setAlphaBlend(true);
}

void TMainWin::N401Click() {
    setAlphaBlendValue(150);
    setAlphaBlend(true);
}

void TMainWin::N501Click() {
    setAlphaBlendValue(100);
    setAlphaBlend(true);
}

void TMainWin::setAlphaBlend(bool on) {
    alphaBlend_ = on;
    applyOpacity();
}

void TMainWin::setAlphaBlendValue(int value) {
    alphaBlendValue_ = std::clamp(value, 0, 255);
    applyOpacity();
}

void TMainWin::applyOpacity() {
    setWindowOpacity(alphaBlend_ ? alphaBlendValue_ / 255.0 : 1.0);
}

// ---- The look the settings give the window ----

void TMainWin::setFormColor(int color) {
    formColor_ = color;
    const QColor c = kx::colorFromValue(color);
    QPalette p = palette();
    // "None" paints nothing of its own: the desktop's window colour shows.
    p.setColor(QPalette::Window,
               c.alpha() == 0 ? QGuiApplication::palette().color(QPalette::Window) : c);
    setPalette(p);
}

QString TMainWin::fontFamily() const {
    return font().family();
}

int TMainWin::fontSize() const {
    return font().pointSize();
}

void TMainWin::setMainFont(const QString& family, int pointSize) {
    QFont f = font();
    f.setFamily(family);
    if (pointSize > 0)
        f.setPointSize(pointSize);
    setFont(kx::withFontMergingAsNeeded(f));
    applyHeadingFont();
    fitTexts();
}

// Labels as wide as their texts; the heading keeps clear of a widened year before it.
void TMainWin::fitTexts() {
    kx::fitLabelWidths(this);
    if (LabelYear && Label21->x() <= LabelYear->geometry().right())
        Label21->move(LabelYear->geometry().right() + 4, Label21->y());
}

void TMainWin::setFixColor(int color) {
    fixColor1_ = color;
    QColor c = kx::colorFromValue(color);
    if (c.alpha() == 0)
        c = QColor(); // "none": the style's own header colour
    StringGrid1->setFixColor(c);
    StringGrid2->setFixColor(c);
    StringGrid3->setFixColor(c);
}

void TMainWin::setCurrencyText(const QString& currency) {
    model_.setCurrency(currency);
    panels_->setCurrencyText(currency);
    fitTexts();
}

void TMainWin::clickButton1() {
    Button1->click();
}
