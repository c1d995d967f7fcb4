#include "app/mainwin.h"

#include "app/about_constants.h"
#include "app/aboutwin.h"
#include "app/entrypanels.h"
#include "app/primechwin.h"
#include "app/savecheck.h"
#include "dialogs/delmen.h"
#include "dialogs/list_chargeswin.h"
#include "dialogs/list_incomeswin.h"
#include "dialogs/settingswin.h"
#include "dialogs/userwin.h"
#include "platform/shell.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>

using kx::LedgerModel;
using Answer = kx::Modal::Answer;

// ---- Ledger switch, month change, save command ----

void TMainWin::Image10Click() {
    switchLedger(LedgerModel::ExpensePage, QStringLiteral("Таблица расходов"));
}

void TMainWin::Image6Click() {
    switchLedger(LedgerModel::IncomePage, QStringLiteral("Таблица доходов"));
}

// The save question for the ledger shown now comes first, then the panel check; a save that
// fails or is called off stops the switch with everything as it was.
void TMainWin::switchLedger(LedgerModel::Page page, const QString& heading) {
    if (!SaveEdit())
        return;
    ProverkaOkna();
    Label21->setText(heading);
    model_.showLedger(page, modal_.showing());
    showSelectedRows();
}

// Here the panel check comes first and the question second; the question still speaks of
// the month being left, whose paths the model keeps until LoadMon. Until the question has
// let the month go, a refusal (Cancel, Cancel of a merge's question, a failed save) puts the
// selector and the selected row back: selector, grid and the next record all stay with the month
// shown.
void TMainWin::ComboBox6Change() {
    const int chosen = ComboBox6->currentIndex();
    const int selected = model_.selectedExpenseRow();
    bool left = false;
    const auto stay = qScopeGuard([&] {
        if (left)
            return;
        setMonthSelector(shownMonth_);
        model_.setSelectedExpenseRow(selected);
        showSelectedRows();
    });
    model_.setMonthText(ComboBox6->currentText());
    ProverkaOkna();
    model_.setSelectedExpenseRow(0);
    if (!SaveEdit())
        return;
    left = true;
    shownMonth_ = chosen;
    model_.reloadMonth(modal_.showing());
    showSelectedRows();
    Data();
    offerNewYear();
}

void TMainWin::Image8Click() {
    switch (model_.page()) {
    case LedgerModel::ExpensePage:
        if (kx::saveMerging(
                modal_, model_, [this] { model_.SaveData(); }, this,
                [this](const QString& line) { showSyncLine(line); }))
            model_.setDirty(false);
        break;
    case LedgerModel::IncomePage:
        if (kx::saveMerging(
                modal_, model_, [this] { model_.SaveData2(); }, this,
                [this](const QString& line) { showSyncLine(line); }))
            model_.setDirty(false);
        break;
    default:
        break;
    }
}

bool TMainWin::SaveEdit() {
    const QString caption = QStringLiteral("Сохранение");
    const bool expenses = model_.page() == LedgerModel::ExpensePage;
    if ((expenses || model_.page() == LedgerModel::IncomePage) && model_.dirty()) {
        const Answer answer = modal_.askYesNoCancel(
            expenses ? QStringLiteral("Сохранить изменения в таблице расходов?")
                     : QStringLiteral("Сохранить изменения в таблице доходов?"),
            caption);
        if (answer == Answer::Cancel)
            return false;
        if (answer == Answer::Yes &&
            !kx::saveMerging(
                modal_, model_,
                [this, expenses] { expenses ? model_.SaveData() : model_.SaveData2(); }, this))
            return false;
    }
    model_.setDirty(false);
    return true;
}

// Closes the visible ledger's open panel, dropping what was typed, and tells the user so.
// It never stops the switch or month change that called it.
void TMainWin::ProverkaOkna() {
    const QString text = QStringLiteral("Необходимо закрыть окно создания/редактирования записей!");
    if (model_.page() == LedgerModel::ExpensePage && panels_->expensePanelShown()) {
        modal_.showMessage(text);
        panels_->hideExpensePanel();
    } else if (model_.page() == LedgerModel::IncomePage && panels_->incomePanelShown()) {
        modal_.showMessage(text);
        panels_->hideIncomePanel();
    }
}

// The day counters live in the entry panels.
void TMainWin::Data() {
    panels_->Data();
}

// ---- After a list editor's OK and the deletion wizard ----

