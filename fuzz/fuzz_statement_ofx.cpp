// Any bytes as an OFX file: through the charset, the copy for libofx and the match of its
// operations with the text.
#include "statementcheck.h"
#include "statements/readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kx::statements;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    checkStatement(detail::readOfx(QStringLiteral("fuzz.ofx"), bytes), false);
    return 0;
}
