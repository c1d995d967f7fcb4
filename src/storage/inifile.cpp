#include "storage/inifile.h"

#include "platform/atomicfile.h"
#include "platform/cp1251.h"
#include "platform/error.h"
#include "platform/safefile.h"

#include <cstring>
#include <optional>
#include <vector>

namespace kx {

namespace {

constexpr int kMaxValueChars = 2047;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool isBlank(QChar c) {
    const char16_t u = c.unicode();
    return u < 0x80 && isBlank(char(u));
}

// Blanks in the C-locale sense only: a no-break space (0xA0) belongs to the value.
template <class View> View trimBlanks(View s) {
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.sliced(b, e - b);
}

// cp1251 has one byte per character, so a name of another length is another name and only
// names of the right length are decoded.
bool sameName(QByteArrayView a, QStringView b) {
    a = trimBlanks(a);
    b = trimBlanks(b);
    return a.size() == b.size() && cp1251::decode(a).compare(b, Qt::CaseInsensitive) == 0;
}

// One line of the file: its text without the line end, and where the next line starts.
struct LineRef {
    qsizetype start = 0;
    qsizetype textEnd = 0; // before "\r\n" or "\n"; the end of the file for a last line
    qsizetype next = 0;    // after the line end
    bool hasEnd() const { return next > textEnd; }
};

// What one line means to the reader. Lines without "=" and comments are kept but hold no key.
struct Parsed {
    enum Kind { Other, Section, Key } kind = Other;
    QByteArrayView name;  // section or key name, blanks removed
    QByteArrayView value; // blanks removed
};

Parsed parseLine(QByteArrayView text) {
    Parsed p;
    const QByteArrayView s = trimBlanks(text);
    if (s.isEmpty() || s.front() == ';')
        return p;
    if (s.front() == '[') {
        const qsizetype close = s.lastIndexOf(']');
        if (close > 0) {
            p.kind = Parsed::Section;
            p.name = trimBlanks(s.sliced(1, close - 1));
            return p;
        }
    }
    const qsizetype eq = s.indexOf('=');
    if (eq < 0)
        return p;
    p.kind = Parsed::Key;
    p.name = trimBlanks(s.first(eq));
    p.value = trimBlanks(s.sliced(eq + 1));
    return p;
}

// The whole file as bytes, or nothing when there is no file. Lookups walk the lines in place
// and decode only the names they compare, and a change splices the one line it touches, so a
// large file costs one copy and one pass, never a string per line. Lines the writer does not
// touch are written back exactly as they were.
class Document {
public:
    // A file that cannot be read gives nothing to a reader but stops a writer, which would
    // otherwise replace it with a file that lost its content. A folder, pipe or device is no
    // file here; the writer refuses it when it comes to write.
    static std::optional<Document> load(const QString& path, bool forWriting) {
        std::optional<QByteArray> bytes;
        try {
            bytes = readRegularFile(path, kMaxListBytes);
        } catch (const Error&) {
            if (forWriting)
                throw;
            return std::nullopt;
        }
        if (!bytes)
            return std::nullopt;
        Document d;
        d.original_ = *bytes;
        d.bytes_ = std::move(*bytes);
        return d;
    }

    std::optional<QString> value(const QString& section, const QString& key) const {
        LineRef header;
        if (!findSection(section, header))
            return std::nullopt;
        LineRef at;
        if (!findKey(header, key, at))
            return std::nullopt;
        return cp1251::decode(parseLine(text(at)).value);
    }

    void set(const QString& section, const QString& key, const QString& value) {
        const QByteArray v = cp1251::encode(value);
        LineRef header;
        if (!findSection(section, header)) {
            terminateLast();
            bytes_ +=
                '[' + cp1251::encode(section) + "]\r\n" + cp1251::encode(key) + '=' + v + "\r\n";
            return;
        }
        LineRef at;
        if (findKey(header, key, at)) {
            // The key keeps its spelling and place; only the value changes.
            const QByteArray name = parseLine(text(at)).name.toByteArray();
            bytes_.replace(at.start, at.textEnd - at.start, name + '=' + v);
            return;
        }
        // After the section's last line that holds something, so blank lines that set it off
        // from the next section stay below it.
        LineRef after = header;
        for (LineRef l = header; nextLine(l) && parseLine(text(l)).kind != Parsed::Section;)
            if (!trimBlanks(text(l)).isEmpty())
                after = l;
        QByteArray insert = cp1251::encode(key) + '=' + v + "\r\n";
        if (!after.hasEnd())
            insert.prepend("\r\n");
        bytes_.insert(after.next, insert);
    }

    bool remove(const QString& section, const QString& key) {
        LineRef header;
        if (!findSection(section, header))
            return false;
        LineRef at;
        if (!findKey(header, key, at))
            return false;
        bytes_.remove(at.start, at.next - at.start);
        return true;
    }

