/*
 * Drives the main window's sorting and reports page from end to end and checks what the user would
 * see: grid rows, the total, the line of conditions, dialogs and written files. Each test builds
 * its own Main, which writes the hand-made months into the fixture's folder and starts the window,
 * so no test inherits another's files or conditions. Most then call open() and read the results
 * through grid() and names(). Answers, dialog scripts and desktop behaviour are set on m.modal and
 * m.shell before the action that uses them, because the action runs to its end inside the click or
 * trigger.
 */
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QUrl>
#include <QtTest>

#include "app/mainwin.h"
#include "app/reportspage.h"
#include "dialogs/filterwin.h"
#include "platform/cp1251.h"
#include "platform/textgrid.h"
#include "support/files.h"
#include "support/mainwinfixture.h"
#include "widgets/clicklabel.h"
#include "widgets/gridview.h"

#include "../ledgers/filterfixture.h"

#include <memory>

using kx::LedgerModel;
using kx::test::ScriptedModal;

namespace {

// The main window over the hand-made months, brought into its working state on March 2026.
struct Main : kx::test::MainWinFixture {
    // The fixed clock and the two people are expected values further down: 14:05 on 15 March
    // returns in the report's file name, and the names return in the dialog's person list. The
    // files must be in the folder before start(), so that the window comes up over them.
    Main()
        : MainWinFixture(QDate(2026, 3, 15), QTime(14, 5),
                         {QStringLiteral("Иван"), QStringLiteral("Мария")}) {
        kx::test::writeFixture(folder.path());
        start();
    }

    kx::TextGrid& grid() { return w->model().filter(); }
    // Collects column 1 in the order shown, so comparing the list checks both the filter and the
    // sorting.
    QStringList names() {
        QStringList out;
        // Row 0 holds the headings. An empty result still has two grid rows, so names() would then
        // give one entry, not an empty list; test for emptiness with rowCount().
        for (int r = 1; r < grid().rowCount(); ++r)
            out << grid().cell(1, r);
        return out;
    }
    // Goes through the menu action as a user would, so with unsaved changes in a ledger it also
    // brings up the question about saving.
    void open() { w->NReports->trigger(); }
};

} // namespace

// QtTest runs the private slots in the order declared; a slot ending in _data supplies the rows
// for the slot of the same name without that ending.
class TestReportsPage : public QObject {
    Q_OBJECT
private slots:
    // Without this, closing or hiding a test's last window could ask the application to quit while
    // later tests still need it.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void commandInViewMenu();
    void pageShowsTheFolderRecords();
    void damagedMonthFileIsNamed();
    void changedFilesReadWhenTheWindowComesBack();
    void leavingALedgerAsksItsQuestion();
    void pageWritesNoLedgerAndAsksNothing();
    void chooserSwitchesLedger();
    void headingClickSorts();
    void conditionsDialogFiltersAndIsKept();
    void emptyResultShowsPanel();
    void reportWrittenAndOpened_data();
    void reportWrittenAndOpened();
    void sideBarLeadsBack_data();
    void sideBarLeadsBack();
};

void TestReportsPage::commandInViewMenu() {
    Main m;
    auto* view = m.w->menuBar()->findChild<QMenu*>(QStringLiteral("N2"));
    QVERIFY(view);
    QVERIFY(view->actions().contains(m.w->NReports));
    QCOMPARE(m.w->NReports->objectName(), QStringLiteral("NReports"));
    QCOMPARE(m.w->NReports->text(), QStringLiteral("&Сортировка и отчеты"));
}

