/*
 * Checks how ledger texts are read into double and Money, which texts are refused, and how amounts
 * are written with 15 significant digits. A large run of generated texts is compared bit by bit
 * with std::from_chars, while tables fix the edge cases by hand. Reading is tried from QString and
 * from bytes, which must agree. The sums go the whole way: read, multiply, add, and format the
 * Money without passing through a double in the test.
 */
#include "ledgers/amount.h"
#include "platform/error.h"

#include <QTest>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

using namespace kx;

class TestAmount : public QObject {
    Q_OBJECT
private slots:
    // Every reading must give the very double the C reading of the same digits gives: totals
    // are compared against zero, so one unit in the last place shows in the balance.
    void readsExactlyAsTheCReading() {
        // A fixed seed and a generator of its own: every run tries the same texts, so a failing
        // one comes up again.
        std::uint64_t seed = 12345;
        const auto next = [&seed] {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            // The low bits of such a generator repeat with short periods; the shift drops them and
            // keeps the upper 31.
            return seed >> 33;
        };
        for (int i = 0; i < 200000; ++i) {
            // Up to 16 digits before the comma and 17 after it, 33 together. That is more than a
            // double can hold, so correct rounding is tested too.
            const int intDigits = int(next() % 17);
            const int fracDigits = int(next() % 18);
            // The same number is built twice: text in the ledger form with a comma, c in the C
            // form with a point. About a quarter are negative.
            QString text = next() % 4 == 0 ? QStringLiteral("-") : QString();
            std::string c = text.isEmpty() ? "" : "-";
            for (int k = 0; k < intDigits; ++k) {
                const char d = char('0' + next() % 10);
                text += QLatin1Char(d);
                c += d;
            }
            // The ledger form may lack digits before the comma, or have none at all as in ","; the
            // added zero leaves from_chars a number to read, here "0.".
            if (intDigits == 0)
                c += '0';
            // Without digits before it the comma is always written, otherwise the text could be
            // empty or a lone sign, and both are refused.
            if (fracDigits > 0 || intDigits == 0) {
                text += u',';
                c += '.';
                for (int k = 0; k < fracDigits; ++k) {
                    const char d = char('0' + next() % 10);
                    text += QLatin1Char(d);
                    c += d;
                }
            }
            double expected = 0;
            std::from_chars(c.data(), c.data() + c.size(), expected);
            double got = 1;
            QVERIFY2(parseLedgerNumber(text, got), qPrintable(text));
            // Compares the bits, because == would take -0 for 0: "-," has to be read as negative
            // zero.
            QVERIFY2(std::memcmp(&got, &expected, sizeof got) == 0, qPrintable(text));
            double fromBytes = 1;
            // The view points into the temporary from toLatin1(), which lives only until the end
            // of this statement, so the view must not be kept in a variable.
            QVERIFY(parseLedgerNumber(QByteArrayView(text.toLatin1()), fromBytes));
            QVERIFY2(std::memcmp(&fromBytes, &expected, sizeof got) == 0, qPrintable(text));
            // The exact reading takes the same texts and means the same number.
            Money exact;
            QVERIFY2(parseLedgerNumber(QByteArrayView(text.toLatin1()), exact), qPrintable(text));
            const double back = exact.toDouble();
            QVERIFY2(back == expected, qPrintable(text)); // a zero has no sign here
        }
    }
    void readsNumbers_data();
    void readsNumbers();
    void rejectsNonNumbers_data();
    void rejectsNonNumbers();
    void writesAmounts_data();
    void writesAmounts();
    void sums_data();
    void sums();
};

void TestAmount::readsNumbers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("integer") << "12" << 12.0;
    QTest::newRow("fraction only") << ",5" << 0.5;
    // Digits may be missing before the comma, after it, or on both sides; a lone comma reads as
    // zero, though a lone sign is refused.
    QTest::newRow("lone comma") << "," << 0.0;
    QTest::newRow("comma at the end") << "7," << 7.0;
    QTest::newRow("typed price") << "12,50" << 12.5;
    QTest::newRow("blanks and sign") << "  -3,25  " << -3.25;
    QTest::newRow("plus sign") << "+7" << 7.0;
    QTest::newRow("negative fraction only") << "-,5" << -0.5;
    QTest::newRow("exponent") << "1E3" << 1000.0;
    QTest::newRow("small e, negative exponent") << "2,5e-2" << 0.025;
    QTest::newRow("exponent with plus") << "1E+2" << 100.0;
    QTest::newRow("leading zeros") << "007,0" << 7.0;
    // A number too small for a double is accepted as zero, while one too large, 1E400, is among
    // the refused texts.
    QTest::newRow("too small is zero") << "1E-400" << 0.0;
    QTest::newRow("many digits") << QString(40, u'1') + QStringLiteral(",0")
                                 << 1.1111111111111111e39;
}

