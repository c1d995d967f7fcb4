#include "ledgers/amount.h"

#include "platform/error.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace kx {

namespace {

bool isDigit(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

} // namespace

bool parseLedgerNumber(const QString& text, double& value) {
    const QChar* p = text.constData();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && p[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (p[i] == u'+' || p[i] == u'-')) {
        negative = p[i] == u'-';
        ++i;
    }
    const qsizetype intBegin = i;
    while (i < n && isDigit(p[i]))
        ++i;
    const qsizetype intEnd = i;
    bool comma = false;
    qsizetype fracBegin = i, fracEnd = i;
    if (i < n && p[i] == u',') {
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
    if (i < n && (p[i] == u'E' || p[i] == u'e')) {
        ++i;
        if (i < n && (p[i] == u'+' || p[i] == u'-')) {
            expNegative = p[i] == u'-';
            ++i;
        }
        expBegin = i;
        while (i < n && isDigit(p[i]))
            ++i;
        expEnd = i;
        if (expEnd == expBegin)
            return false;
    }
    while (i < n && p[i] == u' ')
        ++i;
    if (i != n)
        return false;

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
        *out++ = char(p[k].unicode());
    if (fracEnd > fracBegin) {
        *out++ = '.';
        for (qsizetype k = fracBegin; k < fracEnd; ++k)
            *out++ = char(p[k].unicode());
    }
    if (expEnd > expBegin) {
        *out++ = 'e';
        if (expNegative)
            *out++ = '-';
        for (qsizetype k = expBegin; k < expEnd; ++k)
            *out++ = char(p[k].unicode());
    }
    double v = 0;
    const auto [end, ec] = std::from_chars(buf, out, v, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // Too large is no number; too small is zero.
        long long exponent = 0;
        for (qsizetype k = expBegin; k < expEnd && exponent < 1'000'000'000; ++k)
            exponent = exponent * 10 + (p[k].unicode() - u'0');
        if (expNegative)
            exponent = -exponent;
        qsizetype k = intBegin;
        while (k < intEnd && p[k] == u'0')
            ++k;
        long long magnitude = exponent;
        if (k < intEnd) {
            magnitude += intEnd - k;
        } else {
            qsizetype f = fracBegin;
            while (f < fracEnd && p[f] == u'0')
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
