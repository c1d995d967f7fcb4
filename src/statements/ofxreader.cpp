#include "statements/readers.h"

#include <QDir>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <libofx/libofx.h>

// libofx's message switches (messages.hh is not installed); all of them go to stderr.
extern int ofx_PARSER_msg, ofx_DEBUG_msg, ofx_DEBUG1_msg, ofx_DEBUG2_msg, ofx_DEBUG3_msg,
    ofx_DEBUG4_msg, ofx_DEBUG5_msg, ofx_STATUS_msg, ofx_INFO_msg, ofx_WARNING_msg, ofx_ERROR_msg;

namespace kx::statements::detail {

namespace {

// One <STMTTRN> as written in the file. libofx turns dates into UTC time stamps, amounts into
// doubles and cuts long names, so those are taken from the text itself.
struct RawOperation {
    int line = 0;
    qsizetype begin = 0, end = 0; // the block in the text, its closing tag included
    QString posted, amount, fitid, name, memo, currency;
};

QString entities(QString s) {
    if (!s.contains(u'&'))
        return s;
    s.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    s.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    s.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    s.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    s.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return s;
}

// The value of <TAG> inside the block: up to the next tag (OFX 1 leaves elements unclosed).
QString valueOf(QStringView block, QStringView tag) {
    const QString open = u'<' + tag.toString() + u'>';
    const qsizetype at = block.indexOf(open, 0, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    const qsizetype from = at + open.size();
    qsizetype to = block.indexOf(u'<', from);
    if (to < 0)
        to = block.size();
    return entities(block.sliced(from, to - from).trimmed().toString());
}

QList<RawOperation> rawOperations(const QString& text) {
    QList<RawOperation> out;
    static const QString open = QStringLiteral("<STMTTRN>");
    qsizetype at = text.indexOf(open, 0, Qt::CaseInsensitive);
    int line = 1;
    qsizetype counted = 0;
    while (at >= 0) {
        line += int(QStringView(text).sliced(counted, at - counted).count(u'\n'));
        counted = at;
        qsizetype next = text.indexOf(open, at + open.size(), Qt::CaseInsensitive);
        const qsizetype end = next < 0 ? text.size() : next;
        QStringView block = QStringView(text).sliced(at, end - at);
        RawOperation op;
        op.begin = at;
        op.end = end;
        const qsizetype close = block.indexOf(u"</STMTTRN>", 0, Qt::CaseInsensitive);
        if (close >= 0) {
            block = block.first(close);
            op.end = at + close + 10;
        } else if (const qsizetype list = block.indexOf(u"</BANKTRANLIST>", 0, Qt::CaseInsensitive);
                   list >= 0) {
            block = block.first(list);
            op.end = at + list;
        }
        op.line = line;
        op.posted = valueOf(block, u"DTPOSTED");
        op.amount = valueOf(block, u"TRNAMT");
        op.fitid = valueOf(block, u"FITID");
        op.name = valueOf(block, u"NAME");
        op.memo = valueOf(block, u"MEMO");
        // <CURRENCY> or <ORIGCURRENCY>: the operation's own currency; libofx drops it.
        op.currency = valueOf(block, u"CURSYM");
        out.append(std::move(op));
        at = next;
    }
    return out;
}

// YYYYMMDD[HHMM[SS[.XXX]]][[offset:TZ]]: the date and time as the bank wrote them.
bool postedDate(const QString& s, QDate& date, QTime& time) {
    static const QRegularExpression re(QStringLiteral(
        R"(^(\d{4})(\d{2})(\d{2})(?:(\d{2})(\d{2})(\d{2})?(?:\.\d+)?)?\s*(?:\[[^\]]*\])?$)"));
    const auto m = re.match(s);
    if (!m.hasMatch())
        return false;
    date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    time = QTime();
    if (m.capturedLength(4) > 0) {
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        if (!time.isValid())
            return false;
    }
    return date.isValid();
}

struct Collected {
    struct Account {
        QString id, number, currency;
    };
    QList<Account> accounts;
    struct Operation {
        QString accountId, fitid, name, memo, currency;
    };
    QList<Operation> operations;
};

constexpr qsizetype OperationsPerPiece = 2000;

QString unescaped(const char* s);

QString text(const char* s) {
    return unescaped(s).trimmed();
}

int onAccount(const OfxAccountData d, void* data) {
    auto* c = static_cast<Collected*>(data);
    Collected::Account a;
    if (d.account_id_valid)
        a.id = text(d.account_id);
    if (d.account_number_valid)
        a.number = text(d.account_number);
    if (d.currency_valid)
        a.currency = text(d.currency);
    c->accounts.append(a);
    return 0;
}

int onTransaction(const OfxTransactionData d, void* data) {
    auto* c = static_cast<Collected*>(data);
    Collected::Operation op;
    if (d.account_id_valid)
        op.accountId = text(d.account_id);
    if (d.fi_id_valid)
        op.fitid = text(d.fi_id);
    if (d.name_valid)
        op.name = text(d.name);
    if (d.memo_valid)
        op.memo = text(d.memo);
    if (d.currency_valid)
        op.currency = text(d.currency);
    c->operations.append(op);
    return 0;
}

// libofx keeps its state in globals and sets environment variables: one file at a time.
QMutex& libofxLock() {
    static QMutex m;
    return m;
}

// What the header says the bytes are. An OFX 1 header naming no charset (or USASCII with
// NONE) is taken from the bytes: banks write cp1251 under it.
bool decodeOfx(QByteArrayView bytes, QString& out, QString& unknown) {
    const QByteArrayView head = bytes.first(std::min<qsizetype>(bytes.size(), 2048));
    static const QRegularExpression xmlEnc(
        QStringLiteral(R"(<\?xml[^>]*encoding\s*=\s*["']([^"']+)["'])"),
        QRegularExpression::CaseInsensitiveOption);
    const QString headText = QString::fromLatin1(head);
    if (headText.contains(QStringLiteral("<?xml"), Qt::CaseInsensitive)) {
        const auto m = xmlEnc.match(headText);
        if (!m.hasMatch()) {
            out = decodeAuto(bytes);
            return true;
        }
        if (!decodeNamed(bytes, m.captured(1), out)) {
            unknown = m.captured(1);
            return false;
        }
        return true;
    }
    static const QRegularExpression enc(QStringLiteral(R"(^\s*ENCODING\s*:\s*(\S*))"),
                                        QRegularExpression::MultilineOption |
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression charset(QStringLiteral(R"(^\s*CHARSET\s*:\s*(\S*))"),
                                            QRegularExpression::MultilineOption |
                                                QRegularExpression::CaseInsensitiveOption);
    const QString headerPart = headText.left(std::max<qsizetype>(0, headText.indexOf(u'<')));
    const QString e = enc.match(headerPart).captured(1).toUpper();
    const QString c = charset.match(headerPart).captured(1);
    if (e == u"UTF-8" || e == u"UNICODE") {
        out = decodeAuto(bytes);
        return true;
    }
    if (!e.isEmpty() && e != u"USASCII") {
        unknown = e;
        return false;
    }
    if (c.isEmpty() || c.compare(u"NONE", Qt::CaseInsensitive) == 0) {
        out = decodeAuto(bytes);
        return true;
    }
    if (!decodeNamed(bytes, c, out)) {
        unknown = c;
        return false;
    }
    return true;
}

// libofx's parser reports every byte over 127 as a character it does not know and formats
// each report, even unshown: a statement in Russian takes seconds. It gets the text in ASCII,
// each other character (and the escape mark itself) as ~~XXXX, undone on what it gives back.
QByteArray escaped(const QString& text) {
    QByteArray out;
    out.reserve(text.size() + text.size() / 4);
    static const char hex[] = "0123456789ABCDEF";
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 128 && u != u'~') {
            out.append(char(u));
            continue;
        }
        out.append("~~");
        for (int shift = 12; shift >= 0; shift -= 4)
            out.append(hex[(u >> shift) & 0xF]);
    }
    return out;
}

QString unescaped(const char* s) {
    const QByteArrayView in(s);
    QString out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == '~' && i + 1 < in.size() && in[i + 1] == '~') {
            bool ok = false;
            const uint u = in.sliced(i + 2, std::min<qsizetype>(4, in.size() - i - 2))
                               .toByteArray()
                               .toUInt(&ok, 16);
            if (!ok || i + 6 > in.size())
                break; // a field libofx cut in the middle of a letter
            out.append(QChar(char16_t(u)));
            i += 5;
            continue;
        }
        out.append(QLatin1Char(in[i]));
    }
    return out;
}

