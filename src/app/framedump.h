#pragma once

#include <QString>

class QWidget;

namespace kx {

// Writes what `window` shows now into `folder`: frame.json (every visible widget's class,
// geometry, font, palette, texts and the rows a table shows), the pictures it shows as PNG
// files, and frame.png, the window's own grab. bench/replica/generate.py builds a Qt-only
// copy of the frame from it. Returns the failure, empty when all was written.
QString dumpFrame(QWidget& window, const QString& folder);

} // namespace kx
