/*
 * Gives Qt Test readable text for the two statement types. QCOMPARE finds these overloads by
 * argument-dependent lookup, so they must stay in the namespace of the types and be included
 * before a comparison uses them. Each returns a qstrdup copy, which the caller frees with
 * delete[].
 */
#pragma once

// Readable failures: QCOMPARE on Transaction lists prints the first differing operation.

#include "statements/statement.h"

#include <QTest>

namespace kx::statements {

inline char* toString(const Transaction& t) {
    // Each arg() call fills the lowest markers left: the line takes %1, the next eight strings %2
    // to %9, the last four %10 to %13. A new field must keep that order.
    const QString s =
        QStringLiteral("{line %1, %2 %3, %4%5, «%6», «%7», cat «%8», mcc «%9», acc «%10», "
                       "cur «%11», id «%12», no «%13»}")
            .arg(t.line)
            .arg(t.date.toString(Qt::ISODate),
                 t.time.isValid() ? t.time.toString() : QStringLiteral("-"),
                 t.inflow ? QStringLiteral("+") : QStringLiteral("-"), t.amount, t.description,
                 t.counterparty, t.category, t.mcc)
            .arg(t.account, t.currency, t.bankId, t.number);
    return qstrdup(s.toUtf8().constData());
}

inline char* toString(const ColumnMapping& m) {
    return qstrdup(QStringLiteral("{date %1 time %2 amount %3 in %4 out %5 desc %6 status %7 "
                                  "cp %8 cat %9 mcc %10 acc %11 cur %12 id %13}")
                       .arg(m.date)
                       .arg(m.time)
                       .arg(m.amount)
                       .arg(m.inflow)
                       .arg(m.outflow)
                       .arg(m.description)
                       .arg(m.status)
                       .arg(m.counterparty)
                       .arg(m.category)
                       .arg(m.mcc)
                       .arg(m.account)
                       .arg(m.currency)
                       .arg(m.bankId)
                       .toUtf8()
                       .constData());
}

} // namespace kx::statements
