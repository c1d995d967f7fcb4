// Any bytes as a QIF file.
#include "statementcheck.h"
#include "statements/readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kx::statements;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // True demands that line numbers rise strictly from row to row, so two operations may not name
    // the same line.
    checkStatement(detail::readQif(QStringLiteral("fuzz.qif"), detail::decodeAuto(bytes)), true);
    return 0;
}
