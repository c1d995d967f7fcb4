#pragma once

#include "platform/textgrid.h"

#include <QString>

// The two ledgers the killed saver alternates between.
inline void fillFaultGrid(kx::TextGrid& g, int records, bool second) {
    const QString tag = second ? QStringLiteral("Молоко ") : QStringLiteral("Хлеб ");
    g.setColCount(8);
    g.setRowCount(records + 1);
    for (int r = 1; r <= records; ++r) {
        g.setCell(0, r, QString::number(r));
        g.setCell(1, r, tag + QString::number(r));
        g.setCell(2, r, QStringLiteral("1"));
        g.setCell(3, r, QString::number(r % 97) + QStringLiteral(",50"));
    }
}
