/*
 * Checks how the main window treats ledgers left from an earlier year: the year shown beside the
 * month, the offer to archive an old month when it is opened, and the menu command that archives a
 * whole year. The window tests write dated ledger files into a temporary program folder, start the
 * window on a fixed date, and queue answers or a handler for its modal windows before the action
 * that opens them. They then compare the recorded dialogs, the files on disk and the shown cells.
 * File times matter throughout, because a ledger's year is worked out from them until a save
 * records one.
 */
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

#include "app/mainwin.h"
#include "dialogs/archivewin.h"
#include "platform/cp1251.h"
#include "platform/textgrid.h"
#include "storage/archive.h"
#include "storage/ledgerfile.h"
#include "storage/months.h"
#include "storage/monthyears.h"
#include "support/files.h"
#include "support/mainwinfixture.h"

#include <memory>

using kx::LedgerModel;
using kx::TextGrid;
using kx::test::ScriptedModal;
using kx::test::TempProgramFolder;

namespace {

// Builds the offer as the modal log records it, with the "question[title]: " prefix. Comparing a
// whole log with it therefore also checks the title and that no other dialog came up.
QString offerText(const char* month, int year) {
    return QStringLiteral("question[Новый год]: В месяце «%1» хранятся записи %2 года. "
                          "Перенести их в архив и начать месяц заново?")
        .arg(QString::fromUtf8(month))
        .arg(year);
}

// QVERIFY returns from this helper alone, so after a failure the calling test is marked failed but
// still runs on. ReadWrite opens the file without truncating it, so the records stay as they were
// and the time is what changes.
void setModified(const QString& path, const QDateTime& when) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
}

// Noon local time keeps the calendar date well clear of midnight, so a shift of an hour or two
// cannot move a file into the neighbouring day or year.
QDateTime at(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(12, 0));
}

// One record ledger of a kind, last changed at `when`.
void writeLedger(const QString& path, int cols, const QString& name, const QDateTime& when) {
    kx::test::writeLedger(path, cols, {{name, QStringLiteral("1"), QStringLiteral("10")}}, when);
}

// The main window on 15 March 2026 in a temporary program folder, in its working state.
struct Main : kx::test::MainWinFixture {
    // The years in the tests are reckoned from this date: January to March last occurred in 2026,
    // April to December in 2025. The settings go into the folder before a test creates the window
    // with start() or make().
    Main() : MainWinFixture(QDate(2026, 3, 15), QTime(10, 0), {QStringLiteral("Маша")}) {
        folder.write(QStringLiteral("settings.ini"), "[Kopix]\r\nVersion=3\r\n");
    }
    // Path of a live ledger. The kind is the subfolder, "charges" for expenses or "incomes", and
    // the month's file has the same name in both.
    QString ledger(const char* kind, const char* file) const {
        return folder.file(
            QStringLiteral("data/%1/%2").arg(QLatin1String(kind), QLatin1String(file)));
    }
    // Mirrors ledger() below the year's archive folder: 2025, "charges" and "january.kpx" give
    // Архив/2025/charges/january.kpx.
    QString archived(int year, const char* kind, const char* file) const {
        return folder.file(QStringLiteral("Архив/%1/%2/%3")
                               .arg(year)
                               .arg(QLatin1String(kind), QLatin1String(file)));
    }
    // Writes one record per ledger, with 8 columns for expenses and 6 for incomes. Passing false
    // for incomes leaves that file out altogether, which changes how many files an archive run
    // moves.
    void month(const char* file, const QDateTime& when, bool incomes = true) {
        writeLedger(ledger("charges", file), 8, QStringLiteral("Хлеб"), when);
        if (incomes)
            writeLedger(ledger("incomes", file), 6, QStringLiteral("Зарплата"), when);
    }

    // Name in the first record of the shown expenses: Хлеб as written by month(), Молоко after a
    // test's edit, empty once the month was archived. It reads through the window, so start() or
    // make() has to come first.
    QString expenseName() { return w->model().expenses().cell(1, 1); }
};

} // namespace

