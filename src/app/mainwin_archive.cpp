#include "app/mainwin.h"

#include "app/entrypanels.h"
#include "dialogs/archivewin.h"
#include "platform/clock.h"
#include "storage/archive.h"
#include "storage/months.h"
#include "storage/settings.h"

#include <QAction>
#include <QComboBox>
#include <QFileSystemWatcher>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include <memory>

// Month files carry no year: the year of the shown month stands beside the selector, a month
// that still holds an earlier year's records is offered to the archive when it is loaded, and
// "Архив..." moves a whole year.

void TMainWin::installYears() {
    // The heading label moves right to make room; its text is never wider than the rest.
    LabelYear = new QLabel(Panel5);
    LabelYear->setObjectName(QStringLiteral("LabelYear"));
    LabelYear->setGeometry(145, 9, 34, 17);
    LabelYear->setToolTip(QStringLiteral("Год записей выбранного месяца"));
    LabelYear->setAccessibleName(QStringLiteral("Год"));
    Label21->setGeometry(183, 9, 121, 17);

    QMenu* tools = MainMenu1->findChild<QMenu*>(QStringLiteral("N1"));
    NArchive = tools->addAction(QStringLiteral("Архив..."));
    NArchive->setObjectName(QStringLiteral("NArchive"));
    connect(NArchive, &QAction::triggered, this, [this] { run([this] { NArchiveClick(); }); });

    // Loads and entries end with the totals; saves and removals change the ledger folders.
    connect(&model_, &kx::LedgerModel::labelsChanged, this, &TMainWin::updateYearLabel);
    yearWatcher_ = new QFileSystemWatcher(this);
    yearWatcher_->setObjectName(QStringLiteral("yearWatcher"));
    connect(yearWatcher_, &QFileSystemWatcher::directoryChanged, this, &TMainWin::updateYearLabel);
    updateYearLabel();
}

void TMainWin::updateYearLabel() {
    const int month = kx::monthIndex(model_.monthText()) + 1;
    LabelYear->setText(
        month > 0 ? QString::number(kx::shownYear(model_.dataFolder(), month, clock_.today()))
                  : QString());
    QFileSystemWatcher* watcher = yearWatcher_;
    const QStringList folders{model_.dataFolder() + QStringLiteral("/charges"),
                              model_.dataFolder() + QStringLiteral("/incomes")};
    if (watcher && !model_.dataFolder().isEmpty() && watcher->directories() != folders) {
        if (!watcher->directories().isEmpty())
            watcher->removePaths(watcher->directories());
        watcher->addPaths(folders);
    }
}

// After the save prompt of a month change and never over an open entry panel: nothing typed
// or unsaved can be lost. No is remembered until the month's files change.
void TMainWin::offerNewYear() {
    updateYearLabel();
    if (model_.dirty() || panels_->expensePanelShown() || panels_->incomePanelShown())
        return;
    kx::Archive archive(programFolder(), model_.dataFolder());
    if (archive.contains(model_.dataFolder()))
        return;
    const int month = kx::monthIndex(model_.monthText()) + 1;
    const QDate today = clock_.today();
    const kx::NewYearOffer offer = kx::newYearOffer(model_.dataFolder(), month, today);
    if (!offer.offer)
        return;
    kx::Settings stored = settings();
    if (stored.newYearOfferDeclined(month, offer.signature))
        return;
    const QString name = kx::monthTable()[static_cast<size_t>(month - 1)].name;
    const QString question =
        QStringLiteral("В месяце «%1» хранятся записи %2 года. Перенести их в архив и начать "
                       "месяц заново?")
            .arg(name)
            .arg(offer.year);
    if (!modal_.askYesNo(question, QStringLiteral("Новый год"))) {
        stored.rememberNewYearOfferDeclined(month, offer.signature);
        return;
    }
    const kx::ArchiveOutcome outcome = archive.archiveMonth(month, today);
    model_.reloadMonth(modal_.showing());
    if (!outcome.ok())
        modal_.errorReport(outcome.summary());
}

void TMainWin::NArchiveClick() {
    // A month change may drop a record being typed; moving a year can wait for it instead.
    if (panels_->expensePanelShown() || panels_->incomePanelShown()) {
        modal_.showMessage(
            QStringLiteral("Необходимо закрыть окно создания/редактирования записей!"));
        return;
    }
    kx::Archive archive(programFolder(), model_.dataFolder());
    const QList<int> years = archive.yearsInDataFolder();
    if (years.isEmpty()) {
        modal_.showMessage(QStringLiteral("Нет месяцев для переноса в архив."));
        return;
    }
    auto dialog = std::make_unique<Tarchive>(this);
    dialog->setYears(years, clock_.today().year());
    modal_.runModal(dialog.get());
    if (dialog->result() != QDialog::Accepted)
        return;
    // Asked only now: a cancelled move leaves unsaved edits as they were.
    if (!SaveEdit())
        return;
    const kx::ArchiveOutcome outcome = archive.archiveYear(dialog->chosenYear());
    model_.reloadMonth(modal_.showing());
    dialog->setResult(QDialog::Rejected);
    dialog->showSummary(outcome.summary());
    modal_.runModal(dialog.get());
}
