#include <QComboBox>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include "app/mainwin.h"
#include "platform/cp1251.h"
#include "platform/safefile.h"
#include "storage/columns.h"
#include "storage/history.h"
#include "storage/ledgerfile.h"
#include "storage/monthyears.h"
#include "support/files.h"
#include "support/ledgerbuilder.h"
#include "support/mainwinfixture.h"

#include <cstdio>
#include <initializer_list>

using kx::test::LedgerBuilder;

namespace {

using Records = QList<QStringList>;

QStringList expense(const char* name, const char* price = "10") {
    return {QString::fromUtf8(name),
            QStringLiteral("1"),
            QString::fromLatin1(price),
            QStringLiteral("Маша"),
            QStringLiteral("15"),
            QStringLiteral("9:00"),
            QString()};
}

QStringList L(std::initializer_list<const char*> texts) {
    QStringList out;
    for (const char* t : texts)
        out << QString::fromUtf8(t);
    return out;
}

QByteArray ledger(const Records& records) {
    return LedgerBuilder(kx::LedgerModel::kExpenseCols).firstHeadings().records(records).bytes();
}

// What another program does: new bytes under the name, by rename as sync engines do, or
// written in place as an editor may; never through this program's writer, whose stamps would
// make the change its own.
void writeOutside(const QString& path, const QByteArray& bytes, bool byRename = true) {
    if (!byRename) {
        kx::test::writeAll(path, bytes);
        return;
    }
    const QString temp = path + QStringLiteral(".tmp-outside");
    kx::test::writeAll(temp, bytes);
    QCOMPARE(std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()),
             0);
}

QStringList names(kx::TextGrid& grid) {
    QStringList out;
    for (int r = 1; r < grid.rowCount(); ++r)
        out << grid.cell(1, r);
    return out;
}

// Long enough for a change to have been settled and acted on, were it acted on.
void settle() {
    QTest::qWait(700);
}

// The window on 15 March 2024 over a March that holds three expenses, second one selected.
struct Main : kx::test::MainWinFixture {
    Main() {
        kx::test::writeLedger(charges("march.kpx"), kx::LedgerModel::kExpenseCols,
                              {expense("Хлеб"), expense("Молоко"), expense("Сыр")});
        start();
        w->show();
        w->model().expenses().setCurrentRow(2);
        QCOMPARE(w->model().selectedExpenseRow(), 2);
    }
    QLabel* line() { return w->LabelSync; }
};

const QString kUpdated = QStringLiteral("Записи обновлены с другого компьютера");

} // namespace

class TestMainWinSync : public QObject {
    Q_OBJECT
private slots:
    void outsideChangeShownKeepingSelection_data();
    void outsideChangeShownKeepingSelection();
    void burstIsOneReload();
    void ownSaveDoesNotReload();
    void unsavedEditsAreNotReplaced();
    void monthArchivedElsewhere();
    void yearFollowsTheFile();
    void unsavedEditsOverAnArchivedMonth();
    void copiesMergedAndMovedIntoHistory();
    void copyChangingARecordMergesOnItsBase();
    void copiesFoundAtStart();
    void copyArrivingWhileRunningIsMerged();
    void unreadableCopyNamedAndLeft();
};

void TestMainWinSync::outsideChangeShownKeepingSelection_data() {
    QTest::addColumn<Records>("now");
    QTest::addColumn<bool>("byRename");
    QTest::addColumn<int>("selected"); // 0: the selected record is gone

    const Records shifted{expense("Кефир"), expense("Хлеб"), expense("Молоко"), expense("Сыр")};
    QTest::newRow("rename, record moved down") << shifted << true << 3;
    QTest::newRow("in place, record moved down") << shifted << false << 3;
    QTest::newRow("record kept at its row")
        << Records{expense("Хлеб"), expense("Молоко"), expense("Сыр", "99")} << true << 2;
    QTest::newRow("record gone") << Records{expense("Хлеб"), expense("Сыр")} << true << 0;
}

void TestMainWinSync::outsideChangeShownKeepingSelection() {
    QFETCH(Records, now);
    QFETCH(bool, byRename);
    QFETCH(int, selected);
    Main f;
    writeOutside(f.charges("march.kpx"), ledger(now), byRename);

    QTRY_VERIFY_WITH_TIMEOUT(f.line()->isVisible(), 1000);
    QStringList expected;
    for (const QStringList& r : now)
        expected << r.first();
    QCOMPARE(names(f.w->model().expenses()), expected);
    QCOMPARE(f.w->model().selectedExpenseRow(), selected);
    if (selected)
        QCOMPARE(f.w->model().expenses().currentRow(), selected);
    QCOMPARE(f.line()->text(), kUpdated);
    QVERIFY(!f.w->model().dirty());
    QVERIFY(f.modal.log.isEmpty());
    // Settled: nothing keeps running but the line's own end.
    QVERIFY(!f.w->findChild<QTimer*>(QStringLiteral("syncDelay"))->isActive());

    // The next command takes the line away.
    f.w->Image6Click();
    QVERIFY(!f.line()->isVisible());
    QVERIFY(!f.w->findChild<QTimer*>(QStringLiteral("syncLineTimer"))->isActive());

    // A second change is followed too: the watch stands on the new file.
    writeOutside(f.charges("march.kpx"), ledger({expense("Чай")}), byRename);
    QTRY_COMPARE_WITH_TIMEOUT(names(f.w->model().expenses()), L({"Чай"}), 1000);
}

