#include "app/mainwin.h"

#include "app/entrypanels.h"
#include "platform/atomicfile.h"
#include "platform/clock.h"
#include "platform/cp1251.h"
#include "storage/backup.h"
#include "storage/history.h"
#include "storage/settings.h"
#include "widgets/folderchooser.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>

// Backups of the whole program folder on another disk: «Резервная копия...», the copy at close
// and «Восстановить из копии...». The work is kx's backup module; here are the questions.

namespace {

using Answer = kx::Modal::Answer;

const QString kRestoreCaption = QStringLiteral("Восстановление из копии");
const QString kBackupFilter = QStringLiteral("Резервные копии Копилакса (*.tar.gz)");
constexpr int kNamesShown = 5;

// "3: a, b, c и ещё 2" — the count and the first few names.
QString namedCount(const QStringList& paths) {
    QStringList shown = paths.mid(0, kNamesShown);
    QString text = QString::number(paths.size());
    if (!shown.isEmpty())
        text += QStringLiteral(" (") + shown.join(QStringLiteral(", ")) +
                (paths.size() > kNamesShown
                     ? QStringLiteral(" и ещё %1)").arg(paths.size() - kNamesShown)
                     : QStringLiteral(")"));
    return text;
}

QString restoreQuestion(const QString& archivePath, const kx::RestoreChanges& changes) {
    QString text = QStringLiteral("Восстановить копию «%1» вместо текущих данных?\n")
                       .arg(QFileInfo(archivePath).fileName());
    if (!changes.replaced.isEmpty())
        text += QStringLiteral("\nБудут заменены файлы: %1.").arg(namedCount(changes.replaced));
    if (!changes.removed.isEmpty())
        text += QStringLiteral("\nБудут удалены файлы, которых нет в копии: %1.")
                    .arg(namedCount(changes.removed));
    if (!changes.added.isEmpty())
        text += QStringLiteral("\nБудут добавлены файлы: %1.").arg(namedCount(changes.added));
    text += QStringLiteral("\n\nТекущие файлы сохранятся в истории.");
    return text;
}

// A restored file's modification time, to the nanosecond: a month file's records year is read
// from it.
void copyTime(const QString& from, const QString& to) {
    struct stat st {};
    if (::stat(QFile::encodeName(from).constData(), &st) != 0)
        return;
    const timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
    ::utimensat(AT_FDCWD, QFile::encodeName(to).constData(), times, 0);
}

} // namespace

void TMainWin::installBackups() {
    QMenu* tools = MainMenu1->findChild<QMenu*>(QStringLiteral("N1"));
    NBackup = tools->addAction(QStringLiteral("&Резервная копия..."));
    NBackup->setObjectName(QStringLiteral("NBackup"));
    connect(NBackup, &QAction::triggered, this, [this] { run([this] { NBackupClick(); }); });
    NRestoreBackup = tools->addAction(QStringLiteral("&Восстановить из копии..."));
    NRestoreBackup->setObjectName(QStringLiteral("NRestoreBackup"));
    connect(NRestoreBackup, &QAction::triggered, this,
            [this] { run([this] { NRestoreBackupClick(); }); });
}

// The copy holds the files as they are on disk: unsaved edits are not in it.
void TMainWin::NBackupClick() {
    const QString folder =
        chooser_.chooseFolder(QStringLiteral("Укажите папку для резервной копии:"), this);
    if (folder.isEmpty())
        return;
    const QString written =
        kx::writeBackup(programFolder(), folder, QDateTime(clock_.today(), clock_.timeOfDay()));
    // The folder the user chose last is where the copy at close goes too.
    QString remembered;
    if (kx::cp1251::canEncode(folder)) {
        kx::Settings stored = settings();
        kx::BackupSettings backup = stored.backup();
        backup.folder = folder;
        stored.setBackup(backup);
    } else {
        remembered = QStringLiteral("\n\nПапка не запомнена: её путь содержит символы, которые "
                                    "нельзя сохранить в настройках.");
    }
    modal_.notice(QStringLiteral("Резервная копия сохранена в файл:\n%1").arg(written) +
                  remembered);
}

