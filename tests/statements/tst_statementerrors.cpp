// Files that are not statements or are damaged: a Russian text naming the file and the line,
// no operations.

#include "platform/cp1251.h"
#include "statementprint.h"
#include "statements/statement.h"
#include "support/peakmemory.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

using namespace kx::statements;
using namespace Qt::StringLiterals;

namespace {

QByteArray csvWithBadRow17() {
    QByteArray b = "Дата;Сумма;Описание\n";
    for (int k = 2; k < 17; ++k)
        b += "01.12.2026;-1,00;Хлеб\n";
    b += "32.13.2026;-1,00;Хлеб\n";
    return kx::cp1251::encode(QString::fromUtf8(b));
}

QByteArray ofx1(const QByteArray& header, const QByteArray& transactions) {
    return "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\n" + header +
           "\r\n\r\n<OFX><BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO"
           "</STATUS><STMTRS><CURDEF>RUB<BANKACCTFROM><BANKID>1<ACCTID>2<ACCTTYPE>CHECKING"
           "</BANKACCTFROM><BANKTRANLIST><DTSTART>20261201<DTEND>20261231\r\n" +
           transactions + "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";
}

} // namespace

// The tests share one temporary folder, removed with the object, so each file written there needs
// its own name. refused_data() supplies the rows and refused() runs once for each of them.
class TestStatementErrors : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;

private slots:
    void refused_data();
    void refused();
    void hugeFileUnread();
    void missingAndFolder();
    void ofxFromSeveralThreads();
};

void TestStatementErrors::refused_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("what"); // the text after «Файл "…": »

    // The explicit length keeps the zero bytes: without it the array would end at the first one,
    // after four bytes.
    QTest::newRow("binary") << QByteArray("PK\x03\x04\0\0\x14\0", 8) << u"это не выписка банка."_s;
    QTest::newRow("no table") << QByteArray("Просто письмо\nбез таблицы\n")
                              << u"это не выписка банка: не найдена таблица операций."_s;
    QTest::newRow("empty") << QByteArray(" \r\n") << u"файл пуст."_s;
    QTest::newRow("csv bad date") << csvWithBadRow17()
                                  << u"строка 17: дата «32.13.2026» не распознана."_s;
    QTest::newRow("csv bad amount")
        << QByteArray("Дата;Сумма;Описание\n01.12.2026;1,00;a\n02.12.2026;12р;b\n")
        << u"строка 3: сумма «12р» не распознана."_s;
    QTest::newRow("csv bad time") << QByteArray("Дата;Время;Сумма;Описание\n01.12.2026;25:61;1;a\n")
                                  << u"строка 2: время «25:61» не распознано."_s;
    QTest::newRow("csv open quote")
        << QByteArray("Дата;Сумма;Описание\n01.12.2026;1;a\n02.12.2026;2;\"b\n\n")
        << u"строка 3: кавычка не закрыта."_s;
    QTest::newRow("csv in and out")
        << QByteArray("Дата;Приход;Расход;Описание\n01.12.2026;;5;a\n02.12.2026;5;5;b\n")
        << u"строка 3: указаны и приход, и расход."_s;
    QTest::newRow("csv neither in nor out")
        << QByteArray("Дата;Приход;Расход;Описание\n01.12.2026;;;a\n") << u"строка 2: нет суммы."_s;
    QTest::newRow("qif bad amount") << QByteArray("!Type:Bank\nD01/12/2026\nTabc\n^\n")
                                    << u"строка 3: сумма «abc» не распознана."_s;
    QTest::newRow("qif bad date") << QByteArray("!Type:Bank\nD1/2\nT1\n^\n")
                                  << u"строка 2: дата «1/2» не распознана."_s;
    QTest::newRow("qif no date") << QByteArray("!Type:Cash\nT1\nPa\n^\nD01/12/2026\nT2\n^\n")
                                 << u"строка 2: у операции нет даты (D)."_s;
    // Well formed but absent from the calendar, so the text differs from that of «1/2», which
    // cannot be read as a date.
    QTest::newRow("qif no such day")
        << QByteArray("!Type:Bank\nD31/02/2026\nT1\n^\n") << u"строка 2: такой даты нет."_s;
    QTest::newRow("qif investments only") << QByteArray("!Type:Invst\nD01/12/2026\nT1\n^\n")
                                          << u"в файле QIF нет операций по банковскому счёту, "
                                             "наличным или карте."_s;
    QTest::newRow("qif unknown header") << QByteArray("!Type:Bank\n!Nonsense\n")
                                        << u"строка 2: неизвестный заголовок «!Nonsense»."_s;
    QTest::newRow("ofx unknown charset")
        << ofx1("ENCODING:USASCII\r\nCHARSET:XYZ-42",
                "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20261205<TRNAMT>-1<FITID>1</STMTTRN>\r\n")
        << u"неизвестная кодировка «XYZ-42»."_s;
    // Here ENCODING is the unknown value and must be the one quoted; in the row above ENCODING is
    // known and CHARSET is quoted.
    QTest::newRow("ofx unknown encoding")
        << ofx1("ENCODING:EBCDIC\r\nCHARSET:NONE", "") << u"неизвестная кодировка «EBCDIC»."_s;
    QTest::newRow("ofx xml unknown encoding")
        << QByteArray("<?xml version=\"1.0\" encoding=\"x-nothing\"?>\n<?OFX OFXHEADER=\"200\" "
                      "VERSION=\"211\"?>\n<OFX></OFX>\n")
        << u"неизвестная кодировка «x-nothing»."_s;
    QTest::newRow("ofx bad amount")
        << ofx1("ENCODING:USASCII\r\nCHARSET:1251",
                "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20261205<TRNAMT>-1<FITID>1</STMTTRN>\r\n"
                "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20261205<TRNAMT>1x<FITID>2</STMTTRN>\r\n")
        << u"строка 10: сумма «1x» не распознана."_s;
    // Seven digits, where an OFX date needs eight: YYYYMMDD.
    QTest::newRow("ofx bad date")
        << ofx1("ENCODING:USASCII\r\nCHARSET:1251",
                "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>2026125<TRNAMT>-1<FITID>1</STMTTRN>\r\n")
        << u"строка 9: дата операции «2026125» не распознана."_s;
    QTest::newRow("ofx nothing in it")
        << QByteArray("OFXHEADER:100\r\nDATA:OFXSGML\r\n\r\n<OFX><GARBAGE>\r\n")
        << u"файл OFX повреждён: не найдены ни счёт, ни операции."_s;
}