// Qt Test runs the private slots, so a test not declared here does not run. A slot ending in _data
// supplies the rows for the test of the same name. Each test builds its own fixture or dialog, so
// none depends on what another left on disk.
class TestYears : public QObject {
    Q_OBJECT
private slots:
    void yearBesideMonthSelector();
    void offerYesArchivesAndEmptiesMonth();
    void offerNoKeepsAndIsNotAskedAgain();
    void offerYesOnAFailingDiskLosesNothing();
    void saveAfterNoKeepsTheYear();
    void saveKeepsTheShownYear_data();
    void saveKeepsTheShownYear();
    void offerNamesTheYears_data();
    void offerNamesTheYears();
    void offerComesAfterSavePrompt_data();
    void offerComesAfterSavePrompt();
    void noOfferOverOpenPanel();
    void noOfferForADataFolderInTheArchive();
    void offerAtStartup();
    void archiveCommandMovesChosenYear();
    void archiveCommandCancelledMovesNothing();
    void archiveCommandWithoutFiles();
    void archiveCommandForTheYearInProgress_data();
    void archiveCommandForTheYearInProgress();
    void archiveCommandTakesTheSavedShownMonth();
    void archiveCommandRefusesADataFolderInTheArchive();
    void archiveWindowChoosesAPastYear_data();
    void archiveWindowChoosesAPastYear();
    void archiveCommandKeepsAnOpenPanel();
    void archiveCommandCancelledKeepsUnsavedEdits();
};

void TestYears::yearBesideMonthSelector() {
    Main m;
    m.month("march.kpx", at(2026, 3, 2));
    m.month("june.kpx", at(2024, 6, 30)); // June 2024: older than last June, offered
    TMainWin& w = m.start();
    QVERIFY(w.LabelYear);
    QCOMPARE(w.LabelYear->text(), QStringLiteral("2026"));
    // The year has to stand to the right of the month list and overlap neither neighbouring label.
    QVERIFY(w.LabelYear->geometry().left() >= w.ComboBox6->geometry().right());
    QVERIFY(!w.LabelYear->geometry().intersects(w.Label21->geometry()));
    QVERIFY(!w.LabelYear->geometry().intersects(w.Label15->geometry()));
    // Months are picked by zero-based list index, so 1 is February and 5 is June.
    m.pickMonth(1); // February, no files: this year
    QCOMPARE(w.LabelYear->text(), QStringLiteral("2026"));
    m.pickMonth(10); // November, no files: last November, the one a save would date
    QCOMPARE(w.LabelYear->text(), QStringLiteral("2025"));
    // The answer has to be queued before the month is picked, because the offer comes up during
    // pickMonth().
    m.modal.answer(false);
    m.pickMonth(5);
    QCOMPARE(m.modal.questions.size(), 1);
    // Declining keeps the June 2024 records on show, so the label gives their year and not that of
    // the latest June, 2025.
    QCOMPARE(w.LabelYear->text(), QStringLiteral("2024"));
    // The year belongs in the label alone: the list keeps its twelve entries and their plain month
    // names.
    QCOMPARE(w.ComboBox6->count(), 12);
    QCOMPARE(w.ComboBox6->itemText(5), QStringLiteral("Июнь"));
    QCOMPARE(w.ComboBox6->currentText(), QStringLiteral("Июнь"));
}

void TestYears::offerYesArchivesAndEmptiesMonth() {
    Main m;
    m.month("january.kpx", at(2025, 1, 20));
    // Read before the window starts, so the comparison with the archived files shows that the move
    // changed no byte.
    const QByteArray expenses = kx::test::readAll(m.ledger("charges", "january.kpx"));
    const QByteArray incomes = kx::test::readAll(m.ledger("incomes", "january.kpx"));
    TMainWin& w = m.start();
    m.modal.answer(true);
    m.pickMonth(0);
    QCOMPARE(m.modal.log, QStringList{offerText("Январь", 2025)});
    QCOMPARE(kx::test::readAll(m.archived(2025, "charges", "january.kpx")), expenses);
    QCOMPARE(kx::test::readAll(m.archived(2025, "incomes", "january.kpx")), incomes);
    QVERIFY(!QFileInfo::exists(m.ledger("charges", "january.kpx")));
    QVERIFY(!QFileInfo::exists(m.ledger("incomes", "january.kpx")));
    // The users list goes into the year's folder along with the ledgers.
    QVERIFY(QFileInfo::exists(m.folder.file(QStringLiteral("Архив/2025/users.kpx"))));
    // The month starts empty, in this year.
    QVERIFY(m.expenseName().isEmpty());
    QVERIFY(w.model().incomes().cell(1, 1).isEmpty());
    QVERIFY(w.model().emptyShown());
    QCOMPARE(w.model().expenseLabel(), QStringLiteral("Всего: 0 руб."));
    // With its files gone, January is dated like any month without files: its latest occurrence
    // before 15 March 2026 is January 2026.
    QCOMPARE(w.LabelYear->text(), QStringLiteral("2026"));
}

