/*
 * Checks backups from the user's side: made from the menu, at the close of the window and at the
 * end of the session, and restored into a new folder or over the current accounts. Each test
 * builds a Main, whose temporary folder holds one month and whose second temporary folder stands
 * for the disk with the copies. Answers and chosen paths are handed to the fakes before the action
 * is triggered, and the outcome is read from the recorded messages and from the files themselves.
 * The clock is a fake too, so copy names and the once-a-day rule do not depend on the real date.
 */
#include <QAction>
#include <QtTest>

#include <future>

#include "app/mainwin.h"
#include "platform/cp1251.h"
#include "storage/backup.h"
#include "storage/history.h"
#include "storage/settings.h"
#include "storage/settingskeys.h"
#include "support/files.h"
#include "support/ledgerbuilder.h"
#include "support/mainwinfixture.h"

using kx::test::readAll;
using kx::test::writeAll;
using Answer = kx::Modal::Answer;

namespace {

// The main window on 15 March 2024 over a March with one expense, and a disk for the copies.
struct Main : kx::test::MainWinFixture {
    QTemporaryDir disk;

    // Writes the files but does not call start(), so that a test can still change the settings or
    // add copies before the window reads the folder.
    Main() {
        folder.write(QStringLiteral("settings.ini"), "[Kopix]\r\nVersion=3\r\n");
        setExpense(QStringLiteral("Хлеб"));
    }
    QString march() const { return charges("march.kpx"); }
    // Writes the month's file behind the window's back; a window that is already started shows the
    // change only after reloadMonth().
    void setExpense(const QString& name) const {
        kx::test::writeLedger(march(), 8, {{name, QStringLiteral("1"), QStringLiteral("10")}});
    }
    QString shownExpense() const { return w->model().expenses().cell(1, 1); }
    // A new Settings object over the folder at each call, separate from whatever the window holds.
    kx::Settings stored() const { return kx::Settings(kx::ProgramFolder(folder.path())); }
    // `atClose` turns on the copy at exit and `keep` is how many copies stay after it.
    void setBackups(const QString& target, bool atClose, int keep) const {
        stored().setBackup(kx::BackupSettings{target, atClose, keep});
    }
    // Only names the folder. Tests that need it create it with mkpath(), because a backup into a
    // missing folder is refused.
    QString copies() const { return disk.filePath(QStringLiteral("Копии")); }
    // A backup made from the menu into `target`.
    QString backupFromMenu(const QString& target) {
        // The list comes newest first, so the path returned is that of the copy just made. If the
        // backup was refused, it would be an earlier copy's path, or empty when there is none.
        chooser.next = target;
        w->NBackup->trigger();
        const QList<kx::BackupFile> made = kx::listBackups(target);
        return made.isEmpty() ? QString() : made.first().path;
    }
};

} // namespace

class Backups : public QObject {
    Q_OBJECT
private slots:
    void menuBackupTellsWhereAndRemembersFolder();
    void cancelledChoiceWritesNothing();
    void refusedFolderToldAndLastBackupKept_data();
    void refusedFolderToldAndLastBackupKept();
    void closeMakesOneCopyADayAndPrunes();
    void closeCalledOffMakesNoCopy();
    void closeFailureToldWindowStillCloses();
    void sessionEndMakesTheCloseCopy_data();
    void sessionEndMakesTheCloseCopy();
    void sessionEndCalledOffMakesNoCopy();
    void slowCopyDoesNotHoldTheSessionEnd();
    void damagedCopyRefusedWithReason();
    void restoreIntoNewFolder_data();
    void restoreIntoNewFolder();
    void restoreOverCurrentKeepsVersionsAndShowsMonth();
    void restoreOverCurrentDeclinedChangesNothing();
};

