#pragma once

#include <algorithm>
#include <vector>

namespace kx {

class TextGrid;

// What each row adds to its ledger's total, kept beside the grid: a row's numbers are read
// again only after its cells changed; the sum itself runs over the kept values in row
// order, so it comes out exactly as a count over the texts.
struct RowSums {
    enum State : unsigned char { Stale, Skip, Counted, BadPrice, BadQuantity };
    std::vector<State> state;   // one per grid row
    std::vector<double> value;  // what a counted row adds
    std::vector<double> prefix; // the sum in row order through each row
    int firstStale = 1;         // rows from here on are read or summed again
    int firstBad = 0;           // the first row that holds no number; 0: none
    int firstCounted = 0;       // 0: none
    bool paused = false;        // the model's own row moves keep it in step themselves
    bool resized = false;
    void invalidate(int rows) {
        state.assign(static_cast<size_t>(rows), Stale);
        value.assign(static_cast<size_t>(rows), 0.0);
        prefix.assign(static_cast<size_t>(rows), 0.0);
        firstStale = 1;
    }
    void touch(int row) { firstStale = std::min(firstStale, std::max(row, 1)); }
    // Reads the stale rows (price in column 3, with the quantity of column 2 for expenses)
    // and sums again from the first of them.
    void count(const TextGrid& grid, bool expenseForm);
};

} // namespace kx
