#include "app/mainwin.h"

#include "app/entrypanels.h"
#include "ledgers/monthrecords.h"
#include "platform/atomicfile.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/safefile.h"
#include "platform/textgrid.h"
#include "storage/ledgerfile.h"
#include "storage/ledgerstamps.h"
#include "storage/months.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

// Every record command is a step of the session's undo history. A step of the ledger shown
// is taken back in the grids; one of another month or ledger goes to its file through the
// record API, after the save question for what is shown, and its month is shown then.

using kx::LedgerModel;

namespace {

constexpr qint64 kMaxFileBytes = 256LL * 1024 * 1024;

QString monthName(int month) {
    return kx::monthTable()[static_cast<size_t>(month - 1)].name;
}

QString changedOutside(int month) {
    return QStringLiteral("месяц «%1» изменён вне программы").arg(monthName(month));
}

} // namespace

void TMainWin::installUndo() {
    auto* edit = new QMenu(QStringLiteral("Пр&авка"), MainMenu1);
    edit->setObjectName(QStringLiteral("NEdit"));
    // After «Инструменты», before «Списки».
    QMenu* lists = MainMenu1->findChild<QMenu*>(QStringLiteral("N5"));
    MainMenu1->insertMenu(lists ? lists->menuAction() : nullptr, edit);

    NUndo = edit->addAction(QString());
    NUndo->setObjectName(QStringLiteral("NUndo"));
    NUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    NRedo = edit->addAction(QString());
    NRedo->setObjectName(QStringLiteral("NRedo"));
    NRedo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    connect(NUndo, &QAction::triggered, this, [this] { run([this] { undoStep(); }); });
    connect(NRedo, &QAction::triggered, this, [this] { run([this] { redoStep(); }); });

    connect(&model_, &LedgerModel::recordStep, this, [this](const kx::RecordStep& step) {
        undo_.push(step);
        updateUndoActions();
    });
    // What a load or a save leaves in the grids is what the file holds.
    connect(&model_, &LedgerModel::monthLoaded, this, [this] {
        undo_.discardUnsaved();
        updateUndoActions();
    });
    // A merge over someone else's change is one step below what was unsaved: taking it back
    // gives the file what the other side left there.
    connect(&model_, &LedgerModel::ledgerMerged, this,
            [this](const QString& path, const QByteArray& before, const QByteArray& after) {
                const QString month = QFileInfo(path).fileName();
                QString name = month;
                for (const kx::MonthInfo& m : kx::monthTable())
                    if (m.fileName == month)
                        name = m.name.toLower();
                undo_.push(
                    kx::FileStep{path, name, before, true, after, QStringLiteral("объединение")});
                updateUndoActions();
            });
    connect(&model_, &LedgerModel::ledgerSaved, this, [this] { undo_.setClean(); });
    updateUndoActions();
}

void TMainWin::updateUndoActions() {
    const auto named = [](const QString& verb, const kx::UndoStep& step) {
        return verb + QStringLiteral(": ") + kx::stepText(step).replace(u'&', QStringLiteral("&&"));
    };
    const QString undo = QStringLiteral("&Отменить"), redo = QStringLiteral("&Повторить");
    NUndo->setEnabled(undo_.canUndo());
    NUndo->setText(undo_.canUndo() ? named(undo, undo_.toUndo()) : undo);
    NRedo->setEnabled(undo_.canRedo());
    NRedo->setText(undo_.canRedo() ? named(redo, undo_.toRedo()) : redo);
}

void TMainWin::undoStep() {
    takeStep(true);
}

void TMainWin::redoStep() {
    takeStep(false);
}

// Before a step in a file that is not the shown ledger: the panel check and the save question
// of the ledger left. False when the step does not go on: called off, or «Нет» put the ledger
// back to its file, which already holds other steps (it is shown as it is now, and the menu
// names the next step).
bool TMainWin::leaveShownForStep() {
    const int index = undo_.index();
    ProverkaOkna();
    if (!SaveEdit())
        return false;
    undo_.discardUnsaved();
    if (undo_.index() == index)
        return true;
    model_.reloadMonth(modal_.showing());
    showSelectedRows();
    updateUndoActions();
    return false;
}