// The text as libofx reads it whole: ASCII under a header that names no other charset (it
// reads a cp1251 header's bytes as cp1252).
QByteArray forLibofx(QString text) {
    if (text.startsWith(u'\uFEFF'))
        text.remove(0, 1);
    const qsizetype body = text.indexOf(u'<');
    if (text.left(std::max<qsizetype>(0, body))
            .contains(QStringLiteral("OFXHEADER"), Qt::CaseInsensitive)) {
        static const QRegularExpression lines(QStringLiteral(R"(^\s*(ENCODING|CHARSET)\s*:.*$\n?)"),
                                              QRegularExpression::MultilineOption |
                                                  QRegularExpression::CaseInsensitiveOption);
        QString header = text.left(text.indexOf(u'<'));
        const QString rest = text.mid(header.size());
        header.remove(lines);
        const QString added = QStringLiteral("ENCODING:UTF-8\r\nCHARSET:NONE\r\n");
        // The new lines go just after the first header line (OFXHEADER), before the blank line.
        const qsizetype firstEnd = header.indexOf(u'\n');
        header.insert(firstEnd < 0 ? header.size() : firstEnd + 1, added);
        return escaped(header + rest);
    }
    static const QRegularExpression xmlEnc(
        QStringLiteral(R"((<\?xml[^>]*encoding\s*=\s*["'])([^"']+)(["']))"),
        QRegularExpression::CaseInsensitiveOption);
    text.replace(xmlEnc, QStringLiteral("\\1UTF-8\\3"));
    return escaped(text);
}

} // namespace