void TestReportsPage::pageShowsTheFolderRecords() {
    Main m;
    m.open();
    QCOMPARE(m.w->PageControl1->currentWidget(), m.w->TabSheet2);
    QCOMPARE(m.w->model().page(), int(LedgerModel::FilterPage));
    QCOMPARE(m.w->Label21->text(), QStringLiteral("Сортировка"));
    // The oldest month comes first: Кино is from November 2025, while the last two records are
    // from March 2026.
    QCOMPARE(m.names(),
             (QStringList{QStringLiteral("Кино"), QStringLiteral("Хлеб"), QStringLiteral("Молоко"),
                          QStringLiteral("Бензин"), QStringLiteral("хлеб ржаной")}));
    QCOMPARE(m.grid().cell(kx::kMonthCol, 1), QStringLiteral("Ноябрь 2025"));
    QCOMPARE(m.w->Label12->text(), QStringLiteral("Всего: 2475,5 руб."));
    // isHidden() reads the panel's own state. isVisible() would also depend on whether the main
    // window is on screen.
    QVERIFY(m.w->Panel3->isHidden());
    auto* line = m.w->TabSheet2->findChild<QLabel*>(QStringLiteral("ConditionsLine"));
    QVERIFY(line);
    QCOMPARE(line->text(), QStringLiteral("Расходы; все месяцы папки данных"));
    // The line stands above the grid.
    QVERIFY(line->geometry().bottom() < m.w->StringGrid2->geometry().top());
    QVERIFY(m.modal.log.isEmpty());
}

// A damaged month stops neither the page nor the others, and is not passed off as empty.
void TestReportsPage::damagedMonthFileIsNamed() {
    Main m;
    // Written after the window has started but before the page opens, so the file can only be
    // noticed if opening the page reads the folder.
    m.folder.write(QStringLiteral("data/charges/may.kpx"), QByteArray("8\r\nxx\r\n"));
    m.open();
    QCOMPARE(m.names().size(), 5);
    QCOMPARE(m.w->Label12->text(), QStringLiteral("Всего: 2475,5 руб."));
    auto* line = m.w->TabSheet2->findChild<QLabel*>(QStringLiteral("ConditionsLine"));
    QVERIFY(line);
    QCOMPARE(line->text(), QStringLiteral("Расходы; все месяцы папки данных; не прочитаны файлы: "
                                          "data/charges/may.kpx"));
    QVERIFY(m.modal.log.isEmpty());
}

void TestReportsPage::changedFilesReadWhenTheWindowComesBack() {
    Main m;
    m.open();
    QCOMPARE(m.names().size(), 5);
    // Changed while the page stands (another program, the archive command, a save).
    kx::test::writeLedger(m.folder.file(QStringLiteral("data/charges/march.kpx")), 8,
                          {kx::test::expRow("Сок", "2", "45", "Иван", "2", "9:00")},
                          QDateTime(QDate(2026, 3, 12), QTime(9, 0)));
    // Sent by hand so that the test does not depend on the desktop giving the window focus.
    // sendEvent() returns after the event is handled, so the grid can be checked at once.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(m.w.get(), &activate);
    // The new March file replaces the whole month: of five records, Бензин and хлеб ржаной go and
    // Сок comes, which leaves four.
    QCOMPARE(m.names(), (QStringList{QStringLiteral("Кино"), QStringLiteral("Хлеб"),
                                     QStringLiteral("Молоко"), QStringLiteral("Сок")}));
    QCOMPARE(m.w->Label12->text(), QStringLiteral("Всего: 1030,5 руб."));

    // Back from the settings with another currency: the line above the grid follows too.
    kx::FilterConditions c = m.w->reportsPage()->filter.conditions();
    // The line of conditions shows the currency only next to an amount, so a lower limit is needed
    // for the change of currency to be seen.
    c.amountFrom = 50;
    m.w->reportsPage()->filter.setConditions(c);
    m.w->model().setCurrency(QStringLiteral("€"));
    QCoreApplication::sendEvent(m.w.get(), &activate);
    auto* line = m.w->TabSheet2->findChild<QLabel*>(QStringLiteral("ConditionsLine"));
    QVERIFY(line);
    QCOMPARE(line->text(), QStringLiteral("Расходы; все месяцы папки данных; сумма от 50 €"));

    // Back on a ledger the page is left alone until it is shown again, and then read afresh.
    m.w->Image10Click();
    QFile::remove(m.folder.file(QStringLiteral("data/charges/november.kpx")));
    QCoreApplication::sendEvent(m.w.get(), &activate);
    // The November file is already gone, yet the count stays at four because a ledger is showing.
    // Opening the page reads the folder again and drops Кино, which gives three.
    QCOMPARE(m.names().size(), 4);
    m.open();
    QCOMPARE(m.names().size(), 3);
    QVERIFY(m.modal.log.isEmpty());
}

