#pragma once

#include "ledgers/monthrecords.h"
#include "ledgers/records.h"
#include "storage/columns.h"

#include <QByteArray>
#include <QString>

#include <variant>
#include <vector>

namespace kx {

class TextGrid;

// One record command of the main window, holding what it takes to do it again and to take it
// back: the month, the ledger, the row and the record before and after.
struct RecordStep {
    enum Kind { Add, Edit, Delete, MoveUp, MoveDown };
    Kind kind = Add;
    LedgerKind ledger = LedgerKind::Expenses;
    int month = 0; // 1..12
    int row = 0;   // the record's row; for a move, the row it moved from
    // Edit: both; Add: after; Delete and the moves: before.
    ExpenseRecord expenseBefore;
    ExpenseRecord expenseAfter;
    IncomeRecord incomeBefore;
    IncomeRecord incomeAfter;
};

// The step as the menu names it: «удаление «Хлеб»».
QString stepText(const RecordStep& step);

// A whole file given another content (a version put back from the history): taking it back
// writes the earlier bytes, doing it again the later ones, each only over the bytes the other
// left there.
struct FileStep {
    QString path;
    QString name; // as the menu names it: «март», «Список расходов»
    QByteArray before;
    bool existedBefore = true; // false: taking it back removes the file
    QByteArray after;
    QString action = QStringLiteral("восстановление"); // as the menu names it
};

// Several files changed by one command (an imported statement): taken back or done again as
// one, and only while every file holds what the other direction left there.
struct FilesStep {
    QString name; // as the menu names it: «импорт выписки»
    std::vector<FileStep> files;
};

using UndoStep = std::variant<RecordStep, FileStep, FilesStep>;

// «восстановление «март»».
QString stepText(const FileStep& step);
QString stepText(const FilesStep& step);
QString stepText(const UndoStep& step);

// The change that takes a step back or does it again, and the record that must stand in
// `checkRow` first (0: nothing to check, as for putting a deleted record back).
struct StepChange {
    RecordChange change;
    int checkRow = 0;
    ExpenseRecord expense;
    IncomeRecord income;
};
StepChange undoChange(const RecordStep& step);
StepChange redoChange(const RecordStep& step);
// True when the grid (of the step's ledger) holds what the change expects.
bool expectedHolds(const TextGrid& grid, LedgerKind kind, const StepChange& change);

// The steps of a session. Everything before `index` is done. The clean index is the state the
// shown ledger's file holds; every other ledger's file holds the state at `index`, because
// leaving a ledger either saves it or drops what it had unsaved (discardUnsaved).
// A plain vector and not QUndoStack: a load must be able to move the index without running
// the steps and to drop the unsaved ones, and a refused step takes the ones that need it along.
class UndoHistory {
public:
    void push(const RecordStep& step); // drops what could be redone
    // A file written outside the shown ledger's grid (or the shown month read again from it
    // first). It drops what could be redone and goes below the shown ledger's unsaved steps,
    // which it does not touch, so that dropping them (discardUnsaved) leaves it. The record
    // steps below it stay: taking this one back gives the file its exact earlier bytes, and
    // each of them still checks its records when taken.
    void push(const FileStep& step);
    void push(const FilesStep& step); // as a FileStep
    bool canUndo() const { return index_ > 0; }
    bool canRedo() const { return index_ < count(); }
    const UndoStep& toUndo() const { return steps_[static_cast<size_t>(index_ - 1)]; }
    const UndoStep& toRedo() const { return steps_[static_cast<size_t>(index_)]; }
    void undone() { --index_; }
    void redone() { ++index_; }

    int index() const { return index_; }
    int count() const { return static_cast<int>(steps_.size()); }
    int cleanIndex() const { return clean_; } // -1: no longer reachable
    bool isClean() const { return clean_ == index_; }
    void setClean() { clean_ = index_; }

    // The shown ledger holds its file again (a load, or the save question answered «Нет»):
    // unsaved steps go, steps undone since the save count as done again.
    void discardUnsaved();
    // A step that can no longer be taken back goes, and with it every older step; one that
    // cannot be done again goes with every newer one.
    void dropUndo();
    void dropRedo();
    void clear();

private:
    void pushFiles(UndoStep step);
    std::vector<UndoStep> steps_;
    int index_ = 0;
    int clean_ = 0;
};

} // namespace kx
