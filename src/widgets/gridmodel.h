#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>

#include "platform/textgrid.h"

namespace kx {

// A TextGrid seen by a table view: grid row 0 (the headings) is the horizontal header and
// grid column 0 (the row numbers) the vertical header; the view's table holds the cells of
// rows 1.. and columns 1.. up to the last column with a heading or a cell (the empty columns
// after it are not shown). A grid with the heading row alone shows the header and no row.
// Cell writes become dataChanged/headerDataChanged; rows added or cut at the end become row
// inserts or removals; a change of columns or a bulk load that changed the row count becomes
// one model reset, so loading a big ledger costs one pass of the view, not one per row. A bulk
// update that kept the shape (a delete's compaction) is told as every cell changed, which
// spares the view rebuilding its headers.
class TextGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TextGridModel(QObject* parent = nullptr);

    void setGrid(TextGrid* grid);
    TextGrid* grid() const { return grid_; }

    // The colour of the fixed cells (headers and corner); invalid: the style's own.
    void setFixColor(const QColor& color);
    QColor fixColor() const { return fixColor_; }
    // Cell (0,0), which the view shows in its corner.
    QString cornerText() const;

    // View row of a grid row and back (grid row 1 is view row 0).
    static int viewRow(int gridRow) { return gridRow - 1; }
    static int gridRow(int viewRow) { return viewRow + 1; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void cornerChanged();
    // Every cell may have changed but the shape stayed (in place of a reset).
    void cellsRefreshed();

private:
    void onCellChanged(int col, int row);
    void onRowsResized(int oldRows, int newRows);
    void onShapeChanged();
    void onGridReset();
    void onReset();
    void takeShape();
    int gridRows() const;
    int gridCols() const;

    QPointer<TextGrid> grid_;
    // What the view was last told; rows and columns of the view, not of the grid.
    int rows_ = 0;
    int cols_ = 0;
    QColor fixColor_;
};

} // namespace kx