// A sync engine writes a file in steps: the month is read once, when they have settled.
void TestMainWinSync::burstIsOneReload() {
    Main f;
    QSignalSpy loads(&f.w->model(), &kx::LedgerModel::monthLoaded);
    for (const char* name : {"Кефир", "Чай", "Кофе", "Сахар", "Соль"}) {
        writeOutside(f.charges("march.kpx"), ledger({expense(name)}));
        QTest::qWait(40);
    }
    QTRY_COMPARE_WITH_TIMEOUT(names(f.w->model().expenses()), L({"Соль"}), 1000);
    settle();
    QCOMPARE(loads.count(), 1);
}

void TestMainWinSync::ownSaveDoesNotReload() {
    Main f;
    QSignalSpy loads(&f.w->model(), &kx::LedgerModel::monthLoaded);
    f.w->model().addExpense({QStringLiteral("Чай"),
                             QStringLiteral("1"),
                             QStringLiteral("5"),
                             QStringLiteral("Маша"),
                             QStringLiteral("15"),
                             9,
                             0,
                             {}});
    f.w->Image8Click();
    QVERIFY(!f.w->model().dirty());
    settle();
    QCOMPARE(loads.count(), 0);
    QVERIFY(!f.line()->isVisible());
    QVERIFY(f.modal.log.isEmpty());
}

void TestMainWinSync::unsavedEditsAreNotReplaced() {
    Main f;
    f.w->model().addExpense({QStringLiteral("Чай"),
                             QStringLiteral("1"),
                             QStringLiteral("5"),
                             QStringLiteral("Маша"),
                             QStringLiteral("15"),
                             9,
                             0,
                             {}});
    QSignalSpy loads(&f.w->model(), &kx::LedgerModel::monthLoaded);
    writeOutside(f.charges("march.kpx"), ledger({expense("Кефир")}));
    settle();
    QCOMPARE(loads.count(), 0);
    QCOMPARE(names(f.w->model().expenses()), L({"Хлеб", "Молоко", "Сыр", "Чай"}));
    QVERIFY(f.w->model().dirty());
    QVERIFY(!f.line()->isVisible());
}

// Another computer moved March to the archive: its files went, and with them last year.
void TestMainWinSync::monthArchivedElsewhere() {
    Main f;
    kx::recordYear(f.charges("march.kpx"), 2023);
    f.w->updateYearLabel();
    QCOMPARE(f.w->LabelYear->text(), QStringLiteral("2023"));

    QVERIFY(QFile::remove(f.charges("march.kpx")));
    kx::forgetYear(f.charges("march.kpx"));
    QTRY_VERIFY_WITH_TIMEOUT(f.w->model().emptyShown(), 1000);
    QCOMPARE(names(f.w->model().expenses()), QStringList{QString()});
    QCOMPARE(f.w->LabelYear->text(), QStringLiteral("2024"));
    // A later save of the empty month writes nothing back.
    f.w->Image8Click();
    QVERIFY(!QFile::exists(f.charges("march.kpx")));
}

// The other computer's save records the year of its records beside the month.
void TestMainWinSync::yearFollowsTheFile() {
    Main f;
    QCOMPARE(f.w->LabelYear->text(), QStringLiteral("2024"));
    writeOutside(f.charges("march.kpx"), ledger({expense("Кефир")}));
    kx::recordYear(f.charges("march.kpx"), 2023);
    QTRY_COMPARE_WITH_TIMEOUT(names(f.w->model().expenses()), L({"Кефир"}), 1000);
    QTRY_COMPARE_WITH_TIMEOUT(f.w->LabelYear->text(), QStringLiteral("2023"), 1000);
}

