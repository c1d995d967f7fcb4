#pragma once

#include <QString>
#include <QStringList>

namespace kx {

// A save killed between writing its temporary file and renaming it leaves "<file>.XXXXXX"
// (six letters or digits) beside the file. At start the program removes its own: those
// beside settings.ini and the name lists in the program folder and beside the 24 month files
// in the data folder. Only regular files of exactly that name are taken, never a link and
// never any other file. Returns the paths removed.
QStringList removeLeftovers(const QString& programFolder, const QString& dataFolder);

// True for "<base>.XXXXXX" with six ASCII letters or digits.
bool isLeftoverName(const QString& name, const QString& base);

} // namespace kx
