// Any bytes as a bank's CSV, read by its header names and then by a mapping the first byte
// picks.
#include "statementcheck.h"
#include "statements/readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kx::statements;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString path = QStringLiteral("fuzz.csv");
    const QString text = detail::decodeAuto(bytes);
    checkStatement(detail::readCsv(path, text, nullptr), true);
    if (size > 0) {
        ColumnMapping m;
        m.date = data[0] & 3;
        m.amount = (data[0] >> 2) & 3;
        m.description = (data[0] >> 4) & 3;
        m.status = (data[0] >> 6) - 1;
        checkStatement(detail::readCsv(path, text, &m), true);
    }
    return 0;
}