void TMainWin::takeStep(bool undo) {
    if (undo ? !undo_.canUndo() : !undo_.canRedo())
        return;
    const kx::UndoStep& next = undo ? undo_.toUndo() : undo_.toRedo();
    if (const auto* file = std::get_if<kx::FileStep>(&next))
        return takeFileStep(kx::FileStep(*file), undo);
    if (const auto* files = std::get_if<kx::FilesStep>(&next))
        return takeFilesStep(kx::FilesStep(*files), undo);
    const kx::RecordStep step = std::get<kx::RecordStep>(next);
    const kx::StepChange change = undo ? kx::undoChange(step) : kx::redoChange(step);
    const LedgerModel::Page page = step.ledger == kx::LedgerKind::Expenses
                                       ? LedgerModel::ExpensePage
                                       : LedgerModel::IncomePage;
    const auto taken = [this, undo] {
        undo ? undo_.undone() : undo_.redone();
        updateUndoActions();
    };

    if (model_.page() == page && shownMonth_ + 1 == step.month) {
        // An open edit must rewrite the record it loaded.
        if (panels_->refuseRowCommand(page))
            return;
        if (!kx::expectedHolds(*model_.grid(page), step.ledger, change))
            return refuseStep(step, undo, QStringLiteral("записи таблицы с тех пор изменились"));
        kx::Outcome outcome;
        try {
            outcome = model_.applyRecordChange(page, change.change);
        } catch (...) {
            // A bad number stopped the totals: the grid holds the change all the same.
            taken();
            model_.setDirty(!undo_.isClean());
            showSelectedRows();
            throw;
        }
        if (!outcome.done())
            return refuseStep(step, undo, outcome.message);
        taken();
        model_.setDirty(!undo_.isClean());
        showSelectedRows();
        return;
    }

    // Another month or ledger: what is shown is left as a month change leaves it.
    const bool wasDirty = model_.dirty();
    if (!leaveShownForStep())
        return;
    if (!takeStepInFile(step, change, undo)) {
        if (wasDirty) {
            model_.reloadMonth(modal_.showing());
            showSelectedRows();
        }
        return;
    }
    taken();
    undo_.setClean();
    setMonthSelector(step.month - 1);
    Label21->setText(page == LedgerModel::ExpensePage ? QStringLiteral("Таблица расходов")
                                                      : QStringLiteral("Таблица доходов"));
    model_.showLedger(page, modal_.showing());
    kx::TextGrid& grid = *model_.grid(page);
    const int row = change.change.kind == kx::RecordChange::MoveUp     ? change.change.row - 1
                    : change.change.kind == kx::RecordChange::MoveDown ? change.change.row + 1
                                                                       : change.change.row;
    if (row >= 1 && row < grid.rowCount() && !grid.isEmpty(1, row))
        grid.setCurrentRow(row);
    showSelectedRows();
    Data();
}

bool TMainWin::takeStepInFile(const kx::RecordStep& step, const kx::StepChange& change, bool undo) {
    const QString path = kx::monthLedgerPath(model_.dataFolder(), step.month, step.ledger);
    if (kx::ledgerChangedOnDisk(path)) {
        refuseStep(step, undo, changedOutside(step.month));
        return false;
    }
    kx::TextGrid grid;
    try {
        if (kx::readLedgerFile(path, grid) == kx::LedgerRead::BadFormat) {
            refuseStep(step, undo,
                       QStringLiteral("файл месяца «%1» повреждён").arg(monthName(step.month)));
            return false;
        }
    } catch (const kx::Error& e) {
        refuseStep(step, undo, e.text());
        return false;
    }
    if (!kx::expectedHolds(grid, step.ledger, change)) {
        refuseStep(
            step, undo,
            QStringLiteral("записи месяца «%1» с тех пор изменились").arg(monthName(step.month)));
        return false;
    }
    const std::vector<kx::MonthApplied> applied = kx::applyMonthChanges(
        model_.dataFolder(), {{step.month, step.ledger, {change.change}}}, clock_.today());
    const kx::Outcome& outcome = applied.front().outcome;
    if (outcome.done())
        return true;
    refuseStep(step, undo,
               outcome.kind == kx::Outcome::ChangedOutside ? changedOutside(step.month)
                                                           : outcome.message);
    return false;
}

