/*
 * Hashes the start-up password for storage and checks typed text against the stored hash. Storing
 * goes from cp1251 bytes through libsodium to code text; checking decodes that text, compares the
 * hash's kind and cost with the program's own and only then lets libsodium verify it.
 * protectAccounts is separate from the hashing: it turns on private files and closes the existing
 * ones.
 */
#include "storage/password.h"

#include "platform/cp1251.h"
#include "platform/error.h"
#include "platform/privatefiles.h"

#include <QDir>
#include <QList>

#include <sodium.h>

#include <array>
#include <cstring>

namespace kx {

namespace {

// The result of the first call is kept for the whole run: after a failed sodium_init every later
// call throws too.
void initSodium() {
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw Error(QStringLiteral("Не удалось подготовить защиту пароля."));
}

// Both limits are used for hashing and again in isOurHash. Changing either makes every hash stored
// before fail the check, so its password would no longer match.
constexpr unsigned long long kOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t kMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

using HashText = std::array<char, crypto_pwhash_STRBYTES>;

// The stored value as the NUL-terminated hash text libsodium reads; false when it cannot be
// one (empty, too long for the buffer, or holding a NUL of its own).
bool storedHash(const QString& stored, HashText& out) {
    // The size must stay below the buffer's, leaving room for at least one NUL after the copied
    // bytes; the fill below supplies it.
    const QByteArray bytes = FromCodeText(stored);
    if (bytes.isEmpty() || bytes.size() >= static_cast<qsizetype>(out.size()) ||
        bytes.contains('\0'))
        return false;
    out.fill('\0');
    std::memcpy(out.data(), bytes.constData(), static_cast<size_t>(bytes.size()));
    return true;
}

// Only a hash of our own kind and cost is verified: an edited value asking for gigabytes of
// memory must not stall the start.
bool isOurHash(const HashText& hash) {
    // The rehash check gives 0 only when the cost equals both limits; 1 for another cost and -1
    // for a malformed string are refused alike.
    return std::strncmp(hash.data(), crypto_pwhash_argon2id_STRPREFIX,
                        std::strlen(crypto_pwhash_argon2id_STRPREFIX)) == 0 &&
           crypto_pwhash_str_needs_rehash(hash.data(), kOpsLimit, kMemLimit) == 0;
}

} // namespace

QString ToCodeText(const QByteArray& bytes) {
    QString out;
    // A byte takes at most four characters, "#" and up to three digits.
    out.reserve(bytes.size() * 4);
    for (char b : bytes) {
        out += QLatin1Char('#');
        // Where char is signed, a byte such as 0xE0 would come out as -32 without the cast; with
        // it the text is 224.
        out += QString::number(static_cast<unsigned char>(b));
    }
    return out;
}

QByteArray FromCodeText(const QString& text) {
    QByteArray out;
    // Empty pieces are skipped, so piece[0] below always exists. A piece that is no number, or too
    // large for an int, is dropped and the rest still decodes.
    for (QStringView piece : QStringView(text).split(u'#', Qt::SkipEmptyParts)) {
        // A decimal integer with an optional sign, nothing else around it.
        qsizetype i = (piece[0] == u'-' || piece[0] == u'+') ? 1 : 0;
        if (i == piece.size())
            continue;
        bool digits = true;
        for (; i < piece.size(); ++i)
            if (piece[i] < u'0' || piece[i] > u'9')
                digits = false;
        if (!digits)
            continue;
        bool ok = false;
        const int v = piece.toInt(&ok, 10);
        if (!ok)
            continue;
        // Only the low eight bits are kept: 300 gives 44 and -1 gives 255.
        out += static_cast<char>(static_cast<unsigned>(v) & 0xFFu);
    }
    return out;
}

QString ScramblePassword(const QString& password) {
    QByteArray bytes;
    QString bad;
    if (!cp1251::tryEncode(password, bytes, &bad))
        throw Error(QStringLiteral("Пароль не может содержать символы «%1»!").arg(bad));
    if (bytes.size() > kMaxPasswordBytes)
        throw Error(
            QStringLiteral("Пароль не может быть длиннее %1 символов!").arg(kMaxPasswordBytes));
    initSodium();
    HashText hash{};
    // libsodium draws a new random salt each time, so the same password gives a different text on
    // every call. Two stored values cannot be compared as strings; use checkPassword.
    if (crypto_pwhash_str(hash.data(), bytes.constData(),
                          static_cast<unsigned long long>(bytes.size()), kOpsLimit, kMemLimit) != 0)
        throw Error(QStringLiteral("Не удалось сохранить пароль: не хватает памяти."));
    // Building the array from the pointer stops at the first NUL, so the buffer's zero padding is
    // not stored.
    return ToCodeText(QByteArray(hash.data()));
}

bool checkPassword(const QString& typed, const QString& stored) {
    if (typed.isEmpty())
        return false;
    QByteArray bytes;
    if (!cp1251::tryEncode(typed, bytes) || bytes.size() > kMaxPasswordBytes)
        return false;
    HashText hash;
    if (!storedHash(stored, hash) || !isOurHash(hash))
        return false;
    initSodium();
    return crypto_pwhash_str_verify(hash.data(), bytes.constData(),
                                    static_cast<unsigned long long>(bytes.size())) == 0;
}

bool protectAccounts(const ProgramFolder& folder, const QString& dataFolder) {
    // This comes first so that files written while the existing ones are being closed are private
    // already.
    setPrivateFiles(true);
    bool ok = true;
    const QDir top(folder.path());
    // Only files directly in the program folder are listed; its subfolders are not entered.
    // makePrivate stands before "&& ok" so that one failure does not stop the remaining names from
    // being handled.
    for (const QString& name : top.entryList(QDir::Files | QDir::Hidden | QDir::System))
        ok = makePrivate(top.filePath(name), false) && ok;
    for (const QString& each :
         {dataFolder, dataFolder + QStringLiteral("/charges"),
          dataFolder + QStringLiteral("/incomes"), folder.reportsFolder(), folder.archiveFolder()})
        ok = makePrivate(each, true) && ok;
    return ok;
}

bool isStoredPasswordValid(const QString& stored) {
    HashText hash;
    if (!storedHash(stored, hash))
        return false;
    initSodium();
    // This judges form and cost only; no password is tried, so it does not pay for a full hash.
    return isOurHash(hash);
}

} // namespace kx
