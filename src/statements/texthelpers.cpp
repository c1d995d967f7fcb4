/*
 * Shared helpers of the format readers: error texts and results, charset decoding, and strict
 * parsing of amounts, dates and times. The parsers trim the cell and then must account for each
 * character left in it, returning false when something doesn't fit. A reader can therefore treat
 * false as a damaged cell. On false the output arguments may already have been written, so they
 * should not be used.
 */
#include "statements/readers.h"

#include "platform/cp1251.h"

#include <QStringDecoder>

namespace kx::statements::detail {

QString fileError(const QString& path, const QString& what) {
    return QStringLiteral("Файл \"%1\": %2").arg(path, what);
}

QString lineError(const QString& path, int line, const QString& what) {
    return QStringLiteral("Файл \"%1\": строка %2: %3").arg(path).arg(line).arg(what);
}

ReadResult failed(QString text) {
    ReadResult r;
    r.status = ReadResult::Failed;
    r.errorText = std::move(text);
    return r;
}

namespace {

// Stateless makes a sequence cut off at the end count as an error instead of being held for a next
// call. out is filled even when the result is false.
bool validUtf8(QByteArrayView bytes, QString& out) {
    QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    out = d.decode(bytes);
    return !d.hasError();
}

} // namespace

QString decodeAuto(QByteArrayView bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.sliced(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        auto enc = bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE;
        return QStringDecoder(enc).decode(bytes.sliced(2));
    }
    // UTF-8 is tried first because its check can reject the bytes. Valid UTF-8 read as cp1251
    // would turn Cyrillic into wrong letters.
    QString text;
    if (validUtf8(bytes, text))
        return text;
    return cp1251::decode(bytes);
}

// out is left untouched when the name is unknown. For a known name the result is true even if some
// bytes could not be decoded.
bool decodeNamed(QByteArrayView bytes, QStringView charset, QString& out) {
    const QString name = charset.trimmed().toString().toLower();
    if (name == u"1251" || name == u"cp1251" || name == u"windows-1251") {
        out = cp1251::decode(bytes);
        return true;
    }
    if (name == u"utf-8" || name == u"utf8") {
        out = QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes);
        return true;
    }
    if (name == u"8859-1" || name == u"iso-8859-1" || name == u"latin1") {
        out = QString::fromLatin1(bytes);
        return true;
    }
    // Bare code page numbers need a name the decoder knows; other names go to Qt as given.
    QString qtName = name;
    if (name == u"1252")
        qtName = QStringLiteral("windows-1252");
    else if (name == u"866")
        qtName = QStringLiteral("IBM866");
    QStringDecoder d(qtName.toLatin1().constData());
    if (!d.isValid())
        return false;
    out = d.decode(bytes);
    return true;
}

namespace {

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool isGroupBlank(QChar c) {
    return c == u' ' || c == u'\u00A0' || c == u'\u202F' || c == u'\u2009' || c == u'\'';
}

} // namespace

// Keeps the amount as text, so no rounding occurs. A single separator is read as the decimal
// point: "1,234" stays "1,234", not 1234.
bool parseAmount(QStringView cell, QString& absolute, bool& negative) {
    QStringView s = cell.trimmed();
    negative = false;
    if (s.endsWith(u'₽'))
        s = s.chopped(1).trimmed();
    if (s.isEmpty())
        return false;
    if (s.front() == u'-' || s.front() == u'\u2212') {
        negative = true;
        s = s.sliced(1).trimmed();
    } else if (s.front() == u'+') {
        s = s.sliced(1).trimmed();
    }
    // Digits with the position of every separator; which one is the decimal point is decided
    // after: the last one, unless it occurs more than once (then all of them group digits).
    QString digits;
    digits.reserve(s.size());
    int lastSepAt = -1;
    QChar lastSep;
    int lastSepCount = 0;
    for (QChar c : s) {
        if (isAsciiDigit(c)) {
            digits.append(c);
        } else if (c == u',' || c == u'.') {
            // For "1.234,56" the comma replaces the dot with count 1 at position 4, giving whole
            // 1234 and fraction 56. For "1,234,567" the count reaches 2, so there is no fraction.
            if (c == lastSep) {
                ++lastSepCount;
            } else {
                lastSep = c;
                lastSepCount = 1;
            }
            // Counted in digits kept so far, not in characters of the cell, because digits is what
            // gets split here later.
            lastSepAt = int(digits.size());
        } else if (!isGroupBlank(c) || digits.isEmpty()) {
            return false;
        }
    }
    if (digits.isEmpty())
        return false;
    QStringView whole = digits;
    QStringView fraction;
    if (lastSepAt >= 0 && lastSepCount == 1) {
        whole = QStringView(digits).first(lastSepAt);
        fraction = QStringView(digits).sliced(lastSepAt);
    }
    // Leading zeros go but the last digit stays: "007,50" gives "7,50" and "00" gives "0". An
    // empty whole part, as in ".5", becomes "0,5".
    while (whole.size() > 1 && whole.front() == u'0')
        whole = whole.sliced(1);
    absolute = whole.isEmpty() ? QStringLiteral("0") : whole.toString();
    if (!fraction.isEmpty())
        absolute += u',' + fraction.toString();
    return true;
}

