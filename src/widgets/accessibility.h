#pragma once

class QWidget;

namespace kx {

// Gives every control of a window an accessible name, so screen readers and test tools find
// it: a button by its caption, a field by the label in front of it (or its group's title,
// else its hint). Names set by hand are kept.
void nameControls(QWidget* window);

} // namespace kx