void TestYears::offerNoKeepsAndIsNotAskedAgain() {
    Main m;
    m.month("january.kpx", at(2025, 1, 20), false);
    TMainWin& w = m.start();
    m.modal.answer(false);
    m.pickMonth(0);
    QCOMPARE(m.modal.log, QStringList{offerText("Январь", 2025)});
    QCOMPARE(m.expenseName(), QStringLiteral("Хлеб"));
    QCOMPARE(w.LabelYear->text(), QStringLiteral("2025"));
    QVERIFY(!QFileInfo::exists(m.folder.file(QStringLiteral("Архив/2025"))));
    // The refusal may add to the settings, but the lines already there must stay at the front
    // unchanged.
    QVERIFY(m.folder.read(QStringLiteral("settings.ini")).startsWith("[Kopix]\r\nVersion=3\r\n"));

    // Going to March and back opens January a second time. The refusal still holds, so the count
    // of questions stays at 1.
    m.pickMonth(2);
    m.pickMonth(0);
    QCOMPARE(m.modal.questions.size(), 1);
    QCOMPARE(m.expenseName(), QStringLiteral("Хлеб"));

    // Changed files are new files: asked again.
    setModified(m.ledger("charges", "january.kpx"), at(2025, 1, 25));
    // The time moved from 20 to 25 January 2025 while the content and the year stayed the same.
    // That is enough to make the earlier refusal lapse.
    m.modal.answer(false);
    m.pickMonth(2);
    m.pickMonth(0);
    QCOMPARE(m.modal.questions.size(), 2);
    QVERIFY(QFileInfo::exists(m.ledger("charges", "january.kpx")));
}

// The archive cannot take the month (a file where the year's folder belongs): the month keeps
// its files and its records, and the user is told why.
void TestYears::offerYesOnAFailingDiskLosesNothing() {
    Main m;
    m.month("january.kpx", at(2025, 1, 20));
    // A plain file with the year's name prevents a folder of that name from being created, which
    // makes the move fail on any system.
    m.folder.write(QStringLiteral("Архив/2025"), "in the way");
    const QByteArray expenses = kx::test::readAll(m.ledger("charges", "january.kpx"));
    TMainWin& w = m.start();
    m.modal.answer(true);
    m.pickMonth(0);
    QCOMPARE(m.modal.questions.size(), 1);
    QCOMPARE(m.modal.errors.size(), 1);
    QVERIFY2(m.modal.errors[0].contains(QStringLiteral("Остались на месте")),
             qPrintable(m.modal.errors[0]));
    // Neither ledger may have left the data folder: a half-moved month would split expenses and
    // incomes between two places.
    QCOMPARE(kx::test::readAll(m.ledger("charges", "january.kpx")), expenses);
    QVERIFY(QFileInfo::exists(m.ledger("incomes", "january.kpx")));
    QCOMPARE(m.expenseName(), QStringLiteral("Хлеб"));
    QCOMPARE(w.LabelYear->text(), QStringLiteral("2025"));
}

