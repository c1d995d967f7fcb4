#include "app/mainwin.h"

#include "app/aboutwin.h"
#include "app/framecentring.h"
#include "dialogs/enterwin.h"
#include "platform/clock.h"
#include "platform/filetype.h"
#include "platform/privatefiles.h"
#include "platform/shell.h"
#include "platform/version.h"
#include "storage/leftovers.h"
#include "storage/months.h"
#include "storage/namelist.h"
#include "storage/settings.h"
#include "widgets/modal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using kx::LedgerModel;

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
    Answer askYesNoCancel(const QString& text, const QString& caption) override {
        return modal_.askYesNoCancel(text, caption);
    }
    int askChoice(const QString& text, const QString& caption,
                  const QStringList& buttons) override {
        return modal_.askChoice(text, caption, buttons);
    }
    void errorReport(const QString& text) override {
        if (reported_)
            return;
        reported_ = true;
        modal_.errorReport(text);
    }
    void runModal(QDialog* dialog) override { modal_.runModal(dialog); }
    void notice(const QString& text) override { modal_.notice(text); }

private:
    kx::Modal& modal_;
    bool reported_ = false;
};

} // namespace

void TMainWin::FormActivate() {
    setProgramFolder(QDir::currentPath());
    setShortVersion(kx::shortVersionText(kx::readFileVersion()));
    setWindowTitle(kx::mainWindowTitle(shortVersion()));
    kx::Settings stored = settings();

    // A settings.ini that is there but cannot be read may hold a password: nothing is shown,
    // and nothing written, until the user has mended it.
    if (const QString failure = stored.readFailure(); !failure.isEmpty()) {
        modal_.errorReport(failure +
                           QStringLiteral(" Пока его нельзя прочитать, записи не показываются. "
                                          "Проверьте права доступа к файлу и его размер (не "
                                          "больше 16 МБ) или восстановите его из копии и "
                                          "запустите программу снова."));
        skipCloseHandling = true;
        close();
        QCoreApplication::quit();
        return;
    }

    // The file type goes to the desktop once, on the first start in this folder.
    if (!stored.fileExists())
        kx::registerDataFileType();

    FirstStart();

    // Password gate. A refused password ends the program here: nothing is written, created,
    // started or read after it, and the close asks and stores nothing.
    if (stored.passwordRequired()) {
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

    // Guarded accounts stay the user's alone whatever the umask.
    kx::setPrivateFiles(stored.passwordRequired());

    // Another computer or user has the accounts open: look only, work both, or leave. Only
    // looking, nothing below writes.
    if (!askPresence(stored.dataFolder()))
        return;
    const bool writes = !model_.readOnly();

    StartupErrors errors(modal_);
    Data();

    QString currency;
    {
        if (writes)
            errors.attempt([&] { stored.writeVersion(); });
        model_.setDataFolder(stored.dataFolder());
        setWindowPlace(stored.windowPlace(kx::WindowPlace{pos(), size(), false}));
        const kx::Translucency translucency = stored.translucency();
        setAlphaBlend(translucency.on);
        setAlphaBlendValue(translucency.value);
        // The heading colour stays as the window was made; only a settings save applies it.
        const kx::MainLook look = stored.look();
        setFormColor(look.formColor);
        setMainFont(look.fontFamily, look.fontSize);
        currency = stored.currency();
        model_.setCurrency(currency);
        const int ledgerFiles = kx::DataTrue(model_.dataFolder());

        // encrypt.exe is somebody else's program: started only when it is there to start,
        // never waited for, and whatever it does is not looked at.
        if (writes && !stored.encryptionDone() && ledgerFiles > 0) {
            const QString encrypt = programFiles().encryptProgram();
            const QFileInfo exe(encrypt);
            if (exe.isFile() && exe.isExecutable())
                shell_.startDetached(encrypt);
        }

        if (writes && stored.programDir() != programFolder())
            errors.attempt([&] { stored.setProgramDir(programFolder()); });
        if (writes)
            errors.attempt([&] { stored.setEncryptionDone(); });
    }

    if (writes) {
        // From here on every file replaced or removed leaves its earlier content in the
        // history; the start-up's own notes in settings.ini above are no version worth keeping.
        startHistory();

        kx::removeLeftovers(programFolder(), model_.dataFolder());

        // A folder that cannot be made shows later, when a ledger in it is saved.
        kx::ensureFolderPath(model_.dataFolder() + QStringLiteral("/charges"));
        kx::ensureFolderPath(model_.dataFolder() + QStringLiteral("/incomes"));
        kx::ensureFolderPath(programFiles().reportsFolder());
        kx::ensureFolderPath(programFiles().archiveFolder());
        markPresence(model_.dataFolder());
    }

    setCurrencyText(currency);
    setMonthSelector(clock_.today().month() - 1);
    model_.setDirty(false);
    const kx::ProgramFolder files = programFiles();
    if (writes) {
        for (const QString& list : {files.usersList(), files.chargesList(), files.incomesList()})
            errors.attempt([&] { kx::EnsureNameList(list); });
        // Before the month is read: it shows what the copies brought.
        errors.attempt([&] { mergeConflictCopies(); });
    }

    model_.openMonth(modal_.showing(),
                     [&errors](const LedgerModel::Step& step) { errors.attempt(step); });
    errors.attempt([&] { offerNewYear(); });
}

void TMainWin::FirstStart() {
    if (!settings().fileExists() && aboutform())
        modal_.runModal(aboutform());
}
