/*
 * Brings the rows of a bank statement into the month ledgers in two steps. Planning names each
 * row, holds back those whose date or year does not fit, marks duplicates and transfers, and ticks
 * what remains; it writes nothing. Writing takes the plan with its ticks as they then stand, turns
 * the ticked rows into records, applies them month by month and reports each file's bytes before
 * and after. The bank ids of written rows go into the rules, which is how a later plan knows them
 * again.
 */
#include "ledgers/statementimport.h"

#include "ledgers/records.h"
#include "platform/cp1251.h"
#include "platform/error.h"
#include "platform/safefile.h"
#include "storage/months.h"
#include "storage/monthyears.h"

#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <array>
#include <cerrno>
#include <map>

namespace kx {

namespace {

// The size limit for each file read whole into memory for the undo step.
constexpr qint64 kMaxFileBytes = 256LL * 1024 * 1024;

// The month must be 1 to 12; the 0 of a row without a date would index outside the table.
QString monthName(int month) {
    return monthTable()[static_cast<size_t>(month - 1)].name;
}

// An amount as a key: "1234,50", "1234.5" and " 1234,5 " are the same money.
QString amountKey(QString text) {
    text = text.trimmed();
    text.replace(u'.', u',');
    // The sign goes, so an outflow given as "-250" meets a ledger price of "250".
    if (text.startsWith(u'-') || text.startsWith(u'+'))
        text.remove(0, 1);
    // Zeros at the end go only after a comma: "100,00" becomes "100," and then "100", while a
    // plain "100" keeps its zeros.
    if (text.contains(u',')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u','))
            text.chop(1);
    }
    // "007,5" becomes "7,5", but "0,5" keeps its zero and "000" ends as "0".
    while (text.size() > 1 && text.startsWith(u'0') && text[1] != u',')
        text.remove(0, 1);
    return text;
}

// Day 5 and "1234,50" give "5|1234,5". The month is not in the key, because each index covers one
// month's ledger. The day is compared as text, so "05" would be another day.
QString dayAmountKey(const QString& day, const QString& amount) {
    return day.trimmed() + u'|' + amountKey(amount);
}

// What a month's records say about duplicates: for each day and amount, the names and notes.
struct MonthIndex {
    QHash<QString, QStringList> namesAndNotes;
};

MonthIndex indexOf(const MonthLedger& ledger) {
    MonthIndex index;
    // The price alone is the key, without the quantity: two pieces at 50 are found under 50, not
    // 100.
    for (const ExpenseRecord& r : ledger.expenses)
        index.namesAndNotes[dayAmountKey(r.day, r.price)] << r.purchase << r.note;
    for (const IncomeRecord& r : ledger.incomes)
        index.namesAndNotes[dayAmountKey(r.day, r.amount)] << r.name << r.note;
    return index;
}

// Recognises the notes noteOf makes, with or without a category: "Coffee" matches "Coffee — Food"
// but not "Coffee shop". Without the first test an empty description would match every empty note.
bool noteIs(const QString& note, const QString& description) {
    return !description.isEmpty() &&
           (note == description || note.startsWith(description + QStringLiteral(" — ")));
}

// As the second half of the map keys this puts a month's expenses before its incomes.
int ledgerIndex(LedgerKind kind) {
    return kind == LedgerKind::Expenses ? 0 : 1;
}

// The account is part of the key, so equal ids from two accounts stay apart. An empty result means
// the bank gave no id, and callers must test for it.
QString bankIdKey(const statements::Transaction& tx) {
    return tx.bankId.isEmpty() ? QString() : tx.account + u'|' + tx.bankId;
}

