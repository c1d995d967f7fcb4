#pragma once

#include <QObject>
#include <QString>

#include <algorithm>
#include <optional>
#include <vector>

#include "ledgers/merge.h"
#include "ledgers/records.h"
#include "ledgers/rowsums.h"
#include "ledgers/undohistory.h"
#include "platform/outcome.h"
#include "platform/textgrid.h"
#include "storage/fileidentity.h"

#include <functional>

namespace kx {

inline const QString kReadOnlyRefusal = QStringLiteral(
    "Только просмотр: счета открыты на другом компьютере, изменения не записываются.");

class Clock;
class LedgerPreload;

enum class LedgerRead;

// The main window's ledgers without any widget: the three grids, the visible page, the month
// and its ledger paths, the dirty flag, the selected rows, the empty state, the totals and
// their label texts. Operations carry the names the main window has always used. It shows
// nothing: what the user must be told comes back as a kx::Outcome.
class LedgerModel : public QObject {
    Q_OBJECT
public:
    enum Page { ExpensePage = 0, IncomePage = 1, FilterPage = 2 };
    Q_ENUM(Page)
    static constexpr int kExpenseCols = expense::ColumnCount;
    static constexpr int kIncomeCols = income::ColumnCount;

    explicit LedgerModel(QObject* parent = nullptr);
    // The start-up's head start (see LedgerPreload); not owned. dropPreload frees what it
    // still holds once the start-up has loaded its month.
    void setPreload(LedgerPreload* preload) { preload_ = preload; }
    void dropPreload();

    TextGrid& expenses() { return expenses_; } // StringGrid1
    TextGrid& incomes() { return incomes_; }   // StringGrid3
    TextGrid& filter() { return filter_; }     // StringGrid2
    TextGrid* grid(Page page);                 // nullptr for no such page

    // PageControl1's active page.
    Page page() const { return page_; }
    void setPage(Page page);

    // The month selector's text (ComboBox6); LoadMon looks it up in the month table.
    const QString& monthText() const { return month_; }
    void setMonthText(const QString& text);

    const QString& dataFolder() const { return dataFolder_; }
    void setDataFolder(const QString& folder) { dataFolder_ = folder; }
    // Today's date for the year a save records with the month (not owned); without one, the
    // system's.
    void setClock(const Clock* clock) { clock_ = clock; }
    const QString& expensePath() const { return expensePath_; }
    const QString& incomePath() const { return incomePath_; }

    const QString& currency() const { return currency_; }
    void setCurrency(const QString& currency) { currency_ = currency; }

    // Another computer has the accounts open and the user chose to look only: every command
    // that would write is refused with kReadOnlyRefusal (an outcome, or kx::Error where the
    // command has none) and leaves the records as they are.
    void setReadOnly(bool on) { readOnly_ = on; }
    bool readOnly() const { return readOnly_; }

    bool dirty() const { return dirty_; }
    void setDirty(bool dirty) {
        if (dirty_ != dirty) {
            dirty_ = dirty;
            emit dirtyChanged(dirty);
        }
    }

    // Selected rows (0 = none); they follow the grids' current-row reports.
    int selectedExpenseRow() const { return selectedExpense_; }
    int selectedIncomeRow() const { return selectedIncome_; }
    int selectedRow(Page page) const;
    void setSelectedExpenseRow(int row) { selectedExpense_ = row; }
    void setSelectedIncomeRow(int row) { selectedIncome_ = row; }

    // Panel3 "Нет загруженных данных": also the flag that the visible ledger is empty.
    bool emptyShown() const { return emptyShown_; }
    // Image5 / Image7.
    bool expenseIconShown() const { return image5_; }
    bool incomeIconShown() const { return image7_; }

    // ComboBox2 of the third page: 0 "Расходы", 1 "Доходы", -1 none.
    int filterKind() const { return filterKind_; }
    void setFilterKind(int kind) { filterKind_ = kind; }

    // The totals exactly, and as the nearest doubles.
    const Money& expenseSum() const { return expenseTotal_; }
    const Money& incomeSum() const { return incomeTotal_; }
    const Money& filterSum() const { return filterTotal_; }
    const Money& balanceSum() const { return balance_; }
    double expenseTotal() const { return expenseTotal_.toDouble(); }
    double incomeTotal() const { return incomeTotal_.toDouble(); }
    double filterTotal() const { return filterTotal_.toDouble(); }
    double balance() const { return balance_.toDouble(); }
    const QString& expenseLabel() const { return label11_; } // Label11
    const QString& incomeLabel() const { return label16_; }  // Label16
    const QString& filterLabel() const { return label12_; }  // Label12
    const QString& balanceLabel() const { return label15_; } // Label15
    bool balanceNegative() const { return balanceNegative_; }

    // Grids and compaction.
    void StringHeadings();
    void Lines();
    void Lines2();
    void NoSpace();
    void Icon();

    // Totals; a bad number throws kx::Error and leaves the label as the rows before it made it.
    void Summ();
    void Summ3();
    void Summ2();
    void Balan();
    void refreshAllTotals(); // Button1Click: Summ, Summ3, Summ2, Balan

