#pragma once

#include <QByteArray>
#include <QString>

namespace kx {

// Replaces the whole file: the bytes go to a temporary file that takes the file's place only
// when complete, so a failed or killed write leaves the earlier file whole. A refused write
// throws kx::Error naming the file.
void writeFileAtomically(const QString& path, const QByteArray& bytes);

} // namespace kx
