#include "platform/textgrid.h"

#include <utility>

namespace kx {

namespace {
const QString kEmpty;
}

TextGrid::TextGrid(int cols, int rows, QObject* parent) : QObject(parent) {
    columns_.resize(static_cast<size_t>(std::max(cols, 0)));
    rows_ = std::max(rows, 0);
    for (auto& c : columns_)
        c.resize(static_cast<size_t>(rows_));
}

void TextGrid::setColCount(int cols) {
    cols = std::max(cols, 0);
    if (cols == colCount())
        return;
    columns_.resize(static_cast<size_t>(cols));
    for (auto& c : columns_)
        c.resize(static_cast<size_t>(rows_));
    if (!bulk_)
        emit shapeChanged();
}

void TextGrid::setRowCount(int rows) {
    rows = std::max(rows, 0);
    if (rows == rows_)
        return;
    const int old = rows_;
    for (auto& c : columns_) {
        c.resize(static_cast<size_t>(rows)); // rows cut from the end are gone with their cells
        if (rows < old)
            c.shrink_to_fit();
    }
    rows_ = rows;
    bool report = false;
    if (rows > 1) {
        if (current_ < 1) {
            current_ = 1; // fixed again after the heading row stood alone; no move is reported
        } else if (current_ >= rows) {
            current_ = rows - 1;
            report = true;
        }
    } else {
        current_ = 0; // the heading row alone: no current row until data rows come back
    }
    if (!bulk_)
        emit shapeChanged();
    if (report)
        emit currentRowMoved(current_);
}

const QString& TextGrid::cell(int col, int row) const {
    if (col < 0 || row < 0 || col >= colCount() || row >= rows_)
        return kEmpty;
    return columns_[static_cast<size_t>(col)][static_cast<size_t>(row)];
}

void TextGrid::setCell(int col, int row, const QString& text) {
    if (col < 0 || row < 0 || col >= colCount() || row >= rows_)
        return;
    QString& c = columns_[static_cast<size_t>(col)][static_cast<size_t>(row)];
    if (c == text)
        return;
    c = text;
    if (!bulk_)
        emit cellChanged(col, row);
}

void TextGrid::swapCells(int col, int rowA, int rowB) {
    if (col < 0 || col >= colCount() || rowA < 0 || rowB < 0 || rowA >= rows_ || rowB >= rows_)
        return;
    auto& c = columns_[static_cast<size_t>(col)];
    std::swap(c[static_cast<size_t>(rowA)], c[static_cast<size_t>(rowB)]);
    if (!bulk_) {
        emit cellChanged(col, rowA);
        emit cellChanged(col, rowB);
    }
}

bool TextGrid::setCurrentRow(int row) {
    if (row < 1 || row >= rows_)
        return false;
    current_ = row;
    emit currentRowMoved(row);
    return true;
}

void TextGrid::beginBulk() {
    ++bulk_;
}

void TextGrid::endBulk() {
    if (bulk_ > 0 && --bulk_ == 0)
        emit reset();
}

} // namespace kx