// A save after «Нет» keeps last year's records last year's: the file's new time does not
// re-date them, neither for the label, nor for the next offer, nor for «Архив...».
void TestYears::saveAfterNoKeepsTheYear() {
    Main m;
    m.month("january.kpx", at(2025, 1, 20), false);
    TMainWin& w = m.start();
    m.modal.answer(false);
    m.pickMonth(0); // declined
    QCOMPARE(w.LabelYear->text(), QStringLiteral("2025"));
    // Edits the shown record and then saves through the window's own click handler, so the year is
    // recorded on the same path a user's save takes.
    w.model().expenses().setCell(1, 1, QStringLiteral("Молоко"));
    w.model().NoSpace();
    w.Image8Click();
    QCOMPARE(m.modal.errors, QStringList{});
    QCOMPARE(w.LabelYear->text(), QStringLiteral("2025"));
    // The year is read back from the ledger on disk, so it outlives the window and does not depend
    // on the label.
    QCOMPARE(kx::recordedYear(m.ledger("charges", "january.kpx")), 2025);
    // The saved file changed: the offer comes again, for the same year.
    m.modal.answer(false);
    m.pickMonth(2);
    m.pickMonth(0);
    QCOMPARE(m.modal.log.last(), offerText("Январь", 2025));
    // The archive's own search must agree with the label: 2025 alone, with no second entry for the
    // year in which the save was made.
    QCOMPARE(kx::Archive(m.folder.path(), w.model().dataFolder()).yearsInDataFolder(m.clock.date),
             QList<int>{2025});
}

// December edited on 2 January: its records stay last December's; a new month's records get
// the year of the month's latest occurrence, whatever the file's time says later.
void TestYears::saveKeepsTheShownYear_data() {
    QTest::addColumn<bool>("existing");
    QTest::newRow("december with records") << true;
    QTest::newRow("a december begun now") << false;
}

void TestYears::saveKeepsTheShownYear() {
    QFETCH(bool, existing);
    Main m;
    // The clock has to be set before the window starts. On 2 January 2026 the latest December is
    // that of 2025, so its records count as current.
    m.clock.date = QDate(2026, 1, 2);
    if (existing)
        m.month("december.kpx", at(2025, 12, 30), false);
    TMainWin& w = m.start();
    m.pickMonth(11);
    // Records of 2025 are no reason for an offer here, since no later December has begun.
    QCOMPARE(m.modal.questions, QStringList{});
    QCOMPARE(w.LabelYear->text(), QStringLiteral("2025"));
    w.model().expenses().setCell(1, 1, QStringLiteral("Молоко"));
    w.model().NoSpace();
    w.Image8Click();
    QCOMPARE(kx::recordedYear(m.ledger("charges", "december.kpx")), 2025);
    // A copy without times: the file now looks as if made today, in 2026.
    setModified(m.ledger("charges", "december.kpx"), at(2026, 1, 2));
    // No month change follows the new file time, so the label has to be refreshed by a direct
    // call.
    w.updateYearLabel();
    QCOMPARE(w.LabelYear->text(), QStringLiteral("2025"));
}

// The offer names each ledger's year when the two differ, and only for records.
void TestYears::offerNamesTheYears_data() {
    QTest::addColumn<QDateTime>("expenses");
    QTest::addColumn<QDateTime>("incomes");
    QTest::addColumn<bool>("emptyExpenses");
    QTest::addColumn<QString>("question"); // empty: no offer
    QTest::newRow("both last year")
        << at(2025, 1, 20) << at(2025, 1, 21) << false
        << QStringLiteral("В месяце «Январь» хранятся записи 2025 года. Перенести их в архив и "
                          "начать месяц заново?");
    // Both ledgers are old but from different years, so the question names each year and offers to
    // move both.
    QTest::newRow("two years")
        << at(2024, 1, 20) << at(2025, 1, 21) << false
        << QStringLiteral("В месяце «Январь» хранятся расходы 2024 года и доходы 2025 года. "
                          "Перенести их в архив и начать месяц заново?");
    // Incomes of January 2026 are current and must stay, so the question mentions both ledgers but
    // offers to move the expenses alone.
    QTest::newRow("incomes of this year")
        << at(2025, 1, 20) << at(2026, 1, 21) << false
        << QStringLiteral("В месяце «Январь» хранятся расходы 2025 года и доходы 2026 года. "
                          "Перенести в архив расходы 2025 года?");
    // The expenses file is dated 2025 but holds no records, so there is nothing worth archiving
    // and no question may appear.
    QTest::newRow("old expenses without records")
        << at(2025, 1, 20) << at(2026, 1, 21) << true << QString();
}