void TestReportsPage::leavingALedgerAsksItsQuestion() {
    Main m;
    m.w->model().setDirty(true);
    // The question comes up inside open(), so its answer has to be waiting beforehand. The answer
    // No lets the page open and clears the dirty flag.
    m.modal.answer(false);
    m.open();
    QCOMPARE(m.modal.questions,
             QStringList{QStringLiteral("Сохранить изменения в таблице расходов?")});
    QVERIFY(!m.w->model().dirty());
}

void TestReportsPage::pageWritesNoLedgerAndAsksNothing() {
    Main m;
    const QString march = m.folder.file(QStringLiteral("data/charges/march.kpx"));
    const QByteArray before = kx::test::readAll(march);
    // Equal bytes alone would not reveal a file saved again with the same content; the time stamp
    // does.
    const QDateTime stamp = QFileInfo(march).lastModified();
    // The page opens before the flag is set, since leaving a ledger with the flag already set
    // would ask about saving and spoil the check for no questions.
    m.open();
    m.w->model().setDirty(true); // whatever the flag says, page 2 saves nothing
    m.w->Image8Click();
    QVERIFY(m.w->WMQueryEndSession());
    m.w->FormClose();
    QCOMPARE(kx::test::readAll(march), before);
    QCOMPARE(QFileInfo(march).lastModified(), stamp);
    QVERIFY(m.modal.questions.isEmpty());
    QVERIFY(m.modal.errors.isEmpty());
}

void TestReportsPage::chooserSwitchesLedger() {
    Main m;
    m.open();
    // Changing the index emits the box's own signal, so the switch runs without calling a handler.
    m.w->ComboBox2->setCurrentIndex(1);
    QCOMPARE(m.names(), (QStringList{QStringLiteral("Премия"), QStringLiteral("Зарплата"),
                                     QStringLiteral("Подарок")}));
    QCOMPARE(m.grid().cell(3, 0), QStringLiteral("Сумма"));
    QCOMPARE(m.grid().cell(4, 0), QStringLiteral("Получатель"));
    QCOMPARE(m.w->Label12->text(), QStringLiteral("Всего: 54000,5 руб."));
    // A month change on this page resets the ledgers' headings; the filter grid keeps its own.
    m.w->setMonthSelector(0);
    m.w->ComboBox6Change();
    QCOMPARE(m.grid().cell(3, 0), QStringLiteral("Сумма"));
    QCOMPARE(m.w->model().page(), int(LedgerModel::FilterPage));
    QVERIFY(m.modal.questions.isEmpty());
}

