#include "platform/atomicfile.h"

#include "platform/error.h"
#include "platform/privatefiles.h"
#include "platform/safefile.h"

#include <QSaveFile>

#include <cerrno>

namespace kx {

namespace {

// The temporary file takes the place of the old one with its mode: closed to others before
// a byte is written when the accounts are private.
bool setFileMode(QSaveFile& f) {
    return applyPrivateMode(f.handle());
}

} // namespace

void writeFileAtomically(const QString& path, const QByteArray& bytes) {
    // A link to a regular file keeps being a link: the file it names is replaced.
    const QString target = writeTarget(path);
    QSaveFile f(target);
    errno = 0;
    if (!f.open(QIODevice::WriteOnly)) {
        const int err = errno;
        throw Error(fileErrorText(FileOp::Write, path, f.errorString(), err));
    }
    if (!setFileMode(f)) {
        const int err = errno;
        f.cancelWriting();
        throw Error(fileErrorText(FileOp::Write, path, err));
    }
    if (f.write(bytes) != bytes.size() || !f.commit()) {
        const int err = errno;
        throw Error(fileErrorText(FileOp::Write, path, f.errorString(), err));
    }
}

} // namespace kx
