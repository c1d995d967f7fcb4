// Whole statements of each format read into exactly the operations they hold.

#include "platform/cp1251.h"
#include "statementprint.h"
#include "statements/statement.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

using namespace kx::statements;
using namespace Qt::StringLiterals;

namespace {

// Builds one expected operation. The amount is the unsigned text with a decimal comma, and the
// direction goes into inflow, so -1234.50 in a file becomes "1234,50" with false. The line is
// counted from 1 and is the one where the operation begins in the file. Account, currency, bank
// id, category, MCC and number stay at their defaults here; a test fills in those its format
// yields before comparing. An invalid QTime, written {}, means the file gave no time, which
// differs from midnight.
Transaction op(int line, QDate date, QTime time, const QString& amount, bool inflow,
               const QString& description, const QString& counterparty = {}) {
    Transaction t;
    t.line = line;
    t.date = date;
    t.time = time;
    t.amount = amount;
    t.inflow = inflow;
    t.description = description;
    t.counterparty = counterparty;
    return t;
}

// Works on its own copy of the bytes. The input must hold bare LF: a "\r\n" already there would
// turn into "\r\r\n". The number of lines stays the same, so expected line numbers hold for both
// forms.
QByteArray crlf(QByteArray b) {
    return b.replace("\n", "\r\n");
}

} // namespace

// Each test writes a statement into a temporary folder, reads it back through readStatement and
// compares the rows with hand-built ones. Line numbers are part of the comparison, so adding or
// dropping a line in a fixture shifts the expected numbers below it.
class TestStatementReaders : public QObject {
    Q_OBJECT
private:
    // Lives as long as the test object and removes its files with itself. The tests share it, so
    // each uses file names of its own; the data-driven ones write the same name again for every
    // row.
    QTemporaryDir dir_;
    // Stores the bytes exactly as given, so encoding and line ends are the caller's choice. The
    // file is closed when f goes out of scope on return, which puts the content on disk before a
    // reader opens the path.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir_.filePath(name);
        QFile f(path);
        // WriteOnly empties a file that is already there, so a shorter data row leaves no tail of
        // the one before. A failed open or a short write ends the whole run, because a test
        // reading half a fixture would report a misleading failure.
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write a fixture");
        return path;
    }
    // Prints the reader's own message when the status is not Ok but does not fail the test: the
    // caller still has to compare the status, and the log then shows why it differs. Without a
    // mapping the reader has to recognise the columns by itself.
    ReadResult readOk(const QString& path, const ColumnMapping* mapping = nullptr) {
        ReadResult r = readStatement(path, mapping);
        if (r.status != ReadResult::Ok)
            qWarning("%s", qPrintable(r.errorText));
        return r;
    }

private slots:
    void ofx1Cp1251();
    void ofx2Utf8();
    // Qt Test calls a slot ending in _data before the test of the same name and runs that test
    // once for each row it adds, so the two names must stay paired.
    void ofxCharsets_data();
    void ofxCharsets();
    void ofxSilent();
    void ofxLongList();
    void ofxTwoAccounts();
    void qif();
    void qifDateOrder_data();
    void qifDateOrder();
    void csvCard13();
    void csvCard15();
    void csvInOutWithPreamble();
    void csvThroughMapping();
};