void Backups::menuBackupTellsWhereAndRemembersFolder() {
    Main m;
    m.start();
    QVERIFY(QDir().mkpath(m.copies()));
    const QString made = m.backupFromMenu(m.copies());
    QVERIFY(!made.isEmpty());
    // Date and time come from the fake clock, with a dash in place of the colon in 14:30.
    QCOMPARE(QFileInfo(made).fileName(), QStringLiteral("Копилакс 2024-03-15 14-30.tar.gz"));
    QCOMPARE(m.modal.notices,
             QStringList{QStringLiteral("Резервная копия сохранена в файл:\n") + made});
    QVERIFY(m.modal.errors.isEmpty());
    // A message and a file name prove little, so the copy is opened, checked and searched for the
    // month's file.
    const kx::BackupCheck check = kx::checkBackup(made);
    QVERIFY2(check.ok(), qPrintable(check.refusal));
    QVERIFY(check.found.paths.contains(QStringLiteral("data/charges/march.kpx")));
    QCOMPARE(m.stored().backup().folder, m.copies());
    // The folder is read once through Settings and once straight from the ini key, so the key and
    // its section are pinned as well.
    QCOMPARE(m.ini().readString(kx::keys::Backup, kx::keys::BackupFolder, {}), m.copies());
}

void Backups::cancelledChoiceWritesNothing() {
    Main m;
    m.start();
    const QByteArray settings = m.folder.read(kx::kSettingsFile);
    // An empty path is how the chooser reports that the user cancelled.
    m.chooser.next.clear();
    m.w->NBackup->trigger();
    QVERIFY(m.modal.log.isEmpty());
    QCOMPARE(m.folder.read(kx::kSettingsFile), settings);
}

void Backups::refusedFolderToldAndLastBackupKept_data() {
    QTest::addColumn<bool>("fileInPlace");
    QTest::newRow("missing") << false;
    QTest::newRow("a file in its place") << true;
}

// The folder goes away (the disk was taken out) after a good backup was made there.
void Backups::refusedFolderToldAndLastBackupKept() {
    QFETCH(bool, fileInPlace);
    Main m;
    m.start();
    const QString good = m.disk.filePath(QStringLiteral("Хорошие"));
    QVERIFY(QDir().mkpath(good));
    // This good backup also makes its folder the remembered one, which the last check relies on.
    const QString earlier = m.backupFromMenu(good);
    const QByteArray earlierBytes = readAll(earlier);
    m.modal.log.clear();
    m.modal.notices.clear();
    const QString gone = m.disk.filePath(QStringLiteral("Флешка"));
    if (fileInPlace)
        writeAll(gone, "x");
    // A later time gives any new copy another name, so one written to the good folder by mistake
    // would raise the count there instead of replacing the earlier file.
    m.clock.time = QTime(15, 0);
    m.chooser.next = gone;
    m.w->NBackup->trigger();
    QCOMPARE(m.modal.errors.size(), 1);
    QVERIFY2(m.modal.errors[0].contains(gone), qPrintable(m.modal.errors[0]));
    QVERIFY2(m.modal.errors[0].contains(QStringLiteral("Папка не найдена.")),
             qPrintable(m.modal.errors[0]));
    QVERIFY(m.modal.notices.isEmpty());
    QCOMPARE(readAll(earlier), earlierBytes);
    QCOMPARE(kx::listBackups(good).size(), 1);
    // The refused folder is not remembered.
    QCOMPARE(m.stored().backup().folder, good);
}

