#include "widgets/gridmodel.h"

#include <QBrush>

namespace kx {

TextGridModel::TextGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void TextGridModel::setGrid(TextGrid* grid) {
    beginResetModel();
    if (grid_)
        disconnect(grid_, nullptr, this, nullptr);
    grid_ = grid;
    if (grid_) {
        connect(grid_, &TextGrid::cellChanged, this, &TextGridModel::onCellChanged);
        connect(grid_, &TextGrid::rowsResized, this, &TextGridModel::onRowsResized);
        connect(grid_, &TextGrid::shapeChanged, this, &TextGridModel::onShapeChanged);
        connect(grid_, &TextGrid::reset, this, &TextGridModel::onGridReset);
        connect(grid_, &QObject::destroyed, this, &TextGridModel::onReset);
    }
    takeShape();
    endResetModel();
    emit cornerChanged();
}

void TextGridModel::setFixColor(const QColor& color) {
    fixColor_ = color;
    const int cols = columnCount();
    const int rows = rowCount();
    if (cols > 0)
        emit headerDataChanged(Qt::Horizontal, 0, cols - 1);
    if (rows > 0)
        emit headerDataChanged(Qt::Vertical, 0, rows - 1);
    emit cornerChanged();
}

QString TextGridModel::cornerText() const {
    return grid_ ? grid_->cell(0, 0) : QString();
}

int TextGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int TextGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : cols_;
}

void TextGridModel::takeShape() {
    rows_ = gridRows();
    cols_ = gridCols();
}

int TextGridModel::gridRows() const {
    return grid_ ? std::max(grid_->rowCount() - 1, 0) : 0;
}

// Up to the last column with a heading or a cell: a file may claim millions of empty
// columns, and a view builds a header section for every column it is told of.
int TextGridModel::gridCols() const {
    return grid_ ? std::max(grid_->filledColCount() - 1, 0) : 0;
}

QVariant TextGridModel::data(const QModelIndex& index, int role) const {
    if (!grid_ || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    if (role == Qt::DisplayRole)
        return grid_->cell(index.column() + 1, index.row() + 1);
    return {};
}

QVariant TextGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (!grid_ || section < 0)
        return {};
    const int count = orientation == Qt::Horizontal ? columnCount() : rowCount();
    if (section >= count)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return orientation == Qt::Horizontal ? grid_->cell(section + 1, 0)
                                             : grid_->cell(0, section + 1);
    case Qt::BackgroundRole:
        if (fixColor_.isValid())
            return QBrush(fixColor_);
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    default:
        return {};
    }
}

Qt::ItemFlags TextGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Records change only through the entry panels and the row commands.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void TextGridModel::onCellChanged(int col, int row) {
    if (col == 0 && row == 0) {
        emit cornerChanged();
    } else if (col > cols_) {
        // A column past the shown ones comes into view once it holds something; one that
        // empties stays until the next change of shape.
        if (grid_ && col < grid_->colCount() && !grid_->isEmpty(col, row)) {
            beginInsertColumns({}, cols_, col - 1);
            cols_ = col;
            endInsertColumns();
        }
    } else if (row == 0) {
        emit headerDataChanged(Qt::Horizontal, col - 1, col - 1);
    } else if (col == 0) {
        emit headerDataChanged(Qt::Vertical, row - 1, row - 1);
    } else {
        const QModelIndex i = index(row - 1, col - 1);
        emit dataChanged(i, i, {Qt::DisplayRole});
    }
}

// Rows come and go at the end of the grid only; the view keeps everything above them.
void TextGridModel::onRowsResized(int oldRows, int newRows) {
    const int from = std::max(oldRows - 1, 0);
    const int to = std::max(newRows - 1, 0);
    if (from != rows_) {
        onReset();
        return;
    }
    if (to > from) {
        beginInsertRows({}, from, to - 1);
        rows_ = to;
        endInsertRows();
    } else if (to < from) {
        beginRemoveRows({}, to, from - 1);
        rows_ = to;
        endRemoveRows();
    }
}

void TextGridModel::onShapeChanged() {
    const int rows = gridRows();
    const int cols = gridCols();
    if (rows != rows_ || cols != cols_)
        onReset();
}

void TextGridModel::onGridReset() {
    const int rows = gridRows();
    const int cols = gridCols();
    if (rows != rows_ || cols != cols_ || rows == 0 || cols == 0) {
        onReset();
        return;
    }
    // Only what the bulk update wrote: a delete's renumbering rarely changes a number cell.
    int firstCol = 0, lastCol = grid_->colCount() - 1, firstRow = 0;
    if (grid_->bulkTouched(firstCol, lastCol, firstRow)) {
        const int top = std::max(firstRow - 1, 0);
        const int left = std::max(firstCol - 1, 0);
        const int right = std::min(lastCol - 1, cols - 1);
        if (lastCol >= 1 && top < rows)
            emit dataChanged(index(top, left), index(rows - 1, right), {Qt::DisplayRole});
        if (firstRow == 0 && lastCol >= 1)
            emit headerDataChanged(Qt::Horizontal, left, right);
        int firstNumber = 0, lastNumber = 0;
        if (grid_->bulkTouchedNumbers(firstNumber, lastNumber)) {
            const int from = std::max(firstNumber - 1, 0);
            const int to = std::min(lastNumber - 1, rows - 1);
            if (lastNumber >= 1 && from <= to)
                emit headerDataChanged(Qt::Vertical, from, to);
        }
        if (firstCol == 0 && firstRow == 0)
            emit cornerChanged();
    }
    emit cellsRefreshed();
}

// The grid has already changed when it tells us; a reset is the one honest report of that.
void TextGridModel::onReset() {
    beginResetModel();
    takeShape();
    endResetModel();
    emit cornerChanged();
}

} // namespace kx
