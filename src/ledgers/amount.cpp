/*
 * Reads decimal ledger texts into doubles or Money, does the arithmetic of Money and prints
 * amounts with 15 significant digits. Byte cells first try shortPlain; what it declines, and
 * QString text, goes through parseNumber, which adds an exact Money by way of exactAmount or falls
 * back to Money::fromDouble. Money's value is units_ × 10^exp_ plus rest_, and add moves into
 * rest_ the terms the integer cannot take. Both formatAmount overloads end in layoutAmount, the
 * exact one rounding the decimal digits itself and the other leaving that to std::to_chars.
 */
#include "ledgers/amount.h"

#include "platform/error.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

namespace kx {

namespace {

// Every character a ledger number may hold is ASCII, so its cp1251 bytes read the same way.
inline char16_t unit(QChar c) {
    return c.unicode();
}
inline char16_t unit(char c) {
    // Without the cast a signed char above 0x7F would be sign-extended, 0xC0 becoming 0xFFC0.
    return static_cast<unsigned char>(c);
}

template <typename Ch> bool isDigit(Ch c) {
    return unit(c) >= u'0' && unit(c) <= u'9';
}

// The table ends at 10^22 because that is the last power of ten a double holds exactly; one
// multiplication or division by an entry therefore rounds only once.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

using Units = MoneyUnits;
__extension__ typedef unsigned __int128 UUnits;

// The exact part's limits: 38 digits always fit the integer; an exponent within ±60 keeps
// every exact value, and every product of two, deep inside the doubles' normal range.
constexpr int kExactDigits = 38;
constexpr int kExactExponent = 60;

constexpr UUnits pow10u(int k) {
    UUnits v = 1;
    for (int i = 0; i < k; ++i)
        v *= 10;
    return v;
}

// 10^38 is the largest power of ten below 2^127 (about 1.7 × 10^38), so the cast to the signed
// type keeps every entry's value.
struct Pow10Table {
    Units v[kExactDigits + 1];
    constexpr Pow10Table() : v() {
        for (int k = 0; k <= kExactDigits; ++k)
            v[k] = Units(pow10u(k));
    }
};
constexpr Pow10Table kUnitsPow10;

// x × 10^k, false when it does not fit.
bool scaleUp(Units& x, int k) {
    if (k > kExactDigits)
        return false;
    // On overflow the builtin still stores the wrapped product in x, so callers pass a copy they
    // can drop, as add does.
    return !__builtin_mul_overflow(x, kUnitsPow10.v[k], &x);
}

// The digits of |units|, most significant first, and how many.
int unitDigits(Units units, char* out) {
    // Negating as unsigned also works for the smallest value, -2^127, whose magnitude has no
    // signed counterpart. Zero yields no digits at all, so callers deal with it beforehand.
    UUnits u = units < 0 ? UUnits(0) - UUnits(units) : UUnits(units);
    char rev[48];
    int n = 0;
    constexpr std::uint64_t kChunk = 10'000'000'000'000'000'000ULL; // 10^19
    // Cutting off 19 digits at a time leaves most of the work to 64-bit division. The inner loop
    // writes zeros too, as they belong inside the number: 5 × 10^19 gives nineteen zeros here and
    // its 5 in the loop below.
    while (u > UUnits(UINT64_MAX)) {
        std::uint64_t part = std::uint64_t(u % kChunk);
        u /= kChunk;
        for (int k = 0; k < 19; ++k, part /= 10)
            rev[n++] = char('0' + part % 10);
    }
    for (std::uint64_t low = std::uint64_t(u); low != 0; low /= 10)
        rev[n++] = char('0' + low % 10);
    for (int k = 0; k < n; ++k)
        out[k] = rev[n - 1 - k];
    return n;
}

// units × 10^exponent as the nearest double.
double exactToDouble(Units units, int exponent) {
    if (units == 0)
        return 0;
    // Below 2^53 every integer is an exact double.
    constexpr Units kExactDouble = Units(1) << 53;
    if (units < kExactDouble && units > -kExactDouble && exponent >= -22 && exponent <= 22) {
        // Both operands exact: one rounding, the right one.
        const double m = double(static_cast<long long>(units));
        // Negative powers of ten are not exact doubles, so the code divides by the positive one:
        // 9999 × 10^-2 is computed as 9999 / 100.
        return exponent >= 0 ? m * kPow10[exponent] : m / kPow10[-exponent];
    }
    // Beyond that range two roundings could add up, so the value is spelled out, as in -123e-30,
    // and from_chars rounds it once.
    char buf[64];
    char* out = buf;
    if (units < 0)
        *out++ = '-';
    out += unitDigits(units, out);
    *out++ = 'e';
    out = std::to_chars(out, buf + sizeof buf, exponent).ptr;
    double v = 0;
    std::from_chars(buf, out, v, std::chars_format::scientific);
    return v;
}

// The exact amount of a number already known to be one: the digits of [intBegin, intEnd) and
// [fracBegin, fracEnd) and the exponent's; false when it lies beyond the exact part.
template <typename Ch>
bool exactAmount(const Ch* p, bool negative, qsizetype intBegin, qsizetype intEnd,
                 qsizetype fracBegin, qsizetype fracEnd, bool expNegative, qsizetype expBegin,
                 qsizetype expEnd, Money& out) {
    const qsizetype nInt = intEnd - intBegin;
    const qsizetype len = nInt + (fracEnd - fracBegin);
    // Numbers the digits of both parts as one run without the comma: in "12,50" digits 0 to 3 are
    // 1, 2, 5, 0.
    const auto digit = [&](qsizetype k) {
        return int(unit(p[k < nInt ? intBegin + k : fracBegin + (k - nInt)]) - u'0');
    };
    qsizetype first = 0;
    while (first < len && digit(first) == 0)
        ++first;
    // Zero digits make an exact zero whatever the exponent says, so "0E999" does not fall back to
    // a double.
    if (first == len) {
        out = Money();
        return true;
    }
    qsizetype last = len - 1;
    while (digit(last) == 0)
        --last;
    // Zeros at both ends are already out of the count, so a 1 followed by forty zeros passes as a
    // single digit.
    if (last - first + 1 > kExactDigits)
        return false;
    long long exponent = 0;
    // Stopping here keeps a very long exponent from overflowing the integer; by then it is far
    // outside the accepted range.
    for (qsizetype k = expBegin; k < expEnd && exponent < 1'000'000'000; ++k)
        exponent = exponent * 10 + (unit(p[k]) - u'0');
    if (expNegative)
        exponent = -exponent;
    // The value is digits[first..last] × 10^e.
    const long long e = exponent - (fracEnd - fracBegin) + (len - 1 - last);
    if (e < -kExactExponent || e > kExactExponent)
        return false;
    Units units = 0;
    for (qsizetype k = first; k <= last; ++k)
        units = units * 10 + digit(k);
    out = Money::exact(negative ? -units : units, int(e));
    return true;
}

// One scan from left to right notes where each part begins and ends; the conversion then works
// from these bounds. value and *exact are written only once the text is accepted.
template <typename Ch>
bool parseNumber(const Ch* p, qsizetype n, double& value, Money* exact = nullptr) {
    qsizetype i = 0;
    // Only the plain space counts as a blank; a tab or a no-break space makes the text no number.
    while (i < n && unit(p[i]) == u' ')
        ++i;
    bool negative = false;
    if (i < n && (unit(p[i]) == u'+' || unit(p[i]) == u'-')) {
        negative = unit(p[i]) == u'-';
        ++i;
    }
    const qsizetype intBegin = i;
    while (i < n && isDigit(p[i]))
        ++i;
    const qsizetype intEnd = i;
    bool comma = false;
    qsizetype fracBegin = i, fracEnd = i;
    if (i < n && unit(p[i]) == u',') {
        comma = true;
        fracBegin = ++i;
        while (i < n && isDigit(p[i]))
            ++i;
        fracEnd = i;
    }
    // Missing integer digits are allowed only before a comma: ",5" is 0.5 and "," is 0, while an
    // empty text and "E5" fail.
    if (intEnd == intBegin && !comma)
        return false;
    bool expNegative = false;
    qsizetype expBegin = i, expEnd = i;
    if (i < n && (unit(p[i]) == u'E' || unit(p[i]) == u'e')) {
        ++i;
        if (i < n && (unit(p[i]) == u'+' || unit(p[i]) == u'-')) {
            expNegative = unit(p[i]) == u'-';
            ++i;
        }
        expBegin = i;
        while (i < n && isDigit(p[i]))
            ++i;
        expEnd = i;
        // An exponent mark needs at least one digit, so "1E" and "1E+" are refused.
        if (expEnd == expBegin)
            return false;
    }
    while (i < n && unit(p[i]) == u' ')
        ++i;
    // Something is left over, as in "1.5" or "1 000", where the scan stops at the point or at the
    // digit after the blank.
    if (i != n)
        return false;

    // Short plain numbers, nearly every amount: digits and divisor are exact doubles, and
    // one division rounds correctly, so the result is the very one from_chars gives.
    if (expEnd == expBegin && (intEnd - intBegin) + (fracEnd - fracBegin) <= 15) {
        std::uint64_t digits = 0;
        for (qsizetype k = intBegin; k < intEnd; ++k)
            digits = digits * 10 + (unit(p[k]) - u'0');
        for (qsizetype k = fracBegin; k < fracEnd; ++k)
            digits = digits * 10 + (unit(p[k]) - u'0');
        // "12,50" becomes 1250 / 100 = 12.5.
        const double v = double(digits) / kPow10[fracEnd - fracBegin];
        value = negative ? -v : v;
        if (exact) {
            // Trailing zeros stay here: "12,50" is 1250 × 10^-2, whereas exactAmount would store
            // 125 × 10^-1. Equal amounts can thus differ in units() and exponent(), so compare
            // them by value. Cells with the same number of decimals share an exponent and add
            // without scaling.
            const Units u = Units(digits);
            *exact = Money::exact(negative ? -u : u, -int(fracEnd - fracBegin));
        }
        return true;
    }

    // The same number in the C form from_chars reads, whatever the machine's locale.
    char small[80];
    std::string large;
    // Besides the digits there may be a sign, a leading 0, a point, an e and the exponent's sign;
    // 6 covers these five.
    const qsizetype need = (intEnd - intBegin) + (fracEnd - fracBegin) + (expEnd - expBegin) + 6;
    char* buf = small;
    if (need > qsizetype(sizeof small)) {
        large.resize(static_cast<size_t>(need));
        buf = large.data();
    }
    char* out = buf;
    if (negative)
        *out++ = '-';
    // Without this 0 a text such as ",E5" would reach from_chars as "e5" and fail.
    if (intEnd == intBegin)
        *out++ = '0';
    for (qsizetype k = intBegin; k < intEnd; ++k)
        *out++ = char(unit(p[k]));
    if (fracEnd > fracBegin) {
        *out++ = '.';
        for (qsizetype k = fracBegin; k < fracEnd; ++k)
            *out++ = char(unit(p[k]));
    }
    if (expEnd > expBegin) {
        *out++ = 'e';
        if (expNegative)
            *out++ = '-';
        for (qsizetype k = expBegin; k < expEnd; ++k)
            *out++ = char(unit(p[k]));
    }
    double v = 0;
    const auto [end, ec] = std::from_chars(buf, out, v, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // Too large is no number; too small is zero.
        long long exponent = 0;
        for (qsizetype k = expBegin; k < expEnd && exponent < 1'000'000'000; ++k)
            exponent = exponent * 10 + (unit(p[k]) - u'0');
        if (expNegative)
            exponent = -exponent;
        // magnitude places the first nonzero digit relative to the comma, which tells overflow
        // from underflow. "1E400" gives 1 + 400 = 401 and is refused; "0,001E-400" gives -400 - 2
        // = -402 and becomes zero.
        qsizetype k = intBegin;
        while (k < intEnd && unit(p[k]) == u'0')
            ++k;
        long long magnitude = exponent;
        if (k < intEnd) {
            magnitude += intEnd - k;
        } else {
            qsizetype f = fracBegin;
            while (f < fracEnd && unit(p[f]) == u'0')
                ++f;
            magnitude -= f - fracBegin;
        }
        if (magnitude > 0)
            return false;
        v = negative ? -0.0 : 0.0;
    } else if (ec != std::errc() || end != out) {
        return false;
    }
    value = v;
    // The exact reading comes after the double one has succeeded, so both kinds of result accept
    // the same texts. "1E300" lies outside the exact range and is kept as a double.
    if (exact && !exactAmount(p, negative, intBegin, intEnd, fracBegin, fracEnd, expNegative,
                              expBegin, expEnd, *exact))
        *exact = Money::fromDouble(v);
    return true;
}

// The cells nearly every amount is: digits with at most one comma, 15 digits or fewer.
// Read in one pass with the very arithmetic of the short plain case above.
bool shortPlain(QByteArrayView cp1251, std::uint64_t& digits, int& fraction) {
    const char* p = cp1251.data();
    const qsizetype n = cp1251.size();
    // 16 bytes are 15 digits and a comma; 16 digits without a comma get through here and are
    // turned down by the count at the end.
    if (n <= 0 || n > 16)
        return false;
    digits = 0;
    fraction = -1; // digits after the comma; -1: no comma yet
    int count = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = p[i];
        if (c >= '0' && c <= '9') {
            digits = digits * 10 + std::uint64_t(c - '0');
            ++count;
            if (fraction >= 0)
                ++fraction;
        } else if (c == ',' && fraction < 0) {
            fraction = 0;
        } else {
            // A sign, a blank, an exponent or a second comma ends the short way. False only means
            // that parseNumber must decide, and digits and fraction are then of no use.
            return false;
        }
    }
    if (fraction < 0)
        fraction = 0;
    // A lone comma has no digits and is left to parseNumber, which reads it as 0.
    return count > 0 && count <= 15;
}

} // namespace

bool parseLedgerNumber(const QString& text, double& value) {
    return parseNumber(text.constData(), text.size(), value);
}

bool parseLedgerNumber(const QString& text, Money& value) {
    double v = 0;
    Money m;
    if (!parseNumber(text.constData(), text.size(), v, &m))
        return false;
    value = m;
    return true;
}

bool parseLedgerNumber(QByteArrayView cp1251, Money& value) {
    std::uint64_t digits = 0;
    int fraction = 0;
    if (shortPlain(cp1251, digits, fraction)) {
        // "99,99" arrives as digits 9999 and fraction 2, stored as 9999 × 10^-2.
        value = Money::exact(Units(digits), -fraction);
        return true;
    }
    double v = 0;
    Money m;
    if (!parseNumber(cp1251.data(), cp1251.size(), v, &m))
        return false;
    value = m;
    return true;
}

bool parseLedgerNumber(QByteArrayView cp1251, double& value) {
    std::uint64_t digits = 0;
    int fraction = 0;
    if (shortPlain(cp1251, digits, fraction)) {
        value = double(digits) / kPow10[fraction];
        return true;
    }
    return parseNumber(cp1251.data(), cp1251.size(), value);
}

double readLedgerNumber(const QString& text) {
    double v = 0;
    if (!parseLedgerNumber(text, v))
        throw Error(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return v;
}

namespace {

// The 15-digit rule's layout of rounded significant digits (no trailing zeros) whose first
// stands at 10^exponent.
QString layoutAmount(bool negative, const char* digits, int count, int exponent) {
    QString s;
    s.reserve(32);
    if (negative)
        s += u'-';
    // Plain from 0,0001 up to 15 digits before the comma.
    if (exponent >= -4 && exponent < 15) {
        // Places past the last digit are filled with zeros: digits 25 with exponent 3 give 2500.
        if (exponent >= 0) {
            for (int k = 0; k <= exponent; ++k)
                s += QLatin1Char(k < count ? digits[k] : '0');
            if (count > exponent + 1) {
                s += u',';
                for (int k = exponent + 1; k < count; ++k)
                    s += QLatin1Char(digits[k]);
            }
        } else {
            s += QLatin1String("0,");
            // Digit 5 with exponent -2 gets one zero after "0,", which makes 0,05.
            for (int k = 0; k < -exponent - 1; ++k)
                s += u'0';
            for (int k = 0; k < count; ++k)
                s += QLatin1Char(digits[k]);
        }
    } else {
        // Digits 15 with exponent -5 give 1,5E-5; a positive exponent is written without a plus.
        s += QLatin1Char(digits[0]);
        if (count > 1) {
            s += u',';
            for (int k = 1; k < count; ++k)
                s += QLatin1Char(digits[k]);
        }
        s += u'E';
        s += QString::number(exponent);
    }
    return s;
}

} // namespace

QString formatAmount(double value) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0)
        return QStringLiteral("0");

