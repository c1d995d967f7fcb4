/*
 * Runs the user's commands on the expense and income grids: showing, reloading and merging a
 * month, and adding, editing, deleting or moving its records. The row commands check for read-only
 * first, then change the grid and pass a RecordStep through sendStep to whoever listens for
 * recordStep; applyRecordChange goes the other way, taking a change from outside and sending no
 * step. They share the two grids, the page shown, the selected rows (0 means none) and the dirty
 * flag. A total can throw on a bad number, so its place among the other steps matters. A merge
 * takes two calls: mergeShownWithFile, then saveMerged with its result.
 */
#include "ledgers/ledgermodel.h"

#include "ledgers/amount.h"
#include "ledgers/preload.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "storage/ledgerfile.h"
#include "storage/ledgerstamps.h"
#include "storage/months.h"
#include "storage/monthyears.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

// The whole commands the windows call, and the row commands: each leaves the grids, the
// empty state, the totals and the labels consistent (ledgermodel.cpp holds the steps).

namespace kx {

namespace {

// The records before and after are left to the caller, and the month to sendStep, which sets it
// just before the signal.
RecordStep newStep(RecordStep::Kind kind, LedgerKind ledger, int row) {
    RecordStep step;
    step.kind = kind;
    step.ledger = ledger;
    step.row = row;
    return step;
}

} // namespace

// ---- whole commands

LedgerModel::MonthLoad LedgerModel::showLedger(Page page, const LedgerReadReport& report) {
    // The page goes first because LoadMon loads for the page that is set; reloadAll and openMonth
    // rely on the same order. The totals follow the load since they count the rows it brought.
    setPage(page);
    MonthLoad load = LoadMon(report);
    NoSpace();
    Summ();
    Summ3();
    Balan();
    Icon();
    return load;
}

// For a month shown again on the page already set. If a total throws, the load is done by then and
// the grids hold the new rows, which reloadKeepingSelection counts on.
LedgerModel::MonthLoad LedgerModel::reloadMonth(const LedgerReadReport& report) {
    MonthLoad load = LoadMon(report);
    NoSpace();
    Summ3();
    Summ();
    Balan();
    return load;
}

// Remembers the selected record of each grid by its cells, not by its row number, since rows may
// have come or gone above it. Say row 5 was selected and one record was added above: row 5 now
// differs, the search from row 1 stops at row 6, and 6 becomes the selection. A record that is
// gone gives 0, no selection.
LedgerModel::MonthLoad LedgerModel::reloadKeepingSelection(const LedgerReadReport& report) {
    struct Kept {
        TextGrid& grid;
        int row;
        QStringList cells;
    };
    // An empty list means that no record was selected: the heading row, a row past the end, or one
    // with nothing in column 1. The other columns from 1 on all count, so a reload that changes
    // the number of columns leaves no row equal.
    const auto cellsOf = [](const TextGrid& g, int row) {
        QStringList cells;
        if (row <= 0 || row >= g.rowCount() || g.isEmpty(1, row))
            return cells;
        for (int c = 1; c < g.colCount(); ++c)
            cells << g.cell(c, row);
        return cells;
    };
    // Must be filled before the reload replaces the rows; the cells are copies, while the grids
    // are references and show the new rows later.
    Kept kept[] = {{expenses_, selectedExpense_, cellsOf(expenses_, selectedExpense_)},
                   {incomes_, selectedIncome_, cellsOf(incomes_, selectedIncome_)}};
    // Also when a total of the new records throws: the grids hold them by then.
    const auto reselect = qScopeGuard([&] {
        for (Kept& k : kept) {
            // No record selected (a blank row): the row stays as it was.
            int found = k.cells.isEmpty() ? k.row : 0;
            if (!k.cells.isEmpty()) {
                // The old row is tried first, so among duplicate records the selection does not
                // jump to an earlier copy. Failing that, the first equal row from the top is
                // taken.
                if (cellsOf(k.grid, k.row) == k.cells)
                    found = k.row;
                for (int r = 1; found == 0 && r < k.grid.rowCount(); ++r)
                    if (cellsOf(k.grid, r) == k.cells)
                        found = r;
            }
            (&k.grid == &expenses_ ? selectedExpense_ : selectedIncome_) = found;
        }
    });
    return reloadMonth(report);
}

// Ends on the expense page whatever page was shown before. Nothing is caught here: an error from a
// load or a total goes to the caller, and the steps after it do not run.
void LedgerModel::reloadAll(const LedgerReadReport& report) {
    // One load per ledger page, as the start-up does; the second reuses the first's parse.
    setPage(ExpensePage);
    LoadMon(report);
    setPage(IncomePage);
    LoadMon(report);
    setPage(ExpensePage);
    NoSpace();
    refreshAllTotals();
    Icon();
}

// Each load and total goes through attempt by itself. With an attempt that catches, a bad number
// in one total does not keep the others from being counted.
void LedgerModel::openMonth(const LedgerReadReport& report, const Attempt& attempt) {
    StringHeadings();
    setSelectedExpenseRow(1);
    setSelectedIncomeRow(1);
    // The month is read once for each ledger page, as it always was: a damaged file is
    // reported by each read, so its message shows twice. The second read reuses the first's
    // parse when nothing changed in between.
    setPage(ExpensePage);
    attempt([&] { LoadMon(report); });
    setPage(IncomePage);
    attempt([&] { LoadMon(report); });
    dropPreload();
    setPage(ExpensePage);
    NoSpace();
    attempt([this] { Summ(); });
    attempt([this] { Summ3(); });
    attempt([this] { Summ2(); });
    attempt([this] { Balan(); });
    Icon();
}

void LedgerModel::recount() {
    refreshAllTotals();
}

// The kind is set before Summ2, which counts the filtered total by it.
void LedgerModel::showFiltered(int kind) {
    setFilterKind(kind);
    NoSpace();
    Summ2();
}

void LedgerModel::recountFilter() {
    Summ2();
}

// NoSpace comes first because a save with a stale empty state could remove the month's file. On a
// page that is no ledger nothing is saved and the dirty flag stays as it was; it also stays when
// the save throws.
void LedgerModel::saveOnClose() {
    NoSpace();
    if (page_ == ExpensePage)
        SaveData();
    else if (page_ == IncomePage)
        SaveData2();
    else
        return;
    setDirty(false);
}

// Changes neither the grid nor the file. The result also carries the bytes and the stamp of the
// file as it was read, which saveMerged needs. A ledger page must be shown.
LedgerMerge LedgerModel::mergeShownWithFile() const {
    const bool expenses = page_ == ExpensePage;
    Q_ASSERT(expenses || page_ == IncomePage);
    return mergeWithFile(expenses ? expenses_ : incomes_,
                         expenses ? LedgerKind::Expenses : LedgerKind::Incomes,
                         expenses ? expensePath_ : incomePath_);
}

// Goes by the kind in the merge, not by the page shown. The grid takes the merged rows before the
// write, so when the write throws, the grid already holds the merge and the dirty flag is not
// cleared.
Outcome LedgerModel::saveMerged(const LedgerMerge& merge, const QList<MergeSide>& choices) {
    const bool expenses = merge.kind == LedgerKind::Expenses;
    TextGrid& grid = expenses ? expenses_ : incomes_;
    putMerged(grid, merge, choices);
    // The file as the merge read it is what this write may replace; a change since then is
    // refused by the write as any other.
    if (merge.theirsStamp.exists) {
        rememberLedgerStamp(merge.path, merge.theirsStamp);
        // A damaged file may be replaced, so its stamp is remembered, but its bytes do not become
        // the base: the next merge could not read them as a table.
        if (!merge.damaged)
            rememberLedgerBase(merge.path, merge.theirsBytes);
    } else {
        // There was no file when the merge read it, so an older stamp must not stand for it in the
        // write.
        forgetLedgerStamp(merge.path);
    }
    // The merge may have emptied or filled the grid, so the empty state is renewed before the
    // write, as saveOnClose does it.
    NoSpace();
    writeLedger(grid, merge.path);
    setDirty(false);
    // Told only when the merge took in an existing file and one is still there after the write.
    if (merge.theirsStamp.exists && QFileInfo::exists(merge.path))
        emit ledgerMerged(merge.path, merge.theirsBytes, ledgerBytes(grid));
    emit ledgerSaved();
    // The file holds the merge whatever its numbers: a bad one is told beside the line, and
    // its label stays as the rows before it made it.
    try {
        // Only the merged ledger's total is counted, since the other grid did not change. When it
        // throws, Balan is skipped too.
        if (expenses)
            Summ();
        else
            Summ3();
        Balan();
    } catch (const Error& e) {
        return {Outcome::Done, merge.summary() + QStringLiteral("\n\n") + e.text()};
    }
    return {Outcome::Done, merge.summary()};
}

// The record is in the grid before anything is counted, so a bad number or a throwing userStep
// does not take it back: the error reaches the caller while the record, its step and the dirty
// flag stay. An empty userStep is skipped.
void LedgerModel::addExpense(const ExpenseFields& fields, const Step& userStep) {
    refuseWhenReadOnly();
    setDirty(true);
    const int row = addTargetRow(ExpensePage);
    writeExpenseRow(row, fields, false);
    RecordStep step = newStep(RecordStep::Add, LedgerKind::Expenses, row);
    // Read back from the grid, not built from the fields, so that the step carries what the row
    // really holds.
    step.expenseAfter = rows::expenseAt(expenses_, row);
    sendStep(step);
    try {
        Summ();
        Summ3();
        Balan();
        if (userStep)
            userStep();
    } catch (...) {
        NoSpace(); // or the next save would remove the month's file
        throw;
    }
    NoSpace();
}

// Here userStep runs before the totals, and a throw from it leaves them uncounted. NoSpace has run
// before a total can throw, so the totals need no catch as they do in addExpense.
void LedgerModel::addIncome(const IncomeFields& fields, const Step& userStep) {
    refuseWhenReadOnly();
    setDirty(true);
    const int row = addTargetRow(IncomePage);
    writeIncomeRow(row, fields, false);
    RecordStep step = newStep(RecordStep::Add, LedgerKind::Incomes, row);
    step.incomeAfter = rows::incomeAt(incomes_, row);
    sendStep(step);
    try {
        if (userStep)
            userStep();
    } catch (...) {
        NoSpace();
        throw;
    }
    NoSpace();
    Summ();
    Summ3();
    Balan();
}

namespace {

// Room for a record's extra columns; the headings of the new columns come with them.
void widenFor(TextGrid& grid, int own, const QStringList& extra, const QStringList& headings) {
    // With own 8 and two extra values, 10 columns are wanted; a grid of 8 gets columns 8 and 9. A
    // grid already wide enough is left alone, so it never shrinks.
    const int wanted = own + int(extra.size());
    if (grid.colCount() >= wanted)
        return;
    const int before = grid.colCount();
    grid.setColCount(wanted);
    // The headings are indexed by grid column, own columns included; a heading missing from the
    // list becomes an empty string.
    for (int c = before; c < wanted; ++c)
        grid.setCell(c, 0, headings.value(c));
}

} // namespace

// The grid is widened before the record is put, so that its extra values have columns to go to.
// NoSpace comes before the totals, so a number that makes them throw still leaves the empty state
// right.
void LedgerModel::addStoredExpense(const ExpenseRecord& record, const QStringList& headings) {
    refuseWhenReadOnly();
    setDirty(true);
    widenFor(expenses_, expense::ColumnCount, record.extra, headings);
    const int row = addTargetRow(ExpensePage);
    rows::putExpense(expenses_, row, record);
    RecordStep step = newStep(RecordStep::Add, LedgerKind::Expenses, row);
    step.expenseAfter = rows::expenseAt(expenses_, row);
    sendStep(step);
    NoSpace();
    Summ();
    Summ3();
    Balan();
}

// The step is sent ahead of the totals, so a bad number in the stored record does not lose it.
void LedgerModel::addStoredIncome(const IncomeRecord& record, const QStringList& headings) {
    refuseWhenReadOnly();
    setDirty(true);
    widenFor(incomes_, income::ColumnCount, record.extra, headings);
    const int row = addTargetRow(IncomePage);
    rows::putIncome(incomes_, row, record);
    RecordStep step = newStep(RecordStep::Add, LedgerKind::Incomes, row);
    step.incomeAfter = rows::incomeAt(incomes_, row);
    sendStep(step);
    NoSpace();
    Summ();
    Summ3();
    Balan();
}

// Expects a row that holds a record, as recordToEdit returns it. The record before is read ahead
// of writeExpenseRow, which overwrites it.
void LedgerModel::editExpense(int row, const ExpenseFields& fields) {
    refuseWhenReadOnly();
    setDirty(true);
    RecordStep step = newStep(RecordStep::Edit, LedgerKind::Expenses, row);
    step.expenseBefore = rows::expenseAt(expenses_, row);
    writeExpenseRow(row, fields, true);
    step.expenseAfter = rows::expenseAt(expenses_, row);
    // An edit that leaves the record equal sends no step.
    if (step.expenseAfter != step.expenseBefore)
        sendStep(step);
    Summ();
    Summ3();
    Balan();
}

void LedgerModel::editIncome(int row, const IncomeFields& fields) {
    refuseWhenReadOnly();
    setDirty(true);
    RecordStep step = newStep(RecordStep::Edit, LedgerKind::Incomes, row);
    step.incomeBefore = rows::incomeAt(incomes_, row);
    writeIncomeRow(row, fields, true);
    step.incomeAfter = rows::incomeAt(incomes_, row);
    if (step.incomeAfter != step.incomeBefore)
        sendStep(step);
    Summ();
    Summ3();
    Balan();
}

// Renews the expense total and the balance; the income total is left as it stands.
void LedgerModel::entryDone() {
    Summ();
    Balan();
}

LedgerModel::RecordToEdit LedgerModel::recordToEdit(Page page) const {
    // The page, the selection and the content are checked in that order, and the first that fails
    // decides the outcome. The row and the record are filled in only when all three pass.
    RecordToEdit out;
    if (page != ExpensePage && page != IncomePage) {
        out.outcome = {Outcome::Unchanged, {}};
        return out;
    }
    const int row = selectedRow(page);
    if (row == 0) {
        out.outcome = {Outcome::NoRowSelected,
                       QStringLiteral("Перед редактированием необходимо выбрать строку!")};
        return out;
    }
    // Also a row below the last one.
    const TextGrid& g = page == ExpensePage ? expenses_ : incomes_;
    // An empty column 1 marks a row without a record, here as in deleteRecord and
    // applyRecordChange.
    if (g.cell(1, row).isEmpty()) {
        out.outcome = {Outcome::EmptyRow,
                       QStringLiteral("Редактирование записи невозможно - строка пуста!")};
        return out;
    }
    out.row = row;
    if (page == ExpensePage)
        out.expense = rows::expenseAt(g, row);
    else
        out.income = rows::incomeAt(g, row);
    return out;
}

// ---- row commands

Outcome LedgerModel::deleteRecord(Page page) {
    // Refusals are returned, not thrown, and come before anything changes.
    if (readOnly_)
        return {Outcome::Unchanged, kReadOnlyRefusal};
    if (page != ExpensePage && page != IncomePage)
        return {Outcome::Unchanged, {}};
    const int r = selectedRow(page);
    if (r == 0)
        return {Outcome::NoRowSelected,
                QStringLiteral("Перед удалением необходимо выбрать строку!")};
    RecordStep step = newStep(RecordStep::Delete,
                              page == ExpensePage ? LedgerKind::Expenses : LedgerKind::Incomes, r);
    step.expenseBefore = rows::expenseAt(expenses_, r);
    step.incomeBefore = rows::incomeAt(incomes_, r);
    // Must be found out before the row is blanked. When the row held no record, nothing went away
    // and no step is sent.
    const bool held = r < grid(page)->rowCount() && !grid(page)->isEmpty(1, r);
    rows::blank(*grid(page), r);
    if (held)
        sendStep(step);
    Summ();
    Summ3();
    Balan();
    // Closes the gap that the blanked row left.
    if (page == ExpensePage)
        Lines();
    else
        Lines2();
    setDirty(true);
    NoSpace();
    return {};
}

Outcome LedgerModel::moveUp(Page page) {
    if (readOnly_)
        return {Outcome::Unchanged, kReadOnlyRefusal};
    if (page != ExpensePage && page != IncomePage)
        return {Outcome::Unchanged, {}};
    TextGrid& g = *grid(page);
    const int r = selectedRow(page);
    // Row 1 cannot move up, since row 0 above it holds the headings.
    const bool moves = r >= 2 && r < g.rowCount();
    if (moves) {
        RecordStep step =
            newStep(RecordStep::MoveUp,
                    page == ExpensePage ? LedgerKind::Expenses : LedgerKind::Incomes, r);
        step.expenseBefore = rows::expenseAt(expenses_, r);
        step.incomeBefore = rows::incomeAt(incomes_, r);
        // The current row goes along with the record: from row 3 it lands on 2. The step keeps 3,
        // the row it left, and its kind tells the direction.
        rows::swap(g, r, r - 1);
        g.setCurrentRow(r - 1);
        sendStep(step);
    }
    setDirty(true);
    return {moves ? Outcome::Done : Outcome::Unchanged, {}};
}

Outcome LedgerModel::moveDown(Page page) {
    if (readOnly_)
        return {Outcome::Unchanged, kReadOnlyRefusal};
    if (page != ExpensePage && page != IncomePage)
        return {Outcome::Unchanged, {}};
    TextGrid& g = *grid(page);
    const int r = selectedRow(page);
    // The row below must exist: with a row count of 5 the rows are 1 to 4, so row 3 can move and
    // row 4 cannot. Row 0, no selection, does not move either.
    const bool moves = r >= 1 && r + 1 < g.rowCount();
    if (moves) {
        RecordStep step =
            newStep(RecordStep::MoveDown,
                    page == ExpensePage ? LedgerKind::Expenses : LedgerKind::Incomes, r);
        step.expenseBefore = rows::expenseAt(expenses_, r);
        step.incomeBefore = rows::incomeAt(incomes_, r);
        rows::swap(g, r, r + 1);
        g.setCurrentRow(r + 1);
        sendStep(step);
    }
    setDirty(true);
    return {moves ? Outcome::Done : Outcome::Unchanged, {}};
}

LedgerModel::Note LedgerModel::noteOf(Page page) const {
    if (page != ExpensePage && page != IncomePage)
        return {{Outcome::Unchanged, {}}, {}, {}};
    const int r = selectedRow(page);
    if (r == 0)
        return {{Outcome::NoRowSelected, QStringLiteral("Необходимо выбрать строку!")}, {}, {}};
    // Column numbers differ between the ledgers, so each grid is read with its own Note.
    const QString& text =
        page == ExpensePage ? expenses_.cell(expense::Note, r) : incomes_.cell(income::Note, r);
    if (text.isEmpty())
        return {{Outcome::NoNote, QStringLiteral("Примечание отсутствует!")}, {}, {}};
    return {{},
            (page == ExpensePage ? QStringLiteral("Таблица расходов, строка: ")
                                 : QStringLiteral("Таблица доходов, строка: ")) +
                QString::number(r),
            text};
}

void LedgerModel::sendStep(RecordStep step) {
    // The month counts from 1. An index of -1 for an unknown month gives 0, and then no signal
    // goes out.
    step.month = monthIndex(month_) + 1;
    if (step.month >= 1)
        emit recordStep(step);
}

Outcome LedgerModel::applyRecordChange(Page page, const RecordChange& change) {
    if (readOnly_)
        return {Outcome::Unchanged, kReadOnlyRefusal};
    if (page != ExpensePage && page != IncomePage)
        return {Outcome::Unchanged, {}};
    TextGrid& g = *grid(page);
    const LedgerKind kind = page == ExpensePage ? LedgerKind::Expenses : LedgerKind::Incomes;
    // The row is the record's place before the change; focus is where the current row should go
    // after it.
    const int row = change.row;
    bool done = false;
    int focus = row;
    switch (change.kind) {
    case RecordChange::Remove:
        // As a delete does it, so that the totals follow the rows that move up.
        done = row >= 1 && row < g.rowCount() && !g.isEmpty(1, row);
        if (done) {
            rows::blank(g, row);
            page == ExpensePage ? Lines() : Lines2();
        }
        break;
    case RecordChange::Insert:
        // The rows below move down in one pass and keep what they add to the total.
        done = kx::applyRecordChange(g, kind, change, sumsOf(g));
        break;
    case RecordChange::Add: {
        // Every row below moves: past a few, one reset in place of a signal per cell.
        const bool many = g.rowCount() - row > 64;
        if (many)
            g.beginBulk();
        done = kx::applyRecordChange(g, kind, change);
        if (many)
            g.endBulk();
        break;
    }
    case RecordChange::Replace:
        done = kx::applyRecordChange(g, kind, change);
        break;
    case RecordChange::MoveUp:
        done = kx::applyRecordChange(g, kind, change);
        focus = row - 1;
        break;
    case RecordChange::MoveDown:
        done = kx::applyRecordChange(g, kind, change);
        focus = row + 1;
        break;
    }
    if (!done)
        return {Outcome::Unchanged,
                QStringLiteral("В таблице нет записи %1: ничего не изменено.").arg(row)};
    // After a removal this row holds the record that moved up. If the removed one was the last,
    // there is none here and the current row is left alone.
    if (focus >= 1 && focus < g.rowCount() && !g.isEmpty(1, focus))
        g.setCurrentRow(focus);
    NoSpace();
    Summ();
    Summ3();
    Balan();
    return {};
}

} // namespace kx