// The letters come through libofx whole (it reads a cp1251 header's bytes as cp1252), and a
// purchase at 23:59 keeps its day whatever the machine's time zone.
void TestStatementReaders::ofx1Cp1251() {
    const QString text = uR"~(OFXHEADER:100
DATA:OFXSGML
VERSION:102
SECURITY:NONE
ENCODING:USASCII
CHARSET:1251
COMPRESSION:NONE
OLDFILEUID:NONE
NEWFILEUID:NONE

<OFX>
<SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS><DTSERVER>20261231120000<LANGUAGE>RUS</SONRS></SIGNONMSGSRSV1>
<BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS>
<STMTRS><CURDEF>RUB
<BANKACCTFROM><BANKID>044525225<ACCTID>40817810000000001234<ACCTTYPE>CHECKING</BANKACCTFROM>
<BANKTRANLIST><DTSTART>20261201<DTEND>20261231
<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20261205143000[+3:MSK]<TRNAMT>-1234.50<FITID>A-1<NAME>Пятёрочка<MEMO>Покупка продуктов</STMTTRN>
<STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20261210<TRNAMT>50000.00<FITID>A-2<NAME>Зарплата за ноябрь</STMTTRN>
<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20261231235900[+3:MSK]<TRNAMT>-99,9<FITID>A-3<MEMO>Кофе ~~0041 ~</STMTTRN>
</BANKTRANLIST><LEDGERBAL><BALAMT>100.00<DTASOF>20261231</LEDGERBAL></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>
)~"_s;
    // The header names charset 1251, so the text has to be stored in exactly that encoding for the
    // file to be consistent with itself.
    const QString path = write(u"card.ofx"_s, crlf(kx::cp1251::encode(text)));

    // A null result means TZ was not set at all, while an empty value is not null. The restore
    // below needs the difference to choose between removing the variable and putting its value
    // back.
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "Pacific/Kiritimati"); // UTC+14: 23:59 Moscow is the next day in UTC too
    // Makes the C library take up the changed TZ now, before the reader converts a time.
    tzset();
    const ReadResult r = readOk(path);
    // The zone goes back before the first QCOMPARE. A failing comparison returns from the function
    // at once, and the tests after it would otherwise run in the foreign zone.
    oldTz.isNull() ? qunsetenv("TZ") : qputenv("TZ", oldTz);
    tzset();

    QCOMPARE(r.status, ReadResult::Ok);
    QCOMPARE(r.statement.format, u"OFX"_s);
    // With both NAME and MEMO present, the memo is the description and the name is the
    // counterparty. The time 143000 with zone +3 is expected as written, 14:30, not converted.
    auto t1 = op(17, {2026, 12, 5}, {14, 30}, u"1234,50"_s, false, u"Покупка продуктов"_s,
                 u"Пятёрочка"_s);
    // A date of eight digits carries no time, so none is expected. With NAME alone the name serves
    // as the description and the counterparty stays empty.
    auto t2 = op(18, {2026, 12, 10}, {}, u"50000,00"_s, true, u"Зарплата за ноябрь"_s);
    // 23:59 at +3 is 20:59 UTC and already 10:59 on 1 January in the zone set above, so a reader
    // passing through local time would give another day. The amount has a decimal comma and one
    // digit after it, and both are kept. The tildes and digits of the memo must come back
    // unchanged.
    auto t3 = op(19, {2026, 12, 31}, {23, 59}, u"99,9"_s, false, u"Кофе ~~0041 ~"_s);
    QList<Transaction> expected{t1, t2, t3};
    // Account and currency stand once in the statement and apply to its three operations. The
    // bank's id is the FITID: k = 0 gives "A-1".
    for (int k = 0; k < 3; ++k) {
        expected[k].account = u"40817810000000001234"_s;
        expected[k].currency = u"RUB"_s;
        expected[k].bankId = QStringLiteral("A-%1").arg(k + 1);
    }
    QCOMPARE(r.statement.rows, expected);
}

// A card statement in OFX 2: the memo longer than libofx's field comes whole, entities are
// decoded, the operation's own currency wins over the statement's.
void TestStatementReaders::ofx2Utf8() {
    // The phrase has 41 characters, so eight of them make a memo of 328. It ends in a blank, which
    // is why the expected description below is trimmed.
    const QString memo = QString(u"Оплата услуг связи по договору № 123456, "_s).repeated(8);
    const QString text =
        uR"~(<?xml version="1.0" encoding="UTF-8" standalone="no"?>
<?OFX OFXHEADER="200" VERSION="211" SECURITY="NONE" OLDFILEUID="NONE" NEWFILEUID="NONE"?>
<OFX>
<CREDITCARDMSGSRSV1><CCSTMTTRNRS><TRNUID>1</TRNUID><STATUS><CODE>0</CODE><SEVERITY>INFO</SEVERITY></STATUS>
<CCSTMTRS><CURDEF>RUB</CURDEF><CCACCTFROM><ACCTID>553691******1234</ACCTID></CCACCTFROM>
<BANKTRANLIST><DTSTART>20261201</DTSTART><DTEND>20261231</DTEND>
<STMTTRN><TRNTYPE>DEBIT</TRNTYPE><DTPOSTED>20261205003000.000[+3:MSK]</DTPOSTED><TRNAMT>-350.00</TRNAMT><FITID>B-1</FITID><NAME>Кофейня &amp; Ко</NAME></STMTTRN>
<STMTTRN><TRNTYPE>DEBIT</TRNTYPE><DTPOSTED>20261206</DTPOSTED><TRNAMT>-12.5</TRNAMT><FITID>B-2</FITID><NAME>МТС</NAME><MEMO>)~"_s +
        memo + uR"~(</MEMO><CURRENCY><CURRATE>1.0</CURRATE><CURSYM>USD</CURSYM></CURRENCY></STMTTRN>