void Backups::closeMakesOneCopyADayAndPrunes() {
    Main m;
    QVERIFY(QDir().mkpath(m.copies()));
    for (int day = 1; day <= 3; ++day)
        kx::writeBackup(m.folder.path(), m.copies(),
                        QDateTime(QDate(2024, 3, 10 + day), QTime(20, 0)));
    // Copies of 11, 12 and 13 March exist already. The one made on the 15th is the fourth, and
    // with two to keep those of the 11th and 12th must go.
    m.setBackups(m.copies(), true, 2);
    m.start();
    // FormClose() is called directly, so the same window can go through several closes.
    QVERIFY(m.w->FormClose());
    QVERIFY(m.modal.errors.isEmpty());
    QList<kx::BackupFile> kept = kx::listBackups(m.copies());
    QCOMPARE(kept.size(), 2);
    QCOMPARE(kept[0].when, QDateTime(QDate(2024, 3, 15), QTime(14, 30)));
    QCOMPARE(kept[1].when, QDateTime(QDate(2024, 3, 13), QTime(20, 0)));

    // A second close the same day makes none; the next day's does.
    m.clock.time = QTime(18, 0);
    // What counts is the date, not the time: at 18:00 the copy of 14:30 still stands for the day.
    QVERIFY(m.w->FormClose());
    QCOMPARE(kx::listBackups(m.copies()).size(), 2);
    QCOMPARE(kx::listBackups(m.copies())[0].when, kept[0].when);
    // The copy of the 16th pushes out that of the 13th and leaves the 16th and the 15th.
    m.clock.date = QDate(2024, 3, 16);
    QVERIFY(m.w->FormClose());
    kept = kx::listBackups(m.copies());
    QCOMPARE(kept.size(), 2);
    QCOMPARE(kept[0].when, QDateTime(QDate(2024, 3, 16), QTime(18, 0)));

    // Turned off: none.
    m.setBackups(m.copies(), false, 2);
    m.clock.date = QDate(2024, 3, 17);
    QVERIFY(m.w->FormClose());
    // Asks for a copy of that very day; the number of copies alone would not tell, as pruning
    // keeps it at two.
    QVERIFY(!kx::hasBackupOf(m.copies(), m.clock.date));
}

void Backups::closeCalledOffMakesNoCopy() {
    Main m;
    QVERIFY(QDir().mkpath(m.copies()));
    m.setBackups(m.copies(), true, 7);
    m.start();
    m.w->model().expenses().setCell(1, 1, QStringLiteral("Молоко"));
    // The dirty mark makes the close ask about saving, and the Cancel below answers that question.
    m.w->model().setDirty(true);
    m.modal.answer(Answer::Cancel);
    QVERIFY(!m.w->close());
    // The save question must come before the copy: a close that is called off leaves nothing
    // behind.
    QVERIFY(kx::listBackups(m.copies()).isEmpty());
    // Saved at the close that goes ahead: the copy holds the saved month.
    m.modal.answer(Answer::Yes);
    QVERIFY(m.w->close());
    const QList<kx::BackupFile> made = kx::listBackups(m.copies());
    QCOMPARE(made.size(), 1);
    QTemporaryDir out;
    // Unpacked elsewhere so that the month inside the copy can be compared byte for byte with the
    // one on disk.
    kx::restoreBackup(made[0].path, out.filePath(QStringLiteral("r")));
    QCOMPARE(readAll(out.filePath(QStringLiteral("r/data/charges/march.kpx"))), readAll(m.march()));
    // Shows that the edit really reached the file; otherwise the two could match while both hold
    // the old month.
    QVERIFY(readAll(m.march()).contains(kx::cp1251::encode(QStringLiteral("Молоко"))));
}

void Backups::closeFailureToldWindowStillCloses() {
    Main m;
    const QString gone = m.disk.filePath(QStringLiteral("Флешка"));
    // The folder is set as the target but never created, as when the disk has been taken out.
    m.setBackups(gone, true, 7);
    m.start();
    const QByteArray month = readAll(m.march());
    QVERIFY(m.w->close());
    QCOMPARE(m.modal.errors.size(), 1);
    QVERIFY2(
        m.modal.errors[0].startsWith(QStringLiteral("Резервная копия при выходе не сделана.\n")),
        qPrintable(m.modal.errors[0]));
    QVERIFY2(m.modal.errors[0].contains(gone), qPrintable(m.modal.errors[0]));
    QCOMPARE(readAll(m.march()), month);
    // The missing folder is not created either, which would put the copy somewhere other than on
    // the absent disk.
    QVERIFY(!QFileInfo::exists(gone));
}

// The log-off makes the close's copy, asked or not; a failure is told only where the session
// lets the program ask.
void Backups::sessionEndMakesTheCloseCopy_data() {
    QTest::addColumn<bool>("interactive");
    QTest::addColumn<bool>("diskThere");
    QTest::newRow("with leave to ask") << true << true;
    QTest::newRow("without leave to ask") << false << true;
    QTest::newRow("disk gone, with leave to ask") << true << false;
    QTest::newRow("disk gone, without leave to ask") << false << false;
}