void TMainWin::refreshUserBoxes() {
    panels_->refreshUserBoxes();
}

void TMainWin::refreshChargesBox() {
    panels_->refreshChargesBox();
}

void TMainWin::refreshIncomesBox() {
    panels_->refreshIncomesBox();
}

// Both entry panels close first: one left open would write its OK into a row that may now
// hold another record, and the income panel would stay up over the expense page.
void TMainWin::reloadAfterDeletion() {
    panels_->hideExpensePanel();
    panels_->hideIncomePanel();
    model_.reloadAll(modal_.showing());
    showSelectedRows();
}

// ---- Row commands ----

// Add and edit open an entry panel, which guards its own handlers.
void TMainWin::BitBtn1Click() {
    panels_->BitBtn1Click();
}

void TMainWin::BitBtn3Click() {
    panels_->BitBtn3Click();
}

void TMainWin::BitBtn8Click() {
    panels_->BitBtn8Click();
}

void TMainWin::BitBtn9Click() {
    panels_->BitBtn9Click();
}

// Delete and move change which record stands in a row, so they wait while that ledger's
// panel is open for editing: its OK must rewrite the record it loaded.
void TMainWin::BitBtn2Click() {
    if (!panels_->refuseRowCommand(LedgerModel::ExpensePage))
        modal_.show(model_.deleteRecord(LedgerModel::ExpensePage));
}

void TMainWin::BitBtn10Click() {
    if (!panels_->refuseRowCommand(LedgerModel::IncomePage))
        modal_.show(model_.deleteRecord(LedgerModel::IncomePage));
}

void TMainWin::BitBtn18Click() {
    if (!panels_->refuseRowCommand(LedgerModel::ExpensePage))
        model_.moveUp(LedgerModel::ExpensePage);
}

void TMainWin::BitBtn17Click() {
    if (!panels_->refuseRowCommand(LedgerModel::ExpensePage))
        model_.moveDown(LedgerModel::ExpensePage);
}

void TMainWin::BitBtn20Click() {
    if (!panels_->refuseRowCommand(LedgerModel::IncomePage))
        model_.moveUp(LedgerModel::IncomePage);
}

void TMainWin::BitBtn19Click() {
    if (!panels_->refuseRowCommand(LedgerModel::IncomePage))
        model_.moveDown(LedgerModel::IncomePage);
}

void TMainWin::BitBtn6Click() {
    showNote(LedgerModel::ExpensePage);
}

void TMainWin::BitBtn11Click() {
    showNote(LedgerModel::IncomePage);
}

void TMainWin::showNote(LedgerModel::Page page) {
    const LedgerModel::Note note = model_.noteOf(page);
    modal_.show(note.outcome);
    if (!note.outcome.done())
        return;
    if (Tprimechanie* window = primechanie())
        window->showNote(note.label, note.text);
}

// ---- Popup menu: the visible ledger's buttons ----

bool TMainWin::pressVisible(QPushButton* expense, QPushButton* income) {
    QPushButton* b = model_.page() == LedgerModel::ExpensePage  ? expense
                     : model_.page() == LedgerModel::IncomePage ? income
                                                                : nullptr;
    if (!b)
        return false;
    b->click();
    return true;
}

void TMainWin::N11Click() {
    pressVisible(BitBtn1, BitBtn8);
}

void TMainWin::N25Click() {
    pressVisible(BitBtn3, BitBtn9);
}

void TMainWin::N26Click() {
    pressVisible(BitBtn2, BitBtn10);
}

void TMainWin::N27Click() {
    pressVisible(BitBtn6, BitBtn11);
}

void TMainWin::Button1Click() {
    model_.recount();
}

// ---- Menus and the settings button: each opens its window and does nothing after ----

void TMainWin::openModal(QDialog* window) {
    if (window)
        modal_.runModal(window);
}

void TMainWin::N3Click() {
    openModal(delmenager());
}

void TMainWin::N16Click() {
    openModal(usercont());
}

void TMainWin::N6Click() {
    openModal(list_incomes());
}

void TMainWin::N7Click() {
    openModal(list_charges());
}

void TMainWin::Image12Click() {
    openModal(settingsWindow());
}

// The Help menu: the two web links and the about window.

void TMainWin::N17Click() {
    shell_.openUrl(kx::about::kProgramSite);
}

void TMainWin::N28Click() {
    shell_.openUrl(kx::about::kDeveloperSite);
}

void TMainWin::N14Click() {
    openModal(aboutform());
}
