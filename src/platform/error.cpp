/*
 * Words failed opens and creations through fileErrorText; errno is read here, so call these before
 * anything else can change it.
 */
#include "platform/error.h"

#include "platform/safefile.h"

#include <cerrno>

namespace kx {

QString cannotOpenFile(const QString& path, const QString& reason) {
    return fileErrorText(FileOp::Read, path, reason, errno);
}

QString cannotCreateFile(const QString& path, const QString& reason) {
    return fileErrorText(FileOp::Write, path, reason, errno);
}

} // namespace kx
