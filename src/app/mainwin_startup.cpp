#include "app/mainwin.h"

#include "app/aboutwin.h"
#include "app/framecentring.h"
#include "dialogs/enterwin.h"
#include "platform/clock.h"
#include "platform/filetype.h"
#include "platform/shell.h"
#include "platform/version.h"
#include "storage/inifile.h"
#include "storage/leftovers.h"
#include "storage/months.h"
#include "storage/namelist.h"
#include "storage/settingskeys.h"
#include "widgets/modal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

using kx::LedgerModel;
namespace keys = kx::keys;

namespace {

// The start-up goes on past a failed write (a read-only program folder, say) so that the user
// still sees the month; only the first failure is reported, the rest would say the same.
class StartupErrors : public kx::Modal {
public:
    explicit StartupErrors(kx::Modal& modal) : modal_(modal) {}

    template <class F> void attempt(F&& step) { kx::guarded(*this, std::forward<F>(step)); }

    void showMessage(const QString& text) override { modal_.showMessage(text); }
    bool askYesNo(const QString& text, const QString& caption) override {
        return modal_.askYesNo(text, caption);
    }
    void errorReport(const QString& text) override {
        if (reported_)
            return;
        reported_ = true;
        modal_.errorReport(text);
    }
    void runModal(QDialog* dialog) override { modal_.runModal(dialog); }

private:
    kx::Modal& modal_;
    bool reported_ = false;
};

bool settingsFileExists(const QString& path) {
    return QFileInfo(path).isFile();
}

} // namespace

void TMainWin::FormActivate() {
    setProgramFolder(QDir::currentPath());
    setShortVersion(kx::shortVersionText(kx::readFileVersion()));
    setWindowTitle(kx::mainWindowTitle(shortVersion()));
    const QString settings = settingsPath();

    // The file type goes to the desktop once, on the first start in this folder.
    if (!settingsFileExists(settings))
        kx::registerDataFileType(programFolder());

    FirstStart();

    // Password gate. A refused password ends the program here: nothing is written, created,
    // started or read after it, and the close asks and stores nothing.
    if (kx::IniFile(settings).readString(keys::Kopix, keys::Password, keys::kNoPassword) !=
        keys::kNoPassword) {
        Tenter* const password = enter();
        if (password)
            modal_.runModal(password);
        if (!password || !password->passwordAccepted()) {
            skipCloseHandling = true;
            close();
            QCoreApplication::quit();
            return;
        }
    }

    StartupErrors errors(modal_);
    Data();

    QString currency;
    {
        kx::IniFile ini(settings);
        errors.attempt([&] { ini.writeNumber(keys::Kopix, keys::Version, 3); });
        model_.setDataFolder(kx::dataFolderSetting(ini, programFolder()));
        kx::moveFrameTo(this, QPoint(ini.readInteger(keys::Position, keys::X, x()),
                                     ini.readInteger(keys::Position, keys::Y, y())));
        setAlphaBlend(ini.readBool(keys::Style, keys::AlphaBlend, false));
        // The program writes only 0..255; anything else was put there by hand.
        setAlphaBlendValue(
            std::clamp(ini.readInteger(keys::Style, keys::AlphaBlendValue, 0), 0, 255));
        setFormColor(ini.readInteger(keys::Style, keys::FormColor, keys::kButtonFace));
        setMainFont(ini.readString(keys::Style, keys::Font, keys::kDefaultFont),
                    ini.readInteger(keys::Style, keys::FontSize, keys::kDefaultFontSize));
        currency = ini.readString(keys::MainSettings, keys::Currency, keys::kDefaultCurrency);
        model_.setCurrency(currency);
        const int ledgerFiles = kx::DataTrue(model_.dataFolder());

        // encrypt.exe is somebody else's program: started only when it is there to start,
        // never waited for, and whatever it does is not looked at.
        if (!ini.readBool(keys::MainSettings, keys::Encryption, false) && ledgerFiles > 0) {
            const QString encrypt = programFolder() + QStringLiteral("/encrypt.exe");
            const QFileInfo exe(encrypt);
            if (exe.isFile() && exe.isExecutable())
                shell_.startDetached(encrypt);
        }

        if (ini.readString(keys::Kopix, keys::Dir, QString()) != programFolder())
            errors.attempt([&] { ini.writeString(keys::Kopix, keys::Dir, programFolder()); });
        errors.attempt([&] { ini.writeBool(keys::MainSettings, keys::Encryption, true); });
    }

    kx::removeLeftovers(programFolder(), model_.dataFolder());

    // A folder that cannot be made shows later, when a ledger in it is saved.
    kx::ensureFolderPath(model_.dataFolder() + QStringLiteral("/charges"));
    kx::ensureFolderPath(model_.dataFolder() + QStringLiteral("/incomes"));
    kx::ensureFolderPath(programFolder() + QStringLiteral("/Отчеты"));
    kx::ensureFolderPath(programFolder() + QStringLiteral("/Архив"));

    setCurrencyText(currency);
    setMonthSelector(clock_.today().month() - 1);
    model_.setDirty(false);
    for (const QString& list : {kx::kUsersList, kx::kChargesList, kx::kIncomesList})
        errors.attempt([&] { kx::EnsureNameList(programFile(list)); });

    model_.openMonth(modal_.showing(),
                     [&errors](const LedgerModel::Step& step) { errors.attempt(step); });
    errors.attempt([&] { offerNewYear(); });
}

void TMainWin::FirstStart() {
    if (!settingsFileExists(settingsPath()) && aboutform())
        modal_.runModal(aboutform());
}
