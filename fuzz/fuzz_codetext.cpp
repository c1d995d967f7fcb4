// Any text as a stored password: decoding never crashes, a typed text never matches a value
// that holds no hash, and codes written from bytes decode back to them.
#include "platform/cp1251.h"
#include "storage/password.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = kx::cp1251::decode(bytes);
    const QByteArray decoded = kx::FromCodeText(text);
    if (kx::FromCodeText(kx::ToCodeText(decoded)) != decoded)
        abort();
    if (!kx::isStoredPasswordValid(text) && kx::checkPassword(QStringLiteral("x"), text))
        abort();
    return 0;
}
