#pragma once

// What every statement reader promises, whatever the bytes: a failure has a text and no rows;
// a read gives valid dates and amounts as a ledger writes them.
#include "statements/statement.h"

#include <QRegularExpression>
#include <cstdlib>

inline void checkStatement(const kx::statements::ReadResult& r, bool linesInOrder) {
    using kx::statements::ReadResult;
    static const QRegularExpression amount(QStringLiteral("^[0-9]+(,[0-9]+)?$"));
    if (r.status == ReadResult::Failed) {
        if (!r.statement.rows.isEmpty() || !r.errorText.startsWith(QStringLiteral("Файл \"")))
            abort();
        return;
    }
    if (r.status == ReadResult::NeedsMapping) {
        if (!r.statement.rows.isEmpty() || r.statement.headers.isEmpty())
            abort();
        return;
    }
    int line = 0;
    for (const auto& t : r.statement.rows) {
        if (!t.date.isValid() || !amount.match(t.amount).hasMatch() || t.line < 1)
            abort();
        if (linesInOrder && t.line <= line)
            abort();
        line = t.line;
    }
}
