#include "ledgers/preload.h"

#include "storage/ledgerfile.h"
#include "storage/months.h"
#include "storage/settings.h"

namespace kx {

void LedgerPreload::start(const QString& programFolder, int month) {
    release();
    if (month < 0 || month >= static_cast<int>(monthTable().size()))
        return;
    try {
        const Settings settings{ProgramFolder(programFolder)};
        if (!settings.fileExists())
            return; // the first start writes it and chooses the folders
        // Nothing of the records is read before the password, nor while settings.ini, which
        // may hold one, cannot be read.
        if (settings.passwordRequired())
            return;
        const QString dataFolder = settings.dataFolder();
        const QString& fileName = monthTable()[static_cast<size_t>(month)].fileName;
        ledgers_[0].path = expenseLedgerPath(dataFolder, fileName);
        ledgers_[1].path = incomeLedgerPath(dataFolder, fileName);
    } catch (...) {
        return; // the start-up reads settings.ini itself and reports what is wrong with it
    }
    for (size_t i = 0; i < ledgers_.size(); ++i)
        threads_[i] = std::jthread([this, i] { read(ledgers_[i], i == 0); });
}

void LedgerPreload::read(Ledger& l, bool expenseForm) {
    try {
        const FileIdentity before = fileIdentity(l.path);
        if (!before.valid ||
            preloadLedgerFile(l.path, l.grid, l.stamp, &l.bytes) != LedgerRead::Loaded ||
            fileIdentity(l.path) != before)
            return;
        l.identity = before;
        l.sums.invalidate(l.grid.rowCount());
        l.sums.count(l.grid,
                     ledgerColumns(expenseForm ? LedgerKind::Expenses : LedgerKind::Incomes));
        l.ready = true;
    } catch (...) {
        // Only a head start: the model's own load reads the file again and reports.
    }
}

void LedgerPreload::wait() {
    for (std::jthread& t : threads_)
        if (t.joinable())
            t.join();
}

LedgerPreload::Ledger* LedgerPreload::find(const QString& path, const FileIdentity& now) {
    wait();
    for (Ledger& l : ledgers_)
        if (l.ready && now.valid && l.path == path && l.identity == now) {
            l.ready = false;
            ++taken_;
            return &l;
        }
    return nullptr;
}

void LedgerPreload::release() {
    wait();
    for (Ledger& l : ledgers_) {
        l.ready = false;
        l.grid.setRowCount(0);
        l.grid.setColCount(0);
        l.sums = RowSums();
    }
}

} // namespace kx
