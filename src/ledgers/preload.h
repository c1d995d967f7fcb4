#pragma once

#include "ledgers/rowsums.h"
#include "platform/safefile.h"
#include "platform/textgrid.h"
#include "storage/fileidentity.h"

#include <QString>

#include <array>
#include <thread>

namespace kx {

// The start-up's first load, begun on two threads of their own while the windows are built:
// the two ledgers of the current month in the data folder settings.ini names, read, cut into
// cells and counted. Each thread alone touches its ledger until it is joined. The model takes a
// ledger over only when its file is still the very one that was read; anything else (another month,
// a changed or unreadable file, a damaged one) it loads as always, so what the user sees and is
// told stays the same. Nothing is read ahead when settings.ini is missing or a password guards the
// start.
class LedgerPreload {
public:
    struct Ledger {
        QString path;
        FileIdentity identity;
        FileStamp stamp;
        QByteArray bytes; // what the grid was cut from: the base of a merge
        TextGrid grid;
        RowSums sums;
        bool ready = false;
    };

    LedgerPreload() = default;
    LedgerPreload(const LedgerPreload&) = delete;
    LedgerPreload& operator=(const LedgerPreload&) = delete;
    ~LedgerPreload() { release(); }

    // month: 0 for January.
    void start(const QString& programFolder, int month);
    // Waits for the threads. The ledger read from path, when the file's identity is still now;
    // nullptr otherwise. The caller takes its grid and sums (each once).
    Ledger* find(const QString& path, const FileIdentity& now);
    // Waits for the threads and frees whatever was not taken.
    void release();
    // Waits until both files are read (or given up).
    void wait();
    // How many ledgers the model took over so far.
    int takenCount() const { return taken_; }

private:
    static void read(Ledger& ledger, bool expenseForm);

    // One thread a ledger: the two files are read side by side.
    std::array<std::jthread, 2> threads_;
    std::array<Ledger, 2> ledgers_;
    int taken_ = 0;
};

} // namespace kx