<STMTTRN><TRNTYPE>CREDIT</TRNTYPE><DTPOSTED>20261207120000</DTPOSTED><TRNAMT>1000</TRNAMT><FITID>B-3</FITID><MEMO>Кэшбэк</MEMO></STMTTRN>
</BANKTRANLIST></CCSTMTRS></CCSTMTTRNRS></CREDITCARDMSGSRSV1></OFX>
)~"_s;
    const ReadResult r = readOk(write(u"card2.qfx"_s, text.toUtf8()));
    QCOMPARE(r.status, ReadResult::Ok);
    auto t1 = op(7, {2026, 12, 5}, {0, 30}, u"350,00"_s, false, u"Кофейня & Ко"_s);
    auto t2 = op(8, {2026, 12, 6}, {}, u"12,5"_s, false, memo.trimmed(), u"МТС"_s);
    // A DTPOSTED with a time but no zone is taken as written, here 12:00. An amount without a
    // fraction gets none: "1000", not "1000,00".
    auto t3 = op(9, {2026, 12, 7}, {12, 0}, u"1000"_s, true, u"Кэшбэк"_s);
    // These two take CURDEF of the statement. The second has a CURRENCY block with CURSYM USD, and
    // that one counts for it alone.
    t1.currency = t3.currency = u"RUB"_s;
    t2.currency = u"USD"_s;
    QList<Transaction> expected{t1, t2, t3};
    for (int k = 0; k < 3; ++k) {
        expected[k].account = u"553691******1234"_s;
        expected[k].bankId = QStringLiteral("B-%1").arg(k + 1);
    }
    QCOMPARE(r.statement.rows, expected);
}

// The charset as the header names it, or from the bytes where it names none.
void TestStatementReaders::ofxCharsets_data() {
    QTest::addColumn<QByteArray>("bytes");
    // The same single operation goes into every row, so the rows differ only in header and bytes.
    // The Cyrillic name is what shows a wrong charset: digits and tags look alike in cp1251 and
    // UTF-8.
    const QString body = u"<OFX><BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STMTRS><CURDEF>RUB"
                         "<BANKACCTFROM><BANKID>1<ACCTID>2<ACCTTYPE>CHECKING</BANKACCTFROM>"
                         "<BANKTRANLIST><DTSTART>20261201<DTEND>20261231<STMTTRN><TRNTYPE>DEBIT"
                         "<DTPOSTED>20261205<TRNAMT>-1<FITID>1<NAME>Пятёрочка</STMTTRN>"
                         "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n"_s;
    // Takes the charset lines without a closing line end. The first "\r\n" added ends the last of
    // them, and the second makes the blank line that separates an SGML header from the body.
    const auto sgml = [&](const QString& header) {
        return u"OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\n"_s + header + u"\r\n\r\n"_s +
               body;
    };
    // The XML form closes every element, which the SGML form above may leave out, so the same
    // operation needs a body of its own.
    const QString xmlBody =
        uR"~(<OFX><BANKMSGSRSV1><STMTTRNRS><TRNUID>1</TRNUID><STMTRS><CURDEF>RUB</CURDEF><BANKACCTFROM><BANKID>1</BANKID><ACCTID>2</ACCTID><ACCTTYPE>CHECKING</ACCTTYPE></BANKACCTFROM><BANKTRANLIST><DTSTART>20261201</DTSTART><DTEND>20261231</DTEND><STMTTRN><TRNTYPE>DEBIT</TRNTYPE><DTPOSTED>20261205</DTPOSTED><TRNAMT>-1</TRNAMT><FITID>1</FITID><NAME>Пятёрочка</NAME></STMTTRN></BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>
)~"_s;
    const QString ofxPi = u"<?OFX OFXHEADER=\"200\" VERSION=\"211\"?>\n"_s;
    QTest::newRow("sgml 1251") << kx::cp1251::encode(sgml(u"ENCODING:USASCII\r\nCHARSET:1251"_s));
    QTest::newRow("sgml utf-8") << sgml(u"ENCODING:UTF-8\r\nCHARSET:NONE"_s).toUtf8();
    // The header gives no usable charset, so the bytes must decide. The cp1251 name begins with CF
    // FF, which cannot occur in UTF-8.
    QTest::newRow("sgml none, cp1251 bytes")
        << kx::cp1251::encode(sgml(u"ENCODING:USASCII\r\nCHARSET:NONE"_s));
    // The header is the same as in the row before and only the bytes differ; a fixed fallback
    // charset would fail one of the two rows.
    QTest::newRow("sgml none, utf-8 bytes") << sgml(u"ENCODING:USASCII\r\nCHARSET:NONE"_s).toUtf8();
    QTest::newRow("xml windows-1251") << kx::cp1251::encode(
        u"<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"_s + ofxPi + xmlBody);
    // The byte order mark stands before the XML declaration, so the file does not begin with
    // "<?xml". It must neither hide the format nor get into the text.
    QTest::newRow("xml utf-8 with bom")
        << "\xEF\xBB\xBF" +
               (u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"_s + ofxPi + xmlBody).toUtf8();
    // XML without an encoding in its declaration is UTF-8 by the standard.
    QTest::newRow("xml, no encoding")
        << (u"<?xml version=\"1.0\"?>\n"_s + ofxPi + xmlBody).toUtf8();
}

