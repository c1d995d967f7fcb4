#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include "storage/programfolder.h"

namespace kx {

// Name-list files (users.kpx, list_charges.kpx, list_incomes.kpx): one entry per line, cp1251.
// Writes are atomic and throw kx::Error naming the file when refused.

// Creates an empty file when none exists.
void EnsureNameList(const QString& path);
// The entries in file order. A missing file (removed while the program runs) reads as an
// empty list; a file that exists but cannot be read (also a folder, pipe or device in its
// place, or one past 16 MiB) throws the Russian read error naming the file.
QStringList LoadNameList(const QString& path);
// Every entry followed by CR LF; an empty list gives a 0-byte file.
void SaveNameList(const QString& path, const QStringList& entries);
// Adds the name as a new last line, with a line end first when the last line has none.
void AppendName(const QString& path, const QString& name);
// Cuts the file to 0 bytes (creating it when it is missing).
void ClearNameList(const QString& path);

// Splits at CR, LF and CR LF; a final line end adds no entry; a NUL byte ends the list.
QStringList splitNameList(QByteArrayView bytes);

} // namespace kx
