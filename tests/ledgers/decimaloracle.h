/*
 * Reads ledger numbers into a sign, a digit string and a scale, calculates on them digit by digit,
 * and prints the result with a comma. No step rounds, so results are exact at any length. The
 * operators settle sign and scale and leave the digits to magnitude helpers, which know neither.
 * Digit strings carry no leading zeros between steps, because magnitudes are compared by length
 * first.
 */
#pragma once

// Schoolbook decimal arithmetic over digit strings: what a column of ledger amounts adds up
// to, worked out without any of the program's number types.

#include <QString>

#include <algorithm>
#include <string>
#include <vector>

namespace kx::test {

// The value is digits divided by 10^scale: "18,925" is "18925" with scale 3. The scale may exceed
// the digit count, as in "0,05", which is "5" with scale 2. Zero is kept non-negative.
struct Decimal {
    bool negative = false;
    std::string digits = "0"; // the magnitude without the comma, no leading zeros
    int scale = 0;            // how many of them stand after the comma
};

// Empty or all-zero input gives "0", so the result is never empty.
inline std::string withoutLeadingZeros(std::string s) {
    const size_t nz = s.find_first_not_of('0');
    return nz == std::string::npos ? std::string("0") : s.substr(nz);
}

// "-18,925", "100", ",5": a plain ledger number.
inline Decimal decimal(const QString& text) {
    // Nothing is validated: the caller passes digits with at most one comma and no exponent.
    Decimal d;
    QString t = text.trimmed();
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        d.negative = t.startsWith(u'-');
        t = t.mid(1);
    }
    const qsizetype comma = t.indexOf(u',');
    if (comma >= 0) {
        // Counted while the comma is still there: "18,925" has 6 characters with the comma at 2,
        // so the scale is 3.
        d.scale = int(t.size() - comma - 1);
        t.remove(comma, 1);
    }
    d.digits = withoutLeadingZeros(t.toStdString());
    if (d.digits == "0")
        d.negative = false;
    return d;
}

// Both need to be free of leading zeros. Length decides first, because text order alone would put
// "99" after "100".
inline int compareMagnitudes(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : a == b ? 0 : 1;
}

inline std::string addMagnitudes(const std::string& a, const std::string& b) {
    std::string out;
    int carry = 0;
    // A remaining carry adds one more round: 95 + 7 gives 2, then 0, then the carried 1, reversed
    // to "102".
    for (size_t i = 0; i < std::max(a.size(), b.size()) || carry; ++i) {
        const int x = i < a.size() ? a[a.size() - 1 - i] - '0' : 0;
        const int y = i < b.size() ? b[b.size() - 1 - i] - '0' : 0;
        const int s = x + y + carry;
        out += char('0' + s % 10);
        carry = s / 10;
    }
    std::reverse(out.begin(), out.end());
    return withoutLeadingZeros(out);
}

// a - b for a >= b.
inline std::string subtractMagnitudes(const std::string& a, const std::string& b) {
    std::string out;
    int borrow = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        // x may be -1 after a borrow: in 100 - 1 the digits come out as 9, 9, 0, reversed to "099"
        // and trimmed to "99". With a < b the last borrow would be lost.
        int x = a[a.size() - 1 - i] - '0' - borrow;
        const int y = i < b.size() ? b[b.size() - 1 - i] - '0' : 0;
        borrow = x < y;
        out += char('0' + x + (borrow ? 10 : 0) - y);
    }
    std::reverse(out.begin(), out.end());
    return withoutLeadingZeros(out);
}

inline Decimal operator+(Decimal a, Decimal b) {
    const int scale = std::max(a.scale, b.scale);
    // Zeros at the end bring both to one scale: 1,5 + 0,25 becomes 150 + 25 at scale 2. A zero is
    // not padded, since "000" would count as longer than "25" in the comparison.
    if (a.digits != "0")
        a.digits += std::string(size_t(scale - a.scale), '0');
    if (b.digits != "0")
        b.digits += std::string(size_t(scale - b.scale), '0');
    Decimal r;
    r.scale = scale;
    if (a.negative == b.negative) {
        r.digits = addMagnitudes(a.digits, b.digits);
        r.negative = a.negative;
    } else if (compareMagnitudes(a.digits, b.digits) >= 0) {
        r.digits = subtractMagnitudes(a.digits, b.digits);
        r.negative = a.negative;
    } else {
        // With unlike signs the smaller magnitude is taken from the larger, whose sign the result
        // keeps.
        r.digits = subtractMagnitudes(b.digits, a.digits);
        r.negative = b.negative;
    }
    if (r.digits == "0")
        r.negative = false;
    return r;
}

inline Decimal operator-(Decimal a, Decimal b) {
    b.negative = !b.negative && b.digits != "0";
    return a + b;
}

inline Decimal operator*(const Decimal& a, const Decimal& b) {
    // A product has at most as many digits as both factors together. Digits i and j meet at i + j
    // + 1, and place 0 receives only a carry: 12 × 34 collects 0, 3, 10, 8, and carrying makes it
    // 0408.
    std::string out(a.digits.size() + b.digits.size(), '\0');
    std::vector<int> acc(out.size(), 0);
    for (size_t i = 0; i < a.digits.size(); ++i)
        for (size_t j = 0; j < b.digits.size(); ++j)
            acc[i + j + 1] += (a.digits[i] - '0') * (b.digits[j] - '0');
    for (size_t k = acc.size(); k-- > 1;) {
        acc[k - 1] += acc[k] / 10;
        acc[k] %= 10;
    }
    for (size_t k = 0; k < acc.size(); ++k)
        out[k] = char('0' + acc[k]);
    Decimal r;
    r.digits = withoutLeadingZeros(out);
    r.scale = a.scale + b.scale;
    r.negative = r.digits != "0" && a.negative != b.negative;
    return r;
}

// The plain text with a comma, trailing fraction zeros dropped: 4999,5, 10, -0,03.
inline QString plainText(const Decimal& d) {
    std::string digits = d.digits;
    int scale = d.scale;
    // Stops at the comma, so the zero of a whole 10 stays while 4999,50 becomes 4999,5.
    while (scale > 0 && digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
        --scale;
    }
    if (digits == "0")
        return QStringLiteral("0");
    // Makes room for a zero before the comma: "3" with scale 2 becomes "003" and is cut into 0 and
    // 03.
    if (int(digits.size()) <= scale)
        digits.insert(0, size_t(scale - int(digits.size()) + 1), '0');
    std::string text = digits.substr(0, digits.size() - size_t(scale));
    if (scale > 0)
        text += ',' + digits.substr(digits.size() - size_t(scale));
    return QString::fromStdString((d.negative ? "-" : "") + text);
}

// Significant digits of the magnitude: the plain text shows it as the 15-digit rule does
// only up to 15 of them (and less than 10^15).
inline int significantDigits(const Decimal& d) {
    // Trailing zeros go on either side of the comma: 1500 counts as 2 digits, and zero as 1.
    std::string digits = d.digits;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    return int(digits.size());
}

} // namespace kx::test