// A restore taken back or done again: the file gets the bytes it had before, or those the
// restore wrote, only while it holds what the other left there. What is unsaved in the shown
// ledger is saved or dropped first, as for a step in another file, so that the file of the
// shown ledger holds the state of the history again afterwards.
void TMainWin::takeFileStep(const kx::FileStep& step, bool undo) {
    const auto same = [&step](const QString& other) {
        return QFileInfo(step.path).absoluteFilePath() == QFileInfo(other).absoluteFilePath();
    };
    const bool shown = same(model_.expensePath()) || same(model_.incomePath());
    bool ledger = false;
    for (int m = 1; m <= 12; ++m)
        for (const kx::LedgerKind kind : {kx::LedgerKind::Expenses, kx::LedgerKind::Incomes})
            ledger = ledger || same(kx::monthLedgerPath(model_.dataFolder(), m, kind));

    const bool wasDirty = model_.dirty();
    if (!leaveShownForStep())
        return;
    const auto reloadShown = [this] {
        model_.setDirty(false);
        model_.reloadMonth(modal_.showing());
        showSelectedRows();
    };

    const bool expectedThere = undo || step.existedBefore;
    const QByteArray& expected = undo ? step.after : step.before;
    const bool there = QFileInfo::exists(step.path);
    QByteArray now;
    if (there) {
        const auto bytes = kx::readRegularFile(step.path, kMaxFileBytes);
        if (!bytes) {
            refuseStep(step, undo, kx::fileErrorText(kx::FileOp::Read, step.path, errno));
            if (wasDirty)
                reloadShown();
            return;
        }
        now = *bytes;
    }
    if (there != expectedThere || now != expected) {
        refuseStep(step, undo, QStringLiteral("файл с тех пор изменён"));
        if (wasDirty)
            reloadShown();
        return;
    }
    // A failed write changes nothing: its error is shown and the step stays.
    if (undo && !step.existedBefore) {
        if (!kx::removeFileKeepingVersion(step.path))
            throw kx::Error(kx::fileErrorText(kx::FileOp::Write, step.path, errno));
    } else {
        const QByteArray& bytes = undo ? step.before : step.after;
        kx::writeFileAtomically(step.path, bytes);
        if (ledger)
            kx::rememberLedgerBytes(step.path, bytes);
    }
    undo ? undo_.undone() : undo_.redone();
    undo_.setClean();
    if (shown || wasDirty)
        reloadShown();
    if (!ledger) {
        refreshUserBoxes();
        refreshChargesBox();
        refreshIncomesBox();
    }
    if (same(services().paths.current().settingsFile()))
        applyRestoredSettings();
    updateUndoActions();
}

// A step that cannot apply goes, and with it every step that needs it first.
void TMainWin::refuseStep(const kx::UndoStep& step, bool undo, const QString& reason) {
    QString why = reason;
    while (why.endsWith(u'.') || why.endsWith(u' '))
        why.chop(1);
    modal_.showMessage(
        undo ? QStringLiteral("Отменить %1 нельзя: %2. Это и более ранние действия больше не "
                              "отменить.")
                   .arg(kx::stepText(step), why)
             : QStringLiteral("Повторить %1 нельзя: %2. Это и более поздние действия больше не "
                              "повторить.")
                   .arg(kx::stepText(step), why));
    undo ? undo_.dropUndo() : undo_.dropRedo();
    updateUndoActions();
}