    // Month files. A damaged ledger file keeps its grid and comes back as DamagedFile with
    // kBadLedgerFormat.
    struct MonthLoad {
        Outcome expenses;
        Outcome incomes;
    };
    // Called with each ledger's outcome as soon as that ledger has been read, before the next
    // one is: a window shows a damaged file's message there, as it always has.
    using LedgerReadReport = std::function<void(const Outcome&)>;
    // Throws kx::Error when a file cannot be read; the outcomes reported so far stand.
    MonthLoad LoadMon(const LedgerReadReport& report = {});
    Outcome LoadData();
    Outcome LoadData2();
    void SaveData();
    void SaveData2();
    void ClearData();
    void DelFreeFile();

    // ---- Whole commands: each leaves rows, empty state, totals, labels, balance and icons
    // consistent with the grids. A bad number throws kx::Error from the total that meets it,
    // after the steps before it, and the steps after it are not run: the totals have always
    // stopped their command there.

    // The ledger switch: the page, the month read again, the empty state, the expense and
    // income totals, the balance, the icons.
    MonthLoad showLedger(Page page, const LedgerReadReport& report = {});
    // After the month selector changed (setMonthText) or the month's files moved: the month
    // read again, the empty state, the income and expense totals, the balance.
    MonthLoad reloadMonth(const LedgerReadReport& report = {});
    // After another program changed the shown month's files: reloadMonth, with each ledger's
    // selected record kept where it still is (at its row, else at the row that now holds
    // it); a record that is gone leaves nothing selected.
    MonthLoad reloadKeepingSelection(const LedgerReadReport& report = {});
    // True when a file of the shown month is no longer what this program last read or wrote:
    // another content, or a file that came or went since.
    bool monthChangedOnDisk() const;
    // After files were removed from under both ledgers: both read again from the expense
    // page, every total, the icons.
    void reloadAll(const LedgerReadReport& report = {});
    // The start-up's load. Each step runs through `attempt`, which reports a failure and goes
    // on, so that an unreadable file or a bad number never hides the rest of the month.
    using Step = std::function<void()>;
    using Attempt = std::function<void(const Step&)>;
    void openMonth(const LedgerReadReport& report, const Attempt& attempt);
    // Every total and the balance (Button1Click).
    void recount();
    // The third page after its grid was filled for the given kind of records: the empty
    // state and its total; after a sort, the total alone.
    void showFiltered(int kind);
    void recountFilter();
    // The close's save of the shown ledger. The empty state is evaluated afresh first, so that
    // a ledger emptied by deletes whose count stopped at a bad number loses its file too.
    void saveOnClose();

    // A save of the shown ledger that met someone else's change of its file
    // (LedgerChangedError from SaveData, SaveData2 or saveOnClose): its records merged with the
    // file's, the grid untouched. Throws kx::Error when the file cannot be read.
    LedgerMerge mergeShownWithFile() const;
    // Writes the merge with one choice per conflict through the save's atomic write: the grid
    // holds the result, the ledger is saved, the totals follow. Done with the line that tells
    // what came from where (and a bad number's message after it, the save being done). Throws
    // LedgerChangedError, writing nothing but with the grid holding the result, when the file
    // changed again since the merge read it: merging again takes that in.
    Outcome saveMerged(const LedgerMerge& merge, const QList<MergeSide>& choices);

    // The entry panels' OK. An add goes to the first empty row, else a new last row, and sets
    // the dirty flag; `userStep` (the new-user question) runs where it always has: after the
    // totals of an expense, before the totals of an income. The empty state follows the new
    // record also when a later step throws.
    void addExpense(const ExpenseFields& fields, const Step& userStep = {});
    void addIncome(const IncomeFields& fields, const Step& userStep = {});
    // An edit rewrites the given row, the buyer or recipient as typed.
    void editExpense(int row, const ExpenseFields& fields);
    void editIncome(int row, const IncomeFields& fields);
    // The closing count of every OK, a refused one too: the expense total and the balance.
    void entryDone();
    // A record as a file held it (a kept version's), added as an add does: every cell as it
    // is and its extra columns too. The grid widens for them, its new columns headed as
    // `headings` (the record's file's heading row) has them.
    void addStoredExpense(const ExpenseRecord& record, const QStringList& headings = {});
    void addStoredIncome(const IncomeRecord& record, const QStringList& headings = {});

    // The record the edit command opens: the selected row of the page's ledger, refused as
    // NoRowSelected or EmptyRow with the message to show.
    struct RecordToEdit {
        Outcome outcome;
        int row = 0;
        ExpenseRecord expense; // on the expense page
        IncomeRecord income;   // on the income page
    };
    RecordToEdit recordToEdit(Page page) const;

    // Row commands on the ledger of a page. Unchanged on the third page; delete without a
    // selected row is NoRowSelected with its message. The moves set the dirty flag even when
    // nothing moves (Unchanged).
    Outcome deleteRecord(Page page);
    Outcome moveUp(Page page);
    Outcome moveDown(Page page);

    // The note command: the note view's label and text when outcome is Done; otherwise
    // NoRowSelected or NoNote with the message to show, or Unchanged on the third page.
    struct Note {
        Outcome outcome;
        QString label;
        QString text;
    };
    Note noteOf(Page page) const;