// The day's copy at the end, when one is due: the settings to make it with; none when it is
// not, or when the session's end is making it already (the close does not wait for that).
std::optional<kx::BackupSettings> TMainWin::dueEndBackup() {
    if (sessionBackup_.valid() &&
        sessionBackup_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return std::nullopt;
    finishSessionBackup();
    const kx::BackupSettings backup = settings().backup();
    if (!backup.atClose)
        return std::nullopt;
    if (backup.folder.isEmpty())
        throw kx::Error(QStringLiteral("Не указана папка для резервных копий."));
    if (kx::hasBackupOf(backup.folder, clock_.today()))
        return std::nullopt;
    return backup;
}

// Once a day at most, after the save question; whatever fails here is told and the close goes
// on: the accounts themselves are saved already.
void TMainWin::backupAtClose() {
    try {
        const std::optional<kx::BackupSettings> backup = dueEndBackup();
        if (!backup)
            return;
        kx::writeBackup(programFolder(), backup->folder,
                        QDateTime(clock_.today(), clock_.timeOfDay()));
        kx::pruneBackups(backup->folder, backup->keep);
    } catch (const kx::Error& e) {
        modal_.errorReport(QStringLiteral("Резервная копия при выходе не сделана.\n") + e.text());
    } catch (const std::exception& e) {
        modal_.errorReport(QStringLiteral("Резервная копия при выходе не сделана.\n") +
                           QString::fromLocal8Bit(e.what()));
    }
}

// The same copy as the close's, on a thread of its own: the session manager gives the
// programs only so long, and a large folder on a slow disk could take longer. Past the wait
// the copy goes on while the session ends; killed half-way it leaves a temporary that the
// next backup removes, and every earlier copy as it was.
void TMainWin::backupAtSessionEnd(bool tell) {
    const QString failed = QStringLiteral("Резервная копия при выходе не сделана.\n");
    try {
        // None either for a second request of the same session end: the copy is under way.
        const std::optional<kx::BackupSettings> due = dueEndBackup();
        if (!due)
            return;
        const kx::BackupSettings backup = *due;
        const QString accounts = programFolder();
        const QDateTime when(clock_.today(), clock_.timeOfDay());
        std::function<void()> hold = beforeSessionBackup;
        sessionBackup_ = std::async(std::launch::async, [accounts, backup, when, hold] {
            if (hold)
                hold();
            kx::writeBackup(accounts, backup.folder, when);
            kx::pruneBackups(backup.folder, backup.keep);
        });
        if (sessionBackup_.wait_for(sessionBackupWait) != std::future_status::ready)
            return;
        std::future<void> done = std::move(sessionBackup_);
        done.get();
    } catch (const kx::Error& e) {
        if (tell)
            modal_.errorReport(failed + e.text());
    } catch (const std::exception& e) {
        if (tell)
            modal_.errorReport(failed + QString::fromLocal8Bit(e.what()));
    }
}

void TMainWin::finishSessionBackup() {
    if (!sessionBackup_.valid())
        return;
    std::future<void> pending = std::move(sessionBackup_);
    try {
        pending.get();
    } catch (...) {
        // Its session has ended: nobody is left to tell.
    }
}

void TMainWin::NRestoreBackupClick() {
    // The restore reloads the month: a record being typed would be dropped.
    if (panels_->expensePanelShown() || panels_->incomePanelShown()) {
        modal_.showMessage(
            QStringLiteral("Необходимо закрыть окно создания/редактирования записей!"));
        return;
    }
    const QString archivePath =
        chooser_.chooseFile(QStringLiteral("Выберите резервную копию"), kBackupFilter, this);
    if (archivePath.isEmpty())
        return;
    const kx::BackupCheck check = kx::checkBackup(archivePath);
    if (!check.ok()) {
        modal_.showMessage(check.refusal);
        return;
    }
    const Answer where = modal_.askYesNoCancel(
        QStringLiteral("Восстановить копию «%1» в новую папку?\n\n«Да» — в новую папку, текущие "
                       "данные не меняются.\n«Нет» — вместо текущих данных.")
            .arg(QFileInfo(archivePath).fileName()),
        kRestoreCaption);
    if (where == Answer::Cancel)
        return;
    if (where == Answer::Yes)
        restoreIntoNewFolder(archivePath);
    else
        restoreOverCurrent(archivePath);
}

// A chosen folder that holds something gets the copy in a new folder inside it, named as the
// copy is.
void TMainWin::restoreIntoNewFolder(const QString& archivePath) {
    QString folder =
        chooser_.chooseFolder(QStringLiteral("Укажите папку для восстановления:"), this);
    if (folder.isEmpty())
        return;
    if (!QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System |
                              QDir::NoDotAndDotDot)) {
        QString name = QFileInfo(archivePath).fileName();
        if (name.endsWith(QStringLiteral(".tar.gz")))
            name.chop(7);
        folder = QDir(folder).filePath(name);
    }
    kx::restoreBackup(archivePath, folder);
    modal_.notice(QStringLiteral("Копия восстановлена в папку:\n%1").arg(folder));
}

