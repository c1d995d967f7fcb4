#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "storage/archive.h"
#include "storage/ledgerfile.h"

namespace kx {

class TextGrid;

// A ledger file looked at on its own, outside the main window: what it is, which month and year
// it holds, its total. Reading only; nothing here writes.

// An expense or income ledger by its folder ("charges", "incomes"), else by its column count
// (8, 6); nothing when neither tells.
std::optional<LedgerKind> ledgerKindOf(const QString& path, int colCount);

// The year a month file's records belong to: the year folder of an archived month
// (Архив/<year>/charges/...), else the year kept with its folder's months, else the year of its
// last change as the archive counts it.
int viewedYear(const QString& path, int month);

// "Всего: 25 руб." as the main window writes it for that ledger. A counted row whose number
// is none throws kx::Error with the conversion error.
QString ledgerTotalText(const TextGrid& grid, LedgerKind kind, const QString& currency);

struct ViewedLedger {
    QString path;
    LedgerKind kind = LedgerKind::Expenses;
    bool kindKnown = false;
    int month = 0; // 1..12, 0 when the file name is no month's
    int year = 0;
    LedgerRead status = LedgerRead::NoFile;
    QString message; // for the user: a damaged or unreadable file
    QString total;
};

// Reads the file into the grid. A damaged, missing or unreadable file leaves the grid with
// the headings alone and says why in `message`.
ViewedLedger openLedgerReadOnly(const QString& path, TextGrid& grid, const QString& currency);

} // namespace kx
