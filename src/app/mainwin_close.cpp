#include "app/mainwin.h"

#include "app/savecheck.h"
#include "storage/settings.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QSessionManager>

using kx::LedgerModel;

namespace {

using Answer = kx::Modal::Answer;

// The close's and the log-off's question about the visible ledger; No (nothing to save) when
// nothing is asked.
Answer askAboutVisible(kx::Modal& modal, const LedgerModel& model, const QString& caption) {
    if (!model.dirty())
        return Answer::No;
    if (model.page() == LedgerModel::ExpensePage)
        return modal.askYesNoCancel(QStringLiteral("Сохранить изменения в таблице покупок?"),
                                    caption);
    if (model.page() == LedgerModel::IncomePage)
        return modal.askYesNoCancel(QStringLiteral("Сохранить изменения в таблице доходов?"),
                                    caption);
    return Answer::No;
}

} // namespace

// The close asks about the visible ledger and stores the window's place and translucency.
// Cancel stops the close before anything is written, and so does Cancel of a merge's question;
// a save or settings write that fails
// throws: the window then stays open with its changes. Then the day's backup, if it is on: it
// never keeps the window open.
bool TMainWin::FormClose() {
    if (model_.readOnly())
        return true; // only looked at: the close writes nothing
    const Answer answer = askAboutVisible(modal_, model_, QStringLiteral("Сохранение"));
    if (answer == Answer::Cancel)
        return false;
    if (answer == Answer::Yes && !kx::saveMerging(
                                     modal_, model_, [this] { model_.saveOnClose(); }, this))
        return false;
    kx::Settings stored = settings();
    stored.setWindowPlace(windowPlace(), kDrawnSize + QSize(0, menuBar()->height()));
    stored.setTranslucency(kx::Translucency{alphaBlend_, alphaBlendValue_});
    backupAtClose();
    return true;
}

void TMainWin::closeEvent(QCloseEvent* event) {
    if (skipCloseHandling) {
        event->accept();
        return;
    }
    bool closes = false;
    if (run([&] { closes = FormClose(); }) && closes)
        event->accept();
    else
        event->ignore();
}

bool TMainWin::WMQueryEndSession() {
    bool ends = false;
    const bool ran = run([&] {
        const Answer answer =
            askAboutVisible(modal_, model_, QStringLiteral("Завершение работы Windows"));
        if (answer == Answer::Cancel)
            return;
        if (answer == Answer::Yes && !kx::saveMerging(
                                         modal_, model_,
                                         [this] {
                                             model_.page() == LedgerModel::ExpensePage
                                                 ? model_.SaveData()
                                                 : model_.SaveData2();
                                         },
                                         this))
            return;
        ends = true;
    });
    return ran && ends;
}

// A failed save or Cancel gives no answer, so the session may not end over unsaved changes.
// Without leave to ask, nothing is asked and nothing saved.
void TMainWin::commitData(QSessionManager& manager) {
    const bool interactive = manager.allowsInteraction();
    const bool ok = sessionEnds(interactive);
    if (!interactive)
        return;
    manager.release();
    if (!ok)
        manager.cancel();
}

// The close's copy too, as the close makes it: a log-off is how many a day ends.
bool TMainWin::sessionEnds(bool interactionAllowed) {
    if (interactionAllowed && !WMQueryEndSession())
        return false;
    if (!model_.readOnly())
        backupAtSessionEnd(interactionAllowed);
    return true;
}

void TMainWin::restartProgram() {
    restartRequested_ = true;
    if (!close())
        restartRequested_ = false; // the close was refused: everything stays as it is
}
