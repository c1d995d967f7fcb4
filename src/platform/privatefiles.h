#pragma once

#include <QString>

namespace kx {

// While the accounts are guarded by a password their files must not be readable by other
// users whatever the umask: every file the atomic writer creates or replaces is then 0600
// and every folder the program makes 0700. Off, files and folders get the usual modes.
void setPrivateFiles(bool on);
bool privateFiles();

// Gives an open file of ours the mode the setting asks for (0600 when private; untouched
// otherwise). False when the change was refused.
bool applyPrivateMode(int fd);
// The same for a folder the program has just made.
bool applyPrivateFolderMode(const QString& folder);

// Closes what is already there to others (the group's and others' bits go, a file is 0600,
// a program 0700, a folder 0700) and,
// with `recursive`, everything below it too. Links are not followed, and only what belongs
// to this user is changed. False when something could not be changed.
bool makePrivate(const QString& path, bool recursive);

} // namespace kx
