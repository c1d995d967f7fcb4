#include "app/mainwin.h"

#include "app/entrypanels.h"
#include "dialogs/historywin.h"
#include "platform/atomicfile.h"
#include "storage/history.h"
#include "storage/months.h"
#include "storage/programfolder.h"
#include "storage/settings.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

// Every file the program replaces or removes leaves its earlier content in the history;
// «История...» shows it and brings it back.

namespace kx {

// Keeps a version before each replace or removal, for as long as it lives. A version that
// cannot be kept never stops the save (the new records matter more); the first such failure
// of the session is reported once the command has ended, the rest would say the same.
class VersionKeeper {
public:
    VersionKeeper(const QString& folder, const Clock& clock, qint64 maxBytes, TMainWin& window)
        : history_(ProgramFolder(folder), clock, maxBytes), window_(&window) {}
    ~VersionKeeper() {
        // A later window may have put its own keeper in place.
        if (active_ == this) {
            setBeforeReplace({});
            active_ = nullptr;
        }
    }
    VersionKeeper(const VersionKeeper&) = delete;
    VersionKeeper& operator=(const VersionKeeper&) = delete;

    void install() {
        setBeforeReplace([this](const QString& path) { keep(path); });
        active_ = this;
    }
    History& history() { return history_; }

private:
    void keep(const QString& path) {
        const Outcome kept = history_.keep(path);
        if (kept.kind != Outcome::Failed || reported_)
            return;
        reported_ = true;
        // Not in the middle of a write: the save goes on and the message follows it.
        QPointer<TMainWin> window = window_;
        const QString text = kept.message;
        QMetaObject::invokeMethod(
            window_,
            [window, text] {
                if (window)
                    window->modal().errorReport(
                        text + QStringLiteral(" Записи сохранены; прежние версии файлов, пока "
                                              "это не исправлено, не сохраняются в истории."));
            },
            Qt::QueuedConnection);
    }

    History history_;
    TMainWin* window_;
    bool reported_ = false;
    static inline VersionKeeper* active_ = nullptr;
};

} // namespace kx

namespace {

// The file as the undo menu names it: the month, or the list.
QString restoredName(const kx::ProgramFolder& files, const QString& path) {
    const auto same = [&path](const QString& other) {
        return QFileInfo(path).absoluteFilePath() == QFileInfo(other).absoluteFilePath();
    };
    if (same(files.usersList()))
        return QStringLiteral("Список пользователей");
    if (same(files.chargesList()))
        return QStringLiteral("Список расходов");
    if (same(files.incomesList()))
        return QStringLiteral("Список доходов");
    if (same(files.settingsFile()))
        return QStringLiteral("Настройки");
    const QString name = QFileInfo(path).fileName();
    for (const kx::MonthInfo& month : kx::monthTable())
        if (month.fileName == name)
            return month.name.toLower();
    return name;
}

} // namespace

void TMainWin::installHistory() {
    QMenu* tools = MainMenu1->findChild<QMenu*>(QStringLiteral("N1"));
    NHistory = tools->addAction(QStringLiteral("&История..."));
    NHistory->setObjectName(QStringLiteral("NHistory"));
    connect(NHistory, &QAction::triggered, this, [this] { run([this] { NHistoryClick(); }); });
}

void TMainWin::startHistory() {
    if (keeper_)
        return;
    // The bound the settings give; a change there counts from the next start.
    keeper_ = std::make_shared<kx::VersionKeeper>(programFolder(), clock_,
                                                  settings().historyMaxBytes(), *this);
    // A data folder elsewhere keeps its versions too; a change of it counts from the next
    // start, as the folder itself does.
    keeper_->history().setDataFolder(model_.dataFolder());
    // The bounds once a session: a save never waits for them.
    const kx::Outcome pruned = keeper_->history().prune();
    if (pruned.kind == kx::Outcome::Failed && !pruned.message.isEmpty())
        modal_.errorReport(pruned.message);
    keeper_->install();
}

kx::History* TMainWin::history() const {
    return keeper_ ? &keeper_->history() : nullptr;
}

void TMainWin::NHistoryClick() {
    if (panels_->expensePanelShown() || panels_->incomePanelShown()) {
        modal_.showMessage(
            QStringLiteral("Необходимо закрыть окно создания/редактирования записей!"));
        return;
    }
    if (!keeper_)
        startHistory();
    if (!historyWin_) {
        historyWin_ = new THistoryWin(model_, keeper_->history(), services(), this);
        connect(historyWin_, &THistoryWin::listRestored, this, [this] {
            refreshUserBoxes();
            refreshChargesBox();
            refreshIncomesBox();
        });
        connect(historyWin_, &THistoryWin::settingsRestored, this,
                [this] { applyRestoredSettings(); });
        connect(historyWin_, &THistoryWin::versionRestored, this,
                [this](const QString& path, const QByteArray& before, bool existed,
                       const QByteArray& after) {
                    undo_.push(kx::FileStep{path, restoredName(services().paths.current(), path),
                                            before, existed, after});
                    updateUndoActions();
                });
    }
    historyWin_->refresh();
    modal_.runModal(historyWin_);
}

// What the settings' OK applies to the running window: the look, the currency, the totals.
// The data folder and the password wait for the next start.
void TMainWin::applyRestoredSettings() {
    const kx::Settings stored = settings();
    const kx::MainLook look = stored.look();
    setFormColor(look.formColor);
    setMainFont(look.fontFamily, look.fontSize);
    setFixColor(look.fixColor);
    setCurrencyText(stored.currency());
    clickButton1();
}
