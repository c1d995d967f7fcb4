#pragma once

class QPoint;
class QWidget;

namespace kx {

// Before a window is first shown the window manager has not framed it yet, so centring it
// then goes by the client area and leaves the frame half a title bar too low. This centres
// the frame again whenever it changes size during the window's first seconds on the screen,
// as long as the window still stands where the last centring put it: a move by the start-up
// (the stored place) or by the user ends it.
void recentreWhenFramed(QWidget* window);

// Puts the frame's top left corner at a place. A plain move() of a window on the screen takes
// the frame's extents from what Qt last learnt of them; before it has learnt them it places
// the client there instead, a title bar away from where the frame was asked to be.
void moveFrameTo(QWidget* window, const QPoint& at);

// Pulls a window's frame onto the available area of the screen it mostly stands on (the
// primary one when it stands on none). A frame larger than that area is shrunk to it, the
// window's minimum with it, so far as the window lets itself be shrunk.
void fitOnScreen(QWidget* window);
// The same now and again whenever the frame changes size during the next seconds: before the
// window manager has framed a window its frame is taken for its client area, and the title
// bar would then hang below the screen's bottom.
void keepOnScreenWhenFramed(QWidget* window);

} // namespace kx
