#include "storage/ledgerfile.h"

#include "platform/atomicfile.h"
#include "platform/cp1251.h"
#include "platform/error.h"
#include "platform/filelock.h"
#include "platform/safefile.h"
#include "platform/textgrid.h"
#include "storage/ledgerstamps.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kx {

namespace {

// Reads the file's lines one after another; past the end every line is empty.
class LineReader {
public:
    explicit LineReader(QByteArrayView bytes)
        : p_(bytes.data()), end_(bytes.data() + bytes.size()) {}

    // A count line: blanks and line breaks first, then plain decimal digits; the rest of the
    // line is ignored. False when no digit starts it or the number passes the limit.
    bool readCount(qint64 limit, qint64& value) {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\r' || *p_ == '\n'))
            ++p_;
        if (p_ == end_ || *p_ < '0' || *p_ > '9')
            return false;
        qint64 v = 0;
        bool tooBig = false;
        while (p_ < end_ && *p_ >= '0' && *p_ <= '9') {
            if (!tooBig) {
                v = v * 10 + (*p_ - '0');
                tooBig = v > limit;
            }
            ++p_;
        }
        skipLine();
        if (tooBig)
            return false;
        value = v;
        return true;
    }

    // The lines of one column in turn: at most rows lines, fewer when the file ends early (the
    // rest read empty). line(row, text) returns false to stop there. Result: -1 when the
    // column's text passes what the cell store can address, 0 when line stopped, 1 else.
    template <class Line> int eachLine(qsizetype rows, Line&& line) {
        const char* first = p_;
        for (qsizetype r = 0; r < rows && p_ < end_; ++r) {
            const char* lf =
                static_cast<const char*>(memchr(p_, '\n', static_cast<size_t>(end_ - p_)));
            const char* stop = lf ? lf : end_;
            const char* textEnd = (lf && stop > p_ && stop[-1] == '\r') ? stop - 1 : stop;
            if (textEnd - first > TextGrid::kMaxColumnBytes ||
                textEnd - p_ > TextGrid::kMaxCellBytes)
                return -1;
            if (!line(r, first, QByteArrayView(p_, textEnd - p_)))
                return 0;
            p_ = lf ? lf + 1 : end_;
        }
        return 1;
    }

    // Cuts the lines of one column straight into spans of the buffer, without decoding.
    // False when the column's text passes what the cell store can address.
    bool readColumn(const char* base, qsizetype rows, qsizetype& start,
                    std::vector<TextGrid::Span>& spans) {
        spans.clear();
        start = p_ - base;
        if (p_ == end_)
            return true; // past the end every column reads empty, and costs no allocation
        // Never trust the row count for the allocation: each line takes at least one byte.
        spans.reserve(static_cast<size_t>(std::min<qsizetype>(rows, end_ - p_ + 1)));
        return eachLine(rows, [&](qsizetype, const char* first, QByteArrayView text) {
                   spans.push_back({static_cast<std::uint32_t>(text.data() - first),
                                    static_cast<std::uint32_t>(text.size())});
                   return true;
               }) > 0;
    }

    // readColumn's checks without spans: the lines of one column, kept as views when keep is
    // given.
    bool skimColumn(qsizetype rows, std::vector<QByteArrayView>* keep) {
        return eachLine(rows, [&](qsizetype, const char*, QByteArrayView text) {
                   if (keep)
                       keep->push_back(text);
                   return true;
               }) > 0;
    }

    // Past the first column's rows lines, whether the second column's lines 1.. hold a text
    // within the cell store's bounds before one passes them.
    bool findText(qint64 rows) {
        for (qint64 r = 0; r < rows && p_ < end_; ++r)
            skipLine();
        return eachLine(rows, [](qsizetype r, const char*, QByteArrayView text) {
                   return r == 0 || text.isEmpty();
               }) == 0;
    }

private:
    void skipLine() {
        const char* lf = static_cast<const char*>(memchr(p_, '\n', static_cast<size_t>(end_ - p_)));
        p_ = lf ? lf + 1 : end_;
    }

    const char* p_;
    const char* end_;
};

// One reset for the whole load, whatever way it ends.
class Bulk {
public:
    explicit Bulk(TextGrid& g) : g_(g) { g_.beginBulk(); }
    ~Bulk() { g_.endBulk(); }
    Bulk(const Bulk&) = delete;
    Bulk& operator=(const Bulk&) = delete;

private:
    TextGrid& g_;
};

// The buffer is shared with the grid, which keeps pointing into it.
LedgerRead parseBuffer(const QByteArray& buffer, TextGrid& grid, qint64 maxCells) {
    LineReader in(buffer);
    Bulk bulk(grid);

    // Zero, negative and oversized counts are damage: nothing beyond the limit is allocated.
    qint64 cols = 0;
    if (!in.readCount(maxCells, cols) || cols < 1)
        return LedgerRead::BadFormat;
    grid.setColCount(static_cast<int>(cols));

    qint64 rows = 0;
    if (!in.readCount(maxCells / cols, rows) || rows < 1)
        return LedgerRead::BadFormat;
    grid.setRowCount(static_cast<int>(rows));

    // The grid keeps the bytes themselves; a cell is decoded only when it is asked for.
    std::vector<TextGrid::Span> spans;
    for (int c = 0; c < grid.colCount(); ++c) {
        qsizetype start = 0;
        if (!in.readColumn(buffer.constData(), grid.rowCount(), start, spans))
            return LedgerRead::BadFormat; // no household's column passes a gigabyte
        grid.loadColumn(c, buffer, start, std::move(spans));
        spans = {};
    }
    return LedgerRead::Loaded;
}

} // namespace

