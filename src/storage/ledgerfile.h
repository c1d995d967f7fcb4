#pragma once

#include <QByteArrayView>
#include <QString>

#include <vector>

namespace kx {

class TextGrid;
struct FileStamp;

// Ledger files: the column count, the row count, then every cell column by column, one line
// each, cp1251 with CR LF.
enum class LedgerRead {
    Loaded, // the grid now holds the file
    NoFile, // nothing at the path; the caller resets the ledger
    BadFormat, // "Неверный формат файла данных!": the grid keeps what was read so far
};

// No household reaches this; a count line asking for more is a damaged file.
inline constexpr qint64 kMaxLedgerCells = 10'000'000;

inline const QString kBadLedgerFormat = QStringLiteral("Неверный формат файла данных!");

// Only a regular file (links followed) is read; anything else is NoFile. Throws kx::Error
// when the file exists but cannot be read. Reports, the archive and the viewer read this way.
LedgerRead readLedgerFile(const QString& path, TextGrid& grid);
// The same for the month the user edits: also remembers what the file held, so that
// writeLedgerFile can tell that someone else changed it since. Other readers must not use it,
// or a report run after such a change would make the next save write over it unasked.
LedgerRead loadLedgerFile(const QString& path, TextGrid& grid);
// loadLedgerFile on a thread of its own, ahead of the month's load: the stamp (and the bytes,
// the base of a merge, shared with the grid) come back to the caller, who remembers them once
// the grid is taken over.
LedgerRead preloadLedgerFile(const QString& path, TextGrid& grid, FileStamp& stamp,
                             QByteArray* bytes = nullptr);
// Parses file bytes into the grid (what readLedgerFile does after opening).
// maxCells lowers the bound (the fuzzer uses it to keep each run small).
LedgerRead parseLedger(QByteArrayView bytes, TextGrid& grid, qint64 maxCells = kMaxLedgerCells);
// True when a parse of the bytes would give a record: a row whose second column holds text.
// Scans no further than that row and builds nothing; false says nothing about the rest.
bool ledgerShowsRecord(QByteArrayView bytes);
// One column of a parse of the bytes, every row's line from the heading on (rows past the
// file's end are left out), with no grid built: Loaded when parseLedger would load them.
LedgerRead ledgerColumn(QByteArrayView bytes, int column, std::vector<QByteArrayView>& cells);

// The whole grid, heading row and number column included. Atomic: a failed write leaves the
// earlier file whole and throws kx::Error naming the file. A month file that someone else
// changed since this program read or wrote it throws kx::LedgerChangedError, writing nothing.
void writeLedgerFile(const QString& path, const TextGrid& grid);
QByteArray ledgerBytes(const TextGrid& grid);

} // namespace kx