// The money moved between two of the family's cards shows as an outflow and an inflow of the
// same amount on the same day; each row pairs at most once.
void markTransfers(std::vector<ImportRow>& rows) {
    QHash<QString, std::vector<size_t>> inflows;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].tx.inflow)
            inflows[rows[i].tx.date.toString(Qt::ISODate) + u'|' + amountKey(rows[i].tx.amount)]
                .push_back(i);
    for (ImportRow& out : rows) {
        if (out.tx.inflow)
            continue;
        auto it = inflows.find(out.tx.date.toString(Qt::ISODate) + u'|' + amountKey(out.tx.amount));
        if (it == inflows.end())
            continue;
        // Takes the first inflow still free, by reference, so that overwriting its index with -1
        // removes it for later outflows. Two outflows of 500 and one inflow of 500 on a day thus
        // make one pair, and the second outflow stays an expense.
        for (size_t& j : *it) {
            if (j == size_t(-1))
                continue;
            ImportRow& in = rows[j];
            // Two cards: the same card cannot pay itself.
            if (!out.tx.account.isEmpty() && out.tx.account == in.tx.account)
                continue;
            out.transfer = in.transfer = true;
            j = size_t(-1);
            break;
        }
    }
}

QString describe(const ImportRow& row) {
    const QString d = rows::trimmed(row.tx.description);
    return d.isEmpty() ? rows::trimmed(row.tx.counterparty) : d;
}

// The separator must stay the one noteIs looks for, or records with a category in the note would
// no longer be found as duplicates by their description.
QString noteOf(const ImportRow& row, bool categoryInNote) {
    QString note = describe(row);
    const QString category = rows::trimmed(row.tx.category);
    if (categoryInNote && !category.isEmpty())
        note = note.isEmpty() ? category : note + QStringLiteral(" — ") + category;
    return cp1251StandIn(note);
}

} // namespace

QString cp1251StandIn(const QString& text) {
    if (cp1251::canEncode(text))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A surrogate pair is one character to the reader, so it becomes one question mark and not
        // two.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += u'?';
            ++i;
        } else {
            out += cp1251::canEncode(c) ? c : QChar(u'?');
        }
    }
    return out;
}

// Picks the first run of at least three letters: "12 AB Market-7" passes over "AB" and gives
// "Market". Without such a run the whole trimmed text is the answer.
QString ruleTextFor(const QString& description) {
    const QString d = rows::trimmed(description);
    qsizetype start = -1;
    // Runs one step past the end, where letter is false, so that a word ending the text is closed
    // too.
    for (qsizetype i = 0; i <= d.size(); ++i) {
        const bool letter = i < d.size() && d[i].isLetter();
        if (letter && start < 0)
            start = i;
        if (!letter && start >= 0) {
            if (i - start >= 3)
                return d.mid(start, i - start);
            start = -1;
        }
    }
    return d;
}

// Can run again on a finished plan: names set by hand stay, the other names and every person are
// worked out anew. Duplicate marks and ticks are not touched.
void applyRules(ImportPlan& plan, const ImportRules& rules) {
    for (ImportRow& row : plan.rows) {
        if (!row.renamed) {
            const QString byRule =
                rules.nameFor(row.tx.description + u' ' + row.tx.counterparty, row.kind);
            row.ruleNamed = !byRule.isEmpty();
            row.name = row.ruleNamed ? byRule : describe(row);
        }
        row.person = rules.persons.value(row.tx.account);
    }
}