void TestReportsPage::headingClickSorts() {
    Main m;
    m.open();
    QHeaderView* head = m.w->StringGrid2->horizontalHeader();
    QVERIFY(head->sectionsClickable());
    // View section 2 is grid column 3, the price: numbers as numbers.
    emit head->sectionClicked(2);
    QCOMPARE(m.names(), (QStringList{QStringLiteral("Хлеб"), QStringLiteral("хлеб ржаной"),
                                     QStringLiteral("Молоко"), QStringLiteral("Кино"),
                                     QStringLiteral("Бензин")}));
    // Column 0 is numbered anew after sorting: Хлеб, second before the click, now stands in row 1
    // with number 1.
    QCOMPARE(m.grid().cell(0, 1), QStringLiteral("1"));
    // A second click on the same heading reverses the order, so the dearest record, Бензин, comes
    // first.
    emit head->sectionClicked(2);
    QCOMPARE(m.names().front(), QStringLiteral("Бензин"));
    QCOMPARE(head->sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(m.w->Label12->text(), QStringLiteral("Всего: 2475,5 руб."));
}

void TestReportsPage::conditionsDialogFiltersAndIsKept() {
    Main m;
    m.open();
    QStringList people;
    // The script must be in place before the button is clicked, as it fills in and closes the
    // dialog while that click is still running.
    m.modal.onModal = [&](QObject* window) {
        auto* d = qobject_cast<Tfilter*>(window);
        // A failure here returns from the lambda only; the test function itself goes on after the
        // click.
        QVERIFY(d);
        for (int i = 0; i < d->PersonBox->count(); ++i)
            people << d->PersonBox->itemText(i);
        d->NameEdit->setText(QStringLiteral("хлеб"));
        d->YearsBox->setChecked(true);
        d->FromYear->setCurrentText(QStringLiteral("2024"));
        d->ToYear->setCurrentText(QStringLiteral("2026"));
        d->accept();
    };
    m.w->BitBtn16->click();
    QVERIFY(m.modal.errors.isEmpty());
    QCOMPARE(people,
             (QStringList{QStringLiteral(""), QStringLiteral("Иван"), QStringLiteral("Мария")}));
    // The search ignores case, so «хлеб» finds Хлеб too. The year range also brings in a second
    // Хлеб that the unfiltered page did not list.
    QCOMPARE(m.names(), (QStringList{QStringLiteral("Хлеб"), QStringLiteral("Хлеб"),
                                     QStringLiteral("хлеб ржаной")}));
    QCOMPARE(m.w->Label12->text(), QStringLiteral("Всего: 170 руб."));
    auto* line = m.w->TabSheet2->findChild<QLabel*>(QStringLiteral("ConditionsLine"));
    // Years stand for whole years: 2024 to 2026 reads as January 2024 to December 2026.
    QCOMPARE(line->text(), QStringLiteral("Расходы; Январь 2024 – Декабрь 2026; наименование "
                                          "содержит «хлеб»"));

    // Kept while the program runs: back to a ledger and to the page again.
    m.w->Image10Click();
    QCOMPARE(m.w->model().page(), int(LedgerModel::ExpensePage));
    m.open();
    // Three records, not the original five, show that the conditions outlived the visit to the
    // ledger.
    QCOMPARE(m.names().size(), 3);

    // Cancel changes nothing.
    m.modal.onModal = [](QObject* window) {
        auto* d = qobject_cast<Tfilter*>(window);
        d->NameEdit->setText(QStringLiteral("молоко"));
        d->reject();
    };
    m.w->BitBtn16->click();
    QCOMPARE(m.names().size(), 3);
}

void TestReportsPage::emptyResultShowsPanel() {
    Main m;
    m.open();
    m.modal.onModal = [](QObject* window) {
        auto* d = qobject_cast<Tfilter*>(window);
        d->NoteEdit->setText(QStringLiteral("нет такого"));
        d->accept();
    };
    m.w->BitBtn16->click();
    // The heading row plus one row that stays even when no record matches.
    QCOMPARE(m.grid().rowCount(), 2);
    QVERIFY(!m.w->Panel3->isHidden());
    QCOMPARE(m.w->Label12->text(), QStringLiteral("Всего: 0 руб."));
    // The line's bottom edge is mapped to the central widget below, because its own geometry()
    // counts from its parent and could not be compared with the panel's.
    auto* line = m.w->TabSheet2->findChild<QLabel*>(QStringLiteral("ConditionsLine"));
    // The panel leaves the line of conditions in sight.
    QVERIFY(m.w->Panel3->geometry().top() >
            line->mapTo(m.w->centralWidget(), QPoint(0, line->height() - 1)).y());
}

void TestReportsPage::reportWrittenAndOpened_data() {
    QTest::addColumn<bool>("viewer");     // the desktop has a program for PDF files
    QTest::addColumn<bool>("openFolder"); // the notice's «Открыть папку» pressed
    QTest::newRow("opened") << true << false;
    QTest::newRow("opened, then the folder") << true << true;
    QTest::newRow("no viewer") << false << false;
    QTest::newRow("no viewer, the folder") << false << true;
}

// Written, opened where the desktop can, and always told: where both files went, whether
// the PDF could not be opened, and a way to their folder.
void TestReportsPage::reportWrittenAndOpened() {
    QFETCH(bool, viewer);
    QFETCH(bool, openFolder);
    Main m;
    m.open();
    // Only paths ending in .pdf are refused, so the folder can still be opened on a desktop
    // without a viewer.
    m.shell.openable = [viewer](const QString& path) {
        return viewer || !path.endsWith(QLatin1String(".pdf"));
    };
    m.modal.answer(openFolder);
    m.w->BitBtn15->click();
    QVERIFY2(m.modal.errors.isEmpty(), qPrintable(m.modal.errors.join(u'\n')));
    const QString folder = m.folder.file(QStringLiteral("Отчеты"));
    // The name carries the fixture's date and time, with 14:05 written as 14-05.
    const QString pdf = folder + QStringLiteral("/Отчет 2026-03-15 14-05.pdf");
    QVERIFY(QFileInfo(pdf).isFile());
    QVERIFY(QFileInfo(folder + QStringLiteral("/Отчет 2026-03-15 14-05.csv")).isFile());
    QString said = QStringLiteral("notice[Открыть папку]: Отчет сохранён в папке «%1»:\n"
                                  "Отчет 2026-03-15 14-05.pdf\nОтчет 2026-03-15 14-05.csv")
                       .arg(QDir::toNativeSeparators(folder));
    if (!viewer)
        said += QStringLiteral("\n\nОткрыть PDF не удалось: не задана программа для просмотра "
                               "PDF-файлов.");
    QCOMPARE(m.modal.log, QStringList{said});
    // The PDF is tried before the notice offers the folder, hence this order. Without a viewer but
    // with the button pressed, the folder alone is opened and the PDF is listed as refused.
    QStringList opened;
    if (viewer)
        opened << pdf;
    if (openFolder)
        opened << folder;
    QCOMPARE(m.shell.openedPaths, opened);
    QCOMPARE(m.shell.refusedPaths, viewer ? QStringList() : QStringList{pdf});
    QVERIFY(m.shell.opened.isEmpty());
}

// Both columns hold page numbers, 0 for expenses and 1 for incomes, and "to" is compared directly
// with model().page(). Rows with equal values check that the button also works for the ledger
// shown last.
void TestReportsPage::sideBarLeadsBack_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("from expenses, back to expenses") << 0 << 0;
    QTest::newRow("from expenses, to incomes") << 0 << 1;
    QTest::newRow("from incomes, back to incomes") << 1 << 1;
    QTest::newRow("from incomes, to expenses") << 1 << 0;
}

void TestReportsPage::sideBarLeadsBack() {
    QFETCH(int, from);
    QFETCH(int, to);
    Main m;
    if (from == 1)
        m.w->Image6Click();
    // The window is really shown here because the button is pressed with a simulated mouse click,
    // not by calling its handler.
    m.w->show();
    m.open();
    // Neither ledger button is covered by its active picture while the page shows.
    QVERIFY(m.w->Image5->isHidden());
    QVERIFY(m.w->Image7->isHidden());
    kx::ClickLabel* button = to == 0 ? m.w->Image10 : m.w->Image6;
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(m.w->model().page(), to);
    QCOMPARE(m.w->Label21->text(),
             to == 0 ? QStringLiteral("Таблица расходов") : QStringLiteral("Таблица доходов"));
    // The active picture, hidden while the reports page was open, must return for the ledger now
    // shown.
    QCOMPARE((to == 0 ? m.w->Image5 : m.w->Image7)->isHidden(), false);
    m.w->hide();
}

// Supplies main() with a QApplication, which the widgets need. The .moc file is included after it
// because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(TestReportsPage)
#include "tst_mainwin_reports.moc"
