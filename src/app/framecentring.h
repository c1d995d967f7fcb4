#pragma once

#include <functional>

class QWidget;

namespace kx {

// Before a window is first shown the window manager has not framed it yet, so centring it
// then goes by the client area and leaves the frame half a title bar too low. This runs
// `centre` again whenever the window's frame changes size during its first seconds on the
// screen, as long as the window still stands where the last centring put it: a move by the
// start-up (the stored place) or by the user ends it.
void recentreWhenFramed(QWidget* window, std::function<void()> centre);

} // namespace kx
