#include "ledgers/recentnames.h"

#include "ledgers/ledgermodel.h"
#include "platform/textgrid.h"
#include "storage/ledgerfile.h"
#include "storage/months.h"

#include <QSet>

#include <algorithm>

namespace kx {

QStringList recentNames(const QString& dataFolder, LedgerKind kind) {
    const bool expenses = kind == LedgerKind::Expenses;
    const int column = expenses ? int(expense::Purchase) : int(income::Name);
    QStringList out;
    QSet<QString> seen;
    for (const MonthInfo& m : monthTable()) {
        const QString path = expenses ? expenseLedgerPath(dataFolder, m.fileName)
                                      : incomeLedgerPath(dataFolder, m.fileName);
        // The grid decodes a cell only when asked: the other columns cost no more than
        // their bytes.
        TextGrid grid;
        if (readLedgerFile(path, grid) != LedgerRead::Loaded || grid.colCount() <= column)
            continue;
        // A name stands in many rows: each distinct text is decoded once.
        QSet<QByteArray> bytesSeen;
        for (int row = 1; row < grid.rowCount(); ++row) {
            QByteArrayView bytes;
            if (grid.cellBytes(column, row, bytes)) {
                // The grid outlives the set: its bytes need no copy.
                const QByteArray key = QByteArray::fromRawData(bytes.data(), bytes.size());
                if (bytesSeen.contains(key))
                    continue;
                bytesSeen.insert(key);
            }
            const QString name = LedgerModel::trimmed(grid.cell(column, row));
            if (!name.isEmpty() && !seen.contains(name.toCaseFolded())) {
                seen.insert(name.toCaseFolded());
                out.append(name);
            }
        }
    }
    return out;
}

QStringList mergedNames(const QStringList& names, const QStringList& more) {
    QStringList out;
    QSet<QString> seen;
    for (const QStringList* list : {&names, &more})
        for (const QString& name : *list)
            if (!name.isEmpty() && !seen.contains(name.toCaseFolded())) {
                seen.insert(name.toCaseFolded());
                out.append(name);
            }
    std::stable_sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return out;
}

} // namespace kx
