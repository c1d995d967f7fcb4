#pragma once

#include "reports/report.h"

// The report fault_reporter writes, so that the test can tell a whole CSV from a cut one.
inline kx::ReportData faultReportData() {
    kx::ReportData d;
    for (int i = 1; i <= 40; ++i) {
        kx::FilterRecord r;
        r.cells = {QString(),
                   QStringLiteral("Покупка %1").arg(i),
                   QStringLiteral("1"),
                   QString::number(i * 10),
                   i % 2 ? QStringLiteral("Иван") : QStringLiteral("Мария"),
                   QString::number(i % 28 + 1),
                   QStringLiteral("10:05"),
                   QStringLiteral("примечание")};
        r.year = 2026;
        r.month = i % 12 + 1;
        r.valid = true;
        r.sum = kx::Money::exact(i * 10, 0);
        d.records.push_back(r);
    }
    return d;
}
