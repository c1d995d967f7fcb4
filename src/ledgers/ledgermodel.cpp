#include "ledgers/ledgermodel.h"

#include "ledgers/amount.h"
#include "ledgers/preload.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/safefile.h"
#include "storage/ledgerfile.h"
#include "storage/ledgerstamps.h"
#include "storage/months.h"
#include "storage/monthyears.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace kx {

namespace {

void writeHeadings(TextGrid& grid, LedgerKind kind) {
    const QStringList& headings = ledgerColumns(kind).headings;
    for (int c = 0; c < headings.size(); ++c)
        grid.setCell(c, 0, headings[c]);
}

} // namespace

LedgerModel::LedgerModel(QObject* parent)
    : QObject(parent), expenses_(kExpenseCols, 2), incomes_(kIncomeCols, 2),
      filter_(kExpenseCols, 2) {
    connect(&expenses_, &TextGrid::currentRowMoved, this,
            [this](int row) { selectedExpense_ = row; });
    connect(&incomes_, &TextGrid::currentRowMoved, this,
            [this](int row) { selectedIncome_ = row; });
    watch(expenses_, expenseSums_);
    watch(incomes_, incomeSums_);
    for (auto [g, read] : {std::pair{&expenses_, &expenseRead_}, {&incomes_, &incomeRead_}}) {
        // A structured binding cannot be captured before C++20 compilers catch up (clang 14).
        const auto touched = [last = read] { last->untouched = false; };
        connect(g, &TextGrid::cellChanged, this, touched);
        connect(g, &TextGrid::shapeChanged, this, touched);
        connect(g, &TextGrid::reset, this, touched);
    }
}

void LedgerModel::dropPreload() {
    if (preload_)
        preload_->release();
    preload_ = nullptr;
}

LedgerRead LedgerModel::readOrReuse(TextGrid& grid, LastRead& last, const QString& path) {
    const FileIdentity stamp = fileIdentity(path);
    if (last.untouched && stamp.valid && stamp == last.stamp && path == last.path)
        return last.result;
    last.untouched = false;
    LedgerRead result = LedgerRead::Loaded;
    if (LedgerPreload::Ledger* ahead = preload_ ? preload_->find(path, stamp) : nullptr) {
        // Exactly what loadLedgerFile and the first count would have made of the same bytes.
        rememberLedgerStamp(path, ahead->stamp);
        rememberLedgerBase(path, ahead->bytes);
        grid.takeLoaded(ahead->grid);
        if (RowSums* sums = sumsOf(grid))
            *sums = std::move(ahead->sums);
    } else {
        result = loadLedgerFile(path, grid);
    }
    // Kept only when the file stood still while it was read.
    if (result != LedgerRead::NoFile && stamp.valid && fileIdentity(path) == stamp) {
        last.path = path;
        last.stamp = stamp;
        last.result = result;
        last.untouched = true;
    }
    return result;
}

// Every change of the grid marks the rows whose part of the total it may have changed.
void LedgerModel::watch(TextGrid& grid, RowSums& sums) {
    sums.invalidate(grid.rowCount());
    connect(&grid, &TextGrid::cellChanged, this,
            [&sums](int col, int row) { sums.cellChanged(col, row); });
    connect(&grid, &TextGrid::rowsResized, this,
            [&sums](int oldRows, int rows) { sums.rowsResized(oldRows, rows); });
    connect(&grid, &TextGrid::shapeChanged, this,
            [&sums, &grid] { sums.shapeChanged(grid.rowCount()); });
    connect(&grid, &TextGrid::reset, this, [&sums, &grid] { sums.gridReset(grid.rowCount()); });
}

RowSums* LedgerModel::sumsOf(const TextGrid& grid) {
    return &grid == &expenses_ ? &expenseSums_ : &grid == &incomes_ ? &incomeSums_ : nullptr;
}

