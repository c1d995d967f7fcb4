#pragma once

#include "storage/backup.h"
#include "storage/history.h"
#include "storage/inifile.h"
#include "storage/programfolder.h"
#include "storage/settingskeys.h"

#include <QPoint>
#include <QSize>
#include <QString>

namespace kx {

inline constexpr qint64 kMegabyte = 1024 * 1024;
inline constexpr int kDefaultHistoryMB = int(kDefaultHistoryBytes / kMegabyte);

// The main window's look as the settings dialog sets it; colours are stored colour values
// (0x00BBGGRR, system colours as 0xFF000000 + index, none as 0x1FFFFFFF).
struct MainLook {
    int formColor = keys::kButtonFace;
    int fixColor = keys::kButtonFace; // the grid headings
    QString fontFamily = keys::kDefaultFont;
    int fontSize = keys::kDefaultFontSize;

    friend bool operator==(const MainLook&, const MainLook&) = default;
};

// The window's translucency as the "Вид" menu sets it and the close stores it.
struct Translucency {
    bool on = false;
    int value = 0; // 0..255

    friend bool operator==(const Translucency&, const Translucency&) = default;
};

// The main window's place: the frame's top left corner, the size it has when not maximised,
// and whether it is maximised.
struct WindowPlace {
    QPoint at;
    QSize size;
    bool maximised = false;

    friend bool operator==(const WindowPlace&, const WindowPlace&) = default;
};

// Backups: where they go, whether the close makes one (once a day), how many stay there.
struct BackupSettings {
    QString folder; // empty: none chosen yet
    bool atClose = false;
    int keep = kBackupsKept; // at least 1

    friend bool operator==(const BackupSettings&, const BackupSettings&) = default;
};

// settings.ini of a program folder, key by key. Nothing is cached: every read looks at the
// file and every write is on disk when it returns (a refused write throws kx::Error). Each
// setter writes its keys in the order the file has always got them, so the same actions give
// the same bytes.
class Settings {
public:
    // Every key the program keeps; its section, name and default stand in one table.
    enum class Key {
        Version,
        Dir,
        Password,
        DataDir,
        Currency,
        Encryption,
        FormColor,
        FixColor,
        Font,
        FontSize,
        AlphaBlend,
        AlphaBlendValue,
        X,
        Y,
        Width,
        Height,
        Maximized,
        BackupFolder,
        BackupAuto,
        BackupKeep,
        HistoryMaxMB,
        ImportFolder, // where the last statement was imported from
    };

    explicit Settings(ProgramFolder folder)
        : folder_(std::move(folder)), ini_(folder_.settingsFile()) {}

    const QString& path() const { return ini_.path(); }
    // A regular file: a folder or device in its place counts as none.
    bool fileExists() const;
    // Why the file that is there cannot be read (the Russian text naming it); empty when it
    // reads or is not there. Whatever it guards stays shut while this is not empty.
    QString readFailure() const { return ini_.readFailure(); }

    // One key, with its default when it is missing or (for numbers) holds no number.
    QString string(Key key) const;
    int integer(Key key) const;
    bool boolean(Key key) const;
    void setString(Key key, const QString& value);
    void setInteger(Key key, int value);
    void setBoolean(Key key, bool value);
    void remove(Key key);

    // Colours and font: all four keys, read and written together.
    MainLook look() const;
    // Returns the look as the file now holds it (blanks around the font name dropped).
    MainLook setLook(const MainLook& look);

    // A stored value out of 0..255 was put there by hand and is brought into range.
    Translucency translucency() const;
    void setTranslucency(const Translucency& translucency);

    // The stored place, each coordinate the given one where none is stored.
    QPoint position(QPoint fallback) const;
    void setPosition(QPoint at);
    // The place with the size and state; what is not stored (a file of an earlier version)
    // is the fallback's. A stored size below 1 counts as none.
    WindowPlace windowPlace(const WindowPlace& fallback) const;
    // X and Y as setPosition writes them; the size only when it is not `defaultSize` and the
    // state only when maximised, unless already stored: a window never resized or maximised
    // leaves the file as it always was.
    void setWindowPlace(const WindowPlace& place, QSize defaultSize);

    // MainSettings/DataDir, by default <program folder>/data.
    QString dataFolder() const;
    void setDataFolder(const QString& folder);

    QString currency() const;
    void setCurrency(const QString& currency);

    // The stored form of the start-up password, keys::kNoPassword when there is none.
    QString storedPassword() const;
    // Also true for a file that is there but cannot be read: it may hold one.
    bool passwordRequired() const {
        return storedPassword() != keys::kNoPassword || !readFailure().isEmpty();
    }
    void setStoredPassword(const QString& stored);
    void removePassword();

    // What the start-up marks: the settings format, the folder it ran from, and that the
    // encryption helper had its one chance to run.
    void writeVersion();
    QString programDir() const;
    void setProgramDir(const QString& folder);
    bool encryptionDone() const;
    void setEncryptionDone();

    // [Backup] Folder, Auto, Keep; a stored count below 1 reads as 1. The setter writes only
    // the keys whose value changes, so a file where backups were never set keeps its bytes.
    BackupSettings backup() const;
    void setBackup(const BackupSettings& backup);

    // [History] MaxMB: what all kept versions together may take, in megabytes (100 unless
    // set); a stored value below 1 reads as 1. The setter writes only when the value changes,
    // so a file where it was never set keeps its bytes.
    int historyMaxMB() const;
    void setHistoryMaxMB(int megabytes);
    // The same in bytes, as History takes it.
    qint64 historyMaxBytes() const { return qint64(historyMaxMB()) * kMegabyte; }

    // A declined new-year offer is not made again until the month's files change:
    // [Archive] Declined<month> holds their signature.
    bool newYearOfferDeclined(int month, const QString& signature) const;
    void rememberNewYearOfferDeclined(int month, const QString& signature);

private:
    ProgramFolder folder_;
    IniFile ini_;
};

} // namespace kx
