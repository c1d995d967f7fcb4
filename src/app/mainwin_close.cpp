#include "app/mainwin.h"

#include "storage/settings.h"

#include <QCloseEvent>
#include <QSessionManager>

using kx::LedgerModel;

// The close asks about the visible ledger and stores the window's place and translucency.
// A save or settings write that fails throws: the window then stays open with its changes.
void TMainWin::FormClose() {
    const QString caption = QStringLiteral("Сохранение");
    if (model_.page() == LedgerModel::ExpensePage && model_.dirty()) {
        if (modal_.askYesNo(QStringLiteral("Сохранить изменения в таблице покупок?"), caption))
            model_.saveOnClose();
    } else if (model_.page() == LedgerModel::IncomePage && model_.dirty()) {
        if (modal_.askYesNo(QStringLiteral("Сохранить изменения в таблице доходов?"), caption))
            model_.saveOnClose();
    }
    kx::Settings stored = settings();
    stored.setPosition(pos());
    stored.setTranslucency(kx::Translucency{alphaBlend_, alphaBlendValue_});
}

void TMainWin::closeEvent(QCloseEvent* event) {
    if (skipCloseHandling) {
        event->accept();
        return;
    }
    if (run([this] { FormClose(); }))
        event->accept();
    else
        event->ignore();
}

bool TMainWin::WMQueryEndSession() {
    return run([this] {
        const QString caption = QStringLiteral("Завершение работы Windows");
        if (model_.page() == LedgerModel::ExpensePage && model_.dirty()) {
            if (modal_.askYesNo(QStringLiteral("Сохранить изменения в таблице покупок?"), caption))
                model_.SaveData();
        } else if (model_.page() == LedgerModel::IncomePage && model_.dirty()) {
            if (modal_.askYesNo(QStringLiteral("Сохранить изменения в таблице доходов?"), caption))
                model_.SaveData2();
        }
    });
}

// A failed save gives no answer, so the session may not end over unsaved changes.
// Without leave to ask, nothing is asked and nothing saved.
void TMainWin::commitData(QSessionManager& manager) {
    if (!manager.allowsInteraction())
        return;
    const bool ok = WMQueryEndSession();
    manager.release();
    if (!ok)
        manager.cancel();
}

void TMainWin::restartProgram() {
    restartRequested_ = true;
    if (!close())
        restartRequested_ = false; // the close was refused: everything stays as it is
}