// Every row has to give the same name, whatever the file's encoding. Comparing the amount too
// shows that the operation was read as a whole.
void TestStatementReaders::ofxCharsets() {
    QFETCH(QByteArray, bytes);
    const ReadResult r = readOk(write(u"charset.ofx"_s, bytes));
    QCOMPARE(r.status, ReadResult::Ok);
    // Checked before the rows are indexed: a mismatch returns here, so rows[0] below exists.
    QCOMPARE(r.statement.rows.size(), 1);
    QCOMPARE(r.statement.rows[0].description, u"Пятёрочка"_s);
    QCOMPARE(r.statement.rows[0].amount, u"1"_s);
}

// libofx writes its complaints to stderr; a damaged file must not put them in the user's
// terminal.
void TestStatementReaders::ofxSilent() {
    // Damaged on purpose: it has an unknown tag, and the list, the statement and the message set
    // are never closed.
    const QString path =
        write(u"noisy.ofx"_s, "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\n\r\n"
                              "<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><CURDEF>RUB"
                              "<BANKACCTFROM><ACCTID>1<NOSUCHTAG>x</BANKACCTFROM>"
                              "<BANKTRANLIST><STMTTRN><TRNAMT>5<DTPOSTED>20260101"
                              "<FITID>1</STMTTRN></OFX>\r\n");
    const QString log = dir_.filePath(u"stderr.txt"_s);
    // Pushes out what stderr still holds, so that earlier output does not land in the log and
    // count against the reader.
    fflush(stderr);
    // Keeps a second descriptor for the real stderr so that it can be put back. Swapping
    // descriptor 2 itself catches what a library writes through C or C++ streams or straight to
    // the descriptor.
    const int saved = dup(2);
    const int fd = ::open(QFile::encodeName(log).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Must come before the swap, since a failing QVERIFY returns from the test and would leave
    // stderr pointing at the log.
    QVERIFY(saved >= 0 && fd >= 0);
    dup2(fd, 2);
    // Read directly rather than through readOk, because a failure is an accepted result here and
    // needs no warning.
    const ReadResult r = readStatement(path);
    // Output still buffered has to reach the log before descriptor 2 points to the terminal again;
    // after the swap it would escape the check.
    fflush(stderr);
    dup2(saved, 2);
    ::close(fd);
    ::close(saved);
    QFile f(log);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray());
    // The file may be read or refused, but a refusal must come with a message for the user.
    QVERIFY(r.status == ReadResult::Ok || !r.errorText.isEmpty());
}

// A long list goes to libofx in pieces: every operation comes back once, in order, on its line.
void TestStatementReaders::ofxLongList() {
    QByteArray text = "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nENCODING:USASCII\r\n"
                      "CHARSET:1251\r\n\r\n<OFX><BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STMTRS>"
                      "<CURDEF>RUB<BANKACCTFROM><BANKID>1<ACCTID>42<ACCTTYPE>CHECKING"
                      "</BANKACCTFROM><BANKTRANLIST><DTSTART>20261201<DTEND>20261231\r\n";
    constexpr int count = 1203;
    for (int k = 0; k < count; ++k)
        text += "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20261205<TRNAMT>-" + QByteArray::number(k + 1) +
                "<FITID>F" + QByteArray::number(k) + "<NAME>" + kx::cp1251::encode(u"Магазин"_s) +
                "</STMTTRN>\r\n";
    text += "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";
    const ReadResult r = readOk(write(u"long.ofx"_s, text));
    QCOMPARE(r.status, ReadResult::Ok);
    // Compared before the loop, which indexes the rows up to count.
    QCOMPARE(r.statement.rows.size(), count);
    for (int k = 0; k < count; ++k) {
        // Built anew for each row. Account and currency appear only once, at the head of the file,
        // so every piece handed to libofx must still yield them.
        auto t = op(8 + k, {2026, 12, 5}, {}, QString::number(k + 1), false, u"Магазин"_s);
        t.account = u"42"_s;
        t.currency = u"RUB"_s;
        t.bankId = u"F%1"_s.arg(k);
        QCOMPARE(r.statement.rows[k], t);
    }
}