TextGrid* LedgerModel::grid(Page page) {
    switch (page) {
    case ExpensePage:
        return &expenses_;
    case IncomePage:
        return &incomes_;
    case FilterPage:
        return &filter_;
    default:
        return nullptr;
    }
}

void LedgerModel::setPage(Page page) {
    Q_ASSERT(page == ExpensePage || page == IncomePage || page == FilterPage);
    if (page == page_)
        return;
    page_ = page;
    emit pageChanged(page_);
}

void LedgerModel::setMonthText(const QString& text) {
    month_ = text;
}

int LedgerModel::selectedRow(Page page) const {
    switch (page) {
    case ExpensePage:
        return selectedExpense_;
    case IncomePage:
        return selectedIncome_;
    default:
        return 0;
    }
}

// ---- grids and compaction

void LedgerModel::StringHeadings() {
    writeHeadings(expenses_, LedgerKind::Expenses);
    writeHeadings(incomes_, LedgerKind::Incomes);
    writeHeadings(filter_, LedgerKind::Expenses);
}

void LedgerModel::Lines() {
    rows::compact(expenses_, &expenseSums_);
}

void LedgerModel::Lines2() {
    rows::compact(incomes_, &incomeSums_);
}

void LedgerModel::NoSpace() {
    const TextGrid* g = grid(page_);
    if (!g)
        return;
    emptyShown_ = !rows::anyRecord(*g);
    emit emptyChanged(emptyShown_);
}

void LedgerModel::Icon() {
    if (page_ == ExpensePage) {
        image5_ = true;
        image7_ = false;
    } else if (page_ == IncomePage) {
        image5_ = false;
        image7_ = true;
    } else {
        return;
    }
    emit iconsChanged();
}

// ---- totals

void LedgerModel::ledgerSum(const TextGrid& grid, RowSums& sums, LedgerKind kind, Money& total,
                            QString& label) {
    const LedgerColumns& columns = ledgerColumns(kind);
    sums.count(grid, columns);
    total = sums.total();
    if (const int bad = sums.firstBad()) {
        // The label shows where the count stopped; before the first row it keeps its text.
        if (sums.firstCounted() != 0 && sums.firstCounted() < bad)
            label = runningTotalText(total, currency_);
        emit labelsChanged();
        readLedgerNumber(grid.cell(sums.badColumn(columns), bad)); // throws
    }
    label = totalLabelText(total, currency_);
    emit labelsChanged();
}

void LedgerModel::Summ() {
    ledgerSum(expenses_, expenseSums_, LedgerKind::Expenses, expenseTotal_, label11_);
}

void LedgerModel::Summ3() {
    ledgerSum(incomes_, incomeSums_, LedgerKind::Incomes, incomeTotal_, label16_);
}

void LedgerModel::Summ2() {
    // The filter grid changes form with its selector: counted afresh each time.
    RowSums fresh;
    if (filterKind_ == 0)
        ledgerSum(filter_, fresh, LedgerKind::Expenses, filterTotal_, label12_);
    else if (filterKind_ == 1)
        ledgerSum(filter_, fresh, LedgerKind::Incomes, filterTotal_, label12_);
}

void LedgerModel::Balan() {
    balance_ = incomeTotal_ - expenseTotal_;
    balanceNegative_ = balance_.isNegative();
    label15_ = balance_.isZero()
                   ? QStringLiteral("Баланс: 0 ") + currency_
                   : QStringLiteral("Баланс: ") + formatAmount(balance_) + u' ' + currency_;
    emit labelsChanged();
}

void LedgerModel::refreshAllTotals() {
    Summ();
    Summ3();
    Summ2();
    Balan();
}

// ---- month files

