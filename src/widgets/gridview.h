#pragma once

#include <QList>
#include <QPalette>
#include <QTableView>

#include <cstdint>
#include <vector>

#include "platform/textgrid.h"

class QMenu;

namespace kx {

class TextGridModel;
struct ColumnBounds;

// The ledger grid: a table view over a TextGrid. The heading row and the number column are
// its headers (fixed, not scrolling, not selectable; the corner shows cell (0,0)). The one
// highlighted row is the current row, whatever key, click or drag moved it (the row commands
// act on the current row, so no other row may look selected). No cell is edited in place.
// The current row follows the grid both ways: a click or a keyboard move to a data row tells
// the grid, and the grid's own moves move the view and scroll to it.
class GridView : public QTableView {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 16;
    static constexpr int kDefaultColumnWidth = 80;

    explicit GridView(QWidget* parent = nullptr);

    void setGrid(TextGrid* grid);
    TextGrid* grid() const;

    // Widths of grid columns 0.. (column 0 is the number column); further columns get 80.
    // A column whose heading or widest cell needs more in the view's font is as wide as that.
    void setColumnWidths(const QList<int>& widths);
    // The width a grid column needs to show its heading and every cell whole, every cell
    // measured.
    int textWidth(int gridCol) const;
    // The width a grid column shows now.
    int gridColumnWidth(int gridCol) const;

    // Columns with neither heading nor any cell are not shown (off unless set).
    void setHidesBlankColumns(bool hide);

    // The colour of the fixed cells; with an invalid one they take the grid's own colour.
    void setFixColor(const QColor& color);
    QColor fixColor() const;

    // Shown on a right click (or the menu key); the click itself selects nothing.
    void setPopupMenu(QMenu* menu) { popup_ = menu; }
    QMenu* popupMenu() const { return popup_; }

    // A ledger grid has no use for typed letters: no jumping to a row by its first letters.
    void keyboardSearch(const QString&) override {}

    // The grid's current row is not the selected one (a month change unselected it): nothing
    // is highlighted until the user or the grid moves to a row, also across reloads.
    void dropHighlight();
    // The grid's current row is the selected one again: highlighted.
    void highlightCurrentRow();

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Widens the columns whose text in the given cells does not fit (never narrows one).
    void fitColumns(int firstCol, int lastCol, int firstRow, int lastRow);
    void fitColumns();
    // The font's tables for the bounds made ready; the margin a text's bound includes.
    int boundsMargin() const;
    // The width the bounded cells need, or at most the floor they were bounded by when every
    // one fits in it; 0 when they are all blank.
    int fitted(int gridCol, ColumnBounds&& bounds) const;
    int inkWidth(const QFontMetrics& fm, int gridCol, int row, const QString& cell) const;
    void reportRow(int viewRow);
    void onCurrentRowMoved(int row);
    void afterReset();
    void standOn(const QModelIndex& idx);
    int widthFor(int gridCol) const;
    void paintCorner(QWidget* corner);

    TextGridModel* model_;
    QWidget* corner_ = nullptr;
    QPalette cornerPalette_;
    qint64 cornerBase_ = 0; // the corner's palette it was made from; 0: to be made
    QMenu* popup_ = nullptr;
    QList<int> widths_;
    int sections_ = 0;      // horizontal sections the widths were applied to
    bool fromView_ = false; // the view itself is telling the grid
    bool quiet_ = false;    // the view follows the grid: no report back
    bool reported_ = false; // the current press has told the grid already
    bool dropped_ = false;  // the current row is not highlighted (dropHighlight)
    bool hideBlank_ = false;
    int fittedRows_ = 0; // the grid's size when its columns were last fitted whole
    int fittedCols_ = 0;
    mutable QFont advancesFont_;
    static constexpr std::int32_t kControlAdvance = 1 << 24;
    mutable std::vector<std::int32_t> advances_;  // by cp1251 byte, in 1/64 pixels
    mutable std::vector<std::int32_t> overhangs_; // ink past the advance, the same
    mutable std::vector<std::uint8_t> inked_;     // 0 for a blank
};

} // namespace kx
