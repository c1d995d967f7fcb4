#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace kx::cp1251 {

// Every byte 0..255 decodes to one character and encodes back to itself.
QString decode(QByteArrayView bytes);
// True when the bytes decode to exactly this text (no allocation).
bool decodesTo(QByteArrayView bytes, const QString& text);

// Encodes text; a character cp1251 cannot hold is never replaced silently: encode throws
// kx::Error naming it, tryEncode reports it.
QByteArray encode(QStringView text);
bool tryEncode(QStringView text, QByteArray& out, QString* unmappable = nullptr);

// True when every character of the text has a cp1251 byte.
bool canEncode(QStringView text);
bool canEncode(QChar c);

} // namespace kx::cp1251