LedgerRead parseLedger(QByteArrayView bytes, TextGrid& grid, qint64 maxCells) {
    return parseBuffer(bytes.toByteArray(), grid, maxCells);
}

bool ledgerShowsRecord(QByteArrayView bytes) {
    LineReader in(bytes);
    qint64 cols = 0;
    qint64 rows = 0;
    if (!in.readCount(kMaxLedgerCells, cols) || cols < 2 ||
        !in.readCount(kMaxLedgerCells / cols, rows) || rows < 2)
        return false;
    return in.findText(rows);
}

LedgerRead ledgerColumn(QByteArrayView bytes, int column, std::vector<QByteArrayView>& cells) {
    cells.clear();
    LineReader in(bytes);
    qint64 cols = 0;
    qint64 rows = 0;
    if (!in.readCount(kMaxLedgerCells, cols) || cols < 1 ||
        !in.readCount(kMaxLedgerCells / cols, rows) || rows < 1)
        return LedgerRead::BadFormat;
    for (qint64 c = 0; c < cols; ++c)
        if (!in.skimColumn(rows, c == column ? &cells : nullptr)) {
            cells.clear();
            return LedgerRead::BadFormat;
        }
    return LedgerRead::Loaded;
}

LedgerRead readLedgerFile(const QString& path, TextGrid& grid) {
    const auto bytes = readRegularFile(path, -1);
    if (!bytes)
        return LedgerRead::NoFile;
    return parseBuffer(*bytes, grid, kMaxLedgerCells);
}

LedgerRead preloadLedgerFile(const QString& path, TextGrid& grid, FileStamp& stamp,
                             QByteArray* kept) {
    const auto bytes = readRegularFile(path, -1, &stamp);
    if (!bytes)
        return LedgerRead::NoFile;
    if (kept)
        *kept = *bytes;
    return parseBuffer(*bytes, grid, kMaxLedgerCells);
}

LedgerRead loadLedgerFile(const QString& path, TextGrid& grid) {
    FileStamp stamp;
    QByteArray bytes;
    // A read that throws keeps none.
    const LedgerRead read = preloadLedgerFile(path, grid, stamp, &bytes);
    rememberLedgerStamp(path, stamp);
    if (read != LedgerRead::NoFile)
        rememberLedgerBase(path, bytes);
    return read;
}

QByteArray ledgerBytes(const TextGrid& grid) {
    const int cols = grid.colCount();
    const int rows = grid.rowCount();
    qsizetype size = 32;
    QByteArrayView b;
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r)
            size += (grid.cellBytes(c, r, b) ? b.size() : grid.cell(c, r).size()) + 2;

    QByteArray out;
    out.reserve(size);
    out += QByteArray::number(cols) + "\r\n" + QByteArray::number(rows) + "\r\n";
    // Texts cp1251 cannot hold are refused together, after every line break was looked for.
    QString unmappable;
    for (int c = 0; c < cols; ++c) {
        for (int r = 0; r < rows; ++r) {
            const bool inCp1251 = grid.cellBytes(c, r, b);
            // An LF inside a cell would shift every later cell on reading. A CR reads back as
            // it was (only the one right before the LF belongs to the line end), so a file
            // that brought one in can always be saved again.
            if (inCp1251 ? b.contains('\n') : grid.cell(c, r).contains(u'\n'))
                throw Error(QStringLiteral("Текст ячейки не может содержать перевод строки: «%1».")
                                .arg(grid.cell(c, r).simplified()));
            if (inCp1251)
                out.append(b.data(), b.size());
            else
                unmappable += grid.cell(c, r);
            out += "\r\n";
        }
    }
    if (!unmappable.isEmpty())
        cp1251::encode(unmappable); // throws, naming the characters
    return out;
}

void writeLedgerFile(const QString& path, const TextGrid& grid) {
    const QByteArray bytes = ledgerBytes(grid);
    const FileLock lock(folderLockOf(path)); // no other save between the check and the rename
    if (ledgerChangedOnDisk(path))
        throw LedgerChangedError(path);
    writeFileAtomically(path, bytes);
    rememberLedgerBytes(path, bytes);
}

} // namespace kx
