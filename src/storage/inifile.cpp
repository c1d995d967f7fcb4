#include "storage/inifile.h"

#include "platform/atomicfile.h"
#include "platform/cp1251.h"
#include "platform/error.h"

#include <QFile>

#include <optional>
#include <vector>

namespace kx {

namespace {

constexpr int kMaxValueChars = 2047;
const QString kCrLf = QStringLiteral("\r\n");

bool isBlank(QChar c) {
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\r' || u == '\n' || u == '\v' || u == '\f';
}

// Blanks in the C-locale sense only: a no-break space (0xA0) belongs to the value.
QStringView trimBlanks(QStringView s) {
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.sliced(b, e - b);
}

bool sameName(QStringView a, QStringView b) {
    return trimBlanks(a).compare(trimBlanks(b), Qt::CaseInsensitive) == 0;
}

struct Line {
    QString text; // without its line end
    QString end;  // "\r\n", "\n" or empty for a last line without one
};

// What one line means to the reader. Lines without "=" and comments are kept but hold no key.
struct Parsed {
    enum Kind { Other, Section, Key } kind = Other;
    QStringView name;  // section or key name, blanks removed
    QStringView value; // blanks removed
};

Parsed parseLine(const QString& text) {
    Parsed p;
    const QStringView s = trimBlanks(text);
    if (s.isEmpty() || s.front() == u';')
        return p;
    if (s.front() == u'[') {
        const qsizetype close = s.lastIndexOf(u']');
        if (close > 0) {
            p.kind = Parsed::Section;
            p.name = trimBlanks(s.sliced(1, close - 1));
            return p;
        }
    }
    const qsizetype eq = s.indexOf(u'=');
    if (eq < 0)
        return p;
    p.kind = Parsed::Key;
    p.name = trimBlanks(s.first(eq));
    p.value = trimBlanks(s.sliced(eq + 1));
    return p;
}

// The whole file as lines, or nothing when there is no file. Every byte decodes, so lines the
// writer does not touch are written back exactly as they were.
class Document {
public:
    // A file that cannot be read gives nothing to a reader but stops a writer, which would
    // otherwise replace it with a file that lost its content.
    static std::optional<Document> load(const QString& path, bool forWriting) {
        QFile f(path);
        if (!f.exists())
            return std::nullopt;
        if (!f.open(QIODevice::ReadOnly)) {
            if (forWriting)
                throw Error(cannotOpenFile(path, f.errorString()));
            return std::nullopt;
        }
        const QByteArray bytes = f.readAll();
        if (f.error() != QFileDevice::NoError) {
            if (forWriting)
                throw Error(cannotOpenFile(path, f.errorString()));
            return std::nullopt;
        }
        Document d;
        d.original_ = bytes;
        const QString text = cp1251::decode(bytes);
        qsizetype start = 0;
        while (start < text.size()) {
            qsizetype lf = text.indexOf(u'\n', start);
            Line line;
            if (lf < 0) {
                line.text = text.sliced(start);
                start = text.size();
            } else {
                qsizetype end = lf;
                if (end > start && text[end - 1] == u'\r')
                    --end;
                line.text = text.sliced(start, end - start);
                line.end = text.sliced(end, lf + 1 - end);
                start = lf + 1;
            }
            d.lines_.push_back(std::move(line));
        }
        return d;
    }

    // Index of the section's header line, -1 when it is missing. The first one counts.
    int findSection(const QString& section) const {
        for (int i = 0; i < size(); ++i) {
            const Parsed p = parseLine(lines_[i].text);
            if (p.kind == Parsed::Section && sameName(p.name, section))
                return i;
        }
        return -1;
    }

    // The line after the section's last one (the next header or the end of the file).
    int sectionEnd(int header) const {
        int i = header + 1;
        while (i < size() && parseLine(lines_[i].text).kind != Parsed::Section)
            ++i;
        return i;
    }

    // Index of the key's line inside the section, -1 when it is missing.
    int findKey(int header, const QString& key) const {
        const int end = sectionEnd(header);
        for (int i = header + 1; i < end; ++i) {
            const Parsed p = parseLine(lines_[i].text);
            if (p.kind == Parsed::Key && sameName(p.name, key))
                return i;
        }
        return -1;
    }

    std::optional<QString> value(const QString& section, const QString& key) const {
        const int header = findSection(section);
        if (header < 0)
            return std::nullopt;
        const int at = findKey(header, key);
        if (at < 0)
            return std::nullopt;
        return parseLine(lines_[at].text).value.toString();
    }

    void set(const QString& section, const QString& key, const QString& value) {
        const int header = findSection(section);
        if (header < 0) {
            terminateLast();
            lines_.push_back({QLatin1Char('[') + section + QLatin1Char(']'), kCrLf});
            lines_.push_back({key + QLatin1Char('=') + value, kCrLf});
            return;
        }
        const int at = findKey(header, key);
        if (at >= 0) {
            // The key keeps its spelling and place; only the value changes.
            const QString name = parseLine(lines_[at].text).name.toString();
            lines_[at].text = name + QLatin1Char('=') + value;
            return;
        }
        // After the section's last line that holds something, so blank lines that set it off
        // from the next section stay below it.
        int after = header;
        for (int i = header + 1, end = sectionEnd(header); i < end; ++i)
            if (!trimBlanks(lines_[i].text).isEmpty())
                after = i;
        if (lines_[after].end.isEmpty())
            lines_[after].end = kCrLf;
        lines_.insert(lines_.begin() + after + 1, Line{key + QLatin1Char('=') + value, kCrLf});
    }

    bool remove(const QString& section, const QString& key) {
        const int header = findSection(section);
        if (header < 0)
            return false;
        const int at = findKey(header, key);
        if (at < 0)
            return false;
        lines_.erase(lines_.begin() + at);
        return true;
    }

    QByteArray bytes() const {
        QString text;
        for (const Line& l : lines_) {
            text += l.text;
            text += l.end;
        }
        return cp1251::encode(text);
    }

    const QByteArray& original() const { return original_; }

private:
    int size() const { return static_cast<int>(lines_.size()); }
    void terminateLast() {
        if (!lines_.empty() && lines_.back().end.isEmpty())
            lines_.back().end = kCrLf;
    }

    std::vector<Line> lines_;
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

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const {
    const auto doc = Document::load(path_, false);
    if (!doc)
        return def;
    const auto v = doc->value(section, key);
    if (!v)
        return def;
    return v->left(kMaxValueChars);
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