// Throws Error when a ledger it needs for the duplicate check has a bad format, so one damaged
// month stops the whole plan. Rows keep the order of the statement.
ImportPlan planImport(const statements::Statement& statement, const ImportRules& rules,
                      const QString& dataFolder, QDate today, const MonthSource& source) {
    if (!today.isValid())
        today = QDate::currentDate();
    ImportPlan plan;
    plan.notCompleted = statement.notCompleted;
    plan.rows.reserve(size_t(statement.rows.size()));
    for (const statements::Transaction& tx : statement.rows) {
        ImportRow row;
        row.tx = tx;
        row.kind = tx.inflow ? LedgerKind::Incomes : LedgerKind::Expenses;
        // Month 0 stands for a missing date; the arrays of 13 below are indexed by month, with 0
        // unused.
        row.month = tx.date.isValid() ? tx.date.month() : 0;
        row.year = tx.date.isValid() ? tx.date.year() : 0;
        plan.rows.push_back(std::move(row));
    }
    // Must come before the duplicate check, which compares the names set here.
    applyRules(plan, rules);

    // The year each month concerned takes: that of its records, else the newest of its rows
    // up to today.
    std::array<int, 13> year{};
    std::array<bool, 13> holds{};
    for (int m = 1; m <= 12; ++m) {
        const QString expenses = monthLedgerPath(dataFolder, m, LedgerKind::Expenses);
        const QString incomes = monthLedgerPath(dataFolder, m, LedgerKind::Incomes);
        // Records in either ledger settle the year for both, so expenses and incomes of one month
        // cannot end up in different years.
        holds[size_t(m)] = holdsRecords(expenses) || holdsRecords(incomes);
    }
    // For an empty December with rows of 2023 and 2024 the year becomes 2024, and the rows of 2023
    // are held back below. Rows after today have no say, as they are held back themselves.
    for (const ImportRow& row : plan.rows)
        if (row.month && !holds[size_t(row.month)] && row.tx.date <= today)
            year[size_t(row.month)] = std::max(year[size_t(row.month)], row.year);

    std::map<std::pair<int, int>, MonthIndex> indexes;
    // Reads a ledger when the first row asks for it and keeps its index for the rest. The
    // references handed out stay valid, since inserting into a std::map moves no elements.
    const auto indexFor = [&](int month, LedgerKind kind) -> const MonthIndex& {
        const auto key = std::make_pair(month, ledgerIndex(kind));
        auto it = indexes.find(key);
        if (it == indexes.end()) {
            const MonthLedger ledger =
                source ? source(month, kind) : readMonthLedger(dataFolder, month, kind);
            if (ledger.status == LedgerRead::BadFormat)
                throw Error(QStringLiteral("Файл месяца «%1» повреждён: %2")
                                .arg(monthName(month), QFileInfo(ledger.path).fileName()));
            it = indexes.emplace(key, indexOf(ledger)).first;
        }
        return it->second;
    };

    for (ImportRow& row : plan.rows) {
        if (!row.month) {
            row.heldBack = QStringLiteral("нет даты");
            continue;
        }
        if (row.tx.date > today) {
            row.heldBack = QStringLiteral("дата позже сегодняшней");
            continue;
        }
        // Months without records got their year above; the others are looked up here at the first
        // row that gets this far, and the year found serves the month's later rows.
        if (holds[size_t(row.month)] && !year[size_t(row.month)])
            year[size_t(row.month)] =
                monthRecordsYear(monthLedgerPath(dataFolder, row.month, row.kind), today);
        const int monthYear = year[size_t(row.month)];
        // A ledger's path names a month but no year, so rows of another year would mix with the
        // records there. The two texts tell whether existing records or the statement's own newer
        // rows took the month.
        if (monthYear != row.year) {
            row.heldBack =
                holds[size_t(row.month)]
                    ? QStringLiteral("в месяце «%1» записи %2 года: сначала новый год или "
                                     "«Архив...»")
                          .arg(monthName(row.month))
                          .arg(monthYear)
                    : QStringLiteral("в месяц «%1» идут записи %2 года")
                          .arg(monthName(row.month))
                          .arg(monthYear);
            continue;
        }
        // A known bank id settles the matter before any ledger is read, even if the record has
        // since been changed or deleted there.
        if (!bankIdKey(row.tx).isEmpty() && rules.bankIds.contains(bankIdKey(row.tx))) {
            row.duplicate = ImportRow::SameBankId;
            continue;
        }
        const MonthIndex& index = indexFor(row.month, row.kind);
        const auto it = index.namesAndNotes.constFind(
            dayAmountKey(QString::number(row.tx.date.day()), row.tx.amount));
        if (it == index.namesAndNotes.cend())
            continue;
        const QString name = cp1251StandIn(row.name);
        const QString description = cp1251StandIn(describe(row));
        // Day and amount alone are not enough, as two purchases may share them. The name or the
        // note must agree too, so a record renamed in the ledger is still found by its note.
        for (const QString& text : *it)
            if ((!name.isEmpty() && text == name) || noteIs(text, description)) {
                row.duplicate = ImportRow::SameRecord;
                break;
            }
    }
    markTransfers(plan.rows);
    // Ticks come last, since a transfer is known only after all rows are paired.
    for (ImportRow& row : plan.rows)
        row.ticked =
            row.heldBack.isEmpty() && row.duplicate == ImportRow::NotDuplicate && !row.transfer;
    return plan;
}