void TestYears::offerNamesTheYears() {
    QFETCH(QDateTime, expenses);
    QFETCH(QDateTime, incomes);
    QFETCH(bool, emptyExpenses);
    QFETCH(QString, question);
    Main m;
    if (emptyExpenses)
        kx::test::writeLedger(m.ledger("charges", "january.kpx"), 8, {}, expenses);
    else
        writeLedger(m.ledger("charges", "january.kpx"), 8, QStringLiteral("Хлеб"), expenses);
    writeLedger(m.ledger("incomes", "january.kpx"), 6, QStringLiteral("Зарплата"), incomes);
    m.start();
    // An answer is queued just for the rows that expect a question.
    if (!question.isEmpty())
        m.modal.answer(false);
    m.pickMonth(0);
    // The questions list holds the bare text, without the title prefix found in the log, so the
    // rows give plain sentences.
    QCOMPARE(m.modal.questions, question.isEmpty() ? QStringList{} : QStringList{question});
}

// Unsaved edits of the month being left are asked about first; the offer for the new month
// comes after, whatever the answer was.
void TestYears::offerComesAfterSavePrompt_data() {
    QTest::addColumn<bool>("save");
    QTest::newRow("saved") << true;
    QTest::newRow("not saved") << false;
}

// March is shown at start because of the fixture's date. Leaving it for January raises both
// questions in turn, and the answers are used in the order they are queued: the save first, the
// offer second.
void TestYears::offerComesAfterSavePrompt() {
    QFETCH(bool, save);
    Main m;
    m.month("january.kpx", at(2025, 1, 20));
    m.month("march.kpx", at(2026, 3, 1));
    TMainWin& w = m.start();
    w.model().expenses().setCell(1, 1, QStringLiteral("Молоко"));
    // The mark is what makes leaving March ask about saving.
    w.model().setDirty(true);
    m.modal.answer(save);
    m.modal.answer(false);
    m.pickMonth(0);
    QCOMPARE(m.modal.log,
             (QStringList{
                 QStringLiteral("question[Сохранение]: Сохранить изменения в таблице расходов?"),
                 offerText("Январь", 2025)}));
    // The window shows January by now, so the outcome for March is read from its file: Молоко
    // after a save, the original Хлеб otherwise.
    TextGrid march;
    QCOMPARE(kx::readLedgerFile(m.ledger("charges", "march.kpx"), march), kx::LedgerRead::Loaded);
    QCOMPARE(march.cell(1, 1), save ? QStringLiteral("Молоко") : QStringLiteral("Хлеб"));
}

// start() shows the March 2025 records without asking, so the test can call the offer itself,
// first with the panel open and then with it hidden. Since the second call does ask, the open
// panel is what held the first one back.
void TestYears::noOfferOverOpenPanel() {
    Main m;
    m.month("march.kpx", at(2025, 3, 1));
    TMainWin& w = m.start();
    w.BitBtn1Click();
    QVERIFY(w.Panel1->isVisibleTo(&w));
    w.offerNewYear();
    QVERIFY(m.modal.questions.isEmpty());
    w.Panel1->hide();
    m.modal.answer(false);
    w.offerNewYear();
    QCOMPARE(m.modal.log, QStringList{offerText("Март", 2025)});
}

// Last year's months looked at in the program itself: they are in the archive already.
void TestYears::noOfferForADataFolderInTheArchive() {
    Main m;
    TMainWin& w = m.start();
    const QString year = m.folder.file(QStringLiteral("Архив/2025"));
    QVERIFY(QDir().mkpath(year + QStringLiteral("/charges")));
    writeLedger(year + QStringLiteral("/charges/march.kpx"), 8, QStringLiteral("Хлеб"),
                at(2025, 3, 1));
    // Changing the folder is followed by LoadMon() so that March is loaded from the new place
    // before the offer is tried.
    w.model().setDataFolder(year);
    w.model().LoadMon();
    w.offerNewYear();
    QVERIFY(m.modal.questions.isEmpty());
    // An empty March would be dated 2026. Seeing 2025 shows that old records really were found, so
    // the missing offer is not due to a missing file.
    QCOMPARE(w.LabelYear->text(), QStringLiteral("2025"));
}

