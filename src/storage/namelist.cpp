#include "storage/namelist.h"

#include "platform/atomicfile.h"
#include "platform/cp1251.h"
#include "platform/error.h"
#include "platform/safefile.h"

#include <QFileInfo>

#include <optional>

namespace kx {

namespace {

// The file's bytes; nothing when there is no file (a list removed while the program runs).
// A folder, pipe or device in its place is refused rather than read, so that nothing hangs.
std::optional<QByteArray> readBytes(const QString& path) {
    auto bytes = readRegularFile(path, kMaxListBytes);
    if (!bytes && somethingAt(path))
        throw Error(fileErrorText(FileOp::Read, path, kNotRegularFile));
    return bytes;
}

// One entry and its line end. A line break or NUL inside a name would split the list or cut
// it short on the next load.
void appendEntry(QByteArray& out, const QString& name) {
    for (QChar c : name)
        if (c == u'\r' || c == u'\n' || c.unicode() == 0)
            throw Error(QStringLiteral("Имя не может содержать перевод строки: «%1».")
                            .arg(name.simplified()));
    out += cp1251::encode(name);
    out += "\r\n";
}

} // namespace

QStringList splitNameList(QByteArrayView bytes) {
    QStringList out;
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes = bytes.first(nul);
    const char* p = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] != '\r' && p[i] != '\n')
            continue;
        out.append(cp1251::decode(bytes.sliced(start, i - start)));
        if (p[i] == '\r' && i + 1 < n && p[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        out.append(cp1251::decode(bytes.sliced(start)));
    return out;
}

void EnsureNameList(const QString& path) {
    if (QFileInfo::exists(path))
        return;
    writeFileAtomically(path, QByteArray());
}

QStringList LoadNameList(const QString& path) {
    const auto bytes = readBytes(path);
    if (!bytes)
        return {};
    return splitNameList(*bytes);
}

void SaveNameList(const QString& path, const QStringList& entries) {
    QByteArray out;
    for (const QString& e : entries)
        appendEntry(out, e);
    writeFileAtomically(path, out);
}

void AppendName(const QString& path, const QString& name) {
    QByteArray out = readBytes(path).value_or(QByteArray());
    if (!out.isEmpty() && !out.endsWith('\r') && !out.endsWith('\n'))
        out += "\r\n";
    appendEntry(out, name);
    writeFileAtomically(path, out);
}

void ClearNameList(const QString& path) {
    writeFileAtomically(path, QByteArray());
}

} // namespace kx
