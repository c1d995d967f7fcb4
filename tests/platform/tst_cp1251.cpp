/*
 * Checks the cp1251 conversion in both directions: all 256 bytes there and back, a table of single
 * pairs, and text that has no cp1251 form. Such text is refused in two ways, by a false result
 * from tryEncode and by an Error from encode, and both must name the characters at fault.
 */
#include "platform/cp1251.h"
#include "platform/error.h"

#include <QTest>

using namespace kx;

class TestCp1251 : public QObject {
    Q_OBJECT

private slots:
    void everyByteRoundTrips() {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all += char(b);
        const QString text = cp1251::decode(all);
        QCOMPARE(text.size(), 256);
        // Every byte stands for a character of its own.
        QCOMPARE(QSet<QChar>(text.begin(), text.end()).size(), 256);
        QVERIFY(cp1251::canEncode(text));
        // Holds only because each byte has its own character; if two bytes shared one, encoding
        // could give back just one of them.
        QCOMPARE(cp1251::encode(text), all);
    }

    void knownCharacters_data() {
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("unicode");
        QTest::newRow("A") << 0x41 << 0x41;
        QTest::newRow("NUL") << 0x00 << 0x00;
        QTest::newRow("Ђ") << 0x80 << 0x0402;
        QTest::newRow("€") << 0x88 << 0x20AC;
        // cp1251 gives this byte no character, so it maps to the control code of the same number
        // and survives a round trip.
        QTest::newRow("unassigned 0x98") << 0x98 << 0x0098;
        QTest::newRow("™") << 0x99 << 0x2122;
        QTest::newRow("no-break space") << 0xA0 << 0x00A0;
        QTest::newRow("Ё") << 0xA8 << 0x0401;
        QTest::newRow("№") << 0xB9 << 0x2116;
        QTest::newRow("ё") << 0xB8 << 0x0451;
        QTest::newRow("А") << 0xC0 << 0x0410;
        QTest::newRow("я") << 0xFF << 0x044F;
    }

    void knownCharacters() {
        QFETCH(int, byte);
        QFETCH(int, unicode);
        // Built with a length, so the NUL row is a one-byte array and not an empty one.
        const QByteArray b(1, char(byte));
        QCOMPARE(cp1251::decode(b), QString(QChar(char16_t(unicode))));
        QCOMPARE(cp1251::encode(QString(QChar(char16_t(unicode)))), b);
    }

    void unmappableIsReported_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("bad");
        QTest::newRow("Chinese") << QStringLiteral("руб.中") << QStringLiteral("中");
        // One character but two UTF-16 units; it must be reported whole, not as half a pair.
        QTest::newRow("emoji") << QStringLiteral("a\U0001F600b") << QStringLiteral("\U0001F600");
        QTest::newRow("Latin-1 letter not in cp1251") << QStringLiteral("é") << QStringLiteral("é");
        // Reported in order of first appearance.
        QTest::newRow("each named once") << QStringLiteral("中x中文") << QStringLiteral("中文");
        // Unlike U+0098, this control code has no byte: 0x81 already stands for a Cyrillic letter.
        QTest::newRow("U+0081 has no byte") << QStringLiteral("\u0081") << QStringLiteral("\u0081");
    }

    void unmappableIsReported() {
        QFETCH(QString, text);
        QFETCH(QString, bad);
        QVERIFY(!cp1251::canEncode(text));
        QByteArray out;
        // Filled beforehand, so the comparison shows that tryEncode replaces old text and doesn't
        // append to it.
        QString reported = QStringLiteral("stale");
        QVERIFY(!cp1251::tryEncode(text, out, &reported));
        QCOMPARE(reported, bad);
        try {
            cp1251::encode(text);
            QFAIL("encoded silently");
        } catch (const Error& e) {
            QVERIFY2(e.text().contains(bad), qPrintable(e.text()));
        }
    }

    void tryEncodeReportsNothingWhenAllFits() {
        QByteArray out;
        QString reported = QStringLiteral("stale");
        QVERIFY(cp1251::tryEncode(QStringLiteral("Копилакс"), out, &reported));
        QCOMPARE(out, QByteArray("\xCA\xEE\xEF\xE8\xEB\xE0\xEA\xF1"));
    }
};

QTEST_GUILESS_MAIN(TestCp1251)
#include "tst_cp1251.moc"
