#pragma once

#include <QByteArrayView>
#include <QString>

namespace kx {

// A ledger number: optional blanks, optional sign, digits with an optional comma and
// fraction, an optional exponent, optional blanks. A lone comma is 0.
bool parseLedgerNumber(const QString& text, double& value);
// The same over a cell's cp1251 bytes.
bool parseLedgerNumber(QByteArrayView cp1251, double& value);
// The same, throwing kx::Error "'<text>' is not a valid floating point value".
double readLedgerNumber(const QString& text);

// General format, 15 significant digits, comma before the fraction: 25, 0,3, 1E15, 1,5E-5.
QString formatAmount(double value);

} // namespace kx
