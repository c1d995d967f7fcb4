#include "platform/textgrid.h"

#include "platform/cp1251.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>

namespace kx {

TextGrid::TextGrid(int cols, int rows, QObject* parent) : QObject(parent) {
    cols_ = std::max(cols, 0);
    rows_ = std::max(rows, 0);
}

void TextGrid::setColCount(int cols) {
    cols = std::max(cols, 0);
    if (cols == colCount())
        return;
    cols_ = cols;
    if (columns_.size() > static_cast<size_t>(cols))
        columns_.resize(static_cast<size_t>(cols));
    if (!bulk_)
        emit shapeChanged();
}

void TextGrid::setRowCount(int rows) {
    rows = std::max(rows, 0);
    if (rows == rows_)
        return;
    const int old = rows_;
    if (rows < old) {
        // Rows cut from the end are gone with their cells.
        for (auto& c : columns_) {
            if (c.spans.size() <= static_cast<size_t>(rows))
                continue;
            for (size_t r = static_cast<size_t>(rows); r < c.spans.size(); ++r)
                release(c, c.spans[r]);
            c.spans.resize(static_cast<size_t>(rows));
            c.numberedEnd = std::min(c.numberedEnd, rows);
            if (c.spans.capacity() > 2 * c.spans.size() + 64)
                c.spans.shrink_to_fit();
            if (c.spans.empty()) {
                c.base.clear();
                c.own.clear();
                c.ownLive = 0;
                c.wide.clear();
            } else {
                packOwn(c);
            }
        }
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
    if (!bulk_) {
        emit rowsResized(old, rows);
        emit shapeChanged();
    }
    if (report)
        emit currentRowMoved(current_);
}

QString TextGrid::cell(int col, int row) const {
    const Column* stored = inside(col, row) ? this->stored(col) : nullptr;
    if (!stored || static_cast<size_t>(row) >= stored->spans.size())
        return {};
    const Column& c = *stored;
    const Span s = c.spans[static_cast<size_t>(row)];
    if (isWide(s))
        return c.wide[s.offset];
    const QByteArrayView b = bytesOf(c, s);
    return b.isEmpty() ? QString() : cp1251::decode(b);
}

bool TextGrid::isEmpty(int col, int row) const {
    const Column* stored = inside(col, row) ? this->stored(col) : nullptr;
    if (!stored || static_cast<size_t>(row) >= stored->spans.size())
        return true;
    const Span s = stored->spans[static_cast<size_t>(row)];
    return emptySpan(*stored, s);
}

int TextGrid::firstEmptyRow(int col, int row) const {
    row = std::max(row, 0);
    if (col < 0 || col >= colCount() || row >= rows_)
        return std::min(row, rows_);
    const Column* stored = this->stored(col);
    if (!stored)
        return row;
    const Column& c = *stored;
    const int filled = std::min(static_cast<int>(c.spans.size()), rows_);
    for (; row < filled; ++row) {
        const Span s = c.spans[static_cast<size_t>(row)];
        if (emptySpan(c, s))
            return row;
    }
    return row;
}

int TextGrid::filledColCount() const {
    for (int col = std::min(static_cast<int>(columns_.size()), cols_); col-- > 0;) {
        const Column& c = columns_[static_cast<size_t>(col)];
        const size_t filled = std::min(c.spans.size(), static_cast<size_t>(rows_));
        for (size_t r = 0; r < filled; ++r)
            if (!emptySpan(c, c.spans[r]))
                return col + 1;
    }
    return 0;
}

bool TextGrid::cellBytes(int col, int row, QByteArrayView& bytes) const {
    bytes = {};
    const Column* stored = inside(col, row) ? this->stored(col) : nullptr;
    if (!stored || static_cast<size_t>(row) >= stored->spans.size())
        return true;
    const Column& c = *stored;
    const Span s = c.spans[static_cast<size_t>(row)];
    if (isWide(s))
        return false;
    bytes = bytesOf(c, s);
    return true;
}

void TextGrid::release(Column& c, Span s) {
    if (isWide(s))
        c.wide[s.offset] = QString();
    else if (isOwn(s))
        c.ownLive -= s.length & kLengthMask;
}

// Written-over bytes pile up in the own buffer; once they outweigh the live ones it is
// rebuilt, so edits cost amortised constant time and the garbage stays bounded.
void TextGrid::packOwn(Column& c) {
    const qsizetype dead = c.own.size() - c.ownLive;
    if (dead < 4096 || dead < c.ownLive)
        return;
    QByteArray packed;
    packed.reserve(c.ownLive);
    for (Span& s : c.spans) {
        if (!isOwn(s))
            continue;
        const qsizetype len = s.length & kLengthMask;
        const auto at = static_cast<std::uint32_t>(packed.size());
        packed.append(c.own.constData() + s.offset, len);
        s.offset = at;
    }
    c.own = std::move(packed);
    c.ownLive = c.own.size();
}

void TextGrid::store(Column& c, int row, QByteArrayView bytes) {
    forgetNumber(c, row);
    touch(static_cast<int>(&c - columns_.data()), row, row);
    if (c.spans.size() <= static_cast<size_t>(row)) {
        if (bytes.isEmpty())
            return; // already empty
        c.spans.resize(static_cast<size_t>(row) + 1);
    }
    Span& s = c.spans[static_cast<size_t>(row)];
    release(c, s);
    if (bytes.isEmpty()) {
        s = {};
    } else {
        // The own buffer keeps its offsets in 32 bits: pack (or start afresh) before it would
        // pass them; a cell's bytes come from a QString, so they always fit.
        if (c.own.size() + bytes.size() > qsizetype(kLengthMask)) {
            packOwn(c);
            if (c.own.size() + bytes.size() > qsizetype(kLengthMask))
                qFatal("TextGrid: column text too large");
        }
        s.offset = static_cast<std::uint32_t>(c.own.size());
        s.length = static_cast<std::uint32_t>(bytes.size()) | kOwn;
        c.own.append(bytes.data(), bytes.size());
        c.ownLive += bytes.size();
    }
    packOwn(c);
}

void TextGrid::setCell(int col, int row, const QString& text) {
    if (!inside(col, row) || (!stored(col) && text.isEmpty()))
        return;
    Column& c = storedForWrite(col);
    // An unchanged cell is left alone and reports nothing.
    if (static_cast<size_t>(row) < c.spans.size()) {
        const Span s = c.spans[static_cast<size_t>(row)];
        if (isWide(s) ? c.wide[s.offset] == text : cp1251::decodesTo(bytesOf(c, s), text))
            return;
    } else if (text.isEmpty()) {
        return;
    }
    QByteArray bytes;
    if (cp1251::tryEncode(text, bytes)) {
        store(c, row, bytes);
    } else {
        store(c, row, {});
        if (c.spans.size() <= static_cast<size_t>(row))
            c.spans.resize(static_cast<size_t>(row) + 1);
        Span& s = c.spans[static_cast<size_t>(row)];
        s.offset = static_cast<std::uint32_t>(c.wide.size());
        s.length = kWide;
        c.wide.push_back(text);
    }
    if (!bulk_)
        emit cellChanged(col, row);
}

void TextGrid::setCellBytes(int col, int row, QByteArrayView bytes) {
    if (!inside(col, row) || (!stored(col) && bytes.isEmpty()))
        return;
    Column& c = storedForWrite(col);
    if (static_cast<size_t>(row) < c.spans.size()) {
        const Span s = c.spans[static_cast<size_t>(row)];
        if (!isWide(s) && bytesOf(c, s) == bytes)
            return;
    } else if (bytes.isEmpty()) {
        return;
    }
    store(c, row, bytes);
    if (!bulk_)
        emit cellChanged(col, row);
}

void TextGrid::swapCells(int col, int rowA, int rowB) {
    if (!inside(col, rowA) || !inside(col, rowB) || !stored(col))
        return; // two empty cells
    Column& c = columns_[static_cast<size_t>(col)];
    const size_t need = static_cast<size_t>(std::max(rowA, rowB)) + 1;
    if (c.spans.size() < need) {
        if (isEmpty(col, rowA) && isEmpty(col, rowB))
            return;
        c.spans.resize(need);
    }
    std::swap(c.spans[static_cast<size_t>(rowA)], c.spans[static_cast<size_t>(rowB)]);
    forgetNumber(c, rowA);
    forgetNumber(c, rowB);
    touch(col, std::min(rowA, rowB), std::max(rowA, rowB));
    if (!bulk_) {
        emit cellChanged(col, rowA);
        emit cellChanged(col, rowB);
    }
}

void TextGrid::shiftUp(int firstCol, int lastCol, int row) {
    firstCol = std::max(firstCol, 0);
    lastCol = std::min(lastCol, colCount() - 1);
    if (row < 0 || row >= rows_ || firstCol > lastCol)
        return;
    // Columns past the stored ones are empty from row down already.
    const int lastStored = std::min(lastCol, static_cast<int>(columns_.size()) - 1);
    for (int col = firstCol; col <= lastStored; ++col) {
        Column& c = columns_[static_cast<size_t>(col)];
        if (static_cast<size_t>(row) >= c.spans.size())
            continue; // every cell from row down is empty already
        release(c, c.spans[static_cast<size_t>(row)]);
        c.spans.erase(c.spans.begin() + row); // the last row's cells read empty now
        c.numberedEnd = 0;
        packOwn(c);
        touch(col, row);
    }
    if (!bulk_)
        emit reset();
}

bool TextGrid::openRow(int row) {
    if (row < 1 || row > rows_)
        return false;
    // The row count first, so that a view adds its row at the end and the reset after it only
    // refreshes the cells that moved.
    setRowCount(rows_ + 1);
    beginBulk();
    // Columns past the stored ones, and stored ones that end above row, have nothing to move.
    for (size_t col = 1; col < columns_.size(); ++col) {
        Column& c = columns_[col];
        if (static_cast<size_t>(row) >= c.spans.size())
            continue;
        c.spans.insert(c.spans.begin() + row, Span{}); // one move of the spans below
        c.numberedEnd = std::min(c.numberedEnd, row);
        touch(static_cast<int>(col), row);
    }
    // Rows that read their own index already are left alone: nearly all, after a load.
    renumber(0, row, rows_ - 1);
    endBulk();
    return true;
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
    if (bulk_ > 0 && --bulk_ == 0) {
        emit reset();
        touchedFirstCol_ = INT_MAX;
        touchedLastCol_ = -1;
        touchedFirstRow_ = INT_MAX;
        touchedFirstNumber_ = INT_MAX;
        touchedLastNumber_ = -1;
    }
}

bool TextGrid::bulkTouched(int& firstCol, int& lastCol, int& firstRow) const {
    firstCol = touchedFirstCol_;
    lastCol = touchedLastCol_;
    firstRow = touchedFirstRow_;
    return lastCol >= 0;
}

bool TextGrid::bulkTouchedNumbers(int& firstRow, int& lastRow) const {
    firstRow = touchedFirstNumber_;
    lastRow = touchedLastNumber_;
    return lastRow >= 0;
}

void TextGrid::renumber(int col, int first, int last) {
    first = std::max(first, 0);
    last = std::min(last, rows_ - 1);
    if (col < 0 || col >= colCount() || first > last)
        return;
    Column& c = storedForWrite(col);
    if (digitsEnd_ <= last) {
        const qsizetype used = digits_.size();
        const qsizetype need = used + qsizetype(last + 1 - digitsEnd_) * 10;
        if (digits_.capacity() < need)
            digits_.reserve(std::max(need, 2 * digits_.capacity()));
        digits_.resize(need);
        char* const begin = digits_.data();
        char* at = begin + used;
        for (; digitsEnd_ <= last; ++digitsEnd_)
            at = std::to_chars(at, begin + need, digitsEnd_).ptr;
        digits_.truncate(at - begin);
    }
    // A delete renumbers every row below it, and nearly all of them read right already.
    if (c.numberedFrom < c.numberedEnd && c.numberedFrom <= last + 1 && c.numberedEnd >= first) {
        renumberRows(c, col, first, std::min(last, c.numberedFrom - 1));
        renumberRows(c, col, std::max(first, c.numberedEnd), last);
        c.numberedFrom = std::min(c.numberedFrom, first);
        c.numberedEnd = std::max(c.numberedEnd, last + 1);
    } else {
        renumberRows(c, col, first, last);
        c.numberedFrom = first;
        c.numberedEnd = last + 1;
    }
    packOwn(c);
}

// Each row first..last that does not read its own index points at its number in digits_, in
// place of a text of its own.
void TextGrid::renumberRows(Column& c, int col, int first, int last) {
    if (first > last)
        return;
    // Where first's digits start: past every shorter number, then the ones of its width.
    std::int64_t offset = 0, low = 0, nextWidth = 10;
    std::uint32_t len = 1;
    for (; first >= nextWidth; low = nextWidth, nextWidth *= 10, ++len)
        offset += (nextWidth - low) * len;
    offset += (first - low) * len;
    if (static_cast<size_t>(last) >= c.spans.size())
        c.spans.resize(static_cast<size_t>(last) + 1);
    for (int r = first; r <= last; ++r) {
        if (r == nextWidth) {
            ++len;
            nextWidth *= 10;
        }
        Span& s = c.spans[static_cast<size_t>(r)];
        const Span want{static_cast<std::uint32_t>(offset), len | kDigits};
        const char* const digits = digits_.constData() + offset;
        offset += len;
        if (s.offset == want.offset && s.length == want.length)
            continue;
        // A loaded number column reads right nearly everywhere: compare its bytes in place.
        if ((s.length & kDigits) == 0 && s.length == len &&
            std::memcmp(c.base.constData() + c.baseStart + s.offset, digits, len) == 0)
            continue;
        if (!isWide(s) && bytesOf(c, s) == QByteArrayView(digits, len))
            continue;
        release(c, s);
        s = want;
        touch(col, r, r);
        if (!bulk_)
            emit cellChanged(col, r);
    }
}

void TextGrid::loadColumn(int col, const QByteArray& buffer, qsizetype start,
                          std::vector<Span>&& spans) {
    if (col < 0 || col >= colCount())
        return;
    touch(col, 0);
    if (spans.size() > static_cast<size_t>(rows_))
        spans.resize(static_cast<size_t>(rows_));
    // Trailing empty cells cost nothing: the column ends at its last filled row, and an empty
    // column past the stored ones stays unstored.
    while (!spans.empty() && spans.back().length == 0)
        spans.pop_back();
    if (spans.empty() && !stored(col)) {
        if (!bulk_)
            emit reset();
        return;
    }
    Column& c = storedForWrite(col);
    c.spans = std::move(spans);
    c.numberedEnd = 0;
    c.base = c.spans.empty() ? QByteArray() : buffer;
    c.baseStart = start;
    c.own.clear();
    c.ownLive = 0;
    c.wide.clear();
    if (!bulk_)
        emit reset();
}

void TextGrid::takeLoaded(TextGrid& from) {
    beginBulk();
    setColCount(from.colCount());
    setRowCount(from.rowCount());
    for (int c = 0; c < colCount(); ++c) {
        if (static_cast<size_t>(c) >= from.columns_.size()) {
            loadColumn(c, QByteArray(), 0, {});
            continue;
        }
        Column& src = from.columns_[static_cast<size_t>(c)];
        Q_ASSERT(src.own.isEmpty() && src.wide.empty());
        loadColumn(c, src.base, src.baseStart, std::move(src.spans));
    }
    endBulk();
    from.columns_.clear();
    from.cols_ = 0;
    from.rows_ = 0;
}

} // namespace kx
