/*
 * Turns the text of a QIF export into statement rows in two passes. The first walks the lines
 * once, gathering one-letter fields into a Pending record until ^, a ! header or the end of the
 * text closes it. Dates stay there as raw numbers, since 05/06/26 alone can't tell day from month.
 * The second pass looks at the dates of all kept records, settles one order for the whole file,
 * and only then builds the QDate values. The first error ends the reading with a Failed result
 * that carries no rows.
 */
#include "statements/readers.h"

namespace kx::statements::detail {

namespace {

// The numbers of one D field before they become a date. For an iso date, a is already the day and
// b the month, so the order found for the file is not applied to it.
struct QifDate {
    int line = 0;
    int a = 0, b = 0, year = 0; // a/b are day and month in an order decided by the whole file
    bool iso = false;
};

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// D31/12/2026, D12/31'26, D31.12.2026, D2026-12-31, D 1/ 5/26 (blanks as Quicken pads).
bool splitDate(QStringView s, QifDate& d) {
    // Each part takes at most four digits, so the sums can't overflow. k picks the part; a third
    // separator would push it past these arrays, so such input is refused.
    int nums[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int k = 0;
    bool apostrophe = false;
    for (QChar c : s) {
        if (isDigit(c)) {
            if (digits[k] >= 4)
                return false;
            nums[k] = nums[k] * 10 + (c.unicode() - u'0');
            ++digits[k];
        } else if (c == u' ') {
            // A blank may pad a number in front but not follow its digits: "1/ 5/26" passes, "1
            // /5/26" does not.
            if (digits[k] > 0)
                return false;
        } else if (c == u'/' || c == u'.' || c == u'-' || c == u'\'') {
            if (digits[k] == 0 || k == 2)
                return false;
            if (c == u'\'')
                apostrophe = true;
            ++k;
        } else {
            return false;
        }
    }
    if (k != 2 || digits[2] == 0)
        return false;
    // Four leading digits mean year, month, day whatever the separator: 2026-12-31 gives year
    // 2026, a 31, b 12.
    if (digits[0] == 4) {
        d.iso = true;
        d.year = nums[0];
        d.a = nums[2];
        d.b = nums[1];
        return true;
    }
    // A two-digit year takes its century from the apostrophe or from a limit of 70: /26 becomes
    // 2026, /98 becomes 1998, '98 becomes 2098.
    if (digits[2] == 4)
        d.year = nums[2];
    else if (digits[2] <= 2)
        d.year = (apostrophe || nums[2] < 70 ? 2000 : 1900) + nums[2];
    else
        return false;
    d.a = nums[0];
    d.b = nums[1];
    return digits[0] <= 2 && digits[1] <= 2;
}

struct Pending {
    Transaction t;
    QString payee, memo;
    QifDate date;
    bool hasDate = false, hasAmount = false;
    // Parsed only when the record closes, so the text and its line are kept for an error that must
    // point at the T or U line.
    QString amountText;
    int amountLine = 0;
};

} // namespace

ReadResult readQif(const QString& path, const QString& text) {
    ReadResult result;
    Statement& st = result.statement;
    st.format = QStringLiteral("QIF");

    QList<Pending> done;
    Pending cur;
    bool started = false; // the record has at least one field
    bool inBank = false;  // a section of bank, cash or card operations
    bool anyBank = false;
    bool inAccount = false; // an !Account block: its N names the account
    QString account;
    int lineNo = 0;
    // Closes the record in cur; returns an empty string on success, else the error for the user.
    // It runs at a ! header, at ^ and after the last line, so a final record without ^ is kept
    // too. With no field read since the last call it does nothing.
    const auto finish = [&]() -> QString {
        if (!started)
            return {};
        started = false;
        // Records outside bank, cash and card sections are dropped before the checks below, so a
        // missing date or amount there is no error.
        if (!inBank) {
            cur = Pending{};
            return {};
        }
        if (!cur.hasDate)
            return lineError(path, cur.t.line, QStringLiteral("у операции нет даты (D)."));
        if (!cur.hasAmount)
            return lineError(path, cur.t.line, QStringLiteral("у операции нет суммы (T)."));
        bool negative = false;
        if (!parseAmount(cur.amountText, cur.t.amount, negative))
            return lineError(path, cur.amountLine,
                             QStringLiteral("сумма «%1» не распознана.").arg(cur.amountText));
        cur.t.inflow = !negative;
        // With only one of payee and memo present, that one becomes the description and the
        // counterparty stays empty.
        if (!cur.payee.isEmpty() && !cur.memo.isEmpty()) {
            cur.t.description = cur.memo;
            cur.t.counterparty = cur.payee;
        } else {
            cur.t.description = cur.payee.isEmpty() ? cur.memo : cur.payee;
        }
        cur.t.account = account;
        done.append(std::move(cur));
        cur = Pending{};
        return {};
    };

    qsizetype pos = 0;
    while (pos <= text.size()) {
        qsizetype end = text.indexOf(u'\n', pos);
        // The last line may lack a newline. pos then lands one past the size, which ends the loop.
        if (end < 0)
            end = text.size();
        QStringView line = QStringView(text).sliced(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        const QChar code = line.front();
        const QStringView value = line.sliced(1).trimmed();
        if (code == u'!') {
            // The open record must be closed before inBank changes, or it would be judged by the
            // next section's type.
            if (QString err = finish(); !err.isEmpty())
                return failed(err);
            const QString header = line.trimmed().toString().toLower();
            if (header.startsWith(u"!type:")) {
                const QString type = header.mid(6).trimmed();
                inBank = type == u"bank" || type == u"cash" || type == u"ccard";
                anyBank = anyBank || inBank;
                inAccount = false;
            } else if (header == u"!account") {
                inAccount = true;
                inBank = false;
            } else if (header.startsWith(u"!option") || header.startsWith(u"!clear")) {
                // Quicken's switches between lists.
            } else {
                return failed(lineError(path, lineNo,
                                        QStringLiteral("неизвестный заголовок "
                                                       "«%1».")
                                            .arg(line.trimmed().left(40))));
            }
            continue;
        }
        if (code == u'^') {
            if (inAccount) {
                // This ^ ends the account block, not an operation. The name read there stays in
                // force for later records until another block replaces it.
                inAccount = false;
                continue;
            }
            if (QString err = finish(); !err.isEmpty())
                return failed(err);
            continue;
        }
        if (inAccount) {
            if (code == u'N')
                account = value.toString();
            continue;
        }
        if (!started) {
            started = true;
            cur.t.line = lineNo;
        }
        switch (code.unicode()) {
        case u'D':
            if (!splitDate(value, cur.date))
                return failed(lineError(
                    path, lineNo, QStringLiteral("дата «%1» не распознана.").arg(value.left(40))));
            cur.date.line = lineNo;
            cur.hasDate = true;
            break;
        case u'T':
        case u'U':
            // T and U carry the same amount; T is kept when both are there.
            if (code == u'T' || !cur.hasAmount) {
                cur.amountText = value.toString();
                cur.amountLine = lineNo;
                cur.hasAmount = true;
            }
            break;
        case u'P':
            cur.payee = value.toString();
            break;
        case u'M':
            cur.memo = value.toString();
            break;
        case u'L':
            cur.t.category = value.toString();
            break;
        case u'N':
            cur.t.number = value.toString();
            break;
        default:
            break; // cleared mark, address, splits: not needed for an import
        }
    }
    if (QString err = finish(); !err.isEmpty())
        return failed(err);
    // A bank section without operations passes and gives an empty list of rows.
    if (!anyBank)
        return failed(fileError(path, QStringLiteral("в файле QIF нет операций по банковскому "
                                                     "счёту, наличным или карте.")));

    // The order of day and month is the file's: a first number over 12 anywhere makes it
    // day/month, a second one month/day; a file that never tells is read day/month.
    bool dayFirst = false, monthFirst = false;
    for (const Pending& p : done) {
        if (p.date.iso)
            continue;
        dayFirst = dayFirst || p.date.a > 12;
        monthFirst = monthFirst || p.date.b > 12;
    }
    // No single order fits both 31/12/2026 and 12/31/2026. The error points at the first date
    // whose second number is over 12.
    if (dayFirst && monthFirst) {
        for (const Pending& p : done)
            if (!p.date.iso && p.date.b > 12)
                return failed(lineError(path, p.date.line,
                                        QStringLiteral("порядок дня и месяца в датах файла не "
                                                       "совпадает с другими датами.")));
    }
    for (Pending& p : done) {
        // In a month-first file 12/31/2026 has a 12 and b 31, so the swap gives day 31, month 12.
        const bool swap = !p.date.iso && monthFirst;
        const int day = swap ? p.date.b : p.date.a;
        const int month = swap ? p.date.a : p.date.b;
        p.t.date = QDate(p.date.year, month, day);
        if (!p.t.date.isValid())
            return failed(lineError(path, p.date.line, QStringLiteral("такой даты нет.")));
        st.rows.append(std::move(p.t));
    }
    result.status = ReadResult::Ok;
    return result;
}

} // namespace kx::statements::detail
