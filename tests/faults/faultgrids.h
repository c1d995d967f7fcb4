#pragma once

#include "support/ledgerbuilder.h"

#include <QString>

// The two ledgers the killed saver alternates between (no heading row).
inline void fillFaultGrid(kx::TextGrid& g, int records, bool second) {
    const QString tag = second ? QStringLiteral("Молоко ") : QStringLiteral("Хлеб ");
    kx::test::LedgerBuilder ledger(8);
    for (int r = 1; r <= records; ++r)
        ledger.record({tag + QString::number(r), QStringLiteral("1"),
                       QString::number(r % 97) + QStringLiteral(",50")});
    ledger.fill(g);
}