void Backups::sessionEndMakesTheCloseCopy() {
    QFETCH(bool, interactive);
    QFETCH(bool, diskThere);
    Main m;
    // Without the disk the target is a path that does not exist, so the copy must fail.
    const QString target = diskThere ? m.copies() : m.disk.filePath(QStringLiteral("Флешка"));
    if (diskThere) {
        QVERIFY(QDir().mkpath(target));
        for (int day = 1; day <= 3; ++day)
            kx::writeBackup(m.folder.path(), target,
                            QDateTime(QDate(2024, 3, 10 + day), QTime(20, 0)));
    }
    m.setBackups(target, true, 2);
    m.start();
    // The session may end in all four rows, whether or not the copy could be made.
    QVERIFY(m.w->sessionEnds(interactive));
    if (!diskThere) {
        // Without leave to ask, the failure must stay silent, since a message box would hold up
        // the log-off.
        QCOMPARE(m.modal.errors.size(), interactive ? 1 : 0);
        if (interactive)
            QVERIFY(m.modal.errors[0].startsWith(
                QStringLiteral("Резервная копия при выходе не сделана.\n")));
        QVERIFY(!QFileInfo::exists(target));
        return;
    }
    QVERIFY(m.modal.errors.isEmpty());
    const QList<kx::BackupFile> kept = kx::listBackups(target);
    QCOMPARE(kept.size(), 2);
    QCOMPARE(kept[0].when, QDateTime(QDate(2024, 3, 15), QTime(14, 30)));
    // Once a day, whichever end comes first.
    m.clock.time = QTime(18, 0);
    // The close and a second end of the session on the same day both find the copy of 14:30, so
    // the newest one stays as it was.
    QVERIFY(m.w->FormClose());
    QVERIFY(m.w->sessionEnds(interactive));
    QCOMPARE(kx::listBackups(target)[0].when, kept[0].when);
}

// Cancel of the save question keeps the session going: no copy.
void Backups::sessionEndCalledOffMakesNoCopy() {
    Main m;
    QVERIFY(QDir().mkpath(m.copies()));
    m.setBackups(m.copies(), true, 7);
    m.start();
    m.w->model().expenses().setCell(1, 1, QStringLiteral("Молоко"));
    m.w->model().setDirty(true);
    m.modal.answer(Answer::Cancel);
    // The session lets the program ask, so the Cancel given above is used and false keeps the
    // session going.
    QVERIFY(!m.w->sessionEnds(true));
    QVERIFY(kx::listBackups(m.copies()).isEmpty());
}

// A copy that takes longer than the wait lets the session end and is whole once done; the
// close or a second request of the session's end meanwhile wait for nothing and make no
// second copy.
void Backups::slowCopyDoesNotHoldTheSessionEnd() {
    Main m;
    QVERIFY(QDir().mkpath(m.copies()));
    m.setBackups(m.copies(), true, 7);
    m.start();
    // Holds the copy back until the test lets it go. It is declared after `m`, so if a check fails
    // and the test returns early the promise is destroyed first, which also ends the wait.
    std::promise<void> release;
    // A shared_future can be copied into the lambda; a plain future could only be moved.
    std::shared_future<void> released = release.get_future().share();
    m.w->beforeSessionBackup = [released] { released.wait(); };
    // The session's end waits 50 ms for the copy and then goes on without it.
    m.w->sessionBackupWait = std::chrono::milliseconds(50);
    QElapsedTimer timer;
    timer.start();
    QVERIFY(m.w->sessionEnds(false));
    // The limit is far above the 50 ms so that a slow machine passes, yet a wait for the copy
    // itself would never end, as nothing has released it.
    QVERIFY(timer.elapsed() < 5000);
    QVERIFY(m.w->FormClose());
    QVERIFY(m.w->sessionEnds(false));
    QVERIFY(timer.elapsed() < 5000);
    // An unfinished copy must not be listed as a backup.
    QVERIFY(kx::listBackups(m.copies()).isEmpty());
    // The release has to come before finishSessionBackup(), which waits for the copy; the other
    // way round the test would hang.
    release.set_value();
    m.w->finishSessionBackup();
    const QList<kx::BackupFile> made = kx::listBackups(m.copies());
    QCOMPARE(made.size(), 1);
    QVERIFY(kx::checkBackup(made[0].path).ok());
    QVERIFY(m.modal.errors.isEmpty());
}

