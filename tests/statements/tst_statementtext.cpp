// Amounts, dates and header names as banks write them.

#include "statementprint.h"
#include "statements/readers.h"

#include <QTest>

using namespace kx::statements;
using namespace kx::statements::detail;
using namespace Qt::StringLiterals;

// Calls parseAmount, parseDate and mappingForHeaders directly on single cells and header rows,
// without files, so a failure points to one rule of reading.
class TestStatementText : public QObject {
    Q_OBJECT
private slots:
    void amounts_data();
    void amounts();
    void dates_data();
    void dates();
    void headers_data();
    void headers();
};

// A cell that cannot be read has false in "ok"; its last two columns are then fillers that are
// never compared.
void TestStatementText::amounts_data() {
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("absolute");
    QTest::addColumn<bool>("negative");
    QTest::newRow("comma") << "1234,50" << true << "1234,50" << false;
    QTest::newRow("dot") << "1234.5" << true << "1234,5" << false;
    QTest::newRow("minus, blank groups") << "-1 234 567,89" << true << "1234567,89" << true;
    QTest::newRow("no-break space group") << u"12\u00A0345,00"_s << true << u"12345,00"_s << false;
    QTest::newRow("narrow no-break group") << u"12\u202F345"_s << true << u"12345"_s << false;
    QTest::newRow("plus") << "+500" << true << "500" << false;
    QTest::newRow("minus sign U+2212") << u"\u221245,5"_s << true << u"45,5"_s << true;
    // With both signs present, the last one is the decimal point and the other separates groups;
    // the next row has them the other way round.
    QTest::newRow("dot groups, comma point") << "1.234.567,89" << true << "1234567,89" << false;
    QTest::newRow("comma groups, dot point") << "-1,234.50" << true << "1234,50" << true;
    // A sign that repeats can only separate groups, so there is no fraction.
    QTest::newRow("dot groups only") << "1.234.567" << true << "1234567" << false;
    // One comma is a decimal comma even before three digits: this is seven with three decimals,
    // not seven thousand, and the zeros stay.
    QTest::newRow("fraction kept as given") << "7,000" << true << "7,000" << false;
    // Zeros before the number go, but one is put before a bare fraction in the next row.
    QTest::newRow("leading zeros") << "007,10" << true << "7,10" << false;
    QTest::newRow("bare fraction") << ".5" << true << "0,5" << false;
    QTest::newRow("ruble sign") << u"-99,90 ₽"_s << true << u"99,90"_s << true;
    QTest::newRow("padded") << "  -10 " << true << "10" << true;
    QTest::newRow("letters") << "12abc" << false << "" << false;
    QTest::newRow("empty") << "" << false << "" << false;
    QTest::newRow("sign only") << "-" << false << "" << false;
    QTest::newRow("two signs") << "--5" << false << "" << false;
    // These count as digits in Unicode, so QChar::isDigit would accept them; only 0 to 9 may pass.
    QTest::newRow("arabic-indic digits") << u"\u0661\u0662"_s << false << u""_s << false;
}

void TestStatementText::amounts() {
    QFETCH(QString, cell);
    QFETCH(bool, ok);
    QString gotAbsolute;
    bool gotNegative = false;
    QCOMPARE(parseAmount(cell, gotAbsolute, gotNegative), ok);
    // After a refusal the two outputs are not looked at, so parseAmount promises nothing about
    // them.
    if (ok) {
        QFETCH(QString, absolute);
        QFETCH(bool, negative);
        QCOMPARE(gotAbsolute, absolute);
        QCOMPARE(gotNegative, negative);
    }
}

