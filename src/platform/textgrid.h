#pragma once

#include <QObject>
#include <QString>

#include <vector>

namespace kx {

// A table of text cells addressed (column, row), stored column by column like the ledger file.
// Row 0 is the heading row and column 0 the number column; both are fixed while the table
// has a data row. The current row follows the rules of a string grid: it only ever stands on
// a data row, it is pulled up to the new last row when rows are cut from under it (and that
// move is reported), and nothing is reported when the last data row goes.
class TextGrid : public QObject {
    Q_OBJECT
public:
    explicit TextGrid(int cols = 0, int rows = 0, QObject* parent = nullptr);

    int colCount() const { return static_cast<int>(columns_.size()); }
    int rowCount() const { return rows_; }
    void setColCount(int cols);
    void setRowCount(int rows);

    // A cell outside the table reads empty; a write outside it is dropped.
    const QString& cell(int col, int row) const;
    void setCell(int col, int row, const QString& text);
    void swapCells(int col, int rowA, int rowB);

    // The heading row and number column are fixed while a data row exists.
    int fixedRows() const { return rows_ > 1 ? 1 : 0; }
    int fixedCols() const { return rows_ > 1 && colCount() > 1 ? 1 : 0; }

    // The row the grid stands on; 0 while the table has no data row.
    int currentRow() const { return rows_ > 1 ? current_ : 0; }
    // Moves to a data row and reports it; a row outside the data rows is refused.
    bool setCurrentRow(int row);

    // Many cell writes at once (loading a file): one reset in place of a signal per cell.
    // Cells written between begin and end send no cellChanged.
    void beginBulk();
    void endBulk();
    // Direct access to one column's cells during a bulk update (rowCount() entries).
    QString* columnData(int col) {
        Q_ASSERT(bulk_ > 0 && col >= 0 && col < colCount());
        return columns_[static_cast<size_t>(col)].data();
    }

signals:
    void cellChanged(int col, int row);
    // The row or column count changed; cells kept their places.
    void shapeChanged();
    // Anything may have changed (after a bulk update).
    void reset();
    // The current row moved to this data row: the grid's select report.
    void currentRowMoved(int row);

private:
    std::vector<std::vector<QString>> columns_;
    int rows_ = 0;
    int current_ = 1;
    int bulk_ = 0;
};

} // namespace kx