// Two accounts in one file: each operation names its own, with its own currency; the bank's
// ids of the two accounts may be the same.
void TestStatementReaders::ofxTwoAccounts() {
    // Each account has a STMTTRNRS block of its own, and each operation sits on its own line, 5
    // and 8, with the closing and opening tags between them.
    const QString text = uR"~(<?xml version="1.0" encoding="UTF-8"?>
<?OFX OFXHEADER="200" VERSION="211" SECURITY="NONE" OLDFILEUID="NONE" NEWFILEUID="NONE"?>
<OFX><BANKMSGSRSV1>
<STMTTRNRS><TRNUID>1</TRNUID><STATUS><CODE>0</CODE><SEVERITY>INFO</SEVERITY></STATUS><STMTRS><CURDEF>RUB</CURDEF><BANKACCTFROM><BANKID>1</BANKID><ACCTID>111</ACCTID><ACCTTYPE>CHECKING</ACCTTYPE></BANKACCTFROM><BANKTRANLIST><DTSTART>20261201</DTSTART><DTEND>20261231</DTEND>
<STMTTRN><TRNTYPE>DEBIT</TRNTYPE><DTPOSTED>20261201</DTPOSTED><TRNAMT>-1.00</TRNAMT><FITID>R1</FITID><NAME>Рубли</NAME></STMTTRN>
</BANKTRANLIST></STMTRS></STMTTRNRS>
<STMTTRNRS><TRNUID>2</TRNUID><STATUS><CODE>0</CODE><SEVERITY>INFO</SEVERITY></STATUS><STMTRS><CURDEF>USD</CURDEF><BANKACCTFROM><BANKID>1</BANKID><ACCTID>222</ACCTID><ACCTTYPE>SAVINGS</ACCTTYPE></BANKACCTFROM><BANKTRANLIST><DTSTART>20261201</DTSTART><DTEND>20261231</DTEND>
<STMTTRN><TRNTYPE>CREDIT</TRNTYPE><DTPOSTED>20261202</DTPOSTED><TRNAMT>2.00</TRNAMT><FITID>R1</FITID><NAME>Доллары</NAME></STMTTRN>
</BANKTRANLIST></STMTRS></STMTTRNRS>
</BANKMSGSRSV1></OFX>
)~"_s;
    const ReadResult r = readOk(write(u"two.ofx"_s, text.toUtf8()));
    QCOMPARE(r.status, ReadResult::Ok);
    auto t1 = op(5, {2026, 12, 1}, {}, u"1,00"_s, false, u"Рубли"_s);
    t1.account = u"111"_s;
    t1.currency = u"RUB"_s;
    t1.bankId = u"R1"_s;
    auto t2 = op(8, {2026, 12, 2}, {}, u"2,00"_s, true, u"Доллары"_s);
    t2.account = u"222"_s;
    t2.currency = u"USD"_s;
    t2.bankId = u"R1"_s;
    // Both rows carry the id R1 and both must be there: an id distinguishes operations only within
    // its account, so equal ids must not merge them.
    QCOMPARE(r.statement.rows, (QList<Transaction>{t1, t2}));
}

void TestStatementReaders::qif() {
    // The letters depend on the section. N in !Account names the account, while in an operation it
    // is the document number; T is the account's type in one and the amount in the other. The
    // category list at the end also has N lines, which must not become operations.
    const QString text = uR"~(!Account
NКарта *1234
TCCard
^
!Type:CCard
D12/31'26
T-1,234.50
PПятёрочка
MПродукты к празднику
LПродукты:Супермаркет
N1001
^
D1/ 5'26
U500.00
T500.00
PВозврат
C*
^
!Type:Cat
NПродукты
E
^
)~"_s;
    const ReadResult r = readOk(write(u"card.qif"_s, kx::cp1251::encode(text)));
    QCOMPARE(r.status, ReadResult::Ok);
    QCOMPARE(r.statement.format, u"QIF"_s);
    // 31 cannot be a month, so the file has the month first, and '26 stands for 2026. In
    // "-1,234.50" the comma separates groups and the point the fraction. The memo becomes the
    // description, the payee the counterparty.
    auto t1 =
        op(6, {2026, 12, 31}, {}, u"1234,50"_s, false, u"Продукты к празднику"_s, u"Пятёрочка"_s);
    t1.category = u"Продукты:Супермаркет"_s;
    t1.number = u"1001"_s;
    // The date "1/ 5'26" follows the order settled by the first one and gives 5 January; the
    // padding blank is ignored. There is no memo, so the payee serves as the description. The U
    // line repeats the amount and must not produce a second one.
    auto t2 = op(13, {2026, 1, 5}, {}, u"500,00"_s, true, u"Возврат"_s);
    // The name from the !Account section applies to the operations that follow it.
    t1.account = t2.account = u"Карта *1234"_s;
    QCOMPARE(r.statement.rows, (QList<Transaction>{t1, t2}));
}