void TestAmount::readsNumbers() {
    QFETCH(QString, text);
    QFETCH(double, value);
    // No row expects -99, so an output that was never written shows up.
    double v = -99;
    QVERIFY(parseLedgerNumber(text, v));
    // For doubles QCOMPARE allows a tiny relative difference; the bit-exact check is the one over
    // generated texts.
    QCOMPARE(v, value);
    QCOMPARE(readLedgerNumber(text), value);
    double fromBytes = -99;
    QVERIFY(parseLedgerNumber(QByteArrayView(text.toLatin1()), fromBytes));
    QCOMPARE(fromBytes, value);
    Money exact;
    QVERIFY(parseLedgerNumber(text, exact));
    QCOMPARE(exact.toDouble(), value);
}

void TestAmount::rejectsNonNumbers_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << "   ";
    QTest::newRow("lone sign") << "-";
    // Only the comma separates the fraction, so a number in the C form is refused.
    QTest::newRow("point") << "1.5";
    QTest::newRow("second comma") << "1,2,3";
    QTest::newRow("letters") << "abc";
    QTest::newRow("exponent without digits") << "1E";
    QTest::newRow("exponent alone") << "E5";
    QTest::newRow("blank inside") << "1 2";
    QTest::newRow("two signs") << "--1";
    QTest::newRow("trailing letter") << "12р";
    // Ordinary blanks around a number are skipped, as the accepted rows show, but a tab is not.
    QTest::newRow("tab") << "\t1";
    QTest::newRow("too large") << "1E400";
}

void TestAmount::rejectsNonNumbers() {
    QFETCH(QString, text);
    double v = 42;
    QVERIFY(!parseLedgerNumber(text, v));
    // A refused reading leaves the double as it was, so a caller's earlier value survives. For
    // Money only the refusal itself is checked.
    QCOMPARE(v, 42.0);
    // UTF-8, because Latin-1 has no code for the Cyrillic letter in the "trailing letter" row.
    QVERIFY(!parseLedgerNumber(QByteArrayView(text.toUtf8()), v));
    QCOMPARE(v, 42.0);
    Money m;
    QVERIFY(!parseLedgerNumber(text, m));
    QVERIFY(!parseLedgerNumber(QByteArrayView(text.toUtf8()), m));
    try {
        readLedgerNumber(text);
        QFAIL("no error");
    } catch (const Error& e) {
        // The message quotes the text untrimmed: three blanks appear as three blanks between the
        // quotes.
        QCOMPARE(e.text(), QStringLiteral("'") + text +
                               QStringLiteral("' is not a valid floating point value"));
    }
}

void TestAmount::writesAmounts_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("integer") << 25.0 << "25";
    QTest::newRow("integer with zeros") << 100.0 << "100";
    QTest::newRow("fraction") << 12.5 << "12,5";
    // The double sum is 0.30000000000000004; rounding to 15 digits hides the error.
    QTest::newRow("0,1 + 0,2") << 0.1 + 0.2 << "0,3";
    QTest::newRow("-0,1 - 0,2") << -0.1 - 0.2 << "-0,3";
    QTest::newRow("negative") << -150.0 << "-150";
    QTest::newRow("15 significant digits") << 1.0 / 3 << "0,333333333333333";
    // The 16th digit, 6, lifts the 15th from 5 to 6.
    QTest::newRow("rounded up") << 0.1234567890123456 << "0,123456789012346";
    QTest::newRow("15 digits before the comma") << 123456789012345.0 << "123456789012345";
    QTest::newRow("1E15") << 1e15 << "1E15";
    // The notation has to be chosen after rounding: the value is below 1E15, but at 15 digits it
    // becomes 1E15 and would need 16 digits in plain form.
    QTest::newRow("rounds up to 1E15") << 999999999999999.9 << "1E15";
    QTest::newRow("large negative") << -2.5e20 << "-2,5E20";
    QTest::newRow("0,0001 plain") << 0.0001 << "0,0001";
    QTest::newRow("0,00015 plain") << 0.00015 << "0,00015";
    // The lower border of the plain form lies between this row and 0,0001; 0,00015 above is still
    // plain.
    QTest::newRow("0,00001 scientific") << 0.00001 << "1E-5";
    QTest::newRow("1,5E-5") << 1.5e-5 << "1,5E-5";
    QTest::newRow("negative small") << -1.5e-5 << "-1,5E-5";
    QTest::newRow("long fraction of a large number") << 1234567.891 << "1234567,891";
}