void TestYears::offerAtStartup() {
    Main m;
    m.month("march.kpx", at(2025, 3, 1));
    // make() leaves the activation to the test, so the answer can be queued before FormActivate()
    // raises the offer.
    TMainWin& w = m.make();
    m.modal.answer(true);
    w.FormActivate();
    // Looks for the offer among the log entries and does not demand that it be the only one at
    // startup.
    QVERIFY(m.modal.log.contains(offerText("Март", 2025)));
    QVERIFY(m.modal.errors.isEmpty());
    QVERIFY(QFileInfo::exists(m.archived(2025, "charges", "march.kpx")));
    QVERIFY(!QFileInfo::exists(m.ledger("charges", "march.kpx")));
    QVERIFY(m.expenseName().isEmpty());
    QCOMPARE(w.LabelYear->text(), QStringLiteral("2026"));
}

void TestYears::archiveCommandMovesChosenYear() {
    Main m;
    m.month("january.kpx", at(2025, 1, 20));
    m.month("march.kpx", at(2025, 3, 10), false);
    // A December file changed on 2 January 2026 belongs to December 2025, because December 2026
    // has not come yet. It must therefore move with the 2025 files.
    m.month("december.kpx", at(2026, 1, 2), false); // December 2025
    m.month("february.kpx", at(2026, 2, 10), false);
    TMainWin& w = m.start();
    QCOMPARE(w.ComboBox6->currentText(), QStringLiteral("Март"));
    QCOMPARE(m.expenseName(), QStringLiteral("Хлеб"));

    QStringList years;
    QString summary;
    int shown = 0;
    // The handler runs once per modal window. The first is the choice of year, confirmed here; the
    // second shows the summary, which is kept for the checks below and then closed.
    m.modal.onModal = [&](QObject* window) {
        auto* d = qobject_cast<Tarchive*>(window);
        QVERIFY(d);
        if (shown++ == 0) {
            for (int i = 0; i < d->ComboBoxYear->count(); ++i)
                years << d->ComboBoxYear->itemText(i);
            // 2026 stands first in the list because of February, yet the finished year is
            // preselected.
            QCOMPARE(d->chosenYear(), 2025);
            d->BitBtnOk->click();
        } else {
            summary = d->LabelText->text();
            d->accept();
        }
    };
    QAction* item = w.findChild<QAction*>(QStringLiteral("NArchive"));
    QVERIFY(item);
    QCOMPARE(item->text(), QStringLiteral("&Архив..."));
    // Finding the item by name does not show where it sits, so its place in the first menu is
    // checked separately.
    QVERIFY(w.MainMenu1->actions().at(0)->menu()->actions().contains(item));
    item->trigger();

    QCOMPARE(shown, 2);
    QCOMPARE(years, (QStringList{QStringLiteral("2026"), QStringLiteral("2025")}));
    // The four files are January's expenses and incomes, and the expenses of March and December.
    // February 2026 stays behind.
    QVERIFY2(summary.startsWith(QStringLiteral("Перенесено в архив файлов: 4.")),
             qPrintable(summary));
    for (const char* file : {"january.kpx", "march.kpx", "december.kpx"})
        QVERIFY(QFileInfo::exists(m.archived(2025, "charges", file)));
    QVERIFY(QFileInfo::exists(m.archived(2025, "incomes", "january.kpx")));
    QVERIFY(QFileInfo::exists(m.ledger("charges", "february.kpx")));
    // The shown month was one of them: it is shown empty now.
    QVERIFY(m.expenseName().isEmpty());
    QVERIFY(m.modal.errors.isEmpty());
}

void TestYears::archiveCommandCancelledMovesNothing() {
    Main m;
    m.month("january.kpx", at(2025, 1, 20));
    TMainWin& w = m.start();
    int shown = 0;
    m.modal.onModal = [&](QObject* window) {
        ++shown;
        qobject_cast<Tarchive*>(window)->BitBtnCancel->click();
    };
    w.NArchive->trigger();
    // One window means the choice alone: after a cancel there is no summary.
    QCOMPARE(shown, 1);
    QVERIFY(QFileInfo::exists(m.ledger("charges", "january.kpx")));
    QVERIFY(!QFileInfo::exists(m.folder.file(QStringLiteral("Архив/2025"))));
}

