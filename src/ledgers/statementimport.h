#pragma once

#include "ledgers/monthrecords.h"
#include "platform/outcome.h"
#include "statements/statement.h"
#include "storage/columns.h"
#include "storage/importrules.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <functional>
#include <vector>

namespace kx {

// One operation of a statement as the import would write it.
struct ImportRow {
    enum Duplicate {
        NotDuplicate,
        SameRecord, // the month holds a record of that day and amount with that name or note
        SameBankId, // the bank's id of the operation was imported before
    };
    statements::Transaction tx;
    LedgerKind kind = LedgerKind::Expenses; // outflow: expenses, inflow: incomes
    int month = 0;                          // 1..12, from the date
    int year = 0;
    QString name;           // from the rules, else the description
    QString person;         // the buyer or recipient chosen for the card
    bool ruleNamed = false; // the name came from a rule (a new rule may change it)
    bool renamed = false;   // the user typed the name: rules leave it alone
    Duplicate duplicate = NotDuplicate;
    bool transfer = false; // one side of money moved between the family's own cards
    QString heldBack;      // why the row cannot go in now; empty when it can
    bool ticked = false;   // goes in on «Импортировать»
};

struct ImportPlan {
    std::vector<ImportRow> rows;
    int notCompleted = 0; // left out by the reader as not completed
};

// The records a month holds now; the main window gives the shown month's grids, the rest
// come from their files (readMonthLedger).
using MonthSource = std::function<MonthLedger(int month, LedgerKind kind)>;

// The plan of a statement against the months of the data folder. Throws kx::Error when a month
// file that is there cannot be read.
ImportPlan planImport(const statements::Statement& statement, const ImportRules& rules,
                      const QString& dataFolder, QDate today, const MonthSource& source = {});

// The name and person the rules give a row (a name the user typed stays), after a rule or a
// card's person changed.
void applyRules(ImportPlan& plan, const ImportRules& rules);

// The part of a description a learned rule keys on: its first word of letters (three or more),
// else the whole description, so that «PYATEROCHKA 1234 MOSCOW» teaches «PYATEROCHKA».
QString ruleTextFor(const QString& description);

// The text with every character cp1251 cannot hold (emoji, other scripts) as «?», one for each
// character, so that the record can always be saved and the row is never lost.
QString cp1251StandIn(const QString& text);

// The records of the ticked rows, as a month file gets them.
ExpenseRecord expenseRecordOf(const ImportRow& row, bool categoryInNote);
IncomeRecord incomeRecordOf(const ImportRow& row, bool categoryInNote);

// What became of each month concerned.
struct ImportMonthResult {
    int month = 0;
    LedgerKind kind = LedgerKind::Expenses;
    QString path;
    int added = 0;
    int duplicates = 0; // rows found as duplicates (not written unless ticked)
    int heldBack = 0;
    Outcome outcome; // Done, or why nothing of that month went in
};

struct ImportResult {
    std::vector<ImportMonthResult> months;
    int added = 0;
    // Every file the import changed, with the bytes it had before and after (absent: no file),
    // for the undo step. Only files that really changed.
    struct FileChange {
        QString path;
        bool existedBefore = false;
        QByteArray before;
        bool existsAfter = false;
        QByteArray after;
    };
    std::vector<FileChange> files;
};

// Writes the ticked rows that are not held back into their months (each month on its own, with
// the save's atomic write and change check), records each month's year, and adds the bank ids
// of what went in to `rules`, which go to the import file as they are. A month that fails keeps
// its file and its rows' ids stay unknown.
ImportResult writeImport(const QString& dataFolder, const ImportPlan& plan, ImportRules& rules,
                         bool categoryInNote, QDate today = {});

// The summary shown after an import: per month, how many went in, were duplicates or held back.
QString importSummary(const ImportResult& result);

} // namespace kx
