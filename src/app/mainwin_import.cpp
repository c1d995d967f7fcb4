/*
 * Adds the import command to a menu and accepts a single dropped file; both routes meet in
 * importStatement. There the file is read, with a column mapping if the reader asks for one, the
 * shown month is saved, a plan is previewed and then written. The written files, with their bytes
 * before and after, become one undo step, and takeFilesStep later plays that step backwards or
 * forwards. Order matters: the shown month is saved before planning, and the model is reloaded
 * after the files change, because the import works on files and not on the model.
 */
#include "app/mainwin.h"

#include "app/entrypanels.h"
#include "dialogs/importwin.h"
#include "ledgers/monthrecords.h"
#include "ledgers/statementimport.h"
#include "platform/atomicfile.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/safefile.h"
#include "statements/statement.h"
#include "statements/statementloader.h"
#include "storage/importrules.h"
#include "storage/ledgerstamps.h"
#include "storage/namelist.h"
#include "storage/settings.h"
#include "widgets/folderchooser.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

#include <cerrno>

// A bank statement goes into the months it covers: chosen or dropped, read, previewed, and
// written only on «Импортировать», as one step of the undo history.

namespace {

// 256 MiB, that is 268,435,456 bytes: the limit handed to readRegularFile when an undo or redo
// looks at a file's present content.
constexpr qint64 kMaxFileBytes = 256LL * 1024 * 1024;
const QString kStepName = QStringLiteral("импорт выписки");

// The one local file of a drag, else nothing.
QString droppedFile(const QMimeData* data) {
    // Two files dropped together give an empty path, just as a null or URL-less drag does, so the
    // drag is not accepted here.
    if (!data || !data->hasUrls() || data->urls().size() != 1)
        return {};
    const QUrl url = data->urls().first();
    // A web link or a folder also gives an empty path: the URL must be local and name an existing
    // file.
    return url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile() ? url.toLocalFile()
                                                                      : QString();
}

// Sees the window's drag events before the window does. It is a child of the window, which deletes
// it, so the reference it holds needs no check inside eventFilter.
class DropFilter : public QObject {
public:
    explicit DropFilter(TMainWin& w) : QObject(&w), w_(w) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &w_)
            return false;
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // The enter and move events derive from QDropEvent in Qt, so this one cast serves
            // both. They must be accepted here, or Qt would not deliver the drop.
            auto* e = static_cast<QDropEvent*>(event);
            if (!droppedFile(e->mimeData()).isEmpty()) {
                e->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto* e = static_cast<QDropEvent*>(event);
            const QString path = droppedFile(e->mimeData());
            if (path.isEmpty())
                return false;
            e->acceptProposedAction();
            // Not inside the drag's own event: the preview is a modal window.
            QPointer<TMainWin> w = &w_;
            // The call waits in the event queue until the drop has been handled. The path is
            // captured by value because the local one is gone by then, and the QPointer covers a
            // window destroyed in between.
            QMetaObject::invokeMethod(
                &w_,
                [w, path] {
                    if (w)
                        w->importStatement(path);
                },
                Qt::QueuedConnection);
            return true;
        }
        return false;
    }

private:
    TMainWin& w_;
};

// Compares the path with the 24 ledger paths of the folder, 12 months by two kinds. Both sides are
// made absolute first, so a relative spelling still matches.
bool isMonthFile(const QString& dataFolder, const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    for (int m = 1; m <= 12; ++m)
        for (const kx::LedgerKind kind : {kx::LedgerKind::Expenses, kx::LedgerKind::Incomes})
            if (QFileInfo(kx::monthLedgerPath(dataFolder, m, kind)).absoluteFilePath() == absolute)
                return true;
    return false;
}

} // namespace

void TMainWin::installImport() {
    QMenu* tools = MainMenu1->findChild<QMenu*>(QStringLiteral("N1"));
    NImport = tools->addAction(QStringLiteral("Им&порт выписки..."));
    NImport->setObjectName(QStringLiteral("NImport"));
    connect(NImport, &QAction::triggered, this, [this] { run([this] { NImportClick(); }); });
    setAcceptDrops(true);
    installEventFilter(new DropFilter(*this));
}

void TMainWin::NImportClick() {
    kx::Settings stored = settings();
    const QString path = chooser_.chooseFileIn(
        QStringLiteral("Импорт выписки"),
        QStringLiteral("Выписки (*.ofx *.qfx *.qif *.csv *.txt);;Все файлы (*)"),
        stored.string(kx::Settings::Key::ImportFolder), this);
    // An empty path means nothing was chosen; the remembered folder then stays as it was.
    if (path.isEmpty())
        return;
    const QString folder = QFileInfo(path).absolutePath();
    if (stored.string(kx::Settings::Key::ImportFolder) != folder)
        stored.setString(kx::Settings::Key::ImportFolder, folder);
    importStatement(path);
}