ExpenseRecord expenseRecordOf(const ImportRow& row, bool categoryInNote) {
    ExpenseRecord r;
    r.purchase = cp1251StandIn(rows::trimmed(row.name));
    // The statement gives one amount for the whole payment, so with a quantity of 1 the ledger's
    // price times quantity comes to just that.
    r.quantity = QStringLiteral("1");
    r.price = row.tx.amount;
    r.buyer = cp1251StandIn(row.person);
    r.day = QString::number(row.tx.date.day());
    r.time = row.tx.time.isValid() ? rows::timeText(row.tx.time.hour(), row.tx.time.minute())
                                   : QString();
    r.note = noteOf(row, categoryInNote);
    return r;
}

IncomeRecord incomeRecordOf(const ImportRow& row, bool categoryInNote) {
    IncomeRecord r;
    r.name = cp1251StandIn(rows::trimmed(row.name));
    r.recipient = cp1251StandIn(row.person);
    r.amount = row.tx.amount;
    r.day = QString::number(row.tx.date.day());
    r.note = noteOf(row, categoryInNote);
    return r;
}

namespace {

struct FileState {
    bool exists = false;
    QByteArray bytes;
};

// A missing file is a valid state, which lets the undo step tell a created file from a changed
// one; a file that exists but cannot be read throws.
FileState stateOf(const QString& path) {
    FileState s;
    if (!QFileInfo(path).isFile())
        return s;
    // Cleared so that the error text does not report a code left by an earlier call.
    errno = 0;
    const auto bytes = readRegularFile(path, kMaxFileBytes);
    if (!bytes)
        throw Error(fileErrorText(FileOp::Read, path, errno));
    s.exists = true;
    s.bytes = *bytes;
    return s;
}

} // namespace

