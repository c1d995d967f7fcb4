#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

namespace kx {

// A table of text cells addressed (column, row), stored column by column like the ledger file.
// Row 0 is the heading row and column 0 the number column; both are fixed while the table
// has a data row. The current row follows the rules of a string grid: it only ever stands on
// a data row, it is pulled up to the new last row when rows are cut from under it (and that
// move is reported), and nothing is reported when the last data row goes.
//
// Cells are kept as their cp1251 bytes, a column's bytes in one buffer, and decoded only when
// asked for; an empty cell costs nothing beyond the last filled row of its column, an empty
// column nothing beyond the last filled column. A text that
// cp1251 cannot hold is kept as it is, so that the writer can refuse it by name.
class TextGrid : public QObject {
    Q_OBJECT
public:
    explicit TextGrid(int cols = 0, int rows = 0, QObject* parent = nullptr);

    int colCount() const { return cols_; }
    int rowCount() const { return rows_; }
    void setColCount(int cols);
    void setRowCount(int rows);

    // A cell outside the table reads empty; a write outside it is dropped.
    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString& text);
    void swapCells(int col, int rowA, int rowB);
    bool isEmpty(int col, int row) const;
    // The first row from row on whose cell of col is empty (rowCount() when none is).
    int firstEmptyRow(int col, int row) const;
    // One past the last column with a filled cell (0 when every cell is empty): the columns
    // after it hold nothing, however many the table claims.
    int filledColCount() const;

    // The cell's cp1251 bytes, valid until the grid next changes. False (and the view left
    // empty) for a text that cp1251 cannot hold.
    bool cellBytes(int col, int row, QByteArrayView& bytes) const;
    // cellBytes for rows firstRow..lastRow of a column in turn, without a lookup per cell:
    // f(row, bytes, held) with held false for a text cp1251 cannot hold. Rows past the stored
    // ones read empty and are not visited.
    template <class F> void forEachCellBytes(int col, int firstRow, int lastRow, F&& f) const {
        const Column* c = inside(col, 0) ? stored(col) : nullptr;
        if (!c)
            return;
        const int end = std::min({lastRow + 1, rows_, static_cast<int>(c->spans.size())});
        for (int row = std::max(firstRow, 0); row < end; ++row) {
            const Span s = c->spans[static_cast<size_t>(row)];
            if (isWide(s))
                f(row, QByteArrayView(), false);
            else
                f(row, bytesOf(*c, s), true);
        }
    }
    // Writes cp1251 bytes as they are (the caller vouches for them: no LF needed, any byte).
    void setCellBytes(int col, int row, QByteArrayView bytes);
    // The cells of columns firstCol..lastCol below row move up one row, covering it; those of
    // the last row become empty. Rows and the other columns stay.
    void shiftUp(int firstCol, int lastCol, int row);
    // Opens an empty data row at row (1..rowCount()): the table grows by one row, the cells of
    // every column but the number column from row down move down one row, and the number
    // column is numbered again from row on. The new row count is reported first (rowsResized,
    // shapeChanged), then one reset for the moved cells; the current row keeps its index.
    // False (and nothing changed) for a row outside that range.
    bool openRow(int row);
    // Writes each row's index as decimal text into its cell of col, rows first..last.
    void renumber(int col, int first, int last);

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
    // While reset is being sent: the cells a bulk update wrote lie within columns
    // firstCol..lastCol and rows from firstRow on; false when it wrote none.
    bool bulkTouched(int& firstCol, int& lastCol, int& firstRow) const;
    // Likewise the rows firstRow..lastRow of column 0 it may have written (lastRow may lie past
    // the table); false when it wrote none there. A delete's renumbering writes few of them.
    bool bulkTouchedNumbers(int& firstRow, int& lastRow) const;

