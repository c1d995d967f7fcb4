// Any bytes as a ledger file: the reader must never crash, never allocate past its bound, and
// a grid it loads must write back and read again to the same cells. The bound is lowered so
// that each run stays small; the checks against it are the same.
#include "platform/textgrid.h"
#include "storage/ledgerfile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kx::TextGrid grid(8, 2);
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    constexpr qint64 kBound = 100'000;
    if (kx::parseLedger(bytes, grid, kBound) != kx::LedgerRead::Loaded)
        return 0;
    if (static_cast<qint64>(grid.colCount()) * grid.rowCount() > kBound)
        abort();
    const QByteArray written = kx::ledgerBytes(grid);
    kx::TextGrid again;
    if (kx::parseLedger(written, again, kBound) != kx::LedgerRead::Loaded)
        abort();
    if (again.colCount() != grid.colCount() || again.rowCount() != grid.rowCount())
        abort();
    for (int c = 0; c < grid.colCount(); ++c)
        for (int r = 0; r < grid.rowCount(); ++r)
            if (again.cell(c, r) != grid.cell(c, r))
                abort();
    return 0;
}
