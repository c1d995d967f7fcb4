/*
 * Turns recorded steps into menu texts and grid changes, and keeps the list in which they are
 * undone and redone. undoChange and redoChange pair a change with the record it needs to find;
 * expectedHolds compares that record with the grid, so it has to be asked before the change is
 * made. The list runs nothing itself: a step is read from it, and undone() or redone() then moves
 * the index.
 */
#include "ledgers/undohistory.h"

#include "platform/textgrid.h"

namespace kx {

namespace {

QString nameOf(const RecordStep& s) {
    const bool expenses = s.ledger == LedgerKind::Expenses;
    if (s.kind == RecordStep::Add)
        return expenses ? s.expenseAfter.purchase : s.incomeAfter.name;
    // An edit goes by its old name; a delete or a move fills only the before side.
    return expenses ? s.expenseBefore.purchase : s.incomeBefore.name;
}

// Extra cells a grid has beyond another's read as empty: they do not tell records apart.
QStringList withoutTrailingBlanks(QStringList extra) {
    // Only the tail goes: "a", "", "b", "" becomes "a", "", "b", since an inner blank still holds
    // a column's place.
    while (!extra.isEmpty() && extra.constLast().isEmpty())
        extra.removeLast();
    return extra;
}

StepChange make(const RecordStep& s, RecordChange::Kind kind, int row, int checkRow, bool after) {
    StepChange out;
    out.change.kind = kind;
    out.change.row = row;
    out.change.expense = after ? s.expenseAfter : s.expenseBefore;
    out.change.income = after ? s.incomeAfter : s.incomeBefore;
    out.checkRow = checkRow;
    return out;
}

// Sets the record that must stand in the grid first; for an edit it is the opposite side from the
// one make() writes.
void expect(StepChange& c, const RecordStep& s, bool after) {
    c.expense = after ? s.expenseAfter : s.expenseBefore;
    c.income = after ? s.incomeAfter : s.incomeBefore;
}

} // namespace

QString stepText(const RecordStep& step) {
    QString what;
    switch (step.kind) {
    case RecordStep::Add:
        what = QStringLiteral("добавление");
        break;
    case RecordStep::Edit:
        what = QStringLiteral("изменение");
        break;
    case RecordStep::Delete:
        what = QStringLiteral("удаление");
        break;
    case RecordStep::MoveUp:
    case RecordStep::MoveDown:
        what = QStringLiteral("перемещение");
        break;
    }
    return what + QStringLiteral(" «") + nameOf(step) + u'»';
}

QString stepText(const FileStep& step) {
    return step.action + QStringLiteral(" «") + step.name + u'»';
}

QString stepText(const FilesStep& step) {
    return step.name;
}

QString stepText(const UndoStep& step) {
    // Each alternative has an overload that matches exactly, so the call does not convert back to
    // UndoStep and recurse.
    return std::visit([](const auto& s) { return stepText(s); }, step);
}

StepChange undoChange(const RecordStep& s) {
    StepChange c;
    switch (s.kind) {
    case RecordStep::Add:
        c = make(s, RecordChange::Remove, s.row, s.row, true);
        expect(c, s, true);
        break;
    case RecordStep::Edit:
        c = make(s, RecordChange::Replace, s.row, s.row, false);
        expect(c, s, true);
        break;
    case RecordStep::Delete:
        c = make(s, RecordChange::Insert, s.row, 0, false);
        break;
    case RecordStep::MoveUp:
        // A record moved up from row 5 now stands in row 4, so row 4 moves down; the move left the
        // record itself unchanged, hence the before side.
        c = make(s, RecordChange::MoveDown, s.row - 1, s.row - 1, false);
        expect(c, s, false);
        break;
    case RecordStep::MoveDown:
        c = make(s, RecordChange::MoveUp, s.row + 1, s.row + 1, false);
        expect(c, s, false);
        break;
    }
    return c;
}

StepChange redoChange(const RecordStep& s) {
    StepChange c;
    switch (s.kind) {
    case RecordStep::Add:
        c = make(s, RecordChange::Insert, s.row, 0, true);
        break;
    case RecordStep::Edit:
        c = make(s, RecordChange::Replace, s.row, s.row, true);
        expect(c, s, false);
        break;
    case RecordStep::Delete:
        c = make(s, RecordChange::Remove, s.row, s.row, false);
        expect(c, s, false);
        break;
    case RecordStep::MoveUp:
        c = make(s, RecordChange::MoveUp, s.row, s.row, false);
        expect(c, s, false);
        break;
    case RecordStep::MoveDown:
        c = make(s, RecordChange::MoveDown, s.row, s.row, false);
        expect(c, s, false);
        break;
    }
    return c;
}

bool expectedHolds(const TextGrid& grid, LedgerKind kind, const StepChange& change) {
    const int row = change.checkRow;
    if (row == 0)
        return true;
    if (row < 1 || row >= grid.rowCount() || grid.isEmpty(1, row))
        return false;
    if (kind == LedgerKind::Expenses) {
        ExpenseRecord there = rows::expenseAt(grid, row), wanted = change.expense;
        there.extra = withoutTrailingBlanks(there.extra);
        wanted.extra = withoutTrailingBlanks(wanted.extra);
        return there == wanted;
    }
    IncomeRecord there = rows::incomeAt(grid, row), wanted = change.income;
    there.extra = withoutTrailingBlanks(there.extra);
    wanted.extra = withoutTrailingBlanks(wanted.extra);
    return there == wanted;
}

void UndoHistory::push(const RecordStep& step) {
    steps_.resize(static_cast<size_t>(index_));
    // With index 3 and clean 4 the saved state is among the steps just cut; left at 4, it would
    // match the new index and pass for saved.
    if (clean_ > index_)
        clean_ = -1;
    steps_.push_back(step);
    ++index_;
}

void UndoHistory::push(const FileStep& step) {
    pushFiles(step);
}

void UndoHistory::push(const FilesStep& step) {
    pushFiles(step);
}

void UndoHistory::pushFiles(UndoStep step) {
    dropRedo();
    // Between the clean index and the end are only the shown ledger's unsaved steps.
    const int at = clean_ >= 0 && clean_ < index_ ? clean_ : index_;
    // With clean 2 and index 4 the step goes in at position 2, and clean becomes 3 and index 5:
    // discardUnsaved then cuts the two steps above and keeps this one.
    steps_.insert(steps_.begin() + at, std::move(step));
    ++index_;
    if (clean_ >= 0)
        ++clean_;
}

void UndoHistory::discardUnsaved() {
    if (clean_ == index_)
        return;
    if (clean_ < 0) {
        // What the file holds is no state of the list any more.
        clear();
        return;
    }
    if (clean_ < index_)
        steps_.resize(static_cast<size_t>(clean_));
    index_ = clean_;
}

void UndoHistory::dropUndo() {
    steps_.erase(steps_.begin(), steps_.begin() + index_);
    // Positions shift down by the steps erased: with index 3, clean 4 becomes 1, while clean 2
    // falls among the erased steps and becomes -1.
    clean_ = clean_ >= index_ ? clean_ - index_ : -1;
    index_ = 0;
}

void UndoHistory::dropRedo() {
    steps_.resize(static_cast<size_t>(index_));
    if (clean_ > index_)
        clean_ = -1;
}

void UndoHistory::clear() {
    steps_.clear();
    index_ = 0;
    clean_ = 0;
}

} // namespace kx
