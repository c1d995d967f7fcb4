#include "platform/atomicfile.h"

#include "platform/error.h"

#include <QSaveFile>

namespace kx {

void writeFileAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw Error(cannotCreateFile(path, f.errorString()));
    if (f.write(bytes) != bytes.size() || !f.commit())
        throw Error(cannotCreateFile(path, f.errorString()));
}

} // namespace kx
