#include "platform/atomicfile.h"

#include "platform/error.h"
#include "platform/safefile.h"

#include <QSaveFile>

#include <cerrno>

namespace kx {

void writeFileAtomically(const QString& path, const QByteArray& bytes) {
    // A link to a regular file keeps being a link: the file it names is replaced.
    const QString target = writeTarget(path);
    QSaveFile f(target);
    errno = 0;
    if (!f.open(QIODevice::WriteOnly)) {
        const int err = errno;
        throw Error(fileErrorText(FileOp::Write, path, f.errorString(), err));
    }
    if (f.write(bytes) != bytes.size() || !f.commit()) {
        const int err = errno;
        throw Error(fileErrorText(FileOp::Write, path, f.errorString(), err));
    }
}

} // namespace kx
