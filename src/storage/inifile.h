#pragma once

#include <QString>

namespace kx {

// settings.ini access with the private-profile semantics the program was built on:
// case-insensitive sections and keys, blanks around values removed, reads cut at 2047
// characters, nothing cached: every read looks at the file and every write is on disk
// (atomically) before it returns. A refused write throws kx::Error naming the file.
class IniFile {
public:
    explicit IniFile(QString path) : path_(std::move(path)) {}
    const QString& path() const { return path_; }

    // Why the file cannot be read while it is there (too large, no permission): the Russian
    // text naming it. Empty when it reads, or when no regular file is there.
    QString readFailure() const;

    QString readString(const QString& section, const QString& key, const QString& def) const;
    // Signed decimal, or hexadecimal after 0x/0X; anything else gives the default.
    int readInteger(const QString& section, const QString& key, int def) const;
    bool readBool(const QString& section, const QString& key, bool def) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);
    // General decimal form: three is written "3".
    void writeNumber(const QString& section, const QString& key, double value);
    void deleteKey(const QString& section, const QString& key);

    // What a read gives back for a value once written: blanks around it dropped, cut at
    // 2047 characters.
    static QString storedForm(const QString& value);

private:
    QString path_;
};

} // namespace kx