void TestAmount::writesAmounts() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(formatAmount(value), text);
}

// Amounts added in order (a "×" pair multiplied first), then shown by the 15-digit rule.
void TestAmount::sums_data() {
    QTest::addColumn<QString>("terms"); // blank between terms
    QTest::addColumn<QString>("text");
    QTest::newRow("0,1 + 0,2") << "0,1 0,2"
                               << "0,3";
    // In doubles a remainder of about -2E-16 would be left here and be shown as an amount.
    QTest::newRow("cents cancel") << "10,01 -10 -0,01"
                                  << "0";
    QTest::newRow("whole and cents") << "100 99,99 0,01"
                                     << "200";
    // Each pair gives 37,85, and the two together 75,7.
    QTest::newRow("2 × 18,925") << "2×18,925 2×18,925"
                                << "75,7";
    QTest::newRow("fraction times fraction") << "0,1×0,1 0,3×0,3"
                                             << "0,1";
    QTest::newRow("exponent read exactly") << "1,5E2 2,5e-1"
                                           << "150,25";
    // The digits after the 15th are exactly one half, so the 15th goes to the even neighbour: here
    // 4 stays, and in the next row 5 becomes 6.
    QTest::newRow("16th digit: half to even, down") << "0,1234567890123445"
                                                    << "0,123456789012344";
    QTest::newRow("16th digit: half to even, up") << "1234567890123455"
                                                  << "1,23456789012346E15";
    // One digit more puts the rest, 51, past the half, so the 4 goes up to 5 although it is even.
    QTest::newRow("16th digit past the half") << "0,12345678901234451"
                                              << "0,123456789012345";
    QTest::newRow("rounds up to 1E15") << "999999999999999,5"
                                       << "1E15";
    QTest::newRow("small negative") << "-0,00001"
                                    << "-1E-5";
    // Beyond the exact part: the double way, as before.
    QTest::newRow("1E300 twice") << "1E300 1E300"
                                 << "2E300";
    // 2E308 is above the largest double, about 1,8E308, and is shown as INF instead of raising an
    // error.
    QTest::newRow("past the largest double") << "1E308 1E308"
                                             << "INF";
    QTest::newRow("product past the largest double") << "1E200×1E200"
                                                     << "INF";
    QTest::newRow("tiny beside cents") << "0,1 1E-300"
                                       << "0,1";
    // With doubles alone the first 0,1 would vanish beside 1E300 and the result would be 0,2, so
    // small amounts have to outlast a huge one that cancels.
    QTest::newRow("huge comes and goes, cents stay") << "0,1 1E300 -1E300 0,2"
                                                     << "0,3";
    QTest::newRow("forty digits") << QString(40, u'1') + QStringLiteral(" 0,5")
                                  << "1,11111111111111E39";
    QTest::newRow("exact product of large exponents") << "1E60×1E60"
                                                      << "1E120";
    // 0,01 lies far below the 15 digits shown, so it must not disturb the output.
    QTest::newRow("exact beside a far exponent") << "1E60 0,01"
                                                 << "1E60";
}

// Starts from a default Money, which has to be zero, and adds the terms from left to right; the
// order matters in the rows with huge numbers.
void TestAmount::sums() {
    QFETCH(QString, terms);
    QFETCH(QString, text);
    Money sum;
    for (const QString& term : terms.split(u' ')) {
        Money value;
        // Without a "×" the split returns the whole term as its single part, so factors[0] exists
        // either way.
        const QStringList factors = term.split(u'×');
        QVERIFY(parseLedgerNumber(factors[0], value));
        if (factors.size() == 2) {
            Money price;
            QVERIFY(parseLedgerNumber(factors[1], price));
            value = value * price;
        }
        sum += value;
    }
    // The sum is passed as Money; turning it into a double first would round once more before the
    // 15-digit rule and could spoil the half-to-even rows.
    QCOMPARE(formatAmount(sum), text);
}

QTEST_GUILESS_MAIN(TestAmount)
#include "tst_amount.moc"
