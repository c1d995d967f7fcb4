#include "ledgers/ledgermodel.h"

#include "ledgers/amount.h"
#include "ledgers/preload.h"
#include "platform/error.h"
#include "storage/ledgerfile.h"
#include "storage/ledgerstamps.h"
#include "storage/months.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace kx {

namespace {

const std::array<QString, 8> kExpenseHeadings = {
    QStringLiteral("№"),     QStringLiteral("Наименование"), QStringLiteral("Кол-во"),
    QStringLiteral("Цена"),  QStringLiteral("Покупатель"),   QStringLiteral("Дата"),
    QStringLiteral("Время"), QStringLiteral("Примечание"),
};
const std::array<QString, 6> kIncomeHeadings = {
    QStringLiteral("№"),     QStringLiteral("Наименование"), QStringLiteral("Получатель"),
    QStringLiteral("Сумма"), QStringLiteral("Дата"),         QStringLiteral("Примечание"),
};

template <size_t N> void writeHeadings(TextGrid& grid, const std::array<QString, N>& headings) {
    for (size_t c = 0; c < N; ++c)
        grid.setCell(static_cast<int>(c), 0, headings[c]);
}

QString totalText(double total, const QString& currency) {
    return QStringLiteral("Всего: ") + formatAmount(total) + u' ' + currency;
}

// Every column of a row, so that columns a file may add travel with their record.
void blankRow(TextGrid& grid, int row) {
    for (int c = 0; c < grid.colCount(); ++c)
        grid.setCell(c, row, QString());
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
    connect(&grid, &TextGrid::cellChanged, this, [&sums](int col, int row) {
        if (col >= 1 && col <= 3 && static_cast<size_t>(row) < sums.state.size()) {
            sums.state[static_cast<size_t>(row)] = RowSums::Stale;
            sums.touch(row);
        }
    });
    connect(&grid, &TextGrid::rowsResized, this, [&sums](int oldRows, int rows) {
        sums.state.resize(static_cast<size_t>(rows), RowSums::Stale);
        sums.value.resize(static_cast<size_t>(rows), 0.0);
        sums.prefix.resize(static_cast<size_t>(rows), 0.0);
        sums.touch(std::min(oldRows, rows));
        sums.resized = true;
    });
    connect(&grid, &TextGrid::shapeChanged, this, [&sums, &grid] {
        if (!sums.resized)
            sums.invalidate(grid.rowCount()); // the columns changed
        sums.resized = false;
    });
    connect(&grid, &TextGrid::reset, this, [&sums, &grid] {
        if (!sums.paused)
            sums.invalidate(grid.rowCount());
    });
}

LedgerModel::RowSums* LedgerModel::sumsOf(const TextGrid& grid) {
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
    writeHeadings(expenses_, kExpenseHeadings);
    writeHeadings(incomes_, kIncomeHeadings);
    writeHeadings(filter_, kExpenseHeadings);
}

void LedgerModel::Lines() {
    compact(expenses_);
}

void LedgerModel::Lines2() {
    compact(incomes_);
}

void LedgerModel::compact(TextGrid& grid) {
    // Every column moves with its record, also those a file brings beyond the ledger's own.
    const int lastCol = grid.colCount() - 1;
    const int n = grid.rowCount() - 1;
    if (lastCol < 1 || n < 1)
        return;
    // The pass moves every row below the first empty data row up by one (each row it reaches
    // is empty at that moment) and numbers every row from there on; the last one reads the
    // empty row below the table.
    const int first = grid.firstEmptyRow(1, 1);
    RowSums* sums = sumsOf(grid);
    grid.beginBulk();
    if (first <= n) {
        grid.shiftUp(1, lastCol, first);
        if (sums && static_cast<size_t>(first) < sums->state.size()) {
            // The kept values move up with their rows; the last row reads empty now.
            sums->state.erase(sums->state.begin() + first);
            sums->value.erase(sums->value.begin() + first);
            sums->state.push_back(RowSums::Stale);
            sums->value.push_back(0.0);
            sums->touch(first);
        }
        grid.renumber(0, first, n);
    }
    int rows = n + 1;
    while (rows > 1 && grid.isEmpty(1, rows - 1))
        --rows;
    if (sums)
        sums->paused = true;
    grid.endBulk();
    if (sums)
        sums->paused = false;
    // After the reset, so the view knows the cells before the current row is pulled up.
    grid.setRowCount(rows);
}

void LedgerModel::NoSpace() {
    const TextGrid* g = grid(page_);
    if (!g)
        return;
    bool any = false;
    for (int r = 1; r < g->rowCount() && !any; ++r)
        any = !g->isEmpty(1, r);
    emptyShown_ = !any;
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

void LedgerModel::ledgerSum(const TextGrid& grid, RowSums& sums, bool expenseForm, double& total,
                            QString& label) {
    const int rows = grid.rowCount();
    sums.count(grid, expenseForm);

    // The count stops at the first row without a number.
    const int bad = sums.firstBad;
    const int last = bad ? bad - 1 : rows - 1;
    total = last >= 1 ? sums.prefix[static_cast<size_t>(last)] : 0.0;
    if (bad) {
        // The label shows where the count stopped; before the first row it keeps its text.
        if (sums.firstCounted != 0 && sums.firstCounted < bad)
            label = totalText(total, currency_);
        emit labelsChanged();
        readLedgerNumber(
            grid.cell(sums.state[static_cast<size_t>(bad)] == RowSums::BadPrice ? 3 : 2,
                      bad)); // throws
    }
    label = total == 0 ? QStringLiteral("Всего: 0 ") + currency_ : totalText(total, currency_);
    emit labelsChanged();
}

void LedgerModel::Summ() {
    ledgerSum(expenses_, expenseSums_, true, expenseTotal_, label11_);
}

void LedgerModel::Summ3() {
    ledgerSum(incomes_, incomeSums_, false, incomeTotal_, label16_);
}

void LedgerModel::Summ2() {
    // The filter grid changes form with its selector: counted afresh each time.
    RowSums fresh;
    if (filterKind_ == 0)
        ledgerSum(filter_, fresh, true, filterTotal_, label12_);
    else if (filterKind_ == 1)
        ledgerSum(filter_, fresh, false, filterTotal_, label12_);
}

void LedgerModel::Balan() {
    balance_ = incomeTotal_ - expenseTotal_;
    balanceNegative_ = balance_ < 0;
    label15_ = balance_ == 0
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
    return loadLedger(expenses_, expensePath_);
}

Outcome LedgerModel::LoadData2() {
    return loadLedger(incomes_, incomePath_);
}

void LedgerModel::SaveData() {
    writeLedgerFile(expensePath_, expenses_);
    DelFreeFile();
}

void LedgerModel::SaveData2() {
    writeLedgerFile(incomePath_, incomes_);
    DelFreeFile();
}

void LedgerModel::ClearData() {
    TextGrid* g = page_ == ExpensePage ? &expenses_ : page_ == IncomePage ? &incomes_ : nullptr;
    if (!g)
        return;
    g->setRowCount(2);
    blankRow(*g, 1);
    StringHeadings();
}

void LedgerModel::DelFreeFile() {
    if (!emptyShown_)
        return;
    const QString path = page_ == ExpensePage  ? expensePath_
                         : page_ == IncomePage ? incomePath_
                                               : QString();
    // A link the user made stays: its target now holds the empty table, which reads the same.
    if (!path.isEmpty() && !QFileInfo(path).isSymLink())
        QFile::remove(path);
}

// ---- row commands

Outcome LedgerModel::deleteRecord(Page page) {
    if (page != ExpensePage && page != IncomePage)
        return {Outcome::Unchanged, {}};
    const int r = selectedRow(page);
    if (r == 0)
        return {Outcome::NoRowSelected,
                QStringLiteral("Перед удалением необходимо выбрать строку!")};
    blankRow(*grid(page), r);
    Summ();
    Summ3();
    Balan();
    if (page == ExpensePage)
        Lines();
    else
        Lines2();
    dirty_ = true;
    NoSpace();
    return {};
}

Outcome LedgerModel::moveUp(Page page) {
    if (page != ExpensePage && page != IncomePage)
        return {Outcome::Unchanged, {}};
    TextGrid& g = *grid(page);
    const int r = selectedRow(page);
    const bool moves = r >= 2 && r < g.rowCount();
    if (moves) {
        for (int c = 1; c < g.colCount(); ++c)
            g.swapCells(c, r, r - 1);
        g.setCurrentRow(r - 1);
    }
    dirty_ = true;
    return {moves ? Outcome::Done : Outcome::Unchanged, {}};
}

Outcome LedgerModel::moveDown(Page page) {
    if (page != ExpensePage && page != IncomePage)
        return {Outcome::Unchanged, {}};
    TextGrid& g = *grid(page);
    const int r = selectedRow(page);
    const bool moves = r >= 1 && r + 1 < g.rowCount();
    if (moves) {
        for (int c = 1; c < g.colCount(); ++c)
            g.swapCells(c, r, r + 1);
        g.setCurrentRow(r + 1);
    }
    dirty_ = true;
    return {moves ? Outcome::Done : Outcome::Unchanged, {}};
}

LedgerModel::Note LedgerModel::noteOf(Page page) const {
    if (page != ExpensePage && page != IncomePage)
        return {{Outcome::Unchanged, {}}, {}, {}};
    const int r = selectedRow(page);
    if (r == 0)
        return {{Outcome::NoRowSelected, QStringLiteral("Необходимо выбрать строку!")}, {}, {}};
    const QString& text = page == ExpensePage ? expenses_.cell(kExpenseCols - 1, r)
                                              : incomes_.cell(kIncomeCols - 1, r);
    if (text.isEmpty())
        return {{Outcome::NoNote, QStringLiteral("Примечание отсутствует!")}, {}, {}};
    return {{},
            (page == ExpensePage ? QStringLiteral("Таблица расходов, строка: ")
                                 : QStringLiteral("Таблица доходов, строка: ")) +
                QString::number(r),
            text};
}

// ---- record writing

int LedgerModel::addTargetRow(Page page) {
    if (page != ExpensePage && page != IncomePage)
        return 0;
    TextGrid& g = *grid(page);
    for (int r = 1; r < g.rowCount(); ++r)
        if (g.isEmpty(1, r))
            return r;
    g.setRowCount(std::max(g.rowCount() + 1, 2));
    return g.rowCount() - 1;
}

void LedgerModel::writeExpenseRow(int row, const ExpenseFields& f, bool edit) {
    Q_ASSERT(row >= 1); // row 0 holds the headings
    TextGrid& g = expenses_;
    g.setCell(0, row, QString::number(row));
    g.setCell(1, row, trimmed(f.purchase));
    g.setCell(2, row, trimmed(f.quantity));
    g.setCell(3, row, trimmed(f.price));
    g.setCell(4, row, edit ? f.buyer : trimmed(f.buyer));
    g.setCell(5, row, f.day);
    g.setCell(6, row, timeText(f.hour, f.minute));
    g.setCell(7, row, trimmed(f.note));
}

void LedgerModel::writeIncomeRow(int row, const IncomeFields& f, bool edit) {
    Q_ASSERT(row >= 1); // row 0 holds the headings
    TextGrid& g = incomes_;
    g.setCell(0, row, QString::number(row));
    g.setCell(1, row, trimmed(f.name));
    g.setCell(2, row, edit ? f.recipient : trimmed(f.recipient));
    g.setCell(3, row, f.amount);
    g.setCell(4, row, f.day);
    g.setCell(5, row, trimmed(f.note));
}

QString LedgerModel::trimmed(const QString& text) {
    qsizetype b = 0, e = text.size();
    while (b < e && text.at(b).unicode() <= 0x20)
        ++b;
    while (e > b && text.at(e - 1).unicode() <= 0x20)
        --e;
    return b == 0 && e == text.size() ? text : text.mid(b, e - b);
}

QString LedgerModel::timeText(int hour, int minute) {
    return QString::number(hour) + (minute < 10 ? QStringLiteral(":0") : QStringLiteral(":")) +
           QString::number(minute);
}

} // namespace kx
