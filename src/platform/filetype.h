#pragma once

#include <QByteArray>
#include <QString>

namespace kx {

// The data file type (*.kpx) made known to the desktop the freedesktop way: a shared-mime-info
// package, the type's icon and a desktop entry for the viewer, all under $XDG_DATA_HOME.
// Nothing else outside the program folder is touched (no cache update is run).

inline const QString kDataMimeType = QStringLiteral("application/x-kopilax-data");
inline const QString kDataTypeComment = QStringLiteral("Копилакс - файл данных");

// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
QString xdgDataHome();

// <data home>/mime/packages/kopilax-data.xml, <data home>/applications/kopilax-data.desktop and
// <data home>/icons/hicolor/scalable/mimetypes/application-x-kopilax-data.svg (the icon theme
// name of the type, so that a file manager finds it by the type as well).
QString mimePackagePath(const QString& dataHome);
QString desktopEntryPath(const QString& dataHome);
QString dataIconPath(const QString& dataHome);

// The file contents (UTF-8, as both formats require); the entry's icon is the file at iconPath.
QByteArray mimePackageText();
QByteArray desktopEntryText(const QString& iconPath, const QString& viewer);
// The program's icon (SVG), built into the program.
QByteArray dataIconBytes();

// The viewer the registration names: kopixview beside the program (programDir) when it is
// there, else "kopixview", found on the desktop's PATH.
QString installedViewer(const QString& programDir);

// One Exec argument quoted so that the desktop gives back exactly this text.
QString quoteExecArgument(const QString& argument);

// Writes the three files, naming the viewer installed with the running program; false when
// any could not be written. Callers ignore the result.
bool registerDataFileType();

} // namespace kx