// The order of day and month is decided by the whole file, not by each date.
void TestStatementReaders::qifDateOrder_data() {
    QTest::addColumn<QStringList>("dates");
    QTest::addColumn<QList<QDate>>("expected");
    // 01/02 fits both orders. 31/12 can only be day first, so the earlier date becomes 1 February.
    QTest::newRow("a day over 12 first") << QStringList{u"01/02/2026"_s, u"31/12/2026"_s}
                                         << QList<QDate>{{2026, 2, 1}, {2026, 12, 31}};
    // 12/31 can only be month first, which makes 01/02 the second of January. The short year after
    // an apostrophe is read as well.
    QTest::newRow("a day over 12 second")
        << QStringList{u"01/02'26"_s, u"12/31'26"_s} << QList<QDate>{{2026, 1, 2}, {2026, 12, 31}};
    QTest::newRow("never told: day first") << QStringList{u"05.06.2026"_s, u"07.08.2026"_s}
                                           << QList<QDate>{{2026, 6, 5}, {2026, 8, 7}};
    // An ISO date has its own fixed order and says nothing about the others. Were its month before
    // day taken as evidence, 01.02 would come out as 2 January.
    QTest::newRow("iso beside others") << QStringList{u"2026-12-31"_s, u"01.02.2026"_s}
                                       << QList<QDate>{{2026, 12, 31}, {2026, 2, 1}};
    // The empty list of expected dates stands for a file that must be refused.
    QTest::newRow("day and month disagree")
        << QStringList{u"31/12/2026"_s, u"12/31/2026"_s} << QList<QDate>{};
}

void TestStatementReaders::qifDateOrder() {
    QFETCH(QStringList, dates);
    QFETCH(QList<QDate>, expected);
    QByteArray bytes = "!Type:Bank\n";
    for (const QString& d : dates)
        bytes += "D" + d.toLatin1() + "\nT-1\nPx\n^\n";
    // Read without readOk, as one of the rows expects a failure.
    const ReadResult r = readStatement(write(u"order.qif"_s, bytes));
    if (expected.isEmpty()) {
        QCOMPARE(r.status, ReadResult::Failed);
        QVERIFY2(r.errorText.contains(u"строка 6:"_s), qPrintable(r.errorText));
        return;
    }
    QCOMPARE(r.status, ReadResult::Ok);
    // Amount and payee are the same in each record, so the dates alone are compared, in file
    // order.
    QList<QDate> got;
    for (const Transaction& t : r.statement.rows)
        got.append(t.date);
    QCOMPARE(got, expected);
}