void Backups::damagedCopyRefusedWithReason() {
    Main m;
    m.start();
    const QString damaged = m.disk.filePath(QStringLiteral("Копилакс 2024-03-01 10-00.tar.gz"));
    // Begins with the two bytes that mark a gzip file, but no valid archive follows, so looking at
    // the start alone would not reveal the damage.
    writeAll(damaged, "\x1f\x8b not really a copy");
    m.chooser.nextFile = damaged;
    m.w->NRestoreBackup->trigger();
    QCOMPARE(m.modal.messages.size(), 1);
    QCOMPARE(m.modal.messages[0], kx::checkBackup(damaged).refusal);
    QVERIFY(!m.modal.messages[0].isEmpty());
    // The refusal comes before any question, so the user is not asked where to restore a copy that
    // cannot be used.
    QVERIFY(m.modal.questions.isEmpty());
    QCOMPARE(m.shownExpense(), QStringLiteral("Хлеб"));
}

void Backups::restoreIntoNewFolder_data() {
    QTest::addColumn<bool>("chosenHoldsSomething");
    QTest::newRow("an empty folder") << false;
    QTest::newRow("a folder with files: a new one inside") << true;
}

void Backups::restoreIntoNewFolder() {
    QFETCH(bool, chosenHoldsSomething);
    Main m;
    m.start();
    QVERIFY(QDir().mkpath(m.copies()));
    // The menu remembers the folder once the copy is made.
    const QByteArray settings = m.folder.read(kx::kSettingsFile);
    const QString made = m.backupFromMenu(m.copies());
    const QByteArray month = readAll(m.march());
    m.modal.log.clear();
    m.modal.notices.clear();

    const QString chosen = m.disk.filePath(QStringLiteral("Новая"));
    QVERIFY(QDir().mkpath(chosen));
    if (chosenHoldsSomething)
        writeAll(chosen + QStringLiteral("/чужой.txt"), "x");
    // A folder that already holds files is not mixed with the restored ones: a new folder inside
    // it is used, named like the copy without ".tar.gz".
    const QString into =
        chosenHoldsSomething ? chosen + QStringLiteral("/Копилакс 2024-03-15 14-30") : chosen;
    m.chooser.nextFile = made;
    m.chooser.next = chosen;
    // Yes chooses a new folder; No would restore over the current accounts.
    m.modal.answer(Answer::Yes);
    m.w->NRestoreBackup->trigger();
    QVERIFY2(m.modal.errors.isEmpty(), qPrintable(m.modal.errors.join(u'\n')));
    QCOMPARE(m.modal.notices, QStringList{QStringLiteral("Копия восстановлена в папку:\n") + into});
    QCOMPARE(readAll(into + QStringLiteral("/data/charges/march.kpx")), month);
    // Compared with the settings as they were before the backup, because the copy is packed before
    // its folder is written into them.
    QCOMPARE(readAll(into + QStringLiteral("/settings.ini")), settings);
    QCOMPARE(readAll(into + QStringLiteral("/users.kpx")),
             m.folder.read(QStringLiteral("users.kpx")));
    // The files get back their modification times as well as their content.
    QCOMPARE(QFileInfo(into + QStringLiteral("/data/charges/march.kpx")).lastModified(),
             QFileInfo(m.march()).lastModified());
    // The accounts themselves are untouched.
    QCOMPARE(readAll(m.march()), month);
}

