/*
 * Drives the main window over a folder of prepared ledgers and settings, makes it replace or
 * remove one of those files, and then asks the window's history for the versions of that path.
 * Each test builds its own Main, whose constructor writes the files before the window starts;
 * versions are expected only from startHistory() on. Modal windows block the command that opens
 * them, so a test installs its onModal hook or queues its answer before triggering the command,
 * and copies out what it wants to check afterwards. Messages shown to the user collect in
 * modal.errors, which stays empty unless a failure is the subject.
 */
#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QtTest>

#include "app/mainwin.h"
#include "dialogs/delmen.h"
#include "dialogs/historywin.h"
#include "ledgers/monthrecords.h"
#include "platform/atomicfile.h"
#include "storage/history.h"
#include "storage/ledgerfile.h"
#include "storage/namelist.h"
#include "storage/settings.h"
#include "support/files.h"
#include "support/mainwinfixture.h"
#include "widgets/clicklabel.h"

#include <QDir>
#include <QListWidget>

// Every file the program replaces or removes leaves its earlier content in the history, and
// «История...» opens from the tools menu.

namespace {

// A QDateTime built without a zone is local time, and noon stays clear of the night hours that a
// clock change can skip or repeat.
QDateTime at(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(12, 0));
}

// The record fills only its first cells. The name is the first of them and is read back as cell(1,
// 1), the cell the tests overwrite to change a ledger.
void expenseLedger(const QString& path, const QString& name, const QDateTime& when) {
    kx::test::writeLedger(path, 8, {{name, QStringLiteral("1"), QStringLiteral("10")}}, when);
}

// The main window on 15 March 2026 over a March and an April of one record each, a January of
// last year and a settings.ini; the history runs as after the start-up's password gate.
struct Main : kx::test::MainWinFixture {
    // Only january.kpx carries a year other than the clock's 2026, which is what brings up the
    // archive offer when that month is picked. settings.ini needs some content, because the tests
    // compare its earlier bytes with the kept version.
    Main() : MainWinFixture(QDate(2026, 3, 15), QTime(10, 0), {QStringLiteral("Маша")}) {
        folder.write(QStringLiteral("settings.ini"), "[Kopix]\r\nVersion=3\r\n");
        expenseLedger(charges("march.kpx"), QStringLiteral("Хлеб"), at(2026, 3, 2));
        expenseLedger(charges("april.kpx"), QStringLiteral("Сыр"), at(2026, 3, 3));
        expenseLedger(charges("january.kpx"), QStringLiteral("Чай"), at(2025, 1, 20));
    }
    // Files a test wants in place must be written before this call: start() builds the window over
    // them and startHistory() prunes the versions already there.
    TMainWin& startWithHistory() {
        TMainWin& win = start();
        win.startHistory();
        return win;
    }
};

} // namespace