// All earlier states are read before the first write, so an unreadable file stops the import with
// nothing changed. The ids of written rows are added to the caller's rules as well as to the file.
ImportResult writeImport(const QString& dataFolder, const ImportPlan& plan, ImportRules& rules,
                         bool categoryInNote, QDate today) {
    if (!today.isValid())
        today = QDate::currentDate();
    ImportResult result;

    // Month by month, expenses before incomes, in the order of the statement.
    std::map<std::pair<int, int>, ImportMonthResult> months;
    std::map<std::pair<int, int>, MonthChanges> changes;
    // Points into plan.rows, which must not change while this function runs.
    std::map<std::pair<int, int>, std::vector<const ImportRow*>> written;
    std::array<int, 13> yearOf{};
    for (const ImportRow& row : plan.rows) {
        if (!row.month)
            continue;
        const auto key = std::make_pair(row.month, ledgerIndex(row.kind));
        ImportMonthResult& m = months[key];
        m.month = row.month;
        m.kind = row.kind;
        m.path = monthLedgerPath(dataFolder, row.month, row.kind);
        // A row held back is not written even if it is ticked.
        if (!row.heldBack.isEmpty()) {
            ++m.heldBack;
            continue;
        }
        // Counted before the tick is looked at: a duplicate ticked all the same is written, and
        // shows under both duplicates and added.
        if (row.duplicate != ImportRow::NotDuplicate)
            ++m.duplicates;
        if (!row.ticked)
            continue;
        MonthChanges& c = changes[key];
        c.month = row.month;
        c.kind = row.kind;
        RecordChange change;
        change.kind = RecordChange::Add;
        if (row.kind == LedgerKind::Expenses)
            change.expense = expenseRecordOf(row, categoryInNote);
        else
            change.income = incomeRecordOf(row, categoryInNote);
        c.changes.push_back(std::move(change));
        written[key].push_back(&row);
        yearOf[size_t(row.month)] = row.year;
    }

    // What each file held, for the undo step.
    const QString yearsFile = dataFolder + u'/' + kYearsFileName;
    const QString rulesFile = importRulesPath(dataFolder);
    std::vector<QString> paths;
    for (const auto& [key, c] : changes)
        paths.push_back(monthLedgerPath(dataFolder, c.month, c.kind));
    paths.push_back(yearsFile);
    // Must stay the last path, because before.back() is taken for the rules file below.
    paths.push_back(rulesFile);
    std::vector<FileState> before;
    before.reserve(paths.size());
    for (const QString& p : paths)
        before.push_back(stateOf(p));

    // A month without records takes the year a save on `today` gives it; one whose rows are of
    // an earlier year is written as on that year's last day, so that it is dated with its
    // records in the same write.
    std::vector<MonthApplied> applied;
    std::map<int, std::vector<MonthChanges>> byYear;
    for (auto& [key, c] : changes)
        byYear[yearOf[size_t(c.month)]].push_back(c);
    for (const auto& [year, group] : byYear) {
        // Rows of December 2023 imported on 10 January 2024 are applied as on 31 December 2023.
        const QDate asOf = year < today.year() ? QDate(year, 12, 31) : today;
        for (MonthApplied& a : applyMonthChanges(dataFolder, group, asOf))
            applied.push_back(std::move(a));
    }

    for (const MonthApplied& a : applied) {
        const auto key = std::make_pair(a.month, ledgerIndex(a.kind));
        ImportMonthResult& m = months[key];
        m.outcome = a.outcome;
        // A month that was not written adds no ids, or its rows would pass for duplicates at the
        // next attempt.
        if (!a.outcome.done())
            continue;
        m.added = int(written[key].size());
        result.added += m.added;
        for (const ImportRow* row : written[key]) {
            const QString id = bankIdKey(row->tx);
            if (!id.isEmpty())
                rules.bankIds.insert(id);
        }
    }
    // The ids of what went in, and the rules, cards and columns as the preview left them.
    const QByteArray rulesBytes = importRulesBytes(rules);
    const FileState& rulesBefore = before.back();
    // Without a rules file, rules equal to the defaults are not written, so an import that adds
    // nothing to them creates no file.
    if (rulesBefore.exists ? rulesBefore.bytes != rulesBytes
                           : rulesBytes != importRulesBytes(ImportRules()))
        writeImportRules(dataFolder, rules);

    for (size_t i = 0; i < paths.size(); ++i) {
        const FileState after = stateOf(paths[i]);
        // Existence is compared as well as bytes, since a missing file and an empty one both have
        // no bytes.
        if (after.exists == before[i].exists && after.bytes == before[i].bytes)
            continue;
        result.files.push_back(
            {paths[i], before[i].exists, before[i].bytes, after.exists, after.bytes});
    }
    for (auto& [key, m] : months)
        result.months.push_back(std::move(m));
    return result;
}

QString importSummary(const ImportResult& result) {
    QStringList lines;
    for (const ImportMonthResult& m : result.months) {
        QString line =
            QStringLiteral("%1, %2: добавлено %3, дубликатов %4, отложено %5")
                .arg(monthName(m.month), m.kind == LedgerKind::Expenses ? QStringLiteral("расходы")
                                                                        : QStringLiteral("доходы"))
                .arg(m.added)
                .arg(m.duplicates)
                .arg(m.heldBack);
        // An unchanged month is no failure and gets no message; other outcomes that are not done
        // show their reason.
        if (!m.outcome.done() && m.outcome.kind != Outcome::Unchanged)
            line += QStringLiteral(" (не записано: %1)").arg(m.outcome.message);
        lines << line;
    }
    QString text = QStringLiteral("Импортировано записей: %1.").arg(result.added);
    if (!lines.isEmpty())
        text += u'\n' + lines.join(u'\n');
    return text;
}

} // namespace kx
