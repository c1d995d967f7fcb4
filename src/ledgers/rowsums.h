#pragma once

#include "ledgers/amount.h"
#include "storage/columns.h"

#include <QString>

#include <vector>

namespace kx {

class TextGrid;

// What each row adds to its ledger's total, kept beside the grid: a row's numbers are read
// again only after its cells changed; the sum itself runs over the kept values in row
// order, so it comes out exactly as a count over the texts. Sums are exact decimals (Money). The
// owner reports every change of the grid through the methods below.
class RowSums {
public:
    // Rows from here on are read again.
    void invalidate(int rows);
    void cellChanged(int col, int row);
    void rowsResized(int oldRows, int rows);
    // The columns changed (a resize of the rows reports itself through rowsResized first).
    void shapeChanged(int rows);
    void gridReset(int rows);
    // A row taken out of the grid, the rows below it moved up by one: their values move too.
    void rowRemoved(int row);
    // A row opened in the grid at row, the rows from there moved down by one (the grid's row
    // count already reported): their values move too, the new row is read again.
    void rowInserted(int row);
    // The owner's own row moves keep the values in step themselves: resets pass unseen.
    void setPaused(bool paused) { paused_ = paused; }

    // Reads the stale rows (the amount, with the quantity for expenses) and sums again from
    // the first of them.
    void count(const TextGrid& grid, const LedgerColumns& columns);

    // After count: the sum of the counted rows above the first bad one.
    const Money& total() const { return total_; }
    int firstBad() const { return firstBad_; }         // 0: none
    int firstCounted() const { return firstCounted_; } // 0: none
    // The column whose text stopped the count at firstBad.
    int badColumn(const LedgerColumns& columns) const;

private:
    enum State : unsigned char { Stale, Skip, Counted, BadPrice, BadQuantity };
    void touch(int row);

    std::vector<State> state_; // one per grid row
    static constexpr int kBlock = 64;
    std::vector<Money> value_;    // what a counted row adds
    std::vector<Money> blockSum_; // the sum in row order through the end of each block of rows
    int firstStale_ = 1;
    int firstBad_ = 0;
    int firstCounted_ = 0;
    Money total_;
    bool paused_ = false;
    bool resized_ = false;
};

// The one rule of a ledger's total label: "Всего: 25 руб.", "Всего: 0 руб." for nothing.
QString totalLabelText(const Money& total, const QString& currency);
// The same for a total that stopped at a bad row (the running sum so far).
QString runningTotalText(const Money& total, const QString& currency);

// A ledger's total counted afresh (the viewer, the filter grid). Throws kx::Error with the
// conversion error at the first counted row that holds no number.
Money ledgerTotal(const TextGrid& grid, const LedgerColumns& columns);

} // namespace kx
