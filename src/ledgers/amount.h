#pragma once

#include <QByteArrayView>
#include <QString>

namespace kx {

__extension__ typedef __int128 MoneyUnits;

// An amount kept exactly in decimal: the ledgers' numbers are decimal texts, and their sums
// must show what the texts add up to (50 × 99,99 is 4999,5, not 4999,49999999999).
//
// A number read from a ledger is exact when it has at most 38 significant digits and its
// last digit stands within 10^±60 of the comma: a 128-bit integer times a power of ten. Any
// other number (1E300, 1E-200, forty digits) and any sum or product that would overflow the
// integer is carried beside it as a double, the way every amount was counted before; the value
// is then the double sum of both parts. So money as people type it is never rounded, and huge
// or tiny values behave as they always did (1E308 + 1E308 is INF).
class Money {
public:
    constexpr Money() = default;
    // A value that only a double holds.
    static Money fromDouble(double value) {
        Money m;
        m.rest_ = value;
        return m;
    }
    // units × 10^exponent, exactly.
    static Money exact(MoneyUnits units, int exponent) {
        Money m;
        m.units_ = units;
        m.exp_ = units == 0 ? 0 : exponent;
        return m;
    }

    Money& operator+=(const Money& b) {
        // The sums of a ledger: both exact, the addend's digits no finer than the sum's.
        if (rest_ == 0 && b.rest_ == 0 && b.exp_ >= exp_ && b.exp_ - exp_ < kSmallPowers) {
            MoneyUnits scaled = b.units_;
            MoneyUnits sum = 0;
            if ((b.exp_ == exp_ ||
                 !__builtin_mul_overflow(b.units_, kSmallPow10[b.exp_ - exp_], &scaled)) &&
                !__builtin_add_overflow(units_, scaled, &sum)) {
                units_ = sum;
                return *this;
            }
        }
        return add(b);
    }
    Money& operator-=(const Money& b) { return *this += -b; }
    Money operator-() const;
    friend Money operator+(Money a, const Money& b) { return a += b; }
    friend Money operator-(Money a, const Money& b) { return a -= b; }
    friend Money operator*(const Money& a, const Money& b);

    // The nearest double (correctly rounded while exact).
    double toDouble() const;
    bool isExact() const { return rest_ == 0; }
    // As a double compares: a NaN is neither zero nor negative.
    bool isZero() const;
    bool isNegative() const;
    friend bool operator<(const Money& a, const Money& b) { return (a - b).isNegative(); }
    friend bool operator>(const Money& a, const Money& b) { return b < a; }

    MoneyUnits units() const { return units_; }
    int exponent() const { return exp_; }
    double rest() const { return rest_; }

private:
    static constexpr int kSmallPowers = 19;
    static constexpr long long kSmallPow10[kSmallPowers] = {1LL,
                                                            10LL,
                                                            100LL,
                                                            1000LL,
                                                            10000LL,
                                                            100000LL,
                                                            1000000LL,
                                                            10000000LL,
                                                            100000000LL,
                                                            1000000000LL,
                                                            10000000000LL,
                                                            100000000000LL,
                                                            1000000000000LL,
                                                            10000000000000LL,
                                                            100000000000000LL,
                                                            1000000000000000LL,
                                                            10000000000000000LL,
                                                            100000000000000000LL,
                                                            1000000000000000000LL};
    Money& add(const Money& b);

    MoneyUnits units_ = 0;
    int exp_ = 0;
    double rest_ = 0;
};

// A ledger number: optional blanks, optional sign, digits with an optional comma and
// fraction, an optional exponent, optional blanks. A lone comma is 0.
bool parseLedgerNumber(const QString& text, double& value);
// The same over a cell's cp1251 bytes.
bool parseLedgerNumber(QByteArrayView cp1251, double& value);
// The same as an exact amount; a text is a number exactly when the double reading takes it.
bool parseLedgerNumber(const QString& text, Money& value);
bool parseLedgerNumber(QByteArrayView cp1251, Money& value);
// The same, throwing kx::Error "'<text>' is not a valid floating point value".
double readLedgerNumber(const QString& text);

// General format, 15 significant digits, comma before the fraction: 25, 0,3, 1E15, 1,5E-5.
QString formatAmount(double value);
// The same rule over the exact value, rounded half to even at the 15th digit.
QString formatAmount(const Money& value);

} // namespace kx
