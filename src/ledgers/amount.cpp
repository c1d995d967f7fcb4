#include "ledgers/amount.h"

#include "platform/error.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>

namespace kx {

namespace {

// Every character a ledger number may hold is ASCII, so its cp1251 bytes read the same way.
inline char16_t unit(QChar c) {
    return c.unicode();
}
inline char16_t unit(char c) {
    return static_cast<unsigned char>(c);
}

template <typename Ch> bool isDigit(Ch c) {
    return unit(c) >= u'0' && unit(c) <= u'9';
}

constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

template <typename Ch> bool parseNumber(const Ch* p, qsizetype n, double& value) {
    qsizetype i = 0;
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
        if (expEnd == expBegin)
            return false;
    }
    while (i < n && unit(p[i]) == u' ')
        ++i;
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
        const double v = double(digits) / kPow10[fracEnd - fracBegin];
        value = negative ? -v : v;
        return true;
    }

    // The same number in the C form from_chars reads, whatever the machine's locale.
    char small[80];
    std::string large;
    const qsizetype need = (intEnd - intBegin) + (fracEnd - fracBegin) + (expEnd - expBegin) + 6;
    char* buf = small;
    if (need > qsizetype(sizeof small)) {
        large.resize(static_cast<size_t>(need));
        buf = large.data();
    }
    char* out = buf;
    if (negative)
        *out++ = '-';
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
    return true;
}

} // namespace

bool parseLedgerNumber(const QString& text, double& value) {
    return parseNumber(text.constData(), text.size(), value);
}

bool parseLedgerNumber(QByteArrayView cp1251, double& value) {
    // Nearly every stored amount is digits with at most one comma: read in one pass, with the
    // very arithmetic of the short plain case below. Anything else takes the full reading.
    const char* p = cp1251.data();
    const qsizetype n = cp1251.size();
    if (n > 0 && n <= 16) {
        std::uint64_t digits = 0;
        int count = 0;
        int fraction = -1; // digits after the comma; -1: no comma yet
        qsizetype i = 0;
        for (; i < n; ++i) {
            const char c = p[i];
            if (c >= '0' && c <= '9') {
                digits = digits * 10 + std::uint64_t(c - '0');
                ++count;
                if (fraction >= 0)
                    ++fraction;
            } else if (c == ',' && fraction < 0) {
                fraction = 0;
            } else {
                break;
            }
        }
        if (i == n && count > 0 && count <= 15) {
            value = double(digits) / kPow10[fraction > 0 ? fraction : 0];
            return true;
        }
    }
    return parseNumber(p, n, value);
}

double readLedgerNumber(const QString& text) {
    double v = 0;
    if (!parseLedgerNumber(text, v))
        throw Error(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return v;
}

QString formatAmount(double value) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0)
        return QStringLiteral("0");

    // d.dddddddddddddde±x: the value rounded to 15 significant digits.
    char buf[64];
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
    std::from_chars(*p == '+' ? p + 1 : p, res.ptr, exponent);
    while (count > 1 && digits[count - 1] == '0')
        --count;

    QString s;
    s.reserve(32);
    if (negative)
        s += u'-';
    // Plain from 0,0001 up to 15 digits before the comma.
    if (exponent >= -4 && exponent < 15) {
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
            for (int k = 0; k < -exponent - 1; ++k)
                s += u'0';
            for (int k = 0; k < count; ++k)
                s += QLatin1Char(digits[k]);
        }
    } else {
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

} // namespace kx