void Backups::restoreOverCurrentKeepsVersionsAndShowsMonth() {
    Main m;
    m.start();
    QVERIFY(QDir().mkpath(m.copies()));
    const QString made = m.backupFromMenu(m.copies());
    const QByteArray saved = readAll(m.march());
    const QDateTime savedTime = QFileInfo(m.march()).lastModified();
    // Since then: the month changed, a list was added.
    m.setExpense(QStringLiteral("Молоко"));
    m.folder.write(QStringLiteral("list_charges.kpx"), "\xd7\xe0\xe9\r\n");
    // The month was changed on disk only, so the window has to read it again before it can show
    // it.
    m.w->model().reloadMonth();
    QCOMPARE(m.shownExpense(), QStringLiteral("Молоко"));
    const QByteArray replaced = readAll(m.march());
    m.modal.log.clear();
    m.modal.notices.clear();

    m.chooser.nextFile = made;
    m.modal.answer(Answer::No); // not into a new folder: over the current one
    // The second answer confirms the list of files to be replaced and removed.
    m.modal.answer(true);
    m.w->NRestoreBackup->trigger();
    QVERIFY2(m.modal.errors.isEmpty(), qPrintable(m.modal.errors.join(u'\n')));
    QCOMPARE(m.modal.questions.size(), 2);
    const QString question = m.modal.questions[1];
    // settings.ini counts as changed although the test did not touch it: the menu stored the
    // backup folder there after the copy was packed.
    QVERIFY2(question.contains(
                 QStringLiteral("Будут заменены файлы: 2 (data/charges/march.kpx, settings.ini)")),
             qPrintable(question));
    // The list was added after the copy, so restoring means deleting it, and the question has to
    // say so by name.
    QVERIFY2(question.contains(QStringLiteral("Будут удалены файлы, которых нет в копии: 1 "
                                              "(list_charges.kpx)")),
             qPrintable(question));

    QCOMPARE(readAll(m.march()), saved);
    QCOMPARE(QFileInfo(m.march()).lastModified(), savedTime);
    QVERIFY(!QFileInfo::exists(m.folder.file(QStringLiteral("list_charges.kpx"))));
    // The window has read the month again by itself, without a call to reloadMonth() from the
    // test.
    QCOMPARE(m.shownExpense(), QStringLiteral("Хлеб"));
    QVERIFY(!m.w->model().dirty());
    // The restored settings still know where the copies go.
    QCOMPARE(m.stored().backup().folder, m.copies());

    const kx::History history(kx::ProgramFolder(m.folder.path()), m.clock);
    const QList<kx::FileVersion> versions = history.versions(m.march());
    QCOMPARE(versions.size(), 1);
    // The month that was overwritten can still be had: the history holds its bytes from just
    // before the restore.
    QCOMPARE(history.bytes(versions[0]), replaced);
    const QList<kx::FileVersion> list =
        history.versions(m.folder.file(QStringLiteral("list_charges.kpx")));
    // A file that the restore deleted is kept in the history in the same way as a replaced one.
    QCOMPARE(list.size(), 1);
    QCOMPARE(history.bytes(list[0]), QByteArray("\xd7\xe0\xe9\r\n"));
    // The history is no part of what a restore compares: the accounts equal the copy again
    // but for the backup settings kept.
    const kx::RestoreChanges left = kx::restoreChanges(made, m.folder.path());
    // The restored settings.ini would lack the backup folder, so the current backup settings are
    // carried over, and that file alone still differs from the copy.
    QCOMPARE(left.replaced, QStringList{kx::kSettingsFile});
    QVERIFY(left.added.isEmpty() && left.removed.isEmpty());
}

void Backups::restoreOverCurrentDeclinedChangesNothing() {
    Main m;
    m.start();
    QVERIFY(QDir().mkpath(m.copies()));
    const QString made = m.backupFromMenu(m.copies());
    m.setExpense(QStringLiteral("Молоко"));
    const QByteArray now = readAll(m.march());
    m.chooser.nextFile = made;
    m.modal.answer(Answer::No);
    // Declines at the second question, when the changes have been listed but nothing has been
    // written yet.
    m.modal.answer(false);
    m.w->NRestoreBackup->trigger();
    QCOMPARE(readAll(m.march()), now);
    const kx::History history(kx::ProgramFolder(m.folder.path()), m.clock);
    // No version was stored either, so the history gains entries from a restore that goes ahead
    // and not from one that was merely offered.
    QVERIFY(history.versions(m.march()).isEmpty());
}

QTEST_MAIN(Backups)
#include "tst_backups.moc"
