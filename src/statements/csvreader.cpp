/*
 * Turns the text of a CSV bank statement into a list of transactions, or into a failure that names
 * the line at fault. Two passes are made over the text: the first splits only its opening rows,
 * once per candidate separator, to find the separator and the header row; the second splits all of
 * it with the separator chosen. Columns come from the caller's mapping or from recognised header
 * names, and with neither the result asks for a mapping. Rows are then read by column index, and
 * one unreadable row fails the whole file.
 */
#include "statements/readers.h"

#include <QHash>

#include <algorithm>
#include <limits>
#include <map>

namespace kx::statements::detail {

namespace {

// One CSV row. `line` is where the row starts in the text, counted from 1, which differs from its
// index in the list once a quoted cell holds a line break.
struct Record {
    int line = 0;
    QStringList cells;
};

// Splits CSV text into records: quoted fields with "" escapes and line breaks inside. Stops
// after `limit` records when limit >= 0. An unclosed quote sets `openQuoteLine`.
QList<Record> splitCsv(QStringView text, QChar sep, qsizetype limit, int& openQuoteLine) {
    QList<Record> out;
    openQuoteLine = 0;
    int line = 1;
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Testing i < n here means a line break at the very end of the text adds no empty record. An
    // empty line in the middle still gives a record with one empty cell.
    while (i < n && (limit < 0 || out.size() < limit)) {
        Record r;
        r.line = line;
        QString cell;
        bool endOfRecord = false;
        while (!endOfRecord) {
            cell.clear();
            // A quote opens a quoted field only as the field's first character; anywhere later it
            // is ordinary text.
            if (i < n && text[i] == u'"') {
                const int quoteLine = line;
                ++i;
                bool closed = false;
                while (i < n) {
                    const QChar c = text[i];
                    if (c == u'"') {
                        // Inside quotes "" stands for one quote: the field "a""b" gives a"b. Both
                        // characters are skipped at once, or the second would close the field.
                        if (i + 1 < n && text[i + 1] == u'"') {
                            cell.append(u'"');
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    if (c == u'\n')
                        ++line;
                    // The \r of a \r\n pair is dropped inside quotes, so a multi-line cell has
                    // plain \n breaks whichever line ends the text uses.
                    if (!(c == u'\r' && i + 1 < n && text[i + 1] == u'\n'))
                        cell.append(c);
                    ++i;
                }
                // The text ran out inside the quotes, so this cell has swallowed everything after
                // its opening quote. The partial record is still returned; the caller learns of it
                // only through `openQuoteLine`, which holds the line of the opening quote.
                if (!closed) {
                    openQuoteLine = quoteLine;
                    r.cells.append(cell);
                    out.append(std::move(r));
                    return out;
                }
            }
            // The rest of the field up to the separator or the line end (after a closing quote,
            // anything there is kept as the bank wrote it).
            while (i < n && text[i] != sep && text[i] != u'\n' && text[i] != u'\r')
                cell.append(text[i++]);
            r.cells.append(cell);
            // After a separator one more field always follows, even at the end of the text: "a;"
            // gives two cells, the second empty.
            if (i < n && text[i] == sep) {
                ++i;
                continue;
            }
            // \r\n, a lone \n and a lone \r each count as one line end.
            if (i < n && text[i] == u'\r')
                ++i;
            if (i < n && text[i] == u'\n')
                ++i;
            ++line;
            endOfRecord = true;
        }
        out.append(std::move(r));
    }
    return out;
}

// Brings a name to the form used for comparing: lower case, ё as е, single spaces, no trailing
// colon, asterisk or full stop. «Номер счёта:» becomes «номер счета». Table names and file headers
// both pass through here, so a change applies to both sides; the literal word lists for statuses
// and footers must be written in this form already.
QString normalName(QStringView cell) {
    QString s = cell.toString().toLower();
    s.replace(u'ё', u'е');
    s.replace(u'\u00A0', u' ');
    s = s.simplified();
    while (s.endsWith(u':') || s.endsWith(u'*') || s.endsWith(u'.'))
        s.chop(1);
    return s.trimmed();
}

// What a column can mean. `Count` must stay last: it sizes the rank array in mappingForHeaders,
// and a new role also needs its case in `slot`.
enum class Role {
    Date,
    Time,
    Amount,
    Inflow,
    Outflow,
    Description,
    Counterparty,
    Status,
    Category,
    Mcc,
    Account,
    Currency,
    BankId,
    Count
};

struct Known {
    Role role;
    int rank; // lower wins when several columns name the same thing
};

// The table is built once, on first use, keyed by normalised name. Order within each list is the
// priority, so a name added in the middle lowers those after it. A name listed under two roles
// would keep only the later one.
const QHash<QString, Known>& knownHeaders() {
    static const QHash<QString, Known> table = [] {
        QHash<QString, Known> t;
        auto add = [&t](Role role, std::initializer_list<const char16_t*> names) {
            int rank = 0;
            for (const char16_t* n : names)
                t.insert(normalName(QStringView(n)), Known{role, rank++});
        };
        add(Role::Date,
            {u"Дата операции", u"Дата", u"Date", u"Дата транзакции", u"Дата совершения операции",
             u"Transaction date", u"Дата проводки", u"Дата платежа", u"Дата списания"});
        add(Role::Time, {u"Время операции", u"Время", u"Time"});
        add(Role::Amount,
            {u"Сумма операции", u"Сумма", u"Amount", u"Сумма в валюте счета", u"Сумма платежа"});
        add(Role::Inflow, {u"Приход", u"Поступление", u"Поступления", u"Зачисление", u"Зачисления",
                           u"Кредит", u"Credit", u"Сумма по кредиту"});
        add(Role::Outflow, {u"Расход", u"Расходы", u"Списание", u"Списания", u"Дебет", u"Debit",
                            u"Сумма по дебету"});
        add(Role::Description,
            {u"Описание", u"Назначение платежа", u"Description", u"Описание операции",
             u"Детали операции", u"Наименование операции", u"Назначение"});
        add(Role::Counterparty, {u"Контрагент", u"Получатель", u"Плательщик/Получатель",
                                 u"Наименование контрагента", u"Counterparty", u"Payee"});
        add(Role::Status, {u"Статус", u"Status", u"Состояние"});
        add(Role::Category, {u"Категория", u"Category"});
        add(Role::Mcc, {u"MCC", u"MCC-код", u"MCC код"});
        add(Role::Account,
            {u"Номер карты", u"Счёт", u"Номер счёта", u"Карта", u"Account", u"Card"});
        add(Role::Currency, {u"Валюта операции", u"Валюта", u"Currency", u"Валюта платежа"});
        add(Role::BankId,
            {u"Номер операции", u"ID операции", u"Transaction ID", u"Номер документа"});
        return t;
    }();
    return table;
}

// Gives the field of the mapping that holds the column of this role. mappingForHeaders writes
// through the result without a null check, so each role in the table needs a case here.
int* slot(ColumnMapping& m, Role role) {
    switch (role) {
    case Role::Date:
        return &m.date;
    case Role::Time:
        return &m.time;
    case Role::Amount:
        return &m.amount;
    case Role::Inflow:
        return &m.inflow;
    case Role::Outflow:
        return &m.outflow;
    case Role::Description:
        return &m.description;
    case Role::Counterparty:
        return &m.counterparty;
    case Role::Status:
        return &m.status;
    case Role::Category:
        return &m.category;
    case Role::Mcc:
        return &m.mcc;
    case Role::Account:
        return &m.account;
    case Role::Currency:
        return &m.currency;
    case Role::BankId:
        return &m.bankId;
    case Role::Count:
        break;
    }
    return nullptr;
}

// The whole normalised status must equal one of these words. An empty or unknown status therefore
// counts as completed, and its row is kept.
bool notCompleted(QStringView status) {
    static const QStringList words = {
        QStringLiteral("в обработке"), QStringLiteral("failed"),    QStringLiteral("отклонено"),
        QStringLiteral("отклонена"),   QStringLiteral("отклонен"),  QStringLiteral("отменено"),
        QStringLiteral("отменена"),    QStringLiteral("отменен"),   QStringLiteral("pending"),
        QStringLiteral("declined"),    QStringLiteral("rejected"),  QStringLiteral("cancelled"),
        QStringLiteral("canceled"),    QStringLiteral("в ожидании")};
    return words.contains(normalName(status));
}

// Lines after the table: totals and closing balances.
bool isFooter(const Record& r) {
    static const QStringList starts = {
        QStringLiteral("итого"),   QStringLiteral("всего"),     QStringLiteral("total"),
        QStringLiteral("остаток"), QStringLiteral("исходящий"), QStringLiteral("входящий"),
        QStringLiteral("баланс"),  QStringLiteral("сальдо"),    QStringLiteral("обороты")};
    // Only the first non-empty cell is judged, by how it begins: «Итого за период:» is a footer,
    // while a later cell starting with «итого» does not make one.
    for (const QString& c : r.cells) {
        const QString s = normalName(c);
        if (s.isEmpty())
            continue;
        for (const QString& w : starts)
            if (s.startsWith(w))
                return true;
        return false;
    }
    return false;
}

bool blank(const Record& r) {
    for (const QString& c : r.cells)
        if (!c.trimmed().isEmpty())
            return false;
    return true;
}

// `headerIndex` counts records split with `sep`, and -1 means no table was found. It holds for the
// full split too, because a limit only cuts the list short and leaves the earlier records the
// same.
struct Layout {
    QChar sep;
    qsizetype headerIndex = -1;
    ColumnMapping found; // valid() when the header names were recognised
};

constexpr qsizetype HeaderSearchRows = 40;

// The separator and header row: the first row whose names are recognised, with the separator
// that finds it earliest; failing that, the separator whose rows most often share one width
// (decimal commas make a comma split ragged), and its first row of that width.
Layout locate(QStringView text) {
    static const QChar seps[] = {u';', u',', u'\t'};
    Layout best;
    Layout regular;
    qsizetype regularCount = 0;
    qsizetype regularWidth = 0;
    for (QChar sep : seps) {
        int open = 0;
        const QList<Record> head = splitCsv(text, sep, HeaderSearchRows, open);
        for (qsizetype k = 0; k < head.size(); ++k) {
            const ColumnMapping m = mappingForHeaders(head[k].cells);
            if (m.valid()) {
                // The comparison is strict, so when two separators find a header in the same row,
                // the one listed first in `seps` stays.
                if (best.headerIndex < 0 || k < best.headerIndex)
                    best = Layout{sep, k, m};
                break;
            }
        }
        std::map<qsizetype, qsizetype> widths;
        // Rows of one cell say nothing about a separator, since any text without it splits that
        // way.
        for (const Record& r : head)
            if (r.cells.size() >= 2)
                ++widths[r.cells.size()];
        for (const auto& [width, count] : widths) {
            // The counters carry over from one separator to the next. If semicolons give five rows
            // of width 4 and commas give three of width 2 and two of width 3, the semicolon stays
            // with 5. On equal counts the wider table wins.
            if (count > regularCount || (count == regularCount && width > regularWidth)) {
                regularCount = count;
                regularWidth = width;
                for (qsizetype k = 0; k < head.size(); ++k) {
                    if (head[k].cells.size() == width) {
                        // `found` stays empty here: the table's shape is known but not what its
                        // columns mean, so readCsv needs a mapping from its caller.
                        regular = Layout{sep, k, {}};
                        break;
                    }
                }
            }
        }
    }
    if (best.headerIndex >= 0)
        return best;
    return regular;
}

// An unmapped column (-1) and a row shorter than the header both read as an empty cell, so callers
// need no range checks.
QString cellAt(const Record& r, int column) {
    return column >= 0 && column < r.cells.size() ? r.cells[column].trimmed() : QString();
}

QString clip(const QString& s) {
    return s.size() > 40 ? s.left(40) + u'…' : s;
}

} // namespace

ReadResult readCsv(const QString& path, const QString& text, const ColumnMapping* mapping) {
    const Layout layout = locate(text);
    // Without a located table even a caller's mapping is of no use, as there is no row to start
    // from.
    if (layout.headerIndex < 0)
        return failed(fileError(path, QStringLiteral("это не выписка банка: не найдена таблица "
                                                     "операций.")));
    int openQuote = 0;
    const QList<Record> records = splitCsv(text, layout.sep, -1, openQuote);
    const Record& header = records[layout.headerIndex];

    ReadResult result;
    Statement& st = result.statement;
    st.format = QStringLiteral("CSV");
    st.headers = header.cells;
    // The header cells joined by the separator, such as «Дата;Сумма». Key and headers are set
    // before the mapping is settled, so a NeedsMapping result carries them as well.
    st.headerKey = header.cells.join(layout.sep).trimmed();

    ColumnMapping m;
    // A given mapping takes precedence over recognised names, and an invalid one is an error
    // rather than a reason to fall back on them.
    if (mapping) {
        if (!mapping->valid())
            return failed(fileError(path, QStringLiteral("не указано, в каких столбцах дата, "
                                                         "сумма и описание.")));
        m = *mapping;
    } else if (layout.found.valid()) {
        m = layout.found;
    } else {
        result.status = ReadResult::NeedsMapping;
        return result;
    }
    // An unclosed quote pulls all later rows into one cell, so reading on would silently lose
    // operations.
    if (openQuote > 0)
        return failed(lineError(path, openQuote, QStringLiteral("кавычка не закрыта.")));

    for (qsizetype k = layout.headerIndex + 1; k < records.size(); ++k) {
        const Record& r = records[k];
        if (blank(r))
            continue;
        const QString dateCell = cellAt(r, m.date);
        Transaction t;
        t.line = r.line;
        const bool dated = parseDate(dateCell, t.date, t.time);
        // A footer is looked for only when the date cannot be read, so a dated operation whose
        // first cell starts with «Итого» is not dropped. The loop goes on after a footer, and rows
        // below it are still read.
        if (!dated && isFooter(r))
            continue;
        // This stands before the date error on purpose of order: an unfinished operation may have
        // no readable date, and it is counted and skipped instead of failing the file.
        if (m.status >= 0 && notCompleted(cellAt(r, m.status))) {
            ++st.notCompleted;
            continue;
        }
        if (!dated)
            return failed(lineError(
                path, r.line, QStringLiteral("дата «%1» не распознана.").arg(clip(dateCell))));
        // When one column serves as both date and time, parseDate has already been given `t.time`
        // to fill. An empty time cell is no error and leaves the time as it was.
        if (m.time >= 0 && m.time != m.date) {
            const QString timeCell = cellAt(r, m.time);
            if (!timeCell.isEmpty() && !parseTime(timeCell, t.time))
                return failed(lineError(
                    path, r.line, QStringLiteral("время «%1» не распознано.").arg(clip(timeCell))));
        }
        bool negative = false;
        if (m.amount >= 0) {
            const QString cell = cellAt(r, m.amount);
            if (!parseAmount(cell, t.amount, negative))
                return failed(lineError(
                    path, r.line, QStringLiteral("сумма «%1» не распознана.").arg(clip(cell))));
            t.inflow = !negative;
        } else {
            // Two columns: the filled one decides; a zero beside an amount counts as empty.
            const QString in = cellAt(r, m.inflow);
            const QString out = cellAt(r, m.outflow);
            // `negative` is not consulted in this branch: the column that holds the amount sets
            // the direction.
            QString inAmount, outAmount;
            if (!in.isEmpty() && !parseAmount(in, inAmount, negative))
                return failed(lineError(path, r.line,
                                        QStringLiteral("сумма «%1» не распознана.").arg(clip(in))));
            if (!out.isEmpty() && !parseAmount(out, outAmount, negative))
                return failed(lineError(
                    path, r.line, QStringLiteral("сумма «%1» не распознана.").arg(clip(out))));
            // True for strings like 0,00 and also for an empty one, which is why the conditions
            // below test for emptiness separately.
            auto zero = [](const QString& a) {
                for (QChar c : a)
                    if (c != u'0' && c != u',')
                        return false;
                return true;
            };
            // With 0,00 in and 150,00 out, hasIn is false and hasOut true, giving an outflow of
            // 150,00. A lone 0,00 stands as a zero amount. Zeros on both sides cancel each other
            // and end as «нет суммы»; two non-zero amounts are refused as contradictory.
            const bool hasIn = !inAmount.isEmpty() && !(zero(inAmount) && !outAmount.isEmpty());
            const bool hasOut = !outAmount.isEmpty() && !(zero(outAmount) && !inAmount.isEmpty());
            if (hasIn == hasOut)
                return failed(lineError(path, r.line,
                                        hasIn ? QStringLiteral("указаны и приход, и расход.")
                                              : QStringLiteral("нет суммы.")));
            t.inflow = hasIn;
            t.amount = hasIn ? inAmount : outAmount;
        }
        t.description = cellAt(r, m.description);
        t.counterparty = cellAt(r, m.counterparty);
        t.category = cellAt(r, m.category);
        t.mcc = cellAt(r, m.mcc);
        t.account = cellAt(r, m.account);
        t.currency = cellAt(r, m.currency);
        t.bankId = cellAt(r, m.bankId);
        st.rows.append(std::move(t));
    }
    // A table whose rows were all skipped is still Ok, with an empty list.
    result.status = ReadResult::Ok;
    return result;
}

} // namespace kx::statements::detail

namespace kx::statements {

// Picks a column for each role from the header names alone; roles nobody names stay unmapped.
// locate calls it on row after row to tell a header from other lines, so it has to accept any
// cells, data included.
ColumnMapping mappingForHeaders(const QStringList& headers) {
    using namespace detail;
    ColumnMapping m;
    int ranks[int(Role::Count)];
    // Starting from the largest int lets the first match of any rank take the role.
    std::fill(std::begin(ranks), std::end(ranks), std::numeric_limits<int>::max());
    const auto& table = knownHeaders();
    for (int col = 0; col < headers.size(); ++col) {
        QString name = normalName(headers[col]);
        auto it = table.constFind(name);
        if (it == table.cend()) {
            // «Сумма (руб.)» and the like: the name without its remark.
            const qsizetype paren = name.indexOf(u'(');
            // The full name was tried first. «Сумма (руб.)» has its bracket at index 6, and what
            // precedes it, trimmed, is «сумма», an Amount name. A bracket at index 0 would leave
            // no name to look up.
            if (paren > 0)
                it = table.constFind(name.left(paren).trimmed());
        }
        if (it == table.cend())
            continue;
        int& rank = ranks[int(it->role)];
        // With «Дата проводки» (rank 6) in column 0 and «Дата операции» (rank 0) in column 1, the
        // date moves to column 1. Equal ranks keep the leftmost column.
        if (it->rank < rank) {
            rank = it->rank;
            *slot(m, it->role) = col;
        }
    }
    // A signed amount wins over in/out columns; a counterparty stands in for a description.
    if (m.amount >= 0)
        m.inflow = m.outflow = -1;
    // The column is moved, not shared, so the same text does not appear as both description and
    // counterparty.
    if (m.description < 0) {
        m.description = m.counterparty;
        m.counterparty = -1;
    }
    if (m.time == m.date)
        m.time = -1;
    return m;
}

} // namespace kx::statements
