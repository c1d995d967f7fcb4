#pragma once

#include <QString>
#include <QStringList>

namespace kx {

// The first of the families that is installed (in the order given), or an empty text.
QString firstInstalledFamily(const QStringList& families);
// True when the faces of the installed family that a normal or bold window font is drawn with
// (normal width, book weight or heavier) draw every character cp1251 holds.
bool familyCoversCp1251(const QString& family);

} // namespace kx
