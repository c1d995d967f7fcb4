#include "storage/ledgerfile.h"

#include "platform/atomicfile.h"
#include "platform/cp1251.h"
#include "platform/error.h"
#include "platform/safefile.h"
#include "platform/textgrid.h"
#include "storage/ledgerstamps.h"

#include <cstring>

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

    // The next line without its LF and a CR before it.
    QByteArrayView nextLine() {
        if (p_ == end_)
            return {};
        const char* lf = static_cast<const char*>(memchr(p_, '\n', static_cast<size_t>(end_ - p_)));
        const char* stop = lf ? lf : end_;
        const char* textEnd = (lf && stop > p_ && stop[-1] == '\r') ? stop - 1 : stop;
        const QByteArrayView line(p_, textEnd);
        p_ = lf ? lf + 1 : end_;
        return line;
    }

    // Puts the next line into a cell; a cell that already holds that text (the same month
    // read again) is left alone, which spares an allocation per cell.
    void readInto(QString& cell) {
        const QByteArrayView line = nextLine();
        if (!cp1251::decodesTo(line, cell))
            cell = line.isEmpty() ? QString() : cp1251::decode(line);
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

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

LedgerRead parseLedger(QByteArrayView bytes, TextGrid& grid, qint64 maxCells) {
    LineReader in(bytes);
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

    for (int c = 0; c < grid.colCount(); ++c) {
        QString* cells = grid.columnData(c);
        for (int r = 0; r < grid.rowCount(); ++r)
            in.readInto(cells[r]);
    }
    return LedgerRead::Loaded;
}

LedgerRead readLedgerFile(const QString& path, TextGrid& grid) {
    FileStamp stamp;
    const auto bytes = readRegularFile(path, -1, &stamp);
    rememberLedgerStamp(path, stamp);
    if (!bytes)
        return LedgerRead::NoFile;
    return parseLedger(*bytes, grid);
}

QByteArray ledgerBytes(const TextGrid& grid) {
    const int cols = grid.colCount();
    const int rows = grid.rowCount();
    qsizetype size = 0;
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r)
            size += grid.cell(c, r).size() + 2;

    QString text;
    text.reserve(size + 32);
    text += QString::number(cols) + kCrLf + QString::number(rows) + kCrLf;
    for (int c = 0; c < cols; ++c) {
        for (int r = 0; r < rows; ++r) {
            const QString& cell = grid.cell(c, r);
            // An LF inside a cell would shift every later cell on reading. A CR reads back as
            // it was (only the one right before the LF belongs to the line end), so a file
            // that brought one in can always be saved again.
            if (cell.contains(u'\n'))
                throw Error(QStringLiteral("Текст ячейки не может содержать перевод строки: «%1».")
                                .arg(cell.simplified()));
            text += cell;
            text += kCrLf;
        }
    }
    return cp1251::encode(text);
}

void writeLedgerFile(const QString& path, const TextGrid& grid) {
    const QByteArray bytes = ledgerBytes(grid);
    if (ledgerChangedOnDisk(path))
        throw LedgerChangedError(path);
    writeFileAtomically(path, bytes);
    rememberLedgerBytes(path, bytes);
}

} // namespace kx