class TestMainWinHistory : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QApplication::setQuitOnLastWindowClosed(false);
        // Static, so the directory outlives this function: QTemporaryDir deletes its folder when
        // destroyed, and the variable set below must point to an existing place for every later
        // test.
        static QTemporaryDir xdg;
        qputenv("XDG_DATA_HOME", xdg.path().toUtf8());
    }

    void versionKeptForEveryWriter_data() {
        QTest::addColumn<QString>("writer");
        // Each string is both the row's name and the key that picks the path and the action. A row
        // added here without its own branch falls through to march.kpx and the currency change,
        // and then fails because march.kpx is unchanged.
        for (const char* w : {"save", "save of an emptied ledger", "deletion wizard",
                              "archive offer", "record API removal", "name list", "settings.ini"})
            QTest::newRow(w) << QString::fromLatin1(w);
    }

    void versionKeptForEveryWriter() {
        QFETCH(QString, writer);
        Main m;
        TMainWin& w = m.startWithHistory();
        const QString path =
            writer == QLatin1String("archive offer")        ? m.charges("january.kpx")
            : writer == QLatin1String("record API removal") ? m.charges("april.kpx")
            : writer == QLatin1String("name list")          ? m.folder.file(kx::kUsersList)
            : writer == QLatin1String("settings.ini")       ? m.folder.file(kx::kSettingsFile)
                                                            : m.charges("march.kpx");
        const QByteArray before = kx::test::readAll(path);
        QVERIFY(!before.isEmpty());
        // Starting up must not have kept a version itself, or the count of one at the end would
        // not prove that the writer made it.
        QVERIFY(w.history()->versions(path).isEmpty());

        if (writer == QLatin1String("save")) {
            // Writing to the grid directly goes round the entry panel, so the test marks the
            // ledger dirty by hand before it clicks the save image.
            w.model().expenses().setCell(1, 1, QStringLiteral("Молоко"));
            w.model().setDirty(true);
            QTest::mouseClick(w.Image8, Qt::LeftButton);
        } else if (writer == QLatin1String("save of an emptied ledger")) {
            // Row 1 is the month's one record. Saving the empty ledger removes march.kpx, so here
            // the kept version is of a deleted file, not of a replaced one.
            w.model().setSelectedExpenseRow(1);
            QCOMPARE(w.model().deleteRecord(kx::LedgerModel::ExpensePage).kind, kx::Outcome::Done);
            QTest::mouseClick(w.Image8, Qt::LeftButton);
            QVERIFY(!QFileInfo::exists(path));
        } else if (writer == QLatin1String("deletion wizard")) {
            m.modal.onModal = [](QObject* window) {
                auto* wizard = qobject_cast<Tdelmenager*>(window);
                QVERIFY(wizard);
                // The array counts months from zero, so index 2 is March, the month whose file is
                // watched.
                wizard->expenseMonths[2]->setChecked(true);
                wizard->Button1->click();
            };
            m.modal.answer(true);
            w.N3->trigger();
        } else if (writer == QLatin1String("archive offer")) {
            m.modal.answer(true);
            // Months count from zero here too: 0 opens January. The yes queued above moves the
            // file to the archive folder of 2025, the year of its date, so it vanishes from its
            // old path.
            m.pickMonth(0);
            QVERIFY(
                QFileInfo::exists(m.folder.file(QStringLiteral("Архив/2025/charges/january.kpx"))));
        } else if (writer == QLatin1String("record API removal")) {
            // Here months count from one, so 4 is april.kpx, and the 1 in the change is the first
            // record's row. The call gets only a folder, no window or history, yet the version
            // must still be kept.
            kx::MonthChanges april{4, kx::LedgerKind::Expenses, {}};
            april.changes.push_back({kx::RecordChange::Remove, 1, {}, {}});
            const auto done =
                kx::applyMonthChanges(w.model().dataFolder(), {april}, m.clock.today());
            QCOMPARE(done.front().outcome.kind, kx::Outcome::Done);
        } else if (writer == QLatin1String("name list")) {
            kx::SaveNameList(path, {QStringLiteral("Петя")});
        } else {
            // No save follows: the setter itself has to write settings.ini, since the file is
            // compared immediately below.
            w.settings().setCurrency(QStringLiteral("EUR"));
        }

        // Accepts both outcomes, a removed file and a rewritten one, but fails for a writer that
        // changed nothing.
        QVERIFY(!QFileInfo::exists(path) || kx::test::readAll(path) != before);
        const QList<kx::FileVersion> kept = w.history()->versions(path);
        // One action gives exactly one version, holding the bytes read before it.
        QCOMPARE(kept.size(), 1);
        QCOMPARE(w.history()->bytes(kept.first()), before);
        QVERIFY(m.modal.errors.isEmpty());
    }

    // The bound the settings give is the one the start-up prunes to: two old versions of
    // 700 KB each fit 100 MB, not 1 MB, and the older goes first.
    void boundComesFromTheSettings_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<int>("left");
        // Two files of 716,800 bytes make 1,433,600, which is above 1 MB, while one alone fits;
        // hence 1 left here and 2 under the default.
        QTest::newRow("default") << QByteArray("[Kopix]\r\nVersion=3\r\n") << 2;
        QTest::newRow("1 MB") << QByteArray("[Kopix]\r\nVersion=3\r\n[History]\r\nMaxMB=1\r\n")
                              << 1;
    }
    void boundComesFromTheSettings() {
        QFETCH(QByteArray, settings);
        QFETCH(int, left);
        Main m;
        m.folder.write(QStringLiteral("settings.ini"), settings);
        // Versions lie in a folder that repeats the ledger's path, and each file name starts with
        // the time of its version. The test relies on that time being read back as the version's
        // `when`.
        const QString dir = kx::kHistoryFolderName + QStringLiteral("/data/charges/march.kpx/");
        m.folder.write(dir + QStringLiteral("2026-03-10 12-00-00.000 kitchen.kpx"),
                       QByteArray(700 * 1024, 'a'));
        m.folder.write(dir + QStringLiteral("2026-03-11 12-00-00.000 kitchen.kpx"),
                       QByteArray(700 * 1024, 'b'));
        TMainWin& w = m.startWithHistory();
        const QList<kx::FileVersion> kept = w.history()->versions(m.charges("march.kpx"));
        QCOMPARE(kept.size(), left);
        // The list runs from newest to oldest, so with two versions left 11 March still comes
        // first, and with one left it is the survivor.
        QCOMPARE(kept.first().when, QDateTime(QDate(2026, 3, 11), QTime(12, 0)));
    }

    // A history that cannot take a version: the save still writes, and the user hears of it
    // once in the session, after the save.
    void keepFailureNeverStopsTheSave() {
        Main m;
        // A plain file occupies the history folder's name, so no folder can be made there and
        // every attempt to keep a version fails.
        m.folder.write(kx::kHistoryFolderName, "not a folder");
        TMainWin& w = m.startWithHistory();
        // Two different names make both saves real changes, giving two failures against which the
        // single message is checked.
        for (const QString& name : {QStringLiteral("Молоко"), QStringLiteral("Кефир")}) {
            w.model().expenses().setCell(1, 1, name);
            w.model().setDirty(true);
            QTest::mouseClick(w.Image8, Qt::LeftButton);
            QVERIFY(!w.model().dirty());
            QCOMPARE(kx::test::readAll(m.charges("march.kpx")),
                     kx::ledgerBytes(w.model().expenses()));
        }
        // The message waits for the event loop: none is there straight after the saves, and
        // processEvents() delivers it.
        QVERIFY(m.modal.errors.isEmpty());
        QCoreApplication::processEvents();
        QCOMPARE(m.modal.errors.size(), 1);
        QVERIFY2(m.modal.errors.first().startsWith(QStringLiteral("Прежняя версия файла")),
                 qPrintable(m.modal.errors.first()));
    }

    // A data folder elsewhere: a save keeps the month's version, and «История...» lists the
    // month under the folder's name.
    void dataFolderElsewhereKeepsVersions() {
        Main m;
        QTemporaryDir elsewhere;
        const QString data = elsewhere.filePath(QStringLiteral("Семья"));
        const QString march = data + QStringLiteral("/charges/march.kpx");
        expenseLedger(march, QStringLiteral("Хлеб"), at(2026, 3, 2));
        const QByteArray before = kx::test::readAll(march);
        TMainWin& w = m.start();
        w.model().setDataFolder(data);
        // The month must be reloaded after the folder changes, so that the edit and the save below
        // work on this folder's march.kpx and not on the fixture's file of the same name.
        w.model().reloadMonth();
        w.startHistory();
        w.model().expenses().setCell(1, 1, QStringLiteral("Молоко"));
        w.model().setDirty(true);
        QTest::mouseClick(w.Image8, Qt::LeftButton);
        const QList<kx::FileVersion> kept = w.history()->versions(march);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(w.history()->bytes(kept.first()), before);
        // The version goes into the program's own history folder, under a subfolder for data kept
        // elsewhere, although the ledger itself lies outside.
        QVERIFY(
            kept.first().file.startsWith(m.folder.file(QStringLiteral("История/.kopilax-data/"))));
        QStringList listed;
        m.modal.onModal = [&](QObject* window) {
            auto* h = qobject_cast<THistoryWin*>(window);
            QVERIFY(h);
            // The texts are copied while the window is open, because the checks run after the
            // command has returned.
            for (int i = 0; i < h->ListFiles->count(); ++i)
                listed << h->ListFiles->item(i)->text();
        };
        w.NHistory->trigger();
        QVERIFY2(listed.contains(QStringLiteral("Расходы: март (Семья)")),
                 qPrintable(listed.join(u',')));
        QVERIFY(m.modal.errors.isEmpty());
    }

    // settings.ini put back through «История...» is what the running window shows, as the
    // settings' OK would give it; its undo gives back the settings before, shown too.
    void restoredSettingsApplied() {
        Main m;
        TMainWin& w = m.startWithHistory();
        const QString ini = m.folder.file(kx::kSettingsFile);
        const QByteArray euro =
            "[Kopix]\r\nVersion=3\r\n[MainSettings]\r\nCurrency=EUR\r\n[Style]\r\n"
            "FormColor=255\r\n";
        const QByteArray dollar =
            "[Kopix]\r\nVersion=3\r\n[MainSettings]\r\nCurrency=USD\r\n[Style]\r\n"
            "FormColor=65280\r\n";
        kx::writeFileAtomically(ini, euro);
        // Moving the clock between the writes gives the versions different times. The first write
        // keeps the fixture's settings and the second keeps the euro ones, so the newest version
        // is the euro file.
        m.clock.time = m.clock.time.addSecs(60);
        kx::writeFileAtomically(ini, dollar);
        kx::Outcome restored;
        m.modal.onModal = [&](QObject* window) {
            auto* h = qobject_cast<THistoryWin*>(window);
            QVERIFY(h);
            // The file has to be selected first, since versions() lists those of the selected
            // file. A failed QVERIFY in this lambda leaves only the lambda, so `restored` is
            // checked again outside.
            QVERIFY(h->selectFile(ini));
            restored = h->restoreVersion(ini, h->versions().first());
        };
        w.NHistory->trigger();
        QCOMPARE(restored.kind, kx::Outcome::Done);
        QCOMPARE(kx::test::readAll(ini), euro);
        QCOMPARE(w.model().currency(), QStringLiteral("EUR"));
        QCOMPARE(w.formColor(), 255);
        QVERIFY2(w.NUndo->text().contains(QStringLiteral("Настройки")),
                 qPrintable(w.NUndo->text()));

        // Undo must bring back the dollar file, the content just before the restore, and not the
        // fixture's first settings.
        w.NUndo->trigger();
        QCOMPARE(kx::test::readAll(ini), dollar);
        QCOMPARE(w.model().currency(), QStringLiteral("USD"));
        QCOMPARE(w.formColor(), 65280);
        QVERIFY(m.modal.errors.isEmpty());
    }

    // «История...» stands in the tools menu with its letter and opens the history window on
    // the files that have versions.
    void historyCommandOpensTheWindow() {
        Main m;
        TMainWin& w = m.startWithHistory();
        QCOMPARE(w.NHistory->text(), QStringLiteral("&История..."));
        // One save comes first, because the window lists only files that have a version.
        w.model().expenses().setCell(1, 1, QStringLiteral("Молоко"));
        w.model().setDirty(true);
        QTest::mouseClick(w.Image8, Qt::LeftButton);
        QString shownFile;
        // Starts at -1, so a hook that never ran cannot pass for a window that shows an empty
        // list.
        int versions = -1;
        m.modal.onModal = [&](QObject* window) {
            auto* h = qobject_cast<THistoryWin*>(window);
            QVERIFY(h);
            QVERIFY(h->selectFile(m.charges("march.kpx")));
            shownFile = h->selectedFile();
            versions = int(h->versions().size());
        };
        w.NHistory->trigger();
        QCOMPARE(m.modal.log, QStringList{QStringLiteral("modal: THistoryWin")});
        QCOMPARE(shownFile, m.charges("march.kpx"));
        QCOMPARE(versions, 1);
    }
};

// The macro supplies main() with a QApplication and runs the slots. The moc include has to follow,
// because a Q_OBJECT class declared in a .cpp file needs its generated code in the same unit.
QTEST_MAIN(TestMainWinHistory)
#include "tst_mainwin_history.moc"