// The current files become versions in the history before anything is replaced; a version
// that cannot be kept stops the restore with nothing changed.
void TMainWin::restoreOverCurrent(const QString& archivePath) {
    if (!SaveEdit())
        return;
    const QString accounts = programFolder();
    const kx::RestoreChanges changes = kx::restoreChanges(archivePath, accounts);
    if (changes.replaced.isEmpty() && changes.added.isEmpty() && changes.removed.isEmpty()) {
        modal_.notice(QStringLiteral("Текущие данные совпадают с копией: восстанавливать "
                                     "нечего."));
        return;
    }
    if (!modal_.askYesNo(restoreQuestion(archivePath, changes), kRestoreCaption))
        return;

    // Unpacked whole and checked first, outside the accounts: a damaged copy changes nothing.
    QTemporaryDir unpacked;
    if (!unpacked.isValid())
        throw kx::Error(
            QStringLiteral("Не удалось создать временную папку: %1").arg(unpacked.errorString()));
    const QString copy = unpacked.filePath(QStringLiteral("copy"));
    kx::restoreBackup(archivePath, copy);

    kx::History history(programFiles(), clock_);
    for (const QStringList* list : {&changes.replaced, &changes.removed})
        for (const QString& relative : *list) {
            const kx::Outcome kept = history.keep(accounts + u'/' + relative);
            if (kept.kind == kx::Outcome::Failed)
                throw kx::Error(kept.message +
                                QStringLiteral("\nВосстановление отменено, текущие данные не "
                                               "изменены."));
        }

    const bool settingsReplaced =
        changes.replaced.contains(kx::kSettingsFile) || changes.removed.contains(kx::kSettingsFile);
    // Where copies go and how many stay there belong to this computer's disks, not to the
    // accounts: the restored settings keep them.
    const kx::BackupSettings backups = settings().backup();
    QStringList failed;
    for (const QStringList* list : {&changes.replaced, &changes.added})
        for (const QString& relative : *list) {
            const QString from = copy + u'/' + relative;
            const QString to = accounts + u'/' + relative;
            QFile in(from);
            try {
                if (!in.open(QIODevice::ReadOnly) || !QDir().mkpath(QFileInfo(to).path()))
                    throw kx::Error(relative);
                kx::writeFileAtomically(to, in.readAll());
                copyTime(from, to);
            } catch (const kx::Error& e) {
                failed.append(e.text());
            }
        }
    for (const QString& relative : changes.removed)
        if (!QFile::remove(accounts + u'/' + relative))
            failed.append(relative);

    // What is on disk now is what the window shows: the lists, the month, and the look and
    // currency of restored settings.
    refreshUserBoxes();
    refreshChargesBox();
    refreshIncomesBox();
    kx::Settings stored = settings();
    if (settingsReplaced) {
        stored.setBackup(backups);
        const kx::MainLook look = stored.look();
        setFormColor(look.formColor);
        setMainFont(look.fontFamily, look.fontSize);
        setFixColor(look.fixColor);
        setCurrencyText(stored.currency());
    }
    const bool otherDataFolder = settingsReplaced && stored.dataFolder() != model_.dataFolder();
    if (!otherDataFolder)
        model_.reloadAll(modal_.showing());

    if (!failed.isEmpty())
        throw kx::Error(QStringLiteral("Восстановлены не все файлы; прежние версии остались в "
                                       "истории.\n") +
                        failed.join(u'\n'));
    modal_.notice(QStringLiteral("Данные восстановлены из копии «%1».")
                      .arg(QFileInfo(archivePath).fileName()));
    if (otherDataFolder) {
        modal_.notice(QStringLiteral("Вы изменили путь к источнику данных, необходима "
                                     "перезагрузка программы!"));
        restartProgram();
    }
}
