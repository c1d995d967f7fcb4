#pragma once

#include <functional>

namespace kx {

class Modal;

// Runs a save of a month file. When another program changed the file since it was loaded or
// last written, asks whether to write over it: Yes saves over it, No saves nothing and
// returns false (the records and the unsaved flag stay as they are).
bool saveAskingOnOutsideChange(Modal& modal, const std::function<void()>& save);

} // namespace kx