// cp1251, ';', every field quoted, a description over two lines, digit groups with blanks and
// no-break spaces, decimal commas and dots in one file, two statuses that are not completed.
void TestStatementReaders::csvCard13() {
    // A raw string takes no escapes, so the two no-break spaces are joined in as QChar(0xA0). The
    // quoted description that runs over a line break makes physical lines and records differ: the
    // third and fourth line are one operation.
    const QString text =
        uR"~("Дата операции";"Дата платежа";"Номер карты";"Статус";"Сумма операции";"Валюта операции";"Сумма платежа";"Валюта платежа";"Кэшбэк";"Категория";"MCC";"Описание";"Бонусы (включая кэшбэк)"
"31.12.2026 23:59:10";"01.01.2027";"*1234";"OK";"-1 234,50";"RUB";"-1 234,50";"RUB";"";"Супермаркеты";"5411";"Пятёрочка";"12,00"
"30.12.2026 10:00:00";"30.12.2026";"*1234";"OK";"50000.00";"RUB";"50000.00";"RUB";"";"Пополнения";"";"Перевод ""Зарплата""
по номеру";"0,00"
"29.12.2026 09:15:00";"";"*1234";"FAILED";"-300,00";"RUB";"-300,00";"RUB";"";"Такси";"4121";"Такси";"0"
"28.12.2026 18:00:00";"29.12.2026";"*5678";"OK";"-45.5";"USD";"-4)~"_s +
        QChar(0xA0) + uR"~(100,00";"RUB";"";"Путешествия";"4722";"Booking.com";"0"
"27.12.2026 12:00:00";"";"*1234";"PENDING";"-10,00";"RUB";"-10,00";"RUB";"";"Кафе";"5814";"Кофе";"0"
"26.12.2026 12:00:00";"26.12.2026";"*1234";"OK";"+2)~"_s +
        QChar(0xA0) + uR"~(000,00";"RUB";"+2 000,00";"RUB";"";"Переводы";"";"От Ивана";"0"
)~"_s;
    // The CRLF conversion also reaches the line break inside the quoted field, which is
    // nevertheless expected as a plain "\n" below.
    const ReadResult r = readOk(write(u"card13.csv"_s, crlf(kx::cp1251::encode(text))));
    QCOMPARE(r.status, ReadResult::Ok);
    QCOMPARE(r.statement.format, u"CSV"_s);
    // The FAILED and the PENDING row are counted here and left out of the rows.
    QCOMPARE(r.statement.notCompleted, 2);
    QCOMPARE(r.statement.headers.size(), 13);
    QCOMPARE(r.statement.headers.first(), u"Дата операции"_s);
    // The key is the header names joined with the file's own separator, ';' here. Start and end
    // are compared instead of the whole long line.
    QVERIFY(r.statement.headerKey.startsWith(u"Дата операции;Дата платежа;Номер карты;"_s));
    QVERIFY(r.statement.headerKey.endsWith(u";Описание;Бонусы (включая кэшбэк)"_s));
    // Takes the operation by value and returns the completed copy, so that the list below can be
    // built in one expression from the fields a card statement adds.
    auto row = [](Transaction t, const QString& cat, const QString& mcc, const QString& card,
                  const QString& cur) {
        t.category = cat;
        t.mcc = mcc;
        t.account = card;
        t.currency = cur;
        return t;
    };
    const QList<Transaction> expected{
        row(op(2, {2026, 12, 31}, {23, 59, 10}, u"1234,50"_s, false, u"Пятёрочка"_s),
            u"Супермаркеты"_s, u"5411"_s, u"*1234"_s, u"RUB"_s),
        row(op(3, {2026, 12, 30}, {10, 0}, u"50000,00"_s, true,
               u"Перевод \"Зарплата\"\nпо номеру"_s),
            u"Пополнения"_s, u""_s, u"*1234"_s, u"RUB"_s),
        row(op(6, {2026, 12, 28}, {18, 0}, u"45,5"_s, false, u"Booking.com"_s), u"Путешествия"_s,
            u"4722"_s, u"*5678"_s, u"USD"_s),
        row(op(8, {2026, 12, 26}, {12, 0}, u"2000,00"_s, true, u"От Ивана"_s), u"Переводы"_s, u""_s,
            u"*1234"_s, u"RUB"_s),
    };
    QCOMPARE(r.statement.rows, expected);
}

// UTF-8 with a BOM, ',' between fields, ISO dates with the time in a column of its own, Russian
// statuses.
void TestStatementReaders::csvCard15() {
    const QString text =
        u"\uFEFF"
        uR"~(Дата операции,Время,Дата платежа,Номер карты,Статус,Сумма операции,Валюта операции,Сумма платежа,Валюта платежа,Кэшбэк,Категория,MCC,Описание,Бонусы (включая кэшбэк),Округление на инвесткопилку
2026-12-31,21:05,2026-12-31,*4321,Исполнено,"-1 500,75",RUB,"-1 500,75",RUB,,Рестораны,5812,"Ресторан ""Пушкин""",15,"0,25"
2026-12-30,08:00,,*4321,Отклонено,-200,RUB,-200,RUB,,Транспорт,4111,Метро,0,0
2026-12-29,,2026-12-29,*4321,Исполнено,3000.5,RUB,3000.5,RUB,,Пополнения,,Пополнение,0,0
2026-12-28,10:10:10,,*4321,В обработке,-99,RUB,-99,RUB,,Кафе,5814,Кофе,0,0
)~"_s;
    const ReadResult r = readOk(write(u"card15.csv"_s, text.toUtf8()));
    QCOMPARE(r.status, ReadResult::Ok);
    QCOMPARE(r.statement.headers.size(), 15);
    // «Отклонено» and «В обработке» are the two.
    QCOMPARE(r.statement.notCompleted, 2);
    // The time comes from the column beside the date. The amount is quoted in the file because its
    // decimal comma is also the field separator.
    auto t1 = op(2, {2026, 12, 31}, {21, 5}, u"1500,75"_s, false, u"Ресторан \"Пушкин\""_s);
    t1.category = u"Рестораны"_s;
    t1.mcc = u"5812"_s;
    auto t2 = op(4, {2026, 12, 29}, {}, u"3000,5"_s, true, u"Пополнение"_s);
    t2.category = u"Пополнения"_s;
    for (Transaction* t : {&t1, &t2}) {
        t->account = u"*4321"_s;
        t->currency = u"RUB"_s;
    }
    QCOMPARE(r.statement.rows, (QList<Transaction>{t1, t2}));
}

