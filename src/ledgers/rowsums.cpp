#include "ledgers/rowsums.h"

#include "ledgers/amount.h"
#include "platform/textgrid.h"

#include <algorithm>

namespace kx {

void RowSums::invalidate(int rows) {
    state_.assign(static_cast<size_t>(rows), Stale);
    value_.assign(static_cast<size_t>(rows), Money());
    blockSum_.assign(static_cast<size_t>(rows / kBlock), Money());
    firstStale_ = 1;
}

void RowSums::touch(int row) {
    firstStale_ = std::min(firstStale_, std::max(row, 1));
}

void RowSums::cellChanged(int col, int row) {
    // The number column plays no part; columns past the amount neither.
    if (col >= 1 && col <= 3 && static_cast<size_t>(row) < state_.size()) {
        state_[static_cast<size_t>(row)] = Stale;
        touch(row);
    }
}

void RowSums::rowsResized(int oldRows, int rows) {
    state_.resize(static_cast<size_t>(rows), Stale);
    value_.resize(static_cast<size_t>(rows));
    blockSum_.resize(static_cast<size_t>(rows / kBlock));
    touch(std::min(oldRows, rows));
    resized_ = true;
}

void RowSums::shapeChanged(int rows) {
    if (!resized_)
        invalidate(rows); // the columns changed
    resized_ = false;
}

void RowSums::gridReset(int rows) {
    if (!paused_)
        invalidate(rows);
}

void RowSums::rowRemoved(int row) {
    if (row < 0 || static_cast<size_t>(row) >= state_.size())
        return;
    // The last row reads empty now.
    state_.erase(state_.begin() + row);
    value_.erase(value_.begin() + row);
    state_.push_back(Stale);
    value_.push_back(Money());
    touch(row);
}

void RowSums::rowInserted(int row) {
    if (row < 0 || static_cast<size_t>(row) >= state_.size())
        return;
    // The row past the old last one, already there since the resize, makes way.
    state_.insert(state_.begin() + row, Stale);
    value_.insert(value_.begin() + row, Money());
    state_.pop_back();
    value_.pop_back();
    touch(row);
}

int RowSums::badColumn(const LedgerColumns& columns) const {
    if (firstBad_ == 0)
        return -1;
    return state_[static_cast<size_t>(firstBad_)] == BadPrice ? columns.amount : columns.quantity;
}

void RowSums::count(const TextGrid& grid, const LedgerColumns& columns) {
    const int rows = grid.rowCount();
    if (state_.size() != static_cast<size_t>(rows))
        invalidate(rows);
    const bool expenseForm = columns.quantity >= 0;
    const int nameCol = columns.name;
    const int amountCol = columns.amount;
    const int quantityCol = columns.quantity;
    // The rows above the first stale one keep their values and sums. A text cp1251 cannot
    // hold is no number.
    const auto number = [&grid](int col, int row, Money& v) {
        QByteArrayView b;
        return grid.cellBytes(col, row, b) && parseLedgerNumber(b, v);
    };
    const int from = std::clamp(firstStale_, 1, std::max(rows, 1));
    if (firstBad_ >= from)
        firstBad_ = 0;
    if (firstCounted_ >= from)
        firstCounted_ = 0;
    // The running sum and the marks in locals, the vectors through plain pointers: the loop
    // runs over every row below a delete. Each row adds to what the rows above it came to,
    // the very additions a count over the texts makes. The sum is kept at the end of every
    // block of rows, and a count starts again from the block of the first stale row.
    State* const states = state_.data();
    Money* const values = value_.data();
    Money* const sums = blockSum_.data();
    int counted = firstCounted_;
    int bad = firstBad_;
    const int block = from / kBlock;
    Money sum = block > 0 ? sums[block - 1] : Money();
    for (int r = std::max(block * kBlock, 1); r < rows; ++r) {
        State st = states[r];
        if (st == Stale) {
            Money price;
            Money quantity = Money::exact(1, 0);
            if (grid.isEmpty(nameCol, r))
                st = Skip;
            else if (!number(amountCol, r, price))
                st = BadPrice;
            else if (expenseForm && !number(quantityCol, r, quantity))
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
            total_ = sum; // the count stops at the first row without a number
        }
        if ((r + 1) % kBlock == 0)
            sums[r / kBlock] = sum;
    }
    // A bad row above the first stale one left the total as it was.
    if (bad == 0)
        total_ = sum;
    firstCounted_ = counted;
    firstBad_ = bad;
    firstStale_ = std::max(rows, 1);
}

QString runningTotalText(const Money& total, const QString& currency) {
    return QStringLiteral("Всего: ") + formatAmount(total) + u' ' + currency;
}

QString totalLabelText(const Money& total, const QString& currency) {
    return total.isZero() ? QStringLiteral("Всего: 0 ") + currency
                          : runningTotalText(total, currency);
}

Money ledgerTotal(const TextGrid& grid, const LedgerColumns& columns) {
    RowSums sums;
    sums.count(grid, columns);
    if (sums.firstBad())
        readLedgerNumber(grid.cell(sums.badColumn(columns), sums.firstBad())); // throws
    return sums.total();
}

} // namespace kx
