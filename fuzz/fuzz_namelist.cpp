// Any bytes as a name list: splitting must not crash, entries hold no line breaks, and writing
// the entries as a list file then splitting again gives the same list.
#include "platform/cp1251.h"
#include "storage/namelist.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList entries = kx::splitNameList(bytes);
    QByteArray file;
    for (const QString& e : entries) {
        if (e.contains(QLatin1Char('\r')) || e.contains(QLatin1Char('\n')) || e.contains(QChar(0)))
            abort();
        file += kx::cp1251::encode(e) + "\r\n";
    }
    if (kx::splitNameList(file) != entries)
        abort();
    return 0;
}