    // Where a loaded cell's bytes stand in the buffer handed to loadColumn.
    struct Span {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };
    // Replaces a column's cells by spans of a shared buffer (a file read whole): nothing is
    // copied. Spans are counted from start; rows past the spans read empty. A span must lie
    // within kMaxColumnBytes of start and be at most kMaxCellBytes long.
    static constexpr qsizetype kMaxColumnBytes = qsizetype(0xFFFFFFFF);
    static constexpr qsizetype kMaxCellBytes = (qsizetype(1) << 30) - 1;
    void loadColumn(int col, const QByteArray& buffer, qsizetype start, std::vector<Span>&& spans);
    // Takes over the table of a grid that only a load filled (its shape, then loadColumn for
    // every column), as if the same load had run on this grid: one reset. from is left empty.
    void takeLoaded(TextGrid& from);

signals:
    void cellChanged(int col, int row);
    // The row count went from oldRows to newRows, nothing else changed (sent before
    // shapeChanged, so a view can insert or remove rows in place of a reset).
    void rowsResized(int oldRows, int newRows);
    // The row or column count changed; cells kept their places.
    void shapeChanged();
    // Anything may have changed (after a bulk update).
    void reset();
    // The current row moved to this data row: the grid's select report.
    void currentRowMoved(int row);

private:
    // A span's length carries two flags: the bytes are in the column's own buffer (not the
    // loaded one), or the cell is a text cp1251 cannot hold (offset indexes wide). Both set:
    // the bytes are a row number in digits_, so renumbering writes no text.
    static constexpr std::uint32_t kOwn = 1u << 31;
    static constexpr std::uint32_t kWide = 1u << 30;
    static constexpr std::uint32_t kDigits = kOwn | kWide;
    static constexpr std::uint32_t kLengthMask = kWide - 1;
    static bool isOwn(Span s) { return (s.length & kDigits) == kOwn; }
    static bool isWide(Span s) { return (s.length & kDigits) == kWide; }
    static bool isDigits(Span s) { return (s.length & kDigits) == kDigits; }

    struct Column {
        std::vector<Span> spans; // rows past the end read empty
        QByteArray base;         // a loaded buffer, shared between columns
        qsizetype baseStart = 0;
        QByteArray own;        // bytes written since the load
        qsizetype ownLive = 0; // bytes of own still referenced
        std::vector<QString> wide;
        // Rows numberedFrom..numberedEnd-1 are known to read as their own index (renumber
        // made them so); a write to one of them shrinks the range to the larger side of it.
        int numberedFrom = 0;
        int numberedEnd = 0;
    };
    static bool emptySpan(const Column& c, Span s) {
        return isWide(s) ? c.wide[s.offset].isEmpty() : (s.length & kLengthMask) == 0;
    }

    QByteArrayView bytesOf(const Column& c, Span s) const {
        const qsizetype len = s.length & kLengthMask;
        if (len == 0)
            return {};
        if (isDigits(s))
            return QByteArrayView(digits_.constData() + s.offset, len);
        if (isOwn(s))
            return QByteArrayView(c.own.constData() + s.offset, len);
        return QByteArrayView(c.base.constData() + c.baseStart + s.offset, len);
    }
    void store(Column& c, int row, QByteArrayView bytes);
    void release(Column& c, Span s);
    void packOwn(Column& c);
    static void forgetNumber(Column& c, int row) {
        if (row < c.numberedFrom || row >= c.numberedEnd)
            return;
        if (row - c.numberedFrom >= c.numberedEnd - row - 1)
            c.numberedEnd = row;
        else
            c.numberedFrom = row + 1;
    }
    void renumberRows(Column& c, int col, int first, int last);
    // Rows row..lastRow of col were written (lastRow defaults to the rest of the column).
    void touch(int col, int row, int lastRow = INT_MAX) {
        if (!bulk_)
            return;
        touchedFirstCol_ = std::min(touchedFirstCol_, col);
        touchedLastCol_ = std::max(touchedLastCol_, col);
        touchedFirstRow_ = std::min(touchedFirstRow_, row);
        if (col == 0) {
            touchedFirstNumber_ = std::min(touchedFirstNumber_, row);
            touchedLastNumber_ = std::max(touchedLastNumber_, lastRow);
        }
    }
    bool inside(int col, int row) const {
        return col >= 0 && row >= 0 && col < colCount() && row < rows_;
    }
    // A column past the stored ones reads empty (null here); a write that fills one stores it
    // and every column before it.
    const Column* stored(int col) const {
        return static_cast<size_t>(col) < columns_.size() ? &columns_[static_cast<size_t>(col)]
                                                          : nullptr;
    }
    Column& storedForWrite(int col) {
        if (static_cast<size_t>(col) >= columns_.size())
            columns_.resize(static_cast<size_t>(col) + 1);
        return columns_[static_cast<size_t>(col)];
    }

    // Columns up to the last one ever written; those after it up to cols_ are empty. A file
    // that claims millions of columns costs nothing for the empty ones.
    std::vector<Column> columns_;
    int cols_ = 0;
    // The decimal numbers 0, 1, 2, ... written one after another, as far as renumber needed.
    QByteArray digits_;
    qsizetype digitsEnd_ = 0; // the first number not yet in digits_
    int rows_ = 0;
    int current_ = 1;
    int bulk_ = 0;
    int touchedFirstCol_ = INT_MAX;
    int touchedLastCol_ = -1;
    int touchedFirstRow_ = INT_MAX;
    int touchedFirstNumber_ = INT_MAX;
    int touchedLastNumber_ = -1;
};

} // namespace kx