// Decided by what the file held when it was read: those records went to the archive with it;
// whatever was added or changed here since is the user's and is written.
void TestMainWinSync::unsavedEditsOverAnArchivedMonth() {
    Main f;
    kx::LedgerModel& m = f.w->model();
    m.addExpense({QStringLiteral("Чай"),
                  QStringLiteral("1"),
                  QStringLiteral("5"),
                  QStringLiteral("Маша"),
                  QStringLiteral("15"),
                  9,
                  0,
                  {}});
    m.editExpense(1, {QStringLiteral("Хлеб"),
                      QStringLiteral("2"),
                      QStringLiteral("10"),
                      QStringLiteral("Маша"),
                      QStringLiteral("15"),
                      9,
                      0,
                      {}});
    QVERIFY(QFile::remove(f.charges("march.kpx")));
    settle();
    QVERIFY(m.dirty()); // nothing reloaded over the edits

    f.w->Image8Click();
    QVERIFY(!m.dirty());
    kx::TextGrid saved;
    QCOMPARE(kx::readLedgerFile(f.charges("march.kpx"), saved), kx::LedgerRead::Loaded);
    QCOMPARE(names(saved), L({"Хлеб", "Чай"}));
    QCOMPARE(saved.cell(kx::expense::Quantity, 1), QStringLiteral("2"));
    QCOMPARE(names(m.expenses()), L({"Хлеб", "Чай"}));
    QCOMPARE(m.expenseLabel(), QStringLiteral("Всего: 25 руб."));
}

void TestMainWinSync::copiesMergedAndMovedIntoHistory() {
    Main f;
    f.w->startHistory();
    const QString february = f.charges("february.kpx");
    kx::test::writeLedger(february, kx::LedgerModel::kExpenseCols,
                          {expense("Хлеб"), expense("Молоко")});
    const QString monthCopy = f.charges("february.sync-conflict-20240301-101500-ABCDEFG.kpx");
    const QByteArray copyBytes = ledger({expense("Хлеб"), expense("Кофе"), expense("Сахар")});
    kx::test::writeAll(monthCopy, copyBytes);
    const QString usersCopy =
        f.folder.file(QStringLiteral("users (conflicted copy 2024-03-01 101500).kpx"));
    kx::test::writeAll(usersCopy, kx::cp1251::encode(QStringLiteral("Петя\r\nВася\r\n")));
    f.folder.write(QStringLiteral("settings.ini"), "[Kopix]\r\nVersion=3\r\n");
    const QString settingsCopy =
        f.folder.file(QStringLiteral("settings (Петя's conflicted copy 2024-03-01).ini"));
    kx::test::writeAll(settingsCopy, "[Kopix]\r\nVersion=2\r\n");

    f.w->mergeConflictCopies();

    QCOMPARE(kx::test::readAll(february),
             ledger({expense("Хлеб"), expense("Молоко"), expense("Кофе"), expense("Сахар")}));
    QCOMPARE(kx::test::readAll(f.folder.file(QStringLiteral("users.kpx"))),
             kx::cp1251::encode(QStringLiteral("Маша\r\nПетя\r\nВася\r\n")));
    QCOMPARE(f.folder.read(QStringLiteral("settings.ini")), QByteArray("[Kopix]\r\nVersion=3\r\n"));
    kx::History& history = *f.w->history();
    for (const auto& [path, bytes] :
         {std::pair{monthCopy, copyBytes},
          std::pair{settingsCopy, QByteArray("[Kopix]\r\nVersion=2\r\n")}}) {
        QVERIFY2(!QFile::exists(path), qPrintable(path));
        const QList<kx::FileVersion> kept = history.versions(path);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(history.bytes(kept.front()), bytes);
    }
    QVERIFY(!QFile::exists(usersCopy));
    QCOMPARE(f.w->ComboBox3->count(), 3);

    QCOMPARE(f.modal.notices.size(), 1);
    const QString notice = f.modal.notices.front();
    QVERIFY2(notice.contains(QStringLiteral(
                 "«february.sync-conflict-20240301-101500-ABCDEFG.kpx»: в месяц «Февраль "
                 "(расходы)» добавлено записей: 2.")),
             qPrintable(notice));
    QVERIFY2(notice.contains(QStringLiteral("«users (conflicted copy 2024-03-01 101500).kpx»: "
                                            "в список пользователей добавлено имён: 1.")),
             qPrintable(notice));
    QVERIFY2(notice.contains(QStringLiteral("«settings (Петя's conflicted copy 2024-03-01).ini»: "
                                            "настройки другого компьютера сохранены в истории")),
             qPrintable(notice));
    // The shown month was not touched, and nothing is told twice.
    QCOMPARE(names(f.w->model().expenses()), L({"Хлеб", "Молоко", "Сыр"}));
    f.w->mergeConflictCopies();
    QCOMPARE(f.modal.notices.size(), 1);
}