    // Undo and redo of a record command in the shown month: one change on the ledger of a
    // page, then the empty state, the totals and the balance. Unchanged with its message when
    // the change names a row that holds no record (nothing changed). The dirty flag is the
    // caller's: it follows the undo history.
    Outcome applyRecordChange(Page page, const RecordChange& change);

    // ---- The pieces the commands are made of.

    // The row a new record goes to: the first empty data row, else a new last row.
    int addTargetRow(Page page);

    using ExpenseFields = kx::ExpenseFields;
    using IncomeFields = kx::IncomeFields;
    // Write one record into a row of its grid, number cell included. The income amount is
    // kept as typed, and so is the buyer (recipient) of an edit. Neither moves the current row
    // nor touches the dirty flag or the totals.
    void writeExpenseRow(int row, const ExpenseFields& fields, bool edit);
    void writeIncomeRow(int row, const IncomeFields& fields, bool edit);

    // Without leading and trailing blanks and control characters.
    static QString trimmed(const QString& text) { return rows::trimmed(text); }
    // Hours without a leading zero, two-digit minutes: 9:05, 14:30, 0:00.
    static QString timeText(int hour, int minute) { return rows::timeText(hour, minute); }

signals:
    void pageChanged(kx::LedgerModel::Page page);
    void emptyChanged(bool shown);
    void iconsChanged();
    void labelsChanged();
    // The dirty flag turned on or off.
    void dirtyChanged(bool dirty);
    // A record command changed a row (add, edit, delete, a move that moved): the step that
    // takes it back. Sent as soon as the grid holds the change, before its totals.
    void recordStep(const kx::RecordStep& step);
    // The shown month's ledgers hold their files again (LoadMon), or the shown ledger was
    // written to its file (SaveData, SaveData2).
    void monthLoaded();
    void ledgerSaved();
    // A merge was written over someone else's file (before ledgerSaved): the bytes the file
    // had and those written, for the undo history.
    void ledgerMerged(const QString& path, const QByteArray& before, const QByteArray& after);

private:
    void watch(TextGrid& grid, RowSums& sums);
    RowSums* sumsOf(const TextGrid& grid);
    // Recomputes total and label; throws at the first counted row that holds no number.
    void ledgerSum(const TextGrid& grid, RowSums& sums, LedgerKind kind, Money& total,
                   QString& label);
    Outcome loadLedger(TextGrid& grid, const QString& path);
    // SaveData and SaveData2 without their signal.
    void writeLedger(TextGrid& grid, const QString& path);

    // A ledger read again from a file that did not change, into a grid that nothing changed
    // since, gives what the last read gave (the start-up reads each file twice): the parse is
    // skipped and the result, a damaged file's included, is told again.
    struct LastRead {
        QString path;
        FileIdentity stamp;
        LedgerRead result{};
        bool untouched = false;
    };
    LedgerRead readOrReuse(TextGrid& grid, LastRead& last, const QString& path);
    // The step of a record command on the shown month; nothing without a month.
    void sendStep(RecordStep step);
    // A ledger's file as the last load or save left it: whether it was there and its bytes,
    // whose records are every cell but the number.
    struct OnDisk {
        bool existed = false;
        QByteArray bytes;
        std::vector<QStringList> records() const;
    };
    void remember(OnDisk& disk, const QString& path);
    // A file that was there and is gone took its records with it (another computer moved the
    // month to the archive): the records added or changed here since, which alone a save
    // writes; nothing when the file is where it was.
    std::optional<std::vector<QStringList>>
    recordsLeftAfterMoveAway(const TextGrid& grid, const OnDisk& disk, const QString& path) const;
    // Throws kReadOnlyRefusal while the accounts are only looked at.
    void refuseWhenReadOnly() const;

    TextGrid expenses_;
    TextGrid incomes_;
    TextGrid filter_;
    RowSums expenseSums_;
    RowSums incomeSums_;
    LastRead expenseRead_;
    LastRead incomeRead_;
    OnDisk expenseDisk_;
    OnDisk incomeDisk_;
    LedgerPreload* preload_ = nullptr;
    const Clock* clock_ = nullptr;
    Page page_ = ExpensePage;
    QString month_ = QStringLiteral("Январь");
    QString dataFolder_;
    QString expensePath_;
    QString incomePath_;
    QString currency_ = QStringLiteral("руб.");
    bool dirty_ = false;
    bool readOnly_ = false;
    int selectedExpense_ = 0;
    int selectedIncome_ = 0;
    bool emptyShown_ = false;
    bool image5_ = false;
    bool image7_ = false;
    int filterKind_ = 0;
    Money expenseTotal_;
    Money incomeTotal_;
    Money filterTotal_;
    Money balance_;
    QString label11_ = QStringLiteral("Всего: 0");
    QString label16_ = QStringLiteral("Всего: 0");
    QString label12_ = QStringLiteral("Всего: 0");
    QString label15_ = QStringLiteral("Баланс: 0");
    bool balanceNegative_ = false;
};

} // namespace kx