    // d.dddddddddddddde±x: the value rounded to 15 significant digits.
    char buf[64];
    // Precision 14 counts the digits after the point, so with the one before it there are 15,
    // already rounded.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    const char* p = buf;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    char digits[16];
    int count = 0;
    for (; p < res.ptr && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits[count++] = *p;
    ++p; // 'e'
    int exponent = 0;
    // from_chars takes a minus but no plus, so the plus is stepped over.
    std::from_chars(*p == '+' ? p + 1 : p, res.ptr, exponent);
    while (count > 1 && digits[count - 1] == '0')
        --count;
    return layoutAmount(negative, digits, count, exponent);
}

QString formatAmount(const Money& value) {
    if (!value.isExact())
        return formatAmount(value.toDouble());
    if (value.units() == 0)
        return QStringLiteral("0");
    char digits[48];
    int count = unitDigits(value.units(), digits);
    // The exponent now belongs to the first digit: 1250 × 10^-2 has four digits, so -2 + 4 - 1 =
    // 1, which prints as 12,5.
    int exponent = value.exponent() + count - 1;
    if (count > 15) {
        // Half to even, as the double's printing rounds its exact value.
        const char next = digits[15];
        bool beyond = false;
        for (int k = 16; k < count; ++k)
            beyond = beyond || digits[k] != '0';
        count = 15;
        // A 5 with nothing but zeros after it is a tie and goes to the even digit:
        // 1000000000000005 prints as 1E15, 1000000000000015 as 1,00000000000002E15.
        const bool up = next > '5' || (next == '5' && (beyond || (digits[14] - '0') % 2 == 1));
        if (up) {
            int k = count - 1;
            while (k >= 0 && digits[k] == '9')
                digits[k--] = '0';
            if (k >= 0) {
                ++digits[k];
            } else { // 999...9 became 1000...0
                // The loop has already turned the nines into zeros, so only the first digit and
                // the exponent change: sixteen nines print as 1E16.
                digits[0] = '1';
                ++exponent;
            }
        }
    }
    while (count > 1 && digits[count - 1] == '0')
        --count;
    return layoutAmount(value.units() < 0, digits, count, exponent);
}

// ---- Money

Money Money::operator-() const {
    Money m = *this;
    m.rest_ = -rest_;
    if (units_ == std::numeric_limits<Units>::min()) { // its negation does not fit
        // The whole integer part moves into rest_, so the result is no longer exact.
        m.units_ = 0;
        m.exp_ = 0;
        m.rest_ -= exactToDouble(units_, exp_);
    } else {
        m.units_ = -units_;
    }
    return m;
}

// Takes the sums that operator+= cannot do inline: finer digits in the addend, a wide gap between
// exponents, a double part or an overflow. The double parts are added first, then the integers at
// a common exponent: 5 + 0,25 becomes 500 + 25 = 525 × 10^-2.
Money& Money::add(const Money& b) {
    rest_ += b.rest_;
    if (b.units_ == 0)
        return *this;
    // A zero takes over the addend's exponent; scaling it would gain nothing and could fail on a
    // wide gap.
    if (units_ == 0) {
        units_ = b.units_;
        exp_ = b.exp_;
        return *this;
    }
    Units x = units_;
    Units y = b.units_;
    int e = exp_;
    // Brought to the smaller exponent; where that does not fit, the term with the finer
    // digits is the one that goes to the double.
    if (exp_ > b.exp_) {
        if (!scaleUp(x, exp_ - b.exp_)) {
            rest_ += exactToDouble(b.units_, b.exp_);
            return *this;
        }
        e = b.exp_;
    } else if (b.exp_ > exp_ && !scaleUp(y, b.exp_ - exp_)) {
        rest_ += exactToDouble(units_, exp_);
        units_ = b.units_;
        exp_ = b.exp_;
        return *this;
    }
    Units sum = 0;
    // units_ is still untouched here, so the old sum stays exact and only the addend passes to the
    // double.
    if (__builtin_add_overflow(x, y, &sum)) {
        rest_ += exactToDouble(b.units_, b.exp_);
        return *this;
    }
    units_ = sum;
    // A zero sum returns to exponent 0, the form Money::exact gives a zero.
    exp_ = sum == 0 ? 0 : e;
    return *this;
}

Money operator*(const Money& a, const Money& b) {
    // Integers multiply and exponents add: 50 × 99,99 is 50 × 9999 = 499950 at 10^-2, or 4999,5.
    // An overflowing product, or a factor with a double part, is computed in doubles instead.
    if (a.isExact() && b.isExact()) {
        Units p = 0;
        if (!__builtin_mul_overflow(a.units_, b.units_, &p))
            return Money::exact(p, a.exp_ + b.exp_);
    }
    return Money::fromDouble(a.toDouble() * b.toDouble());
}

double Money::toDouble() const {
    return rest_ == 0 ? exactToDouble(units_, exp_) : exactToDouble(units_, exp_) + rest_;
}

// With a double part the two may cancel, as units 5 and rest -5 do, so the sum is tested and not
// the parts.
bool Money::isZero() const {
    return rest_ == 0 ? units_ == 0 : toDouble() == 0;
}

// operator< relies on this for the sign of a difference. With a double part, units_ alone may have
// the wrong sign, as in 1 with a rest of -1E300.
bool Money::isNegative() const {
    return rest_ == 0 ? units_ < 0 : toDouble() < 0;
}

} // namespace kx