LedgerModel::MonthLoad LedgerModel::LoadMon(const LedgerReadReport& report) {
    const Page remembered = page_;
    const QString oldExpensePath = expensePath_;
    const QString oldIncomePath = incomePath_;
    const int month = monthIndex(month_);
    Q_ASSERT(month < static_cast<int>(monthTable().size()));
    if (month >= 0) {
        const QString& fileName = monthTable()[static_cast<size_t>(month)].fileName;
        expensePath_ = expenseLedgerPath(dataFolder_, fileName);
        incomePath_ = incomeLedgerPath(dataFolder_, fileName);
    }
    // Each ledger loads while its page is active (ClearData works on the active page). The
    // switch is internal: the shown page never changes, also when a read fails.
    struct Restore {
        Page& page;
        Page value;
        ~Restore() { page = value; }
    } restore{page_, remembered};
    // A ledger that could not be opened keeps its grid, so it keeps its path too: a later save
    // must never write one month's records into another month's file.
    MonthLoad load;
    page_ = ExpensePage;
    try {
        load.expenses = LoadData();
    } catch (...) {
        expensePath_ = oldExpensePath;
        incomePath_ = oldIncomePath;
        throw;
    }
    if (report)
        report(load.expenses);
    page_ = IncomePage;
    try {
        load.incomes = LoadData2();
    } catch (...) {
        incomePath_ = oldIncomePath;
        throw;
    }
    if (report)
        report(load.incomes);
    emit monthLoaded();
    return load;
}

Outcome LedgerModel::loadLedger(TextGrid& grid, const QString& path) {
    switch (readOrReuse(grid, &grid == &expenses_ ? expenseRead_ : incomeRead_, path)) {
    case LedgerRead::Loaded:
        break;
    case LedgerRead::NoFile:
        ClearData();
        break;
    case LedgerRead::BadFormat:
        return {Outcome::DamagedFile, kBadLedgerFormat};
    }
    return {};
}

Outcome LedgerModel::LoadData() {
    Outcome outcome = loadLedger(expenses_, expensePath_);
    remember(expenseDisk_, expensePath_);
    return outcome;
}

Outcome LedgerModel::LoadData2() {
    Outcome outcome = loadLedger(incomes_, incomePath_);
    remember(incomeDisk_, incomePath_);
    return outcome;
}

namespace {

QStringList recordCells(const TextGrid& grid, int row) {
    QStringList cells;
    cells.reserve(grid.colCount() - 1);
    for (int c = 1; c < grid.colCount(); ++c)
        cells << grid.cell(c, row);
    return cells;
}

} // namespace

void LedgerModel::remember(OnDisk& disk, const QString& path) {
    disk.existed = isRegularFile(path);
    // The bytes the load read or the save wrote (shared, not copied): their records are only
    // needed when the file goes away, which is rare, so they are parsed then.
    disk.bytes = disk.existed ? ledgerBase(path).value_or(QByteArray()) : QByteArray();
}

std::vector<QStringList> LedgerModel::OnDisk::records() const {
    std::vector<QStringList> out;
    TextGrid held;
    if (parseLedger(bytes, held) != LedgerRead::Loaded)
        return out;
    for (int r = 1; r < held.rowCount(); ++r)
        if (!held.isEmpty(1, r))
            out.push_back(recordCells(held, r));
    return out;
}

bool LedgerModel::monthChangedOnDisk() const {
    for (const auto& [path, disk] :
         {std::pair{&expensePath_, &expenseDisk_}, std::pair{&incomePath_, &incomeDisk_}}) {
        if (path->isEmpty())
            continue;
        const bool there = isRegularFile(*path);
        if (there != disk->existed || (there && ledgerChangedOnDisk(*path)))
            return true;
    }
    return false;
}

