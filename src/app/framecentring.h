#pragma once

class QWidget;

namespace kx {

// Before a window is first shown the window manager has not framed it yet, so centring it
// then goes by the client area and leaves the frame half a title bar too low. This centres
// the frame again whenever it changes size during the window's first seconds on the screen,
// as long as the window still stands where the last centring put it: a move by the start-up
// (the stored place) or by the user ends it.
void recentreWhenFramed(QWidget* window);

} // namespace kx