void TestYears::archiveCommandWithoutFiles() {
    Main m;
    TMainWin& w = m.start();
    w.NArchive->trigger();
    // With nothing to move, a notice takes the place of the choice window.
    QCOMPARE(m.modal.log, QStringList{QStringLiteral("notice: Нет месяцев для переноса в архив.")});
}

// A year still in progress is asked about first; «Нет» moves nothing.
void TestYears::archiveCommandForTheYearInProgress_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void TestYears::archiveCommandForTheYearInProgress() {
    QFETCH(bool, yes);
    Main m;
    m.month("january.kpx", at(2026, 1, 20));
    TMainWin& w = m.start();
    int shown = 0;
    m.modal.onModal = [&](QObject* window) {
        auto* d = qobject_cast<Tarchive*>(window);
        if (shown++ == 0) {
            // 2026 is the one year with files, so it is preselected although it is still in
            // progress.
            QCOMPARE(d->chosenYear(), 2026);
            d->BitBtnOk->click();
        } else {
            d->accept();
        }
    };
    m.modal.answer(yes);
    w.NArchive->trigger();
    QCOMPARE(m.modal.questions,
             QStringList{QStringLiteral("2026 год ещё не закончился, в его "
                                        "месяцы ещё будут добавляться записи. Перенести его "
                                        "месяцы в архив?")});
    // Да leads on to the summary window, making two; Нет ends the command after the choice.
    QCOMPARE(shown, yes ? 2 : 1);
    QCOMPARE(QFileInfo::exists(m.ledger("charges", "january.kpx")), !yes);
    QCOMPARE(QFileInfo::exists(m.archived(2026, "charges", "january.kpx")), yes);
}

// After «Да» to the save question the shown month goes with the rest of its year: all 24
// files, the month just saved too.
void TestYears::archiveCommandTakesTheSavedShownMonth() {
    Main m;
    // Every month gets both ledgers, dated 1 December 2025, which places all twelve months in
    // 2025. The temporary byte array lives until month() returns, so the pointer passed to it
    // stays valid.
    for (const kx::MonthInfo& month : kx::monthTable())
        m.month(month.fileName.toLatin1().constData(), at(2025, 12, 1));
    TMainWin& w = m.start();
    QCOMPARE(w.ComboBox6->currentText(), QStringLiteral("Март"));
    w.model().expenses().setCell(1, 1, QStringLiteral("Молоко"));
    w.model().setDirty(true);
    int shown = 0;
    m.modal.onModal = [&](QObject* window) {
        auto* d = qobject_cast<Tarchive*>(window);
        if (shown++ == 0) {
            QCOMPARE(d->chosenYear(), 2025);
            d->BitBtnOk->click();
        } else {
            d->accept();
        }
    };
    m.modal.answer(true); // the save question
    w.NArchive->trigger();
    QCOMPARE(m.modal.questions,
             QStringList{QStringLiteral("Сохранить изменения в таблице расходов?")});
    QCOMPARE(m.modal.errors, QStringList{});
    QCOMPARE(kx::DataTrue(w.model().dataFolder()), 0);
    TextGrid march;
    // The edit is looked for in the archived copy: a move made before the save would have archived
    // Хлеб.
    QCOMPARE(kx::readLedgerFile(m.archived(2025, "charges", "march.kpx"), march),
             kx::LedgerRead::Loaded);
    QCOMPARE(march.cell(1, 1), QStringLiteral("Молоко"));
}

// A data folder chosen inside the archive: nothing moves from one year's folder to another.
void TestYears::archiveCommandRefusesADataFolderInTheArchive() {
    Main m;
    TMainWin& w = m.start();
    // The folder is that of 2024 but the ledger is dated 2025, so a move by date would carry it
    // into Архив/2025. The checks at the end rule out exactly that.
    const QString year = m.folder.file(QStringLiteral("Архив/2024"));
    writeLedger(year + QStringLiteral("/charges/may.kpx"), 8, QStringLiteral("Хлеб"),
                at(2025, 5, 1));
    w.model().setDataFolder(year);
    w.NArchive->trigger();
    QCOMPARE(m.modal.log, QStringList{QStringLiteral(
                              "message: Папка данных находится в папке \"Архив\": её месяцы "
                              "уже в архиве.")});
    QVERIFY(QFileInfo::exists(year + QStringLiteral("/charges/may.kpx")));
    QVERIFY(!QFileInfo::exists(m.folder.file(QStringLiteral("Архив/2025"))));
}

