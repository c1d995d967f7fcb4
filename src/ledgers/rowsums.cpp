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
    // The running sum and the marks in locals, the vectors through plain pointers: the loop
    // runs over every row below a delete. Each row adds to what the rows above it came to,
    // the very additions a count over the texts makes.
    State* const states = state.data();
    double* const values = value.data();
    double* const sums = prefix.data();
    int counted = firstCounted;
    int bad = firstBad;
    double sum = from > 1 && from < rows ? sums[from - 1] : 0.0;
    for (int r = from; r < rows; ++r) {
        State st = states[r];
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
            states[r] = st;
            values[r] = expenseForm ? price * quantity : price;
        }
        if (st == Counted) {
            sum += values[r];
            if (counted == 0)
                counted = r;
        } else if ((st == BadPrice || st == BadQuantity) && bad == 0) {
            bad = r;
        }
        sums[r] = sum;
    }
    firstCounted = counted;
    firstBad = bad;
    firstStale = std::max(rows, 1);
}

} // namespace kx
