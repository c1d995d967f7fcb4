/*
 * Reads one ledger file into the caller's grid and gathers what can be told about it.
 * openLedgerReadOnly takes month and year from the path, reads the file, then settles the kind,
 * and counts the total last because that needs both the kind and the rows. A kx::Error from the
 * reading or the total becomes text in the result instead of reaching the caller.
 */
#include "ledgers/ledgerview.h"

#include "ledgers/amount.h"
#include "ledgers/rowsums.h"
#include "platform/error.h"
#include "platform/textgrid.h"
#include "storage/monthyears.h"

#include <QDir>
#include <QFileInfo>

namespace kx {

namespace {

void showHeadingsOnly(TextGrid& grid, LedgerKind kind) {
    const QStringList& headings =
        kind == LedgerKind::Expenses ? expenseHeadings() : incomeHeadings();
    grid.beginBulk();
    grid.setColCount(static_cast<int>(headings.size()));
    // Only the heading row stays, so whatever a failed read left is gone and the total finds no
    // records.
    grid.setRowCount(1);
    for (int c = 0; c < headings.size(); ++c)
        grid.setCell(c, 0, headings[c]);
    grid.endBulk();
}

} // namespace

// The folder outranks the columns: a table of 6 columns in the expense folder is still an expense
// ledger. The column count must match exactly, and 0 leaves the folder alone to decide.
std::optional<LedgerKind> ledgerKindOf(const QString& path, int colCount) {
    const QString folder = QFileInfo(path).absoluteDir().dirName();
    if (folder == ledgerFolderName(LedgerKind::Expenses))
        return LedgerKind::Expenses;
    if (folder == ledgerFolderName(LedgerKind::Incomes))
        return LedgerKind::Incomes;
    if (colCount == static_cast<int>(expenseHeadings().size()))
        return LedgerKind::Expenses;
    if (colCount == static_cast<int>(incomeHeadings().size()))
        return LedgerKind::Incomes;
    return std::nullopt;
}

int viewedYear(const QString& path, int /*month: its file name tells it*/) {
    const QFileInfo info(path);
    QDir dir = info.absoluteDir(); // charges or incomes
    if (dir.cdUp()) {
        bool ok = false;
        const int year = dir.dirName().toInt(&ok);
        QDir above = dir;
        // For Архив/2021/charges the parent is 2021 and the one above it the archive, so 2021 is
        // returned. A folder named 2021 elsewhere does not count, and the year kept for the month
        // is asked for.
        if (ok && year > 0 && above.cdUp() && above.dirName() == kArchiveFolderName)
            return year;
    }
    return monthFileYear(path, QDate::currentDate()).value_or(QDate::currentDate().year());
}

QString ledgerTotalText(const TextGrid& grid, LedgerKind kind, const QString& currency) {
    return totalLabelText(ledgerTotal(grid, ledgerColumns(kind)), currency);
}

ViewedLedger openLedgerReadOnly(const QString& path, TextGrid& grid, const QString& currency) {
    ViewedLedger v;
    v.path = path;
    v.month = monthOfFileName(QFileInfo(path).fileName());
    v.year = viewedYear(path, v.month);
    try {
        v.status = readLedgerFile(path, grid);
    } catch (const Error& e) {
        // An error while reading counts as a bad format but keeps its own text; the general
        // message below is used only when there is none.
        v.status = LedgerRead::BadFormat;
        v.message = e.text();
    }
    if (v.status == LedgerRead::Loaded) {
        const auto kind = ledgerKindOf(path, grid.colCount());
        v.kindKnown = kind.has_value();
        // Expenses is only a fallback here, so kindKnown tells whether the kind was really found.
        v.kind = kind.value_or(LedgerKind::Expenses);
    } else {
        if (v.status == LedgerRead::BadFormat && v.message.isEmpty())
            v.message = kBadLedgerFormat;
        else if (v.status == LedgerRead::NoFile)
            v.message = QStringLiteral("Файл не найден: %1").arg(path);
        // No columns can be relied on after a failed read, so the folder alone decides.
        const auto kind = ledgerKindOf(path, 0);
        v.kindKnown = kind.has_value();
        v.kind = kind.value_or(LedgerKind::Expenses);
        showHeadingsOnly(grid, v.kind);
    }
    try {
        v.total = ledgerTotalText(grid, v.kind, currency);
    } catch (const Error& e) {
        // The error text takes the place of the total, and the status stays as the read set it:
        // the rows can still be looked at.
        v.total = e.text();
    }
    return v;
}

} // namespace kx