// An invalid date in the row means the cell must be refused. An invalid time beside a valid date
// means that no time was given.
void TestStatementText::dates_data() {
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");
    const QDate d(2026, 12, 31);
    QTest::newRow("dd.mm.yyyy") << "31.12.2026" << d << QTime();
    QTest::newRow("dd.mm.yy") << "31.12.26" << d << QTime();
    QTest::newRow("d.m.yyyy") << "5.1.2026" << QDate(2026, 1, 5) << QTime();
    QTest::newRow("iso") << "2026-12-31" << d << QTime();
    QTest::newRow("with hh:mm") << "31.12.2026 23:59" << d << QTime(23, 59);
    QTest::newRow("with hh:mm:ss") << "31.12.26 00:30:15" << d << QTime(0, 30, 15);
    QTest::newRow("iso T time") << "2026-12-31T08:05:09" << d << QTime(8, 5, 9);
    QTest::newRow("no such day") << "31.02.2026" << QDate() << QTime();
    QTest::newRow("three-digit year") << "31.12.202" << QDate() << QTime();
    // A wrong time makes the whole cell unreadable; the date is not kept without it.
    QTest::newRow("bad time") << "31.12.2026 25:00" << QDate() << QTime();
    // Slashes leave the order of day and month open, so a single cell with them is refused here.
    // The QIF reader settles that order from the whole file.
    QTest::newRow("slashes") << "12/31/2026" << QDate() << QTime();
    QTest::newRow("trailing text") << "31.12.2026 23:59 MSK" << QDate() << QTime();
}

void TestStatementText::dates() {
    QFETCH(QString, cell);
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    QDate gotDate;
    QTime gotTime;
    // The validity of the expected date doubles as the expected return value.
    QCOMPARE(parseDate(cell, gotDate, gotTime), date.isValid());
    if (date.isValid()) {
        QCOMPARE(gotDate, date);
        QCOMPARE(gotTime, time);
    }
}

// An expected mapping sets the positions that should be found; the rest keep their defaults, so a
// column recognised by mistake fails the comparison too.
void TestStatementText::headers_data() {
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<ColumnMapping>("expected");
    ColumnMapping english;
    english.date = 0;
    english.amount = 1;
    english.description = 2;
    english.status = 3;
    english.category = 4;
    QTest::newRow("english") << QStringList{u"Date"_s, u"Amount"_s, u"Description"_s, u"Status"_s,
                                            u"Category"_s}
                             << english;
    // «Сумма операции с округлением» is another column, not the amount.
    ColumnMapping rounding;
    rounding.date = 1;
    rounding.amount = 3;
    rounding.description = 0;
    // Letter case, blanks around the name and a closing colon do not matter, which gives
    // description 0 and date 1. The longer name in column 2 merely begins like the amount's, so
    // the amount is column 3.
    QTest::newRow("exact names only")
        << QStringList{u" ОПИСАНИЕ "_s, u"Дата операции:"_s, u"Сумма операции с округлением"_s,
                       u"Сумма операции"_s}
        << rounding;
    // The operation's date and amount win over the payment's, whatever the order.
    ColumnMapping ranked;
    ranked.date = 1;
    ranked.amount = 3;
    ranked.currency = 4;
    ranked.description = 5;
    // The payment's date and amount come first here, in columns 0 and 2, yet 1 and 3 are expected.
    QTest::newRow("ranked") << QStringList{u"Дата платежа"_s,    u"Дата операции"_s,
                                           u"Сумма платежа"_s,   u"Сумма операции"_s,
                                           u"Валюта операции"_s, u"Назначение платежа"_s}
                            << ranked;
    ColumnMapping inOut;
    inOut.date = 0;
    inOut.inflow = 1;
    inOut.outflow = 2;
    inOut.description = 3;
    inOut.account = 4;
    // "(руб.)" is dropped before the name is compared. With no description column, the
    // counterparty's column 3 takes that role and is not also given as the counterparty. «Счет» is
    // accepted with е as well as with ё.
    QTest::newRow("in/out, counterparty as description, remark in brackets")
        << QStringList{u"Дата"_s, u"Приход (руб.)"_s, u"Расход"_s, u"Контрагент"_s, u"Счет"_s}
        << inOut;
    // Nothing recognised gives a mapping equal to a default one.
    QTest::newRow("unknown") << QStringList{u"Когда"_s, u"Сколько"_s, u"Что"_s} << ColumnMapping{};
}

void TestStatementText::headers() {
    QFETCH(QStringList, headers);
    QFETCH(ColumnMapping, expected);
    QCOMPARE(mappingForHeaders(headers), expected);
}

QTEST_GUILESS_MAIN(TestStatementText)
#include "tst_statementtext.moc"
