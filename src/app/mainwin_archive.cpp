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
    // A save keeps the year of the month's records; it needs the program's today for that.
    model_.setClock(&clock_);

    // The heading label moves right to make room; its text is never wider than the rest.
    LabelYear = new QLabel(Panel5);
    LabelYear->setObjectName(QStringLiteral("LabelYear"));
    LabelYear->setGeometry(145, 9, 34, 17);
    LabelYear->setToolTip(QStringLiteral("Год записей выбранного месяца"));
    LabelYear->setAccessibleName(QStringLiteral("Год"));
    Label21->setGeometry(183, 9, 121, 17);

    QMenu* tools = MainMenu1->findChild<QMenu*>(QStringLiteral("N1"));
    NArchive = tools->addAction(QStringLiteral("&Архив..."));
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

namespace {

// The question names each ledger's year when the two differ, and which of them goes when one
// of them is this year's.
QString newYearQuestion(int month, const kx::NewYearOffer& offer) {
    const QString name = kx::monthTable()[static_cast<size_t>(month - 1)].name;
    const int expenses = offer.expenseYear, incomes = offer.incomeYear;
    if (expenses == 0 || incomes == 0 || expenses == incomes)
        return QStringLiteral("В месяце «%1» хранятся записи %2 года. Перенести их в архив и "
                              "начать месяц заново?")
            .arg(name)
            .arg(offer.year);
    const QString held = QStringLiteral("В месяце «%1» хранятся расходы %2 года и доходы %3 года.")
                             .arg(name)
                             .arg(expenses)
                             .arg(incomes);
    if (offer.files.size() > 1)
        return held + QStringLiteral(" Перенести их в архив и начать месяц заново?");
    return held + (expenses < incomes
                       ? QStringLiteral(" Перенести в архив расходы %1 года?").arg(expenses)
                       : QStringLiteral(" Перенести в архив доходы %1 года?").arg(incomes));
}

} // namespace

// After the save prompt of a month change and never over an open entry panel: nothing typed
// or unsaved can be lost. No is remembered until the month's files change.
void TMainWin::offerNewYear() {
    updateYearLabel();
    // Only looking: the move, and the declined offer's note, would write.
    if (model_.readOnly() || model_.dirty() || panels_->expensePanelShown() ||
        panels_->incomePanelShown())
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
    if (!modal_.askYesNo(newYearQuestion(month, offer), QStringLiteral("Новый год"))) {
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
    // Its months are archived already: a move would carry them into another year's folder.
    if (archive.contains(model_.dataFolder())) {
        modal_.showMessage(QStringLiteral("Папка данных находится в папке \"Архив\": её месяцы "
                                          "уже в архиве."));
        return;
    }
    const QDate today = clock_.today();
    const QList<int> years = archive.yearsInDataFolder(today);
    if (years.isEmpty()) {
        modal_.notice(QStringLiteral("Нет месяцев для переноса в архив."));
        return;
    }
    auto dialog = std::make_unique<Tarchive>(this);
    dialog->setYears(years, today.year());
    modal_.runModal(dialog.get());
    if (dialog->result() != QDialog::Accepted)
        return;
    const int year = dialog->chosenYear();
    // Records may still come for a year in progress (and a later one is a clock set back).
    if (year >= today.year() &&
        !modal_.askYesNo(QStringLiteral("%1 год ещё не закончился, в его месяцы ещё будут "
                                        "добавляться записи. Перенести его месяцы в архив?")
                             .arg(year),
                         QStringLiteral("Архив")))
        return;
    // Asked only now: a cancelled move leaves unsaved edits as they were. The save keeps the
    // shown month's year, so the month goes with the others.
    if (!SaveEdit())
        return;
    const kx::ArchiveOutcome outcome = archive.archiveYear(year, today);
    model_.reloadMonth(modal_.showing());
    dialog->setResult(QDialog::Rejected);
    dialog->showSummary(outcome.summary());
    modal_.runModal(dialog.get());
}