namespace {

// Reads 1..maxDigits ASCII digits at s[i], moving i past them.
bool number(QStringView s, qsizetype& i, int minDigits, int maxDigits, int& value) {
    value = 0;
    int n = 0;
    while (i < s.size() && n < maxDigits && isAsciiDigit(s[i])) {
        value = value * 10 + (s[i].unicode() - u'0');
        ++i;
        ++n;
    }
    // A further digit means the number is too long: "123" with a maximum of two fails rather than
    // being read as 12. i has moved even on failure, so callers give up at once.
    return n >= minDigits && !(i < s.size() && isAsciiDigit(s[i]));
}

} // namespace

bool parseTime(QStringView cell, QTime& time) {
    QStringView s = cell.trimmed();
    qsizetype i = 0;
    int h = 0, m = 0, sec = 0;
    if (!number(s, i, 1, 2, h) || i >= s.size() || s[i] != u':')
        return false;
    ++i;
    if (!number(s, i, 2, 2, m))
        return false;
    if (i < s.size()) {
        if (s[i] != u':')
            return false;
        ++i;
        if (!number(s, i, 2, 2, sec))
            return false;
        // Fractions of a second are dropped.
        if (i < s.size() && s[i] == u'.') {
            ++i;
            while (i < s.size() && isAsciiDigit(s[i]))
                ++i;
        }
    }
    if (i != s.size())
        return false;
    // number() checks only the digit counts; QTime refuses values such as 25:00.
    time = QTime(h, m, sec);
    return time.isValid();
}

bool parseDate(QStringView cell, QDate& date, QTime& time) {
    QStringView s = cell.trimmed();
    qsizetype i = 0;
    int a = 0, b = 0, c = 0;
    // Four leading digits choose the year-first form with dashes; otherwise the day comes first,
    // with dots.
    if (s.size() >= 4 && isAsciiDigit(s[0]) && isAsciiDigit(s[1]) && isAsciiDigit(s[2]) &&
        isAsciiDigit(s[3])) {
        if (!number(s, i, 4, 4, a) || i >= s.size() || s[i] != u'-')
            return false;
        ++i;
        if (!number(s, i, 1, 2, b) || i >= s.size() || s[i] != u'-')
            return false;
        ++i;
        if (!number(s, i, 1, 2, c))
            return false;
        date = QDate(a, b, c);
    } else {
        if (!number(s, i, 1, 2, a) || i >= s.size() || s[i] != u'.')
            return false;
        ++i;
        if (!number(s, i, 1, 2, b) || i >= s.size() || s[i] != u'.')
            return false;
        ++i;
        // The number of digits tells 26 from 2026, and a three-digit year is refused. Two digits
        // always mean the 2000s here, so 98 becomes 2098.
        const qsizetype yearAt = i;
        if (!number(s, i, 2, 4, c) || i - yearAt == 3)
            return false;
        date = QDate(i - yearAt == 2 ? 2000 + c : c, b, a);
    }
    if (!date.isValid())
        return false;
    // Cleared so that a cell with a date alone doesn't leave the caller's earlier time in place.
    time = QTime();
    if (i == s.size())
        return true;
    if (s[i] != u' ' && s[i] != u'T')
        return false;
    // Whatever follows the blank or T must be a complete time, or the whole cell is refused.
    return parseTime(s.sliced(i + 1), time);
}

} // namespace kx::statements::detail
