/*
 * Checks the text form of byte strings, in which each byte is a # followed by its decimal value,
 * and the password functions that rely on it. ScramblePassword turns a password into such a text
 * around an argon2id hash, isStoredPasswordValid judges whether a stored text has the expected
 * form, and checkPassword compares a typed password with it. Wrong input of a user or a damaged
 * stored value gives false, while a password that cannot be scrambled throws Error.
 */
#include "platform/error.h"
#include "storage/password.h"

#include <QTest>

using namespace kx;

class TestPassword : public QObject {
    Q_OBJECT

private slots:
    void codeText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QString() << QByteArray();
        QTest::newRow("two codes") << QStringLiteral("#7#200") << QByteArray("\x07\xC8");
        QTest::newRow("empty pieces skipped") << QStringLiteral("#65##66#") << QByteArray("AB");
        QTest::newRow("invalid piece skipped") << QStringLiteral("#65#x#66") << QByteArray("AB");
        // 300 - 256 = 44, the code of the comma.
        QTest::newRow("low 8 bits") << QStringLiteral("#300") << QByteArray(",");
        // -1 keeps its low 8 bits, 0xFF. The literal is split because the hex escape would
        // otherwise take in the B as another digit.
        QTest::newRow("signs") << QStringLiteral("#-1#+66")
                               << QByteArray("\xFF"
                                             "B");
        QTest::newRow("no leading #") << QStringLiteral("65#66") << QByteArray("AB");
        // A blank spoils the whole piece: it is read neither as 6 nor as 65.
        QTest::newRow("blank inside a piece") << QStringLiteral("#6 5#66") << QByteArray("B");
        QTest::newRow("hex is no decimal") << QStringLiteral("#0x41#$41#66") << QByteArray("B");
        // 4294967361 is 2^32 + 65. Wrapping at 32 bits would give an "A", but a number this large
        // is skipped, unlike the 300 above.
        QTest::newRow("beyond 32 bits") << QStringLiteral("#4294967361#66") << QByteArray("B");
        QTest::newRow("zero") << QStringLiteral("#0") << QByteArray(1, '\0');
    }

    void codeText() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(FromCodeText(text), bytes);
    }

    void codeTextRoundTrip() {
        QCOMPARE(ToCodeText(QByteArray("\x07\xC8")), QStringLiteral("#7#200"));
        QCOMPARE(ToCodeText(QByteArray()), QString());
        QByteArray all;
        // Covers 0 as well as the values above 127, which are negative where char is signed and
        // must still be written as 128 to 255.
        for (int b = 0; b < 256; ++b)
            all += char(b);
        QCOMPARE(FromCodeText(ToCodeText(all)), all);
    }

    void rightWrongAndEmpty() {
        const QString stored = ScramblePassword(QStringLiteral(" Тайна 1 "));
        QVERIFY(stored.startsWith(QLatin1Char('#')));
        QVERIFY(FromCodeText(stored).startsWith("$argon2id$"));
        QVERIFY(isStoredPasswordValid(stored));
        QVERIFY(checkPassword(QStringLiteral(" Тайна 1 "), stored));
        QVERIFY(!checkPassword(QStringLiteral("Тайна 1"), stored));   // nothing trimmed
        QVERIFY(!checkPassword(QStringLiteral(" тайна 1 "), stored)); // case matters
        QVERIFY(!checkPassword(QString(), stored));
        // A typed character that cannot be encoded gives a plain false here, whereas
        // ScramblePassword throws for such text.
        QVERIFY(!checkPassword(QStringLiteral(" Тайна 1 中"), stored));
        // Each scramble draws a new salt.
        QVERIFY(ScramblePassword(QStringLiteral(" Тайна 1 ")) != stored);
    }

    void lengthLimit() {
        // The limit counts one byte per Cyrillic letter. In UTF-8 this letter takes two, and the
        // password would be far over the limit.
        const QString longest(kMaxPasswordBytes, u'я');
        const QString stored = ScramblePassword(longest);
        QVERIFY(checkPassword(longest, stored));
        // One letter too many is refused; were it cut to the limit, it would match.
        QVERIFY(!checkPassword(longest + u'я', stored));
        try {
            ScramblePassword(longest + u'я');
            QFAIL("a 256-character password was accepted");
        } catch (const Error& e) {
            QCOMPARE(e.text(), QStringLiteral("Пароль не может быть длиннее 255 символов!"));
        }
        QVERIFY_THROWS_EXCEPTION(Error, ScramblePassword(QStringLiteral("中文")));
    }

    // An empty password may be stored, but no typed text ever matches it.
    void emptyPasswordAcceptsNothing() {
        const QString stored = ScramblePassword(QString());
        QVERIFY(isStoredPasswordValid(stored));
        QVERIFY(!checkPassword(QString(), stored));
        QVERIFY(!checkPassword(QStringLiteral(" "), stored));
    }

    void damagedStoredValue_data() {
        QTest::addColumn<QString>("stored");
        const QString good = ScramblePassword(QStringLiteral("abc"));
        QTest::newRow("empty") << QString();
        QTest::newRow("nil") << QStringLiteral("nil");
        QTest::newRow("plain text") << QStringLiteral("abc");
        QTest::newRow("cut short") << good.left(good.size() / 2);
        // The last code becomes byte 1, which cannot occur in the base64 text of a hash.
        QTest::newRow("one code changed")
            << good.left(good.lastIndexOf(u'#')) + QStringLiteral("#1");
        // Decodes to a NUL followed by a complete hash, so the form must be judged over all bytes
        // and not as a C string.
        QTest::newRow("NUL inside") << QStringLiteral("#0") + good;
        // Adds 200 letters "A", each of them valid in base64.
        QTest::newRow("too long") << good + QStringLiteral("#65").repeated(200);
        // A well-formed hash of another cost is not ours; it might ask for gigabytes.
        QTest::newRow("other cost")
            << ToCodeText(QByteArray("$argon2id$v=19$m=4194304,t=2,p=1$c29tZXNhbHRzb21lc2FsdA$"
                                     "ZeGSLTbXSfmsVMWWLg8Tv8yN5wCdSbxKFJCjQGnh3Bo"));
    }

    void damagedStoredValue() {
        QFETCH(QString, stored);
        QVERIFY(!isStoredPasswordValid(stored));
        // "abc" is the right password for the rows derived from the good hash, so there the
        // refusal comes from the damage and not from a mismatch.
        QVERIFY(!checkPassword(QStringLiteral("abc"), stored));
    }
};

QTEST_GUILESS_MAIN(TestPassword)
#include "tst_password.moc"
