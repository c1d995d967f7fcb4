// Times reading a card statement of 10,000 operations as a bank's CSV (cp1251) and as OFX
// (libofx and the match with the text). The aim: well under 0.5 s each. Run by hand.

#include "platform/cp1251.h"
#include "statements/statement.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRows = 10'000;

// Builds the statement row by row from the index alone, so every run reads the same bytes. Row
// 1234 is dated 03.12.2026 10:34:00 with the amount -2 234,34. Every fiftieth row is marked
// FAILED, 200 of the 10,000, so the reader meets both statuses.
QByteArray csv() {
    QString s = QStringLiteral(
        "\"Дата операции\";\"Дата платежа\";\"Номер карты\";\"Статус\";\"Сумма операции\";"
        "\"Валюта операции\";\"Сумма платежа\";\"Валюта платежа\";\"Кэшбэк\";\"Категория\";"
        "\"MCC\";\"Описание\";\"Бонусы (включая кэшбэк)\"\r\n");
    for (int k = 0; k < kRows; ++k) {
        const QString date = QStringLiteral("%1.12.2026 %2:%3:00")
                                 .arg(k % 28 + 1, 2, 10, QLatin1Char('0'))
                                 .arg(k % 24, 2, 10, QLatin1Char('0'))
                                 .arg(k % 60, 2, 10, QLatin1Char('0'));
        const QString amount = QStringLiteral("-%1 %2,%3")
                                   .arg(k % 9 + 1)
                                   .arg(k % 1000, 3, 10, QLatin1Char('0'))
                                   .arg(k % 100, 2, 10, QLatin1Char('0'));
        // The three-text arg() fills %1, %2 and %3 in one pass, repeated places included, and
        // leaves %4 for the row number that follows.
        s += QStringLiteral("\"%1\";\"%1\";\"*1234\";\"%2\";\"%3\";\"RUB\";\"%3\";\"RUB\";\"\";"
                            "\"Супермаркеты\";\"5411\";\"Магазин «Пятёрочка» № %4\";\"0,00\"\r\n")
                 .arg(date, k % 50 ? QStringLiteral("OK") : QStringLiteral("FAILED"), amount)
                 .arg(k);
    }
    return kx::cp1251::encode(s);
}

// The header declares CHARSET:1251, so it has to agree with the cp1251 encoding at the end;
// otherwise the Cyrillic names would be decoded wrongly. Value tags are left unclosed, as the SGML
// form of OFX allows.
QByteArray ofx() {
    QString s = QStringLiteral(
        "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\n"
        "CHARSET:1251\r\nCOMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n<OFX>"
        "<BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS><STMTRS>"
        "<CURDEF>RUB<BANKACCTFROM><BANKID>044525225<ACCTID>40817810000000001234<ACCTTYPE>"
        "CHECKING</BANKACCTFROM><BANKTRANLIST><DTSTART>20261201<DTEND>20261231\r\n");
    // Each arg() chain binds to its own literal before the pieces are joined, so the %1 of the day
    // and the %1 of the amount do not mix. Row 1234 is posted on 20261203 with the amount
    // -1235.34. Days run from 1 to 28 and stay inside the declared period, and the index makes
    // each FITID unique.
    for (int k = 0; k < kRows; ++k)
        s += QStringLiteral("<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>202612") +
             QStringLiteral("%1").arg(k % 28 + 1, 2, 10, QLatin1Char('0')) +
             QStringLiteral("143000[+3:MSK]<TRNAMT>-%1.%2<FITID>%3<NAME>Пятёрочка № %3"
                            "<MEMO>Покупка продуктов</STMTTRN>\r\n")
                 .arg(k % 5000 + 1)
                 .arg(k % 100, 2, 10, QLatin1Char('0'))
                 .arg(k);
    s += QStringLiteral("</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n");
    return kx::cp1251::encode(s);
}

// Keeps the fastest of three full reads, file access included, since other load on the machine can
// only add time. The first read that fails prints its error and ends the measurement with false.
bool time(const char* what, const QString& path) {
    double best = 1e9;
    qsizetype rows = 0;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer t;
        t.start();
        const kx::statements::ReadResult r = kx::statements::readStatement(path);
        best = std::min(best, t.nsecsElapsed() / 1e6);
        if (r.status != kx::statements::ReadResult::Ok) {
            std::printf("%s: %s\n", what, qPrintable(r.errorText));
            return false;
        }
        rows = r.statement.rows.size();
    }
    std::printf("%-4s %6lld operations  %7.1f ms  (aim: under 500 ms)\n", what,
                static_cast<long long>(rows), best);
    // Strictly under the aim: a best time of exactly 500 ms fails.
    return best < 500;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString csvPath = dir.filePath(QStringLiteral("card.csv"));
    const QString ofxPath = dir.filePath(QStringLiteral("card.ofx"));
    // Each QFile goes out of scope at the end of its turn, which flushes and closes it, so both
    // statements are complete on disk before the timing opens them.
    for (const auto& [path, bytes] : {std::pair{csvPath, csv()}, std::pair{ofxPath, ofx()}}) {
        QFile f(path);
        // Status 2 means the test files could not be written, apart from status 1 for a statement
        // that was read too slowly or not at all.
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return 2;
    }
    // Both are measured before the results are combined, so a failed CSV does not suppress the OFX
    // figure.
    const bool csvOk = time("CSV", csvPath);
    const bool ofxOk = time("OFX", ofxPath);
    return csvOk && ofxOk ? 0 : 1;
}