// A record being typed is not dropped for the archive: the command waits for the panel.
void TestYears::archiveCommandKeepsAnOpenPanel() {
    Main m;
    m.month("january.kpx", at(2025, 1, 20));
    TMainWin& w = m.start();
    w.BitBtn1Click();
    QVERIFY(w.Panel1->isVisibleTo(&w));
    auto* price = w.findChild<QLineEdit*>(QStringLiteral("Edit3"));
    QVERIFY(price);
    price->setText(QStringLiteral("45"));
    int shown = 0;
    // Counts windows without closing them, as none should open: the command has to stop at the
    // message.
    m.modal.onModal = [&](QObject*) { ++shown; };
    w.NArchive->trigger();
    QCOMPARE(m.modal.log,
             QStringList{QStringLiteral(
                 "message: Необходимо закрыть окно создания/редактирования записей!")});
    QCOMPARE(shown, 0);
    QVERIFY(w.Panel1->isVisibleTo(&w));
    // The half-typed price must survive along with the panel.
    QCOMPARE(price->text(), QStringLiteral("45"));
    QVERIFY(QFileInfo::exists(m.ledger("charges", "january.kpx")));
}

// The save question belongs to the move: a cancelled command leaves the edits unsaved and
// still marked so, or the next month change would drop them without asking.
void TestYears::archiveCommandCancelledKeepsUnsavedEdits() {
    Main m;
    m.month("january.kpx", at(2025, 1, 20));
    m.month("march.kpx", at(2026, 3, 10), false);
    TMainWin& w = m.start();
    w.model().expenses().setCell(1, 1, QStringLiteral("Молоко"));
    w.model().setDirty(true);
    // Without a queued answer a wrongly placed question might not be handled; with it, the
    // question shows up in the check of the list below.
    m.modal.answer(false); // should a save question come first
    m.modal.onModal = [&](QObject* window) {
        qobject_cast<Tarchive*>(window)->BitBtnCancel->click();
    };
    w.NArchive->trigger();
    QVERIFY(m.modal.questions.isEmpty());
    // Three things must outlast the cancel: no question asked, the unsaved mark still set, and the
    // edited text still in the table.
    QVERIFY(w.model().dirty());
    QCOMPARE(m.expenseName(), QStringLiteral("Молоко"));
}

// Enter in the window moves the year chosen first: a finished one, never a year still to come.
void TestYears::archiveWindowChoosesAPastYear_data() {
    QTest::addColumn<QList<int>>("years");
    QTest::addColumn<int>("chosen");
    QTest::newRow("last year over this") << QList<int>{2026, 2025} << 2025;
    QTest::newRow("only past years") << QList<int>{2025, 2024} << 2025;
    // 2027 and 2026 are passed over, as neither is finished in 2026, and 2025 is chosen from third
    // place.
    QTest::newRow("a file from a clock set ahead") << QList<int>{2027, 2026, 2025} << 2025;
    // With no past year in the list, the one entry there is becomes the choice, so the window
    // still has a year selected.
    QTest::newRow("this year alone") << QList<int>{2026} << 2026;
    QTest::newRow("a later year alone") << QList<int>{2027} << 2027;
}

// Tests the dialog on its own, without the main window or files. The current year is passed in as
// 2026, so the result does not depend on the real date.
void TestYears::archiveWindowChoosesAPastYear() {
    QFETCH(QList<int>, years);
    QFETCH(int, chosen);
    Tarchive d;
    d.setYears(years, 2026);
    QCOMPARE(d.ComboBoxYear->count(), years.size());
    QCOMPARE(d.chosenYear(), chosen);
}

// Supplies main() with the application object the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestYears)
#include "tst_mainwin_archive.moc"
