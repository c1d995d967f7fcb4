#pragma once

// The drawings behind widgets/artwork.h, one file for each window that shows them. Each is
// drawn on an image, which any thread may paint; artwork.cpp keeps them as pixmaps.

#include "widgets/artwork.h"

#include <QImage>
#include <QPainter>

namespace kx::art::draw {

// The device pixels per logical pixel the pictures are drawn at: the screens' largest, so
// that they stay sharp on a scaled desktop. Set on the GUI thread before any drawing.
double drawRatio();
void setDrawRatio(double ratio);

// A transparent picture to draw on, w x h in logical pixels.
inline QImage blank(int w, int h) {
    const double r = drawRatio();
    QImage pm(qRound(w * r), qRound(h * r), QImage::Format_ARGB32_Premultiplied);
    pm.setDevicePixelRatio(r);
    pm.fill(Qt::transparent);
    return pm;
}

inline void smooth(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

// The main window (artwork_mainwin.cpp).
QImage sideButton(SideButton kind, bool active);
QImage unsavedSaveButton();
QImage sideBarDecoration(int height);
QImage piggyBank(int size);
QImage buttonIcon(ButtonGlyph glyph);

// The entry panels (artwork_panels.cpp).
QImage basket(int w, int h);
QImage money(int w, int h);
QImage addUserIcon();

// The message window and the dialogs (artwork_dialogs.cpp).
QImage stopBanner();
QImage coins(int size);
QImage notePad(int size);
QImage padlock(int size);
QImage settingsHeaderLeft();
QImage settingsHeaderRight(int width);

} // namespace kx::art::draw
