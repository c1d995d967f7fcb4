#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace kx {

// Replaces the whole file: the bytes go to a temporary file beside it that takes the file's
// place only when complete and flushed to disk, so a failed or killed write leaves the earlier
// file whole. A refused write throws kx::Error naming the file, and so does a path that is
// neither a regular file nor a link to one. A link to a regular file stays; its target takes
// the bytes. The file keeps its permissions; a new one gets 0666 less the umask.
// Right before the new bytes take the file's place, the hook (when set) is given the path, so
// that the content about to go can be kept; it must not throw.
void writeFileAtomically(const QString& path, const QByteArray& bytes);

// The one process-wide hook run right before the program replaces or removes a file of its own
// (the start-up sets it to keep the earlier version). An empty function clears it.
using BeforeReplace = std::function<void(const QString& path)>;
void setBeforeReplace(BeforeReplace hook);
// Removes the file, the hook first. False when it could not be removed (nothing else said).
bool removeFileKeepingVersion(const QString& path);

// The temporary a save of fileName writes: ".<fileName>.kopilax-save-" and six ASCII letters
// or digits. A killed save leaves it behind; no user names a file like that.
inline constexpr char kSaveTemporaryMarker[] = ".kopilax-save-";
inline constexpr int kSaveTemporaryRandomChars = 6;
QString saveTemporaryName(const QString& fileName);
// True for a name that saveTemporaryName(fileName) may give.
bool isSaveTemporaryOf(const QString& name, const QString& fileName);

} // namespace kx