    const QByteArray& bytes() const { return bytes_; }
    const QByteArray& original() const { return original_; }

private:
    // Moves to the line after l (a default LineRef moves to the first line); false at the end.
    bool nextLine(LineRef& l, bool first = false) const {
        const qsizetype start = first ? 0 : l.next;
        if (start >= bytes_.size())
            return false;
        const char* p = bytes_.constData();
        const void* lf = std::memchr(p + start, '\n', size_t(bytes_.size() - start));
        l.start = start;
        if (!lf) {
            l.textEnd = l.next = bytes_.size();
            return true;
        }
        const qsizetype at = static_cast<const char*>(lf) - p;
        l.textEnd = (at > start && p[at - 1] == '\r') ? at - 1 : at;
        l.next = at + 1;
        return true;
    }

    QByteArrayView text(const LineRef& l) const {
        return QByteArrayView(bytes_).sliced(l.start, l.textEnd - l.start);
    }

    // The section's header line. The first one counts.
    bool findSection(const QString& section, LineRef& out) const {
        LineRef l;
        for (bool more = nextLine(l, true); more; more = nextLine(l)) {
            const QByteArrayView t = text(l);
            // Cheap test first: a header starts with "[" after blanks.
            qsizetype i = 0;
            while (i < t.size() && isBlank(t[i]))
                ++i;
            if (i == t.size() || t[i] != '[')
                continue;
            const Parsed p = parseLine(t);
            if (p.kind == Parsed::Section && sameName(p.name, section)) {
                out = l;
                return true;
            }
        }
        return false;
    }

    // The key's line inside the section whose header is given.
    bool findKey(const LineRef& header, const QString& key, LineRef& out) const {
        LineRef l = header;
        while (nextLine(l)) {
            const Parsed p = parseLine(text(l));
            if (p.kind == Parsed::Section)
                return false;
            if (p.kind == Parsed::Key && sameName(p.name, key)) {
                out = l;
                return true;
            }
        }
        return false;
    }

    void terminateLast() {
        if (!bytes_.isEmpty() && !bytes_.endsWith('\n'))
            bytes_ += "\r\n";
    }

    QByteArray bytes_;
    QByteArray original_;
};

// A value must come back as it was written: no line break may split it, and every character
// must have its cp1251 byte.
void checkValue(const QString& value) {
    if (value.contains(u'\r') || value.contains(u'\n') || value.contains(QChar(0)))
        throw Error(QStringLiteral("Значение настройки не может содержать перевод строки."));
    cp1251::encode(value);
}

// Signed decimal, or hexadecimal after "0x"; a 32-bit hexadecimal value wraps to the
// negative integers the way the colour values do.
std::optional<int> parseInteger(QStringView s) {
    if (s.size() > 2 && s[0] == u'0' && (s[1] == u'x' || s[1] == u'X')) {
        quint64 v = 0;
        for (QChar c : s.sliced(2)) {
            const char16_t u = c.unicode();
            int digit = -1;
            if (u >= '0' && u <= '9')
                digit = u - '0';
            else if (u >= 'a' && u <= 'f')
                digit = u - 'a' + 10;
            else if (u >= 'A' && u <= 'F')
                digit = u - 'A' + 10;
            if (digit < 0)
                return std::nullopt;
            v = v * 16 + static_cast<quint64>(digit);
            if (v > 0xFFFFFFFFull)
                return std::nullopt;
        }
        return static_cast<int>(static_cast<quint32>(v));
    }
    if (s.isEmpty())
        return std::nullopt;
    qsizetype i = (s[0] == u'-' || s[0] == u'+') ? 1 : 0;
    if (i == s.size())
        return std::nullopt;
    for (qsizetype j = i; j < s.size(); ++j)
        if (s[j] < u'0' || s[j] > u'9')
            return std::nullopt;
    bool ok = false;
    const int v = s.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace

QString IniFile::readFailure() const {
    try {
        Document::load(path_, true);
    } catch (const Error& e) {
        return e.text();
    }
    return {};
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const {
    const auto doc = Document::load(path_, false);
    if (!doc)
        return def;
    const auto v = doc->value(section, key);
    if (!v)
        return def;
    return v->left(kMaxValueChars);
}

QString IniFile::storedForm(const QString& value) {
    return trimBlanks(QStringView(value)).left(kMaxValueChars).toString();
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const {
    const QString text = readString(section, key, QString());
    return parseInteger(text).value_or(def);
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const {
    return readInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    checkValue(value);
    auto doc = Document::load(path_, true);
    const bool existed = doc.has_value();
    if (!doc)
        doc = Document();
    doc->set(section, key, value);
    const QByteArray bytes = doc->bytes();
    // An unchanged file is not rewritten.
    if (existed && bytes == doc->original())
        return;
    writeFileAtomically(path_, bytes);
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value) {
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::writeNumber(const QString& section, const QString& key, double value) {
    writeString(section, key, QString::number(value, 'g', 15));
}

void IniFile::deleteKey(const QString& section, const QString& key) {
    auto doc = Document::load(path_, true);
    if (!doc || !doc->remove(section, key))
        return;
    writeFileAtomically(path_, doc->bytes());
}

} // namespace kx