// An account statement: lines about the account and its balances before the table, in and out
// in two columns (the filled one decides, a zero beside an amount is empty), totals after it.
void TestStatementReaders::csvInOutWithPreamble() {
    const QString text = uR"~(Выписка по счёту 40817810099910004312
Период:	01.12.2026 – 31.12.2026
Входящий остаток	10 000,00

Дата	Назначение платежа	Контрагент	Приход	Расход	Счёт
01.12.26	Оплата по договору 15	ООО «Ромашка»		1500,00	40817810099910004312
05.12.26 14:30	Возврат займа	Иванов И. И.	20 000		40817810099910004312
10.12.26	Комиссия за обслуживание	Банк	0,00	-99	40817810099910004312
Итого обороты			20 000	1599
Исходящий остаток	28 401,00
)~"_s;
    const ReadResult r = readOk(write(u"account.txt"_s, text.toUtf8()));
    QCOMPARE(r.status, ReadResult::Ok);
    // The key comes from the table's header, not from the first line of the file, and is joined
    // with the tab that separates its fields.
    QCOMPARE(r.statement.headerKey,
             u"Дата\tНазначение платежа\tКонтрагент\tПриход\tРасход\tСчёт"_s);
    // A positive 1500,00 in the out column is an outflow, so the column gives the direction. In
    // the last row the 0,00 beside -99 does not count, and the minus in the out column does not
    // turn the amount into an inflow. The two total lines have amounts but no date and give no
    // operation.
    QList<Transaction> expected{
        op(6, {2026, 12, 1}, {}, u"1500,00"_s, false, u"Оплата по договору 15"_s,
           u"ООО «Ромашка»"_s),
        op(7, {2026, 12, 5}, {14, 30}, u"20000"_s, true, u"Возврат займа"_s, u"Иванов И. И."_s),
        op(8, {2026, 12, 10}, {}, u"99"_s, false, u"Комиссия за обслуживание"_s, u"Банк"_s),
    };
    for (Transaction& t : expected)
        t.account = u"40817810099910004312"_s;
    QCOMPARE(r.statement.rows, expected);
}

// Headers nobody knows: the reader offers them, then reads with the user's choice.
void TestStatementReaders::csvThroughMapping() {
    const QString text = uR"~(Когда;Что;Сколько;Куда;Итог
01.12.2026;Хлеб;-45,00;Магазин;ок
02.12.2026;Подарок;1000;Мама;ок
03.12.2026;Сломано;-1;Магазин;Отменено
)~"_s;
    const QString path = write(u"odd.csv"_s, kx::cp1251::encode(text));
    // The first reading has no mapping. Its answer carries the headers and the key for the user to
    // choose by, and no rows.
    const ReadResult offer = readStatement(path);
    QCOMPARE(offer.status, ReadResult::NeedsMapping);
    QCOMPARE(offer.statement.headers,
             (QStringList{u"Когда"_s, u"Что"_s, u"Сколько"_s, u"Куда"_s, u"Итог"_s}));
    QCOMPARE(offer.statement.headerKey, u"Когда;Что;Сколько;Куда;Итог"_s);
    QVERIFY(offer.statement.rows.isEmpty());

    // The members are positions in the header list, counted from 0. Those not set here keep their
    // default, so the reader has no currency or time column to use.
    ColumnMapping m;
    m.date = 0;
    m.description = 1;
    m.amount = 2;
    m.counterparty = 3;
    // With a status column chosen, «Отменено» is recognised under an unfamiliar header too: the
    // third row is counted and left out, while «ок» passes.
    m.status = 4;
    const ReadResult r = readOk(path, &m);
    QCOMPARE(r.status, ReadResult::Ok);
    // The key does not depend on the mapping, so it names the same table on both readings.
    QCOMPARE(r.statement.headerKey, offer.statement.headerKey);
    QCOMPARE(r.statement.notCompleted, 1);
    QCOMPARE(
        r.statement.rows,
        (QList<Transaction>{op(2, {2026, 12, 1}, {}, u"45,00"_s, false, u"Хлеб"_s, u"Магазин"_s),
                            op(3, {2026, 12, 2}, {}, u"1000"_s, true, u"Подарок"_s, u"Мама"_s)}));
}

// Runs the tests without a GUI application. The .moc file has to be included after the class
// because Q_OBJECT is used in a .cpp file.
QTEST_GUILESS_MAIN(TestStatementReaders)
#include "tst_statementreaders.moc"
