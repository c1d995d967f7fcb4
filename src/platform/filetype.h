#pragma once

#include <QByteArray>
#include <QString>

namespace kx {

// The data file type (*.kpx) made known to the desktop the freedesktop way: a shared-mime-info
// package and a desktop entry for the viewer, both under $XDG_DATA_HOME. Nothing else outside
// the program folder is touched (no cache update is run).

inline const QString kDataMimeType = QStringLiteral("application/x-kopilax-data");
inline const QString kDataTypeComment = QStringLiteral("Копилакс - файл данных");

// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
QString xdgDataHome();

// <data home>/mime/packages/kopilax-data.xml and <data home>/applications/kopilax-data.desktop.
QString mimePackagePath(const QString& dataHome);
QString desktopEntryPath(const QString& dataHome);

// The file contents (UTF-8, as both formats require).
QByteArray mimePackageText();
QByteArray desktopEntryText(const QString& programFolder, const QString& viewer);

// The viewer the registration names: kopixview beside the program (programDir) when it is
// there, else "kopixview", found on the desktop's PATH.
QString installedViewer(const QString& programDir);

// One Exec argument quoted so that the desktop gives back exactly this text.
QString quoteExecArgument(const QString& argument);

// Writes both files, naming the viewer installed with the running program; false when either could
// not be written. Callers ignore the result.
bool registerDataFileType(const QString& programFolder);

} // namespace kx