// Each computer changed another record of the month they shared: the kept version they both
// started from is the base, though the copy changed one of its records, so each change is
// taken once and no record is doubled.
void TestMainWinSync::copyChangingARecordMergesOnItsBase() {
    Main f;
    f.w->startHistory();
    const QString february = f.charges("february.kpx");
    kx::test::writeLedger(february, kx::LedgerModel::kExpenseCols,
                          {expense("Хлеб"), expense("Молоко"), expense("Сыр")});
    QCOMPARE(f.w->history()->keep(february).kind, kx::Outcome::Done);
    kx::test::writeLedger(february, kx::LedgerModel::kExpenseCols,
                          {expense("Хлеб", "55"), expense("Молоко"), expense("Сыр")});
    const QString copy = f.charges("february.sync-conflict-20240301-101500-ABCDEFG.kpx");
    kx::test::writeAll(copy, ledger({expense("Хлеб"), expense("Молоко"), expense("Сыр", "125")}));

    f.w->mergeConflictCopies();

    QCOMPARE(kx::test::readAll(february),
             ledger({expense("Хлеб", "55"), expense("Молоко"), expense("Сыр", "125")}));
    QVERIFY(!QFile::exists(copy));
}

// Copies left while the program was not running: merged before the month is shown.
void TestMainWinSync::copiesFoundAtStart() {
    kx::test::MainWinFixture f;
    f.folder.write(QStringLiteral("settings.ini"), "[Kopix]\r\nVersion=3\r\n");
    kx::test::writeLedger(f.charges("march.kpx"), kx::LedgerModel::kExpenseCols, {expense("Хлеб")});
    const QString copy = f.charges("march.sync-conflict-20240314-200000-ABCDEFG.kpx");
    kx::test::writeAll(copy, ledger({expense("Хлеб"), expense("Кефир")}));
    f.make().FormActivate();
    QVERIFY2(f.modal.errors.isEmpty(), qPrintable(f.modal.errors.join(u'\n')));
    QCOMPARE(f.modal.notices.size(), 1);
    QVERIFY(f.modal.notices.front().contains(QStringLiteral("добавлено записей: 1.")));
    QVERIFY(!QFile::exists(copy));
    QCOMPARE(names(f.w->model().expenses()), L({"Хлеб", "Кефир"}));
    QCOMPARE(f.w->history()->versions(copy).size(), 1);
}

// A sync engine leaves a copy of the shown month while the program runs: the folder's change
// finds it, the month shows the records it brought, the selected record stays selected.
void TestMainWinSync::copyArrivingWhileRunningIsMerged() {
    Main f;
    f.w->startHistory();
    const QString copy = f.charges("march (Петя's conflicted copy 2024-03-15).kpx");
    kx::test::writeAll(copy, ledger({expense("Молоко"), expense("Кефир")}));
    QTRY_COMPARE_WITH_TIMEOUT(f.modal.notices.size(), 1, 1000);
    QVERIFY(!QFile::exists(copy));
    QCOMPARE(names(f.w->model().expenses()), L({"Хлеб", "Молоко", "Сыр", "Кефир"}));
    QCOMPARE(f.w->model().selectedExpenseRow(), 2);
    QCOMPARE(kx::test::readAll(f.charges("march.kpx")),
             ledger({expense("Хлеб"), expense("Молоко"), expense("Сыр"), expense("Кефир")}));
}

void TestMainWinSync::unreadableCopyNamedAndLeft() {
    Main f;
    f.w->startHistory();
    const QByteArray before = kx::test::readAll(f.charges("march.kpx"));
    const QString copy = f.incomes("march.sync-conflict-20240315-101500-ABCDEFG.kpx");
    kx::test::writeAll(copy, "not a ledger\r\n");
    const QString listCopy =
        f.folder.file(QStringLiteral("list_charges.sync-conflict-20240315-101500-ABCDEFG.kpx"));
    // A list copy that is too large to be a list.
    {
        QFile big(listCopy);
        QVERIFY(big.open(QIODevice::WriteOnly));
        QVERIFY(big.resize(kx::kMaxListBytes + 1));
    }

    f.w->mergeConflictCopies();

    QCOMPARE(f.modal.notices.size(), 1);
    const QString notice = f.modal.notices.front();
    QVERIFY2(notice.contains(QStringLiteral(
                 "«march.sync-conflict-20240315-101500-ABCDEFG.kpx»: не прочитана (Неверный "
                 "формат файла данных!), оставлена на месте.")),
             qPrintable(notice));
    QVERIFY2(notice.contains(
                 QStringLiteral("«list_charges.sync-conflict-20240315-101500-ABCDEFG.kpx»: не "
                                "прочитана (")),
             qPrintable(notice));
    QVERIFY(QFile::exists(copy));
    QVERIFY(QFile::exists(listCopy));
    QVERIFY(!QFile::exists(f.incomes("march.kpx")));
    QCOMPARE(kx::test::readAll(f.charges("march.kpx")), before);
    // Told once while it stays as it is.
    f.w->mergeConflictCopies();
    QCOMPARE(f.modal.notices.size(), 1);
}

QTEST_MAIN(TestMainWinSync)
#include "tst_mainwin_sync.moc"
