#pragma once

#include <QString>

namespace kx {

// The program's version text, as the build gives it ("3.1.0.3").
QString readFileVersion();

// "3.1.0.3" -> "3,1": the major number, a comma and one character after the first dot.
QString shortVersionText(const QString& version);

// "Копилакс " + short version text + " Vexlo".
QString mainWindowTitle(const QString& shortVersion);

} // namespace kx
