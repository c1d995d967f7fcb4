#pragma once

#include <QByteArray>
#include <QString>

namespace kx {

// Replaces the whole file: the bytes go to a temporary file that takes the file's place only
// when complete, so a failed or killed write leaves the earlier file whole. A refused write
// throws kx::Error naming the file, and so does a path that is neither a regular file nor a
// link to one. A link to a regular file stays; its target takes the bytes.
void writeFileAtomically(const QString& path, const QByteArray& bytes);

} // namespace kx
