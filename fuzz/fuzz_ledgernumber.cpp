// Any text as a ledger number: reading never crashes, and an amount written from a number
// reads back as a number.
#include "ledgers/amount.h"
#include "platform/cp1251.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    double value = 0;
    if (!kx::parseLedgerNumber(kx::cp1251::decode(bytes), value) || !std::isfinite(value))
        return 0;
    double again = 0;
    if (!kx::parseLedgerNumber(kx::formatAmount(value), again))
        abort();
    if (value != 0 && std::fabs(again - value) > std::fabs(value) * 1e-14)
        abort();
    return 0;
}
