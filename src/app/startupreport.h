#pragma once

#include <QString>
#include <exception>

namespace kx {

// The text the start-up shows for a step that failed: the one place that words the start's
// errors, so that a file error (a settings.ini that is a folder, a read-only program folder)
// reads in Russian like everything else the program says.
QString startupErrorText(const std::exception& error);

} // namespace kx
