/*
 * Reads and writes the import rules of a data folder as a text file of tab-separated records, one
 * a line, and answers which name a description stands for. Reading checks the first line, then
 * splits, unescapes and sorts each record into the ImportRules by its tag. Writing builds the
 * whole text anew and hands it to the atomic writer. The field order in parseLine and
 * importRulesBytes must stay the same.
 */
#include "storage/importrules.h"

#include "platform/atomicfile.h"
#include "platform/error.h"
#include "platform/safefile.h"

#include <QFileInfo>

#include <cerrno>

namespace kx {

namespace {

constexpr qint64 kMaxBytes = 64LL * 1024 * 1024;
const QByteArray kFirstLine = "kopilax-import 1";

// Fields are tab-separated; a tab, line end or backslash inside one is escaped.
QString escaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

// A backslash before a character other than t, n or r yields that character, which also turns a
// doubled backslash into one. A lone backslash at the end is kept.
QString unescaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar n = text[++i];
        out += n == u't' ? QChar(u'\t') : n == u'n' ? QChar(u'\n') : n == u'r' ? QChar(u'\r') : n;
    }
    return out;
}

// Writes the same two words that parseLine accepts.
QString kindText(LedgerKind kind) {
    return kind == LedgerKind::Expenses ? QStringLiteral("expense") : QStringLiteral("income");
}

void parseLine(const QString& line, ImportRules& rules) {
    // Split before unescaping: a tab inside a field is still a backslash and a 't' here, so it
    // cannot break the field in two.
    QStringList f = line.split(u'\t');
    for (QString& s : f)
        s = unescaped(s);
    const QString& tag = f.first();
    if (tag == u"rule" && f.size() == 4 && !f[2].isEmpty()) {
        if (f[1] != u"expense" && f[1] != u"income")
            return;
        // Going through learn means that a later line replaces an earlier one with the same kind
        // and text.
        rules.learn({f[2], f[1] == u"expense" ? LedgerKind::Expenses : LedgerKind::Incomes, f[3]});
    } else if (tag == u"person" && f.size() == 3) {
        rules.persons.insert(f[1], f[2]);
    } else if (tag == u"mapping" && f.size() == 9) {
        // One bad number drops the whole mapping, so a half-read one is never stored. Accepted
        // values run from -1 to 10000.
        int n[7];
        for (int i = 0; i < 7; ++i) {
            bool ok = false;
            n[i] = f[i + 2].toInt(&ok);
            if (!ok || n[i] < -1 || n[i] > 10000)
                return;
        }
        rules.mappings.insert(f[1], {n[0], n[1], n[2], n[3], n[4], n[5], n[6]});
    } else if (tag == u"id" && f.size() == 2 && !f[1].isEmpty()) {
        rules.bankIds.insert(f[1]);
    }
}

} // namespace

// The longest matching text wins, ignoring case: for "SHOP NORTH 12" the rule "shop north" beats
// "shop". Between equal lengths the earlier rule stays. Empty when nothing matches.
QString ImportRules::nameFor(const QString& description, LedgerKind kind) const {
    const NameRule* best = nullptr;
    for (const NameRule& r : rules)
        if (r.kind == kind && !r.text.isEmpty() &&
            description.contains(r.text, Qt::CaseInsensitive) &&
            (!best || r.text.size() > best->text.size()))
            best = &r;
    return best ? best->name : QString();
}

void ImportRules::learn(const NameRule& rule) {
    for (NameRule& r : rules)
        if (r.kind == rule.kind && r.text.compare(rule.text, Qt::CaseInsensitive) == 0) {
            // Replaced in place, so the rule keeps its position and takes the new spelling of the
            // text.
            r = rule;
            return;
        }
    rules.push_back(rule);
}

QString importRulesPath(const QString& dataFolder) {
    return dataFolder + u'/' + kImportFileName;
}

ImportRules readImportRules(const QString& dataFolder) {
    const QString path = importRulesPath(dataFolder);
    ImportRules rules;
    // exists() follows links and is false for a dangling one; the second test keeps that from
    // passing as a missing file with no rules.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return rules;
    // Cleared so that an error left by an earlier call does not end up in the message.
    errno = 0;
    const auto bytes = readRegularFile(path, kMaxBytes);
    if (!bytes)
        throw Error(fileErrorText(FileOp::Read, path, errno));
    const QStringList lines = QString::fromUtf8(*bytes).split(u'\n');
    // Trimming lets a first line with a Windows line end pass.
    if (lines.isEmpty() || lines.first().trimmed().toUtf8() != kFirstLine)
        return rules; // not ours: the next write starts it afresh
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!line.isEmpty())
            parseLine(line, rules);
    }
    return rules;
}

// Escaping leaves no raw tab or line end inside a field, so each record takes exactly one line.
QByteArray importRulesBytes(const ImportRules& rules) {
    QString out = QString::fromLatin1(kFirstLine) + u'\n';
    const auto line = [&out](const QStringList& fields) {
        QStringList e;
        for (const QString& f : fields)
            e << escaped(f);
        out += e.join(u'\t') + u'\n';
    };
    for (const NameRule& r : rules.rules)
        line({QStringLiteral("rule"), kindText(r.kind), r.text, r.name});
    for (auto it = rules.persons.cbegin(); it != rules.persons.cend(); ++it)
        line({QStringLiteral("person"), it.key(), it.value()});
    for (auto it = rules.mappings.cbegin(); it != rules.mappings.cend(); ++it) {
        const ImportColumns& c = it.value();
        QStringList f{QStringLiteral("mapping"), it.key()};
        for (const int n : {c.date, c.time, c.amount, c.inflow, c.outflow, c.description, c.status})
            f << QString::number(n);
        line(f);
    }
    // Sorted, so that the same ids always give the same bytes.
    QStringList ids(rules.bankIds.cbegin(), rules.bankIds.cend());
    ids.sort();
    for (const QString& id : ids)
        line({QStringLiteral("id"), id});
    return out.toUtf8();
}

// Replaces the whole file from memory, so lines that parseLine passed over while reading are not
// written back.
void writeImportRules(const QString& dataFolder, const ImportRules& rules) {
    writeFileAtomically(importRulesPath(dataFolder), importRulesBytes(rules));
}

} // namespace kx
