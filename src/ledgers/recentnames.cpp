/*
 * Collects the distinct names used in the ledgers and merges such lists. recentNames goes through
 * the month files in table order and keeps names in the order met, unsorted; mergedNames joins two
 * lists and sorts the result. Both compare case-folded text but keep the first spelling.
 */
#include "ledgers/recentnames.h"

#include "ledgers/ledgermodel.h"
#include "platform/cp1251.h"
#include "platform/error.h"
#include "platform/safefile.h"
#include "storage/ledgerfile.h"
#include "storage/months.h"

#include <QSet>

#include <algorithm>
#include <optional>
#include <vector>

namespace kx {

QStringList recentNames(const QString& dataFolder, LedgerKind kind) {
    const bool expenses = kind == LedgerKind::Expenses;
    const int column = expenses ? int(expense::Purchase) : int(income::Name);
    QStringList out;
    QSet<QString> seen;
    for (const MonthInfo& m : monthTable()) {
        const QString path = expenses ? expenseLedgerPath(dataFolder, m.fileName)
                                      : incomeLedgerPath(dataFolder, m.fileName);
        // Only the one column is looked at, and each distinct text decoded once: a name
        // stands in many rows.
        std::optional<QByteArray> bytes;
        try {
            bytes = readRegularFile(path, -1);
        } catch (const Error&) {
            continue; // an unreadable month gives no names; the thread must not end on it
        }
        std::vector<QByteArrayView> cells;
        if (!bytes || ledgerColumn(*bytes, column, cells) != LedgerRead::Loaded)
            continue;
        // Holds views, not copies, so it is made anew for each file and must not outlive that
        // file's bytes.
        QSet<QByteArrayView> bytesSeen;
        // Row 0 is the heading, not a name.
        for (size_t row = 1; row < cells.size(); ++row) {
            if (bytesSeen.contains(cells[row]))
                continue;
            bytesSeen.insert(cells[row]);
            const QString name = LedgerModel::trimmed(cp1251::decode(cells[row]));
            // Different bytes can still be one name: «Кофе» and «КОФЕ» both get decoded, and the
            // second is dropped here.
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
    // The comparison goes by character code, not by the user's locale, so «Ёлка» comes after
    // «Яблоко».
    std::stable_sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return out;
}

} // namespace kx
