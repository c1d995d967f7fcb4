#pragma once

#include "ledgers/monthrecords.h"
#include "statements/statement.h"

#include <QDate>
#include <QString>

// A year of a household's card: 10,000 operations over the twelve months of 2025, each
// month's files holding one record before the import, and the day it is imported.
inline const QDate kImportDay(2025, 12, 31);

inline kx::statements::Statement yearStatement() {
    kx::statements::Statement s;
    s.format = QStringLiteral("OFX");
    for (int i = 0; i < 10000; ++i) {
        kx::statements::Transaction t;
        t.line = i + 1;
        t.date = QDate(2025, 1 + i % 12, 1 + (i / 12) % 28);
        t.amount = QString::number(100 + i % 997) + QStringLiteral(",50");
        t.inflow = i % 10 == 0;
        t.description = QStringLiteral("OPERATION %1 MAGAZIN").arg(i);
        t.account = QStringLiteral("*1234");
        t.bankId = QString::number(i);
        s.rows.append(t);
    }
    return s;
}

inline void seedMonths(const QString& dataFolder) {
    for (int m = 1; m <= 12; ++m) {
        kx::RecordChange add;
        add.expense = {QStringLiteral("Хлеб"),
                       QStringLiteral("1"),
                       QStringLiteral("40"),
                       QString(),
                       QStringLiteral("1"),
                       QString(),
                       QString(),
                       {}};
        kx::applyMonthChanges(dataFolder, {{m, kx::LedgerKind::Expenses, {add}}}, kImportDay);
    }
}
