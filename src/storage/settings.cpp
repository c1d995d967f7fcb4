/*
 * Reads and writes settings.ini through one table that gives each key its section, name and
 * default. The general accessors look a key up with info() and leave the file work to ini_, and
 * the named getters and setters are mostly built on them. Getters with a range bring a stored
 * value into it without writing it back. Some setters first read what is stored and write only a
 * difference, so that a file the user never changed keeps its bytes.
 */
#include "storage/settings.h"

#include <QFileInfo>

#include <algorithm>
#include <array>

namespace kx {

namespace {

using Key = Settings::Key;

// Section and name are references, so a row must be built from strings that live as long as the
// table, as the constants do; a temporary here would leave a dangling reference.
struct KeyInfo {
    Key key;
    const QString& section;
    const QString& name;
    // Text keys default to `text`, numbers and flags to `number`. A default inside the
    // program folder is that folder joined with `text`.
    QString text;
    // Flags use it too: 0 is false and the rest true.
    int number = 0;
    bool inProgramFolder = false;
};

// The bound of the version history, a section of its own.
const QString kHistorySection = QStringLiteral("History");
const QString kHistoryMaxMB = QStringLiteral("MaxMB");
const QString kImportSection = QStringLiteral("Import");
const QString kImportFolder = QStringLiteral("Folder");

// The enum's value is the index of the row, so the rows must stand in the order of Settings::Key:
// BackupKeep is the 20th key, has the value 19 and gets table[19].
const KeyInfo& info(Key key) {
    using namespace keys;
    // Built at the first call and then shared by all Settings objects. A new key needs a row at
    // its enum position and a larger array size.
    static const std::array<KeyInfo, 22> table{{
        {Key::Version, Kopix, Version, {}, 0},
        {Key::Dir, Kopix, Dir, {}, 0},
        {Key::Password, Kopix, Password, kNoPassword, 0},
        {Key::DataDir, MainSettings, DataDir, kDataFolderName, 0, true},
        {Key::Currency, MainSettings, Currency, kDefaultCurrency, 0},
        {Key::Encryption, MainSettings, Encryption, {}, 0},
        {Key::FormColor, Style, FormColor, {}, kButtonFace},
        {Key::FixColor, Style, FixColor, {}, kButtonFace},
        {Key::Font, Style, Font, kDefaultFont, 0},
        {Key::FontSize, Style, FontSize, {}, kDefaultFontSize},
        {Key::AlphaBlend, Style, AlphaBlend, {}, 0},
        {Key::AlphaBlendValue, Style, AlphaBlendValue, {}, 0},
        {Key::X, Position, X, {}, 0},
        {Key::Y, Position, Y, {}, 0},
        {Key::Width, Position, Width, {}, 0},
        {Key::Height, Position, Height, {}, 0},
        {Key::Maximized, Position, Maximized, {}, 0},
        {Key::BackupFolder, Backup, BackupFolder, {}, 0},
        {Key::BackupAuto, Backup, BackupAuto, {}, 0},
        {Key::BackupKeep, Backup, BackupKeep, {}, kBackupsKept},
        {Key::HistoryMaxMB, kHistorySection, kHistoryMaxMB, {}, kDefaultHistoryMB},
        {Key::ImportFolder, kImportSection, kImportFolder, {}, 0},
    }};
    const KeyInfo& i = table[static_cast<size_t>(key)];
    // Catches a misplaced row in debug builds only; a release build would quietly use another
    // key's section and name.
    Q_ASSERT(i.key == key);
    return i;
}

// The settings format the start-up marks the file with.
constexpr int kSettingsVersion = 3;

// The month is not padded: 5 gives "Declined5". These names are made at run time and so have no
// row in the table.
QString declinedKey(int month) {
    return keys::DeclinedPrefix + QString::number(month);
}

} // namespace

bool Settings::fileExists() const {
    return QFileInfo(path()).isFile();
}

// The program folder is joined here because the table is shared while folder_ belongs to one
// object. With the program in /k and no DataDir stored, the result is /k/data.
QString Settings::string(Key key) const {
    const KeyInfo& i = info(key);
    return ini_.readString(i.section, i.name, i.inProgramFolder ? folder_.file(i.text) : i.text);
}

int Settings::integer(Key key) const {
    const KeyInfo& i = info(key);
    return ini_.readInteger(i.section, i.name, i.number);
}

bool Settings::boolean(Key key) const {
    const KeyInfo& i = info(key);
    return ini_.readBool(i.section, i.name, i.number != 0);
}

void Settings::setString(Key key, const QString& value) {
    const KeyInfo& i = info(key);
    ini_.writeString(i.section, i.name, value);
}

void Settings::setInteger(Key key, int value) {
    const KeyInfo& i = info(key);
    ini_.writeInteger(i.section, i.name, value);
}

void Settings::setBoolean(Key key, bool value) {
    const KeyInfo& i = info(key);
    ini_.writeBool(i.section, i.name, value);
}

void Settings::remove(Key key) {
    const KeyInfo& i = info(key);
    ini_.deleteKey(i.section, i.name);
}

MainLook Settings::look() const {
    MainLook l;
    l.formColor = integer(Key::FormColor);
    l.fixColor = integer(Key::FixColor);
    l.fontFamily = string(Key::Font);
    l.fontSize = integer(Key::FontSize);
    return l;
}

// The keys are written one after another, so a refused write throws with the earlier ones already
// changed. The caller gets the font name in its stored form and can compare it with a later
// look().
MainLook Settings::setLook(const MainLook& look) {
    setInteger(Key::FormColor, look.formColor);
    setInteger(Key::FixColor, look.fixColor);
    setString(Key::Font, look.fontFamily);
    setInteger(Key::FontSize, look.fontSize);
    MainLook stored = look;
    stored.fontFamily = IniFile::storedForm(look.fontFamily);
    return stored;
}

// A stored 300 gives 255 and -5 gives 0; the file keeps its number.
Translucency Settings::translucency() const {
    return Translucency{boolean(Key::AlphaBlend),
                        std::clamp(integer(Key::AlphaBlendValue), 0, 255)};
}

void Settings::setTranslucency(const Translucency& translucency) {
    setBoolean(Key::AlphaBlend, translucency.on);
    setInteger(Key::AlphaBlendValue, translucency.value);
}

// Goes past integer() because the table's default of 0 would send a window with no stored place to
// the screen's corner instead of to the fallback.
QPoint Settings::position(QPoint fallback) const {
    const KeyInfo& x = info(Key::X);
    const KeyInfo& y = info(Key::Y);
    return QPoint(ini_.readInteger(x.section, x.name, fallback.x()),
                  ini_.readInteger(y.section, y.name, fallback.y()));
}

void Settings::setPosition(QPoint at) {
    setInteger(Key::X, at.x());
    setInteger(Key::Y, at.y());
}

WindowPlace Settings::windowPlace(const WindowPlace& fallback) const {
    WindowPlace place = fallback;
    place.at = position(fallback.at);
    const int w = integer(Key::Width);
    const int h = integer(Key::Height);
    // The size is taken as a pair: Width=800 without a Height reads as 800 and 0, and the whole
    // fallback size stays rather than a mix of both.
    if (w > 0 && h > 0)
        place.size = QSize(w, h);
    place.maximised = boolean(Key::Maximized);
    return place;
}

void Settings::setWindowPlace(const WindowPlace& place, QSize defaultSize) {
    setPosition(place.at);
    // Tells a missing key from one that holds 0, which integer() cannot do: it reads with a marker
    // as the default, and getting the marker back means that nothing is stored.
    const auto stored = [this](Key key) {
        const KeyInfo& i = info(key);
        const QString none = QStringLiteral("\x01");
        return ini_.readString(i.section, i.name, none) != none;
    };
    // Once either number is stored, both go on being written. Otherwise a window brought back from
    // 1000x700 to the default size would open at 1000x700 again.
    if (place.size != defaultSize || stored(Key::Width) || stored(Key::Height)) {
        setInteger(Key::Width, place.size.width());
        setInteger(Key::Height, place.size.height());
    }
    // A stored true must be overwritten when the window is no longer maximised, so false is
    // written too once the key is there.
    if (place.maximised || stored(Key::Maximized))
        setBoolean(Key::Maximized, place.maximised);
}

QString Settings::dataFolder() const {
    return string(Key::DataDir);
}

void Settings::setDataFolder(const QString& folder) {
    setString(Key::DataDir, folder);
}

QString Settings::currency() const {
    return string(Key::Currency);
}

void Settings::setCurrency(const QString& currency) {
    setString(Key::Currency, currency);
}

QString Settings::storedPassword() const {
    return string(Key::Password);
}

void Settings::setStoredPassword(const QString& stored) {
    setString(Key::Password, stored);
}

// With the key gone, storedPassword() falls back to the table's keys::kNoPassword, which means
// that no password is asked.
void Settings::removePassword() {
    remove(Key::Password);
}

void Settings::writeVersion() {
    const KeyInfo& i = info(Key::Version);
    ini_.writeNumber(i.section, i.name, kSettingsVersion);
}

QString Settings::programDir() const {
    return string(Key::Dir);
}

void Settings::setProgramDir(const QString& folder) {
    setString(Key::Dir, folder);
}

bool Settings::encryptionDone() const {
    return boolean(Key::Encryption);
}

void Settings::setEncryptionDone() {
    setBoolean(Key::Encryption, true);
}

BackupSettings Settings::backup() const {
    return BackupSettings{string(Key::BackupFolder), boolean(Key::BackupAuto),
                          std::max(1, integer(Key::BackupKeep))};
}

// Compares with what backup() returns, defaults and lower bound included. A missing key left at
// its default is therefore not written, and with Keep=0 in the file a request for 1 counts as no
// change and the 0 stays.
void Settings::setBackup(const BackupSettings& backup) {
    const BackupSettings now = this->backup();
    if (backup.folder != now.folder)
        setString(Key::BackupFolder, backup.folder);
    if (backup.atClose != now.atClose)
        setBoolean(Key::BackupAuto, backup.atClose);
    if (std::max(1, backup.keep) != now.keep)
        setInteger(Key::BackupKeep, std::max(1, backup.keep));
}

int Settings::historyMaxMB() const {
    return std::max(1, integer(Key::HistoryMaxMB));
}

// The bound is applied before the comparison: -5 becomes 1, and nothing is written if the file
// already reads as 1.
void Settings::setHistoryMaxMB(int megabytes) {
    const int mb = std::max(1, megabytes);
    if (mb != historyMaxMB())
        setInteger(Key::HistoryMaxMB, mb);
}

// A month without a stored signature reads as an empty string, so an empty signature would match
// it and pass for a declined offer; the first test prevents that.
bool Settings::newYearOfferDeclined(int month, const QString& signature) const {
    return !signature.isEmpty() &&
           ini_.readString(keys::Archive, declinedKey(month), QString()) == signature;
}

// There is one key per month, so a new signature replaces the one declined before.
void Settings::rememberNewYearOfferDeclined(int month, const QString& signature) {
    ini_.writeString(keys::Archive, declinedKey(month), signature);
}

} // namespace kx