std::optional<std::vector<QStringList>>
LedgerModel::recordsLeftAfterMoveAway(const TextGrid& grid, const OnDisk& disk,
                                      const QString& path) const {
    // The archive moves files and leaves their folders; a folder gone is no such move.
    if (!disk.existed || somethingAt(path) || !QFileInfo(path).absoluteDir().exists())
        return std::nullopt;
    // Each record the file held takes one equal row with it: a record typed twice here stays
    // once.
    const std::vector<QStringList> held = disk.records();
    std::vector<QStringList> gone = held;
    std::vector<QStringList> kept;
    for (int r = 1; r < grid.rowCount(); ++r) {
        if (grid.isEmpty(1, r))
            continue;
        QStringList cells = recordCells(grid, r);
        const auto it = std::find(gone.begin(), gone.end(), cells);
        if (it != gone.end())
            gone.erase(it);
        else
            kept.push_back(std::move(cells));
    }
    if (gone.size() == held.size())
        return std::nullopt;
    return kept;
}

namespace {

void putRecords(TextGrid& grid, const std::vector<QStringList>& records) {
    grid.setRowCount(std::max(2, static_cast<int>(records.size()) + 1));
    rows::blank(grid, 1);
    for (size_t i = 0; i < records.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        grid.setCell(0, row, QString::number(row));
        for (int c = 1; c < grid.colCount(); ++c)
            grid.setCell(c, row, records[i].value(c - 1));
    }
}

} // namespace

// The year goes with the month's records: the one they had (a declined new-year offer keeps
// it), not the year of the save.
void LedgerModel::refuseWhenReadOnly() const {
    if (readOnly_)
        throw Error(kReadOnlyRefusal);
}

void LedgerModel::writeLedger(TextGrid& grid, const QString& path) {
    refuseWhenReadOnly();
    OnDisk& disk = &grid == &expenses_ ? expenseDisk_ : incomeDisk_;
    const std::optional<std::vector<QStringList>> kept = recordsLeftAfterMoveAway(grid, disk, path);
    const int year = yearForSave(path, clock_ ? clock_->today() : QDate::currentDate());
    if (kept) {
        // Written before the grid follows: a failed save leaves the ledger as it was.
        TextGrid out(grid.colCount(), 2);
        for (int c = 0; c < grid.colCount(); ++c)
            out.setCell(c, 0, grid.cell(c, 0));
        putRecords(out, *kept);
        writeLedgerFile(path, out);
        putRecords(grid, *kept);
        NoSpace();
        // The save goes on; a bad number leaves its label where the count stopped.
        try {
            &grid == &expenses_ ? Summ() : Summ3();
            Balan();
        } catch (const Error&) {
        }
    } else {
        writeLedgerFile(path, grid);
    }
    DelFreeFile();
    recordYear(path, year);
    remember(disk, path);
}

void LedgerModel::SaveData() {
    writeLedger(expenses_, expensePath_);
    emit ledgerSaved();
}

void LedgerModel::SaveData2() {
    writeLedger(incomes_, incomePath_);
    emit ledgerSaved();
}

void LedgerModel::ClearData() {
    TextGrid* g = page_ == ExpensePage ? &expenses_ : page_ == IncomePage ? &incomes_ : nullptr;
    if (!g)
        return;
    g->setRowCount(2);
    rows::blank(*g, 1);
    StringHeadings();
}

void LedgerModel::DelFreeFile() {
    if (!emptyShown_ || readOnly_)
        return;
    const QString path = page_ == ExpensePage  ? expensePath_
                         : page_ == IncomePage ? incomePath_
                                               : QString();
    // A link the user made stays: its target now holds the empty table, which reads the same.
    // The save's write before this kept the records in the history; the empty table needs no
    // version of its own.
    if (!path.isEmpty() && !QFileInfo(path).isSymLink())
        QFile::remove(path);
}

// ---- record writing

int LedgerModel::addTargetRow(Page page) {
    if (page != ExpensePage && page != IncomePage)
        return 0;
    return rows::addTarget(*grid(page));
}

void LedgerModel::writeExpenseRow(int row, const ExpenseFields& f, bool edit) {
    rows::writeExpense(expenses_, row, f, edit);
}

void LedgerModel::writeIncomeRow(int row, const IncomeFields& f, bool edit) {
    rows::writeIncome(incomes_, row, f, edit);
}

} // namespace kx