void TestStatementErrors::refused() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, what);
    // The row's tag becomes the file name, so tags must be unique and usable as names. They carry
    // no suffix, which leaves the content to show the format.
    const QString path = dir_.filePath(QString::fromLatin1(QTest::currentDataTag()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    // Closing writes out the buffered bytes before readStatement() opens the same path.
    f.close();
    const ReadResult r = readStatement(path);
    QCOMPARE(r.status, ReadResult::Failed);
    QCOMPARE(r.errorText, u"Файл \"%1\": %2"_s.arg(path, what));
    QVERIFY(r.statement.rows.isEmpty());
}

// A 500 MB file is refused from its size: nothing of it is read.
void TestStatementErrors::hugeFileUnread() {
    const QString path = dir_.filePath(u"huge.csv"_s);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("Дата;Сумма;Описание\n");
    // The file begins with a usable CSV header and is then stretched to 500 MB, so its size is the
    // reason left to refuse it.
    QVERIFY(f.resize(500LL * 1024 * 1024));
    f.close();
#ifndef KX_PEAK_MEMORY_MEANINGLESS
    const long before = kx::test::peakResidentKb();
#endif
    const ReadResult r = readStatement(path);
    QCOMPARE(r.status, ReadResult::Failed);
    QCOMPARE(r.errorText, u"Файл \"%1\": файл слишком большой (500 МБ): выписка банка бывает "_s
                          "не больше 64 МБ."_s.arg(path));
#ifndef KX_PEAK_MEMORY_MEANINGLESS
    // A peak never falls, so the difference is what this read added to it. The bound is 32 * 1024
    // KB = 32 MB, far less than loading 500 MB would take.
    QVERIFY2(kx::test::peakResidentKb() - before < 32 * 1024, "the file was read");
#endif
}

void TestStatementErrors::missingAndFolder() {
    const QString missing = dir_.filePath(u"nothing.ofx"_s);
    QCOMPARE(readStatement(missing).errorText, u"Файл \"%1\": файл не найден."_s.arg(missing));
    QCOMPARE(readStatement(dir_.path()).errorText, u"Файл \"%1\": это не файл."_s.arg(dir_.path()));
    // A mapping that names no amount is refused, not guessed.
    const QString csv = dir_.filePath(u"odd.csv"_s);
    QFile f(csv);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("a;b;c\n1;2;3\n");
    f.close();
    // Only the date and description columns are set; amount, inflow and outflow keep their
    // defaults. The message lists all three required columns, though just the amount is lacking.
    ColumnMapping m;
    m.date = 0;
    m.description = 1;
    const ReadResult r = readStatement(csv, &m);
    QCOMPARE(r.status, ReadResult::Failed);
    QCOMPARE(r.errorText,
             u"Файл \"%1\": не указано, в каких столбцах дата, сумма и описание."_s.arg(csv));
}

// libofx keeps its state in globals: statements read at once on several threads must each get
// their own operations.
void TestStatementErrors::ofxFromSeveralThreads() {
    QStringList paths;
    for (int k = 0; k < 8; ++k) {
        QByteArray ops;
        // File k gets k + 1 operations of -k each: file 3 holds four of -3. Operations that stray
        // into another result therefore show up in its row count or its amounts.
        for (int n = 0; n <= k; ++n)
            ops += "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20261205<TRNAMT>-" + QByteArray::number(k) +
                   "<FITID>" + QByteArray::number(n) + "</STMTTRN>\r\n";
        paths << dir_.filePath(u"t%1.ofx"_s.arg(k));
        QFile f(paths.last());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(ofx1("ENCODING:USASCII\r\nCHARSET:1251", ops));
    }
    // Sized before the threads start, because each thread assigns its own element and growing the
    // list meanwhile would move them. The lambda takes k by value, as the loop goes on changing
    // it.
    QList<ReadResult> results(paths.size());
    std::vector<std::thread> threads;
    for (qsizetype k = 0; k < paths.size(); ++k)
        threads.emplace_back([&, k] { results[k] = readStatement(paths[k]); });
    // All threads are joined before the first check on the results: a failed QCOMPARE returns at
    // once, and destroying a thread still joinable ends the program.
    for (std::thread& t : threads)
        t.join();
    // Amounts come back without the sign, so -3 in the file is compared with "3".
    for (int k = 0; k < 8; ++k) {
        QCOMPARE(results[k].status, ReadResult::Ok);
        QCOMPARE(results[k].statement.rows.size(), k + 1);
        for (const Transaction& t : results[k].statement.rows)
            QCOMPARE(t.amount, QString::number(k));
    }
}

// Runs the slots on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestStatementErrors)
#include "tst_statementerrors.moc"
