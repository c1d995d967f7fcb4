#pragma once

#include <QString>
#include <QStringList>

namespace kx {

// A save killed between writing its temporary file and renaming it leaves the temporary
// (".<file>.kopilax-save-XXXXXX", see atomicfile.h) beside the file. At start the program
// removes its own: those beside settings.ini and the name lists in the program folder and
// beside the 24 month files in the data folder. Only regular files of our own user with
// exactly that name are taken, never a link and never a name a user gives. Earlier versions
// left "<file>.XXXXXX" with six letters where the system had no unnamed temporary files;
// "march.kpx.backup" is such a name too, so those stay. The ledger folders' lock file a killed
// save left goes too, unless another program holds it. Returns the paths removed.
QStringList removeLeftovers(const QString& programFolder, const QString& dataFolder);

// True for a save's temporary of the file named base.
bool isLeftoverName(const QString& name, const QString& base);

} // namespace kx
