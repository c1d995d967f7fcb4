#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kx {

class Modal;

// The viewer asks for the same password as the program before it shows a month of guarded
// accounts.

// The accounts folder whose settings.ini guards a month file: the data folder's parent, or
// for an archived year the folder that holds Архив. Empty when neither holds settings.ini.
QString guardingFolder(const QString& monthFile);

// The accounts folders whose settings.ini guard what the viewer is to show: for a month file
// its guarding folder and the folder the viewer was started in when the file lies in its
// data; for a folder the program folder and the data folder's parent.
QStringList guardingFolders(const QString& target, bool isFolder, const QString& programFolder,
                            const QString& dataFolder);

enum class Unlock { Open, Refused, Unreadable };

// Asks for each guarded folder's password through `ask` (the typed text, nothing when the
// user gives up) until it is right; a wrong one is told as the program tells it. A
// settings.ini that is there but cannot be read opens nothing and is reported.
Unlock unlockFolders(const QStringList& folders,
                     const std::function<std::optional<QString>(const QString& folder)>& ask,
                     Modal& modal);

} // namespace kx