ReadResult readOfx(const QString& path, QByteArrayView bytes) {
    QString decoded, unknown;
    if (!decodeOfx(bytes, decoded, unknown))
        return failed(fileError(path, QStringLiteral("неизвестная кодировка «%1».").arg(unknown)));
    const QList<RawOperation> raw = rawOperations(decoded);

    // libofx walks all it has read for each new operation: a long list goes in pieces, each
    // with the same header and statement around it, when the operations stand one after
    // another in one list.
    QList<QString> pieces;
    bool oneList = raw.size() > OperationsPerPiece;
    for (qsizetype k = 0; oneList && k + 1 < raw.size(); ++k)
        oneList = QStringView(decoded)
                      .sliced(raw[k].end, raw[k + 1].begin - raw[k].end)
                      .trimmed()
                      .isEmpty();
    if (oneList) {
        const QString before = decoded.left(raw.first().begin);
        const QString after = decoded.mid(raw.last().end);
        for (qsizetype k = 0; k < raw.size(); k += OperationsPerPiece) {
            const qsizetype last = std::min(raw.size(), k + OperationsPerPiece) - 1;
            pieces.append(before + decoded.mid(raw[k].begin, raw[last].end - raw[k].begin) + after);
        }
    } else {
        pieces.append(decoded);
    }

    QTemporaryFile copy(QDir::tempPath() + QStringLiteral("/.kopilax-ofx-XXXXXX"));
    if (!copy.open())
        return failed(fileError(
            path, QStringLiteral("не удалось создать временный файл: %1").arg(copy.errorString())));
    Collected got;
    for (const QString& piece : pieces) {
        const QByteArray utf8 = forLibofx(piece);
        if (!copy.resize(0) || !copy.seek(0) || copy.write(utf8) != utf8.size() || !copy.flush())
            return failed(fileError(
                path,
                QStringLiteral("не удалось записать временный файл: %1").arg(copy.errorString())));
        QMutexLocker lock(&libofxLock());
        ofx_PARSER_msg = ofx_DEBUG_msg = ofx_DEBUG1_msg = ofx_DEBUG2_msg = ofx_DEBUG3_msg =
            ofx_DEBUG4_msg = ofx_DEBUG5_msg = ofx_STATUS_msg = ofx_INFO_msg = ofx_WARNING_msg =
                ofx_ERROR_msg = 0;
        LibofxContextPtr ctx = libofx_get_new_context();
        ofx_set_account_cb(ctx, onAccount, &got);
        ofx_set_transaction_cb(ctx, onTransaction, &got);
        libofx_proc_file(ctx, QFile::encodeName(copy.fileName()).constData(), AUTODETECT);
        libofx_free_context(ctx);
    }

    if (got.accounts.isEmpty() && got.operations.isEmpty())
        return failed(fileError(path, QStringLiteral("файл OFX повреждён: не найдены ни счёт, "
                                                     "ни операции.")));
    // Each operation libofx gave is matched to its text by FITID, else by its place.
    // A FITID may repeat (another account, a bank's slip): the first operation not yet taken.
    QHash<QString, QList<qsizetype>> byFitid;
    for (qsizetype k = 0; k < raw.size(); ++k)
        if (!raw[k].fitid.isEmpty())
            byFitid[raw[k].fitid].append(k);
    QList<bool> used(raw.size(), false);

    ReadResult result;
    Statement& st = result.statement;
    st.format = QStringLiteral("OFX");
    for (qsizetype k = 0; k < got.operations.size(); ++k) {
        const Collected::Operation& op = got.operations[k];
        qsizetype at = -1;
        for (qsizetype candidate : byFitid.value(op.fitid)) {
            if (!used[candidate]) {
                at = candidate;
                break;
            }
        }
        if (at < 0 && k < raw.size() && !used[k])
            at = k;
        if (at < 0 || used[at])
            return failed(fileError(path, QStringLiteral("файл OFX повреждён: операция %1 не "
                                                         "найдена в тексте.")
                                              .arg(k + 1)));
        used[at] = true;
        const RawOperation& r = raw[at];
        Transaction t;
        t.line = r.line;
        if (!postedDate(r.posted, t.date, t.time))
            return failed(lineError(path, r.line,
                                    QStringLiteral("дата операции «%1» не "
                                                   "распознана.")
                                        .arg(r.posted.left(40))));
        bool negative = false;
        if (!parseAmount(r.amount, t.amount, negative))
            return failed(lineError(
                path, r.line, QStringLiteral("сумма «%1» не распознана.").arg(r.amount.left(40))));
        t.inflow = !negative;
        // A name or memo libofx cut short is taken whole from the text.
        const QString name = r.name.startsWith(op.name) ? r.name : op.name;
        const QString memo = r.memo.startsWith(op.memo) ? r.memo : op.memo;
        if (!name.isEmpty() && !memo.isEmpty()) {
            t.description = memo;
            t.counterparty = name;
        } else {
            t.description = name.isEmpty() ? memo : name;
        }
        t.bankId = op.fitid;
        t.currency = op.currency.isEmpty() ? r.currency : op.currency;
        for (const Collected::Account& a : got.accounts) {
            if (a.id == op.accountId) {
                t.account = a.number.isEmpty() ? a.id : a.number;
                if (t.currency.isEmpty())
                    t.currency = a.currency;
            }
        }
        st.rows.append(std::move(t));
    }
    for (qsizetype k = 0; k < raw.size(); ++k)
        if (!used[k])
            return failed(lineError(path, raw[k].line,
                                    QStringLiteral("операция не прочитана: "
                                                   "файл OFX повреждён.")));
    result.status = ReadResult::Ok;
    return result;
}

} // namespace kx::statements::detail
