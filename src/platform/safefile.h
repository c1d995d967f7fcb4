#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kx {

// The one rule for the files the program reads and writes: only a regular file (links
// followed) is read; a folder, a pipe or a device reads as no file and is never written over.
// Opening never waits (a pipe with no writer would hang the program).

inline constexpr qint64 kMaxListBytes = 16 * 1024 * 1024; // settings.ini and the name lists

enum class FileOp { Read, Write };

// Causes beside the errno values.
inline constexpr int kNotRegularFile = -1;
inline constexpr int kFileTooLarge = -2;

// The Russian reason of a system error that says nothing about which file: no room, no right,
// a read-only disk, an input/output error, a too long name, or its number.
QString systemCauseText(int cause);
// The Russian sentence the user sees for a failed read or write of the path.
QString fileErrorText(FileOp op, const QString& path, int cause);
// The same, with the cause taken from Qt's error text (which is the system's errno text).
QString fileErrorText(FileOp op, const QString& path, const QString& qtErrorString, int errnoNow);

// What the program knows of a file it read or wrote: enough to tell that someone else has
// changed it since.
struct FileStamp {
    bool exists = false;
    qint64 size = 0;
    qint64 mtimeNs = 0;
    // A 64-bit hash of the content (XXH64's rounds): a millisecond or two for a large month
    // file. It only has to tell an accidental change of the same size apart, and 64 bits do;
    // nobody gains by forging a collision on their own month file. Kept in memory only.
    quint64 hash = 0;
};
FileStamp stampOfBytes(const QByteArray& bytes, qint64 mtimeNs);
// The file as it is on disk now; a path that is no regular file has exists == false.
FileStamp currentStamp(const QString& path);
// Same content and size: a file touched but not changed is the same file.
bool sameContent(const FileStamp& a, const FileStamp& b);

// True when something is at the path (a dangling link counts as nothing).
bool somethingAt(const QString& path);
// True when the path is, or links to, a regular file.
bool isRegularFile(const QString& path);

// The whole content of a regular file. Nothing when no regular file is there (missing,
// folder, pipe, device). Throws kx::Error with the Russian text naming the path when the file
// cannot be read or holds more than maxBytes (maxBytes < 0: no limit).
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes,
                                          FileStamp* stamp = nullptr);
// The same for no more than the file's first `bytes` bytes, however long it is.
std::optional<QByteArray> readRegularFileStart(const QString& path, qint64 bytes);

// The file a save of the path writes: the path itself when nothing or a regular file is
// there, the link's regular target when it is a link to one. Throws kx::Error naming the path
// for anything else.
QString writeTarget(const QString& path);

} // namespace kx