// Has its own run() because a drop arrives here directly, without the one the menu action wraps
// around NImportClick.
void TMainWin::importStatement(const QString& path) {
    run([&] {
        if (panels_->expensePanelShown() || panels_->incomePanelShown()) {
            modal_.showMessage(
                QStringLiteral("Необходимо закрыть окно создания/редактирования записей!"));
            return;
        }
        const QString dataFolder = model_.dataFolder();
        kx::ImportRules rules = kx::readImportRules(dataFolder);

        const StatementReader reader = statementReader
                                           ? statementReader
                                           : StatementReader(kx::statements::readStatementLazily);
        // The first read passes no mapping. A file whose columns the reader cannot place answers
        // NeedsMapping and is read a second time below with one.
        kx::statements::ReadResult read = reader(path, nullptr);
        if (read.status == kx::statements::ReadResult::NeedsMapping) {
            const QString key = read.statement.headerKey;
            kx::statements::ColumnMapping mapping;
            // Mappings are kept by header key, so a statement with known headers skips the
            // question. A new mapping goes into the local rules, which travel on through the
            // preview to writeImport.
            if (rules.mappings.contains(key)) {
                mapping = columnMappingOf(rules.mappings.value(key));
            } else {
                TImportMapWin map(read.statement.headers, services(), this);
                modal_.runModal(&map);
                if (map.result() != QDialog::Accepted)
                    return;
                mapping = map.mapping();
                rules.mappings.insert(key, importColumnsOf(mapping));
            }
            read = reader(path, &mapping);
        }
        // Judges whichever read came last, so a second read that still fails ends here too, before
        // the shown month is touched.
        if (read.status != kx::statements::ReadResult::Ok) {
            modal_.showMessage(read.errorText.isEmpty()
                                   ? QStringLiteral("Файл «%1» не прочитан как выписка.")
                                         .arg(QFileInfo(path).fileName())
                                   : read.errorText);
            return;
        }

        // What is shown is left as a month change leaves it: the files then hold every record.
        const bool wasDirty = model_.dirty();
        ProverkaOkna();
        if (!SaveEdit())
            return;
        if (wasDirty) {
            model_.reloadMonth(modal_.showing());
            showSelectedRows();
            updateUndoActions();
        }

        const kx::ProgramFolder files = programFiles();
        // Planned only after SaveEdit, since planImport is given the data folder and not the
        // model: edits living only in the model would be missing from the plan.
        TImportWin win(kx::planImport(read.statement, rules, dataFolder, clock_.today()), rules,
                       kx::LoadNameList(files.usersList()), kx::LoadNameList(files.chargesList()),
                       kx::LoadNameList(files.incomesList()), services(), this);
        modal_.runModal(&win);
        if (win.result() != QDialog::Accepted)
            return;

        rules = win.rules();
        const kx::ImportResult result =
            kx::writeImport(dataFolder, win.plan(), rules, win.categoryInNote(), clock_.today());
        // Keeps for each file both contents and whether it existed, which is what takeFilesStep
        // needs to check and restore it.
        kx::FilesStep step{kStepName, {}};
        for (const auto& f : result.files)
            step.files.push_back(
                {f.path, QFileInfo(f.path).fileName(), f.before, f.existedBefore, f.after});
        model_.setDirty(false);
        model_.reloadMonth(modal_.showing());
        showSelectedRows();
        // An import that changed no file leaves no step, so there is never an empty undo entry
        // from here.
        if (!step.files.empty()) {
            undo_.push(step);
            undo_.setClean();
        }
        updateUndoActions();

        // The new names go to the lists once the records are in.
        for (const QString& name : win.newCharges())
            kx::AppendName(files.chargesList(), name);
        // These appends come after the step was built and are not in it: undoing the import leaves
        // the new names in the lists.
        for (const QString& name : win.newIncomes())
            kx::AppendName(files.incomesList(), name);
        if (!win.newCharges().isEmpty())
            refreshChargesBox();
        if (!win.newIncomes().isEmpty())
            refreshIncomesBox();
        modal_.showMessage(kx::importSummary(result));
    });
}

// The import taken back or done again: every file it changed gets the bytes it had before,
// or those the import wrote, and only when each still holds what the other left there.
void TMainWin::takeFilesStep(const kx::FilesStep& step, bool undo) {
    const bool wasDirty = model_.dirty();
    if (!leaveShownForStep())
        return;
    const auto reloadShown = [this] {
        model_.setDirty(false);
        model_.reloadMonth(modal_.showing());
        showSelectedRows();
    };
    // The first pass only checks. Nothing is written until each file has passed, so one changed
    // file refuses the whole step with the others untouched.
    for (const kx::FileStep& f : step.files) {
        // For a file the import created, existedBefore is false: undo expects it there with the
        // imported bytes, while redo expects it absent.
        const bool expectedThere = undo || f.existedBefore;
        const QByteArray& expected = undo ? f.after : f.before;
        const bool there = QFileInfo::exists(f.path);
        QByteArray now;
        if (there) {
            // Cleared so that a failed read does not report an error number left by an earlier
            // call.
            errno = 0;
            const auto bytes = kx::readRegularFile(f.path, kMaxFileBytes);
            if (!bytes) {
                refuseStep(step, undo, kx::fileErrorText(kx::FileOp::Read, f.path, errno));
                if (wasDirty)
                    reloadShown();
                return;
            }
            now = *bytes;
        }
        if (there != expectedThere || now != expected) {
            refuseStep(step, undo, QStringLiteral("файл «%1» с тех пор изменён").arg(f.name));
            if (wasDirty)
                reloadShown();
            return;
        }
    }
    const QString dataFolder = model_.dataFolder();
    for (const kx::FileStep& f : step.files) {
        // The import created this file, so taking it back means removing it, not writing empty
        // content.
        if (undo && !f.existedBefore) {
            if (!kx::removeFileKeepingVersion(f.path))
                throw kx::Error(kx::fileErrorText(kx::FileOp::Write, f.path, errno));
            continue;
        }
        const QByteArray& bytes = undo ? f.before : f.after;
        kx::writeFileAtomically(f.path, bytes);
        // Only month ledgers have their bytes remembered; other files in the step are just
        // written.
        if (isMonthFile(dataFolder, f.path))
            kx::rememberLedgerBytes(f.path, bytes);
    }
    // The history moves only once the loop has finished; an exception from a write leaves its
    // position unchanged.
    undo ? undo_.undone() : undo_.redone();
    undo_.setClean();
    reloadShown();
    updateUndoActions();
}
