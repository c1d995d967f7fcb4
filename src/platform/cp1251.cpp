/*
 * Converts between cp1251 bytes and UTF-16 text, one byte for one code unit, so sizes match in
 * both directions. Values below 0x80 pass unchanged; the upper half is looked up in kHigh for
 * decoding and in the map built from it for encoding.
 */
#include "platform/cp1251.h"

#include "platform/error.h"

#include <array>

namespace kx::cp1251 {

namespace {

constexpr std::array<char16_t, 128> kHigh = {
#include "platform/cp1251_table.inc"
};

// Reverse map for the characters above 0x7F, built once.
struct Reverse {
    // Indexed directly by a UTF-16 code unit, so no value is out of range; `known` tells a
    // character without a byte from one that has it.
    std::array<unsigned char, 0x10000> byte{};
    std::array<bool, 0x10000> known{};
    Reverse() {
        for (int i = 0; i < 128; ++i) {
            byte[kHigh[i]] = static_cast<unsigned char>(0x80 + i);
            known[kHigh[i]] = true;
        }
    }
};

const Reverse& reverse() {
    static const Reverse r;
    return r;
}

} // namespace

QString decode(QByteArrayView bytes) {
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    for (qsizetype i = 0, n = bytes.size(); i < n; ++i) {
        // Unsigned, or bytes from 0x80 up could turn negative and miss the table: 0xFF must give
        // kHigh[127].
        const unsigned char b = s[i];
        d[i] = b < 0x80 ? QChar(char16_t(b)) : QChar(kHigh[b - 0x80]);
    }
    return out;
}

bool decodesTo(QByteArrayView bytes, const QString& text) {
    if (bytes.size() != text.size())
        return false;
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const QChar* t = text.constData();
    for (qsizetype i = 0, n = bytes.size(); i < n; ++i) {
        const unsigned char b = s[i];
        if (t[i].unicode() != (b < 0x80 ? char16_t(b) : kHigh[b - 0x80]))
            return false;
    }
    return true;
}

bool canEncode(QChar c) {
    const char16_t u = c.unicode();
    return u < 0x80 || reverse().known[u];
}

bool canEncode(QStringView text) {
    for (QChar c : text)
        if (!canEncode(c))
            return false;
    return true;
}

// The output is filled even on failure, with "?" for each code unit that has no byte, so an emoji
// stored as a surrogate pair gives two. `unmappable` is cleared at the first such unit and lists
// each one once; on success it keeps what it held.
bool tryEncode(QStringView text, QByteArray& out, QString* unmappable) {
    out.resize(text.size());
    char* d = out.data();
    const Reverse& r = reverse();
    bool ok = true;
    for (qsizetype i = 0, n = text.size(); i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80) {
            d[i] = static_cast<char>(u);
        } else if (r.known[u]) {
            d[i] = static_cast<char>(r.byte[u]);
        } else {
            if (ok && unmappable)
                unmappable->clear();
            ok = false;
            if (unmappable && !unmappable->contains(text[i]))
                unmappable->append(text[i]);
            d[i] = '?';
        }
    }
    return ok;
}

QByteArray encode(QStringView text) {
    QByteArray out;
    QString bad;
    // The partly replaced bytes are dropped with the throw, so a caller gets exact bytes or none.
    if (!tryEncode(text, out, &bad))
        throw Error(
            QStringLiteral("Символы «%1» нельзя сохранить в кодировке Windows-1251.").arg(bad));
    return out;
}

} // namespace kx::cp1251
