#include "ledgers/rowsums.h"

#include "ledgers/amount.h"
#include "platform/textgrid.h"

namespace kx {

void RowSums::count(const TextGrid& grid, bool expenseForm) {
    const int rows = grid.rowCount();
    if (state.size() != static_cast<size_t>(rows))
        invalidate(rows);
    // The rows above the first stale one keep their values and sums. A text cp1251 cannot
    // hold is no number.
    const auto number = [&grid](int col, int row, double& v) {
        QByteArrayView b;
        return grid.cellBytes(col, row, b) && parseLedgerNumber(b, v);
    };
    const int from = std::max(firstStale, 1);
    if (firstBad >= from)
        firstBad = 0;
    if (firstCounted >= from)
        firstCounted = 0;
    for (int r = from; r < rows; ++r) {
        const auto i = static_cast<size_t>(r);
        State& st = state[i];
        if (st == Stale) {
            double price = 0;
            double quantity = 1;
            if (grid.isEmpty(1, r))
                st = Skip;
            else if (!number(3, r, price))
                st = BadPrice;
            else if (expenseForm && !number(2, r, quantity))
                st = BadQuantity;
            else
                st = Counted;
            value[i] = expenseForm ? price * quantity : price;
        }
        const double before = r > 1 ? prefix[i - 1] : 0.0;
        prefix[i] = st == Counted ? before + value[i] : before;
        if (st == Counted && firstCounted == 0)
            firstCounted = r;
        if ((st == BadPrice || st == BadQuantity) && firstBad == 0)
            firstBad = r;
    }
    firstStale = std::max(rows, 1);
}

} // namespace kx
