#pragma once

#include <QByteArray>
#include <QString>

#include "storage/programfolder.h"

namespace kx {

// The stored form of the start-up password: the code text ("#36#97...") of the bytes of an
// Argon2id hash string (libsodium crypto_pwhash_str) over the cp1251 bytes of the password.
// It cannot be turned back into the password; a typed text is checked against it.

QString ToCodeText(const QByteArray& bytes);
QByteArray FromCodeText(const QString& text);

inline constexpr int kMaxPasswordBytes = 255;

// Throws kx::Error with a Russian text for a password over 255 bytes or one that cp1251
// cannot hold.
QString ScramblePassword(const QString& password);
// True exactly when the typed text, byte for byte, is the stored password. An empty text or a
// stored value that holds no valid hash never matches.
bool checkPassword(const QString& typed, const QString& stored);
// True when the stored value decodes to a hash string of ours.
bool isStoredPasswordValid(const QString& stored);

// With a password the accounts are the user's alone: from now on whatever the program writes
// is private, and what is there already is closed to others (the program folder's own files,
// the data folder with charges and incomes, Отчеты, Архив). False when something could not be
// closed.
bool protectAccounts(const ProgramFolder& folder, const QString& dataFolder);

} // namespace kx
