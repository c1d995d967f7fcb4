#pragma once

// The readers behind readStatement, one per format, and the helpers they share. Public to the
// library's tests, fuzzers and bench; the program itself calls readStatement only.

#include "statements/statement.h"

#include <QByteArrayView>
#include <QStringView>

namespace kx::statements::detail {

// «Файл "…": …» and «Файл "…": строка N: …».
QString fileError(const QString& path, const QString& what);
QString lineError(const QString& path, int line, const QString& what);
ReadResult failed(QString text);

// A BOM decides; else UTF-8 when the bytes are valid UTF-8; else cp1251.
QString decodeAuto(QByteArrayView bytes);
// Decodes with a charset as a file names it ("1251", "windows-1251", "UTF-8", "KOI8-R", ...);
// false when the name is not known.
bool decodeNamed(QByteArrayView bytes, QStringView charset, QString& out);

// "-1 234,50", "+1234.5", "−12", "1.234,56", "1,234.56" -> absolute "1234,50" and its sign.
bool parseAmount(QStringView cell, QString& absolute, bool& negative);
// dd.mm.yyyy, dd.mm.yy or yyyy-mm-dd, then optionally hh:mm or hh:mm:ss after a blank or 'T'.
bool parseDate(QStringView cell, QDate& date, QTime& time);
bool parseTime(QStringView cell, QTime& time);

ReadResult readCsv(const QString& path, const QString& text, const ColumnMapping* mapping);
ReadResult readQif(const QString& path, const QString& text);
ReadResult readOfx(const QString& path, QByteArrayView bytes);
// The format from the content, then its reader.
ReadResult readBytes(const QString& path, QByteArrayView bytes, const ColumnMapping* mapping);

} // namespace kx::statements::detail
