/*
 * Drives the data deletion wizard over real files in a temporary program folder and checks what is
 * gone afterwards. A test ticks boxes, scripts the answer to the confirmation question and calls
 * the wizard's delete method. It then compares the missing files, the recorded dataDeleted()
 * signals and the wording of the question. The scripted answer has to be set before the click,
 * because the question is asked and answered inside that call. Other tests cover the box names,
 * the group buttons and the texts about the history.
 */
#include "dialogs/delmen.h"
#include "ledgers/ledgermodel.h"
#include "storage/months.h"
#include "storage/namelist.h"
#include "support/fakeservices.h"
#include "support/ledgerbuilder.h"
#include "support/tempfolder.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <functional>

using namespace kx;
using namespace kx::test;

namespace {

// Member order matters: the wizard is constructed from the ledger and the fake services, so both
// stand before it and are destroyed after it. The wizard already exists when the constructor body
// sets the folders.
struct Fixture {
    TempProgramFolder folder;
    FakeServices fakes;
    LedgerModel ledger;
    Tdelmenager w{ledger, fakes.services()};
    // The signals, in order.
    QStringList calls;
    // Run on dataDeleted(), to look at the files at that moment.
    std::function<void()> onDeleted;

    // Every list file and all 24 ledger files.
    Fixture() {
        fakes.folder = folder.path();
        ledger.setDataFolder(folder.path() + QStringLiteral("/data"));
        QObject::connect(&w, &Tdelmenager::dataDeleted, [this] {
            calls.append(QStringLiteral("dataDeleted"));
            if (onDeleted)
                onDeleted();
        });
        for (const QString& list : {kUsersList, kChargesList, kIncomesList})
            folder.write(list, "A\r\n");
        // A file with this content is a valid ledger without records: missingFilesPassedOver()
        // expects the question to say "0 записей" for one.
        for (const MonthInfo& m : monthTable()) {
            folder.write(QStringLiteral("data/charges/") + m.fileName, "1\r\n1\r\n\r\n");
            folder.write(QStringLiteral("data/incomes/") + m.fileName, "1\r\n1\r\n\r\n");
        }
    }
    // Months are counted from 0, so expense(0) is January. The path follows the ledger's current
    // data folder, not the one set at the start.
    QString expense(int m) const {
        return expenseLedgerPath(ledger.dataFolder(), monthTable()[size_t(m)].fileName);
    }
    QString income(int m) const {
        return incomeLedgerPath(ledger.dataFolder(), monthTable()[size_t(m)].fileName);
    }
    // What is left, as a list of the missing files.
    QStringList missing() const {
        // The order is fixed whatever was ticked first: the users, incomes and charges lists, then
        // the expense months, then the income months. Expected lists in the tests have to be
        // written in this order.
        QStringList out;
        for (const QString& list : {kUsersList, kIncomesList, kChargesList})
            if (!folder.exists(list))
                out.append(list);
        for (int m = 0; m < 12; ++m)
            if (!QFileInfo::exists(expense(m)))
                out.append(QStringLiteral("charges/") + monthTable()[size_t(m)].fileName);
        for (int m = 0; m < 12; ++m)
            if (!QFileInfo::exists(income(m)))
                out.append(QStringLiteral("incomes/") + monthTable()[size_t(m)].fileName);
        return out;
    }
    // Returns the ticks by month, January first, so a whole group can be compared in one step.
    QList<bool> ticks(const std::array<QCheckBox*, 12>& boxes) const {
        QList<bool> out;
        for (QCheckBox* b : boxes)
            out.append(b->isChecked());
        return out;
    }
    QList<bool> listTicks() const {
        return {w.CheckBox1->isChecked(), w.CheckBox2->isChecked(), w.CheckBox3->isChecked()};
    }
};

QList<bool> all(bool on) {
    // The parentheses matter: they choose the constructor that takes a size and a value, while
    // braces would mean a list of elements.
    return QList<bool>(12, on);
}

} // namespace

class TestDelmenager : public QObject {
    Q_OBJECT
private slots:
    void boxesNamedAndPlaced();
    void onlyJanuaryExpenses();
    void listsAndMonthsTogether();
    void nothingTickedStillReloads();
    void groupButtonsChangeOnlyTheirGroup_data();
    void groupButtonsChangeOnlyTheirGroup();
    void shownMonthDeletedBeforeReload();
    void missingFilesPassedOver();
    void questionNamesMonthsYearsAndRecords();
    void noRemovesNothing();
    void historyPromisedWhereverTheDataLies_data();
    void historyPromisedWhereverTheDataLies();
};

void TestDelmenager::boxesNamedAndPlaced() {
    Fixture f;
    QCOMPARE(f.w.windowTitle(), QStringLiteral("Удаление данных"));
    QCOMPARE(f.w.size(), QSize(378, 313));
    QCOMPARE(f.w.Label1->text(), QStringLiteral("Данные удаляются безвозвратно!"));
    QCOMPARE(f.w.Button1->text(), QStringLiteral("Удалить"));
    // The numbers jump after February: January and February are 4 and 5, March to December 18 to
    // 27. The income months take the gap, 6 for January up to 17 for December.
    const QStringList expenseNames = {
        QStringLiteral("CheckBox4"),  QStringLiteral("CheckBox5"),  QStringLiteral("CheckBox18"),
        QStringLiteral("CheckBox19"), QStringLiteral("CheckBox20"), QStringLiteral("CheckBox21"),
        QStringLiteral("CheckBox22"), QStringLiteral("CheckBox23"), QStringLiteral("CheckBox24"),
        QStringLiteral("CheckBox25"), QStringLiteral("CheckBox26"), QStringLiteral("CheckBox27")};
    for (int m = 0; m < 12; ++m) {
        QCOMPARE(f.w.expenseMonths[size_t(m)]->objectName(), expenseNames[m]);
        QCOMPARE(f.w.incomeMonths[size_t(m)]->objectName(),
                 QStringLiteral("CheckBox%1").arg(6 + m));
        QCOMPARE(f.w.expenseMonths[size_t(m)]->text(), monthTable()[size_t(m)].name);
        QCOMPARE(f.w.incomeMonths[size_t(m)]->text(), monthTable()[size_t(m)].name);
        auto* g = qobject_cast<QGroupBox*>(f.w.expenseMonths[size_t(m)]->parentWidget());
        QVERIFY(g);
        QCOMPARE(g->title(), QStringLiteral(" Расходы "));
        g = qobject_cast<QGroupBox*>(f.w.incomeMonths[size_t(m)]->parentWidget());
        QCOMPARE(g->title(), QStringLiteral(" Доходы "));
    }
    // A set drops duplicates, so 27 can be reached only with distinct names: 3 lists, 12 expense
    // months and 12 income months.
    QSet<QString> names;
    for (QCheckBox* b : f.w.findChildren<QCheckBox*>()) {
        names.insert(b->objectName());
        QVERIFY(!b->isChecked());
    }
    QCOMPARE(names.size(), 27);
    QCOMPARE(qobject_cast<QGroupBox*>(f.w.CheckBox1->parentWidget())->title(),
             QStringLiteral(" Списки "));
    QCOMPARE(f.w.CheckBox1->text(), QStringLiteral("Пользователи"));
    QCOMPARE(f.w.CheckBox2->text(), QStringLiteral("Доходы"));
    QCOMPARE(f.w.CheckBox3->text(), QStringLiteral("Расходы"));
}

void TestDelmenager::onlyJanuaryExpenses() {
    Fixture f;
    f.w.show();
    f.w.expenseMonths[0]->setChecked(true);
    // The incomes list is ticked as well, to show that it goes without touching any monthly income
    // file.
    f.w.CheckBox2->setChecked(true);
    f.fakes.modal.answer(true);
    f.w.Button1Click();
    QCOMPARE(f.missing(), (QStringList{kIncomesList, QStringLiteral("charges/january.kpx")}));
    QCOMPARE(f.calls, QStringList{QStringLiteral("dataDeleted")});
    QVERIFY(!f.w.isVisible());
    QCOMPARE(f.w.result(), int(QDialog::Accepted));
    QCOMPARE(f.fakes.modal.questions.size(), 1);

    // Opened again, no box is ticked: a second click deletes nothing meant the first time.
    f.w.show();
    QCOMPARE(f.ticks(f.w.expenseMonths), all(false));
    QCOMPARE(f.ticks(f.w.incomeMonths), all(false));
    QCOMPARE(f.listTicks(), (QList<bool>{false, false, false}));
}

void TestDelmenager::listsAndMonthsTogether() {
    Fixture f;
    f.w.CheckBox1->setChecked(true);
    f.w.CheckBox3->setChecked(true);
    f.w.expenseMonths[2]->setChecked(true);  // March: CheckBox18
    f.w.expenseMonths[11]->setChecked(true); // December: CheckBox27
    f.w.incomeMonths[1]->setChecked(true);
    f.fakes.modal.answer(true);
    f.w.Button1Click();
    // Only the order of missing() counts here. The March and December boxes also check that the
    // tick is matched to the month and not to the number in the box's name.
    QCOMPARE(f.missing(),
             (QStringList{kUsersList, kChargesList, QStringLiteral("charges/march.kpx"),
                          QStringLiteral("charges/december.kpx"),
                          QStringLiteral("incomes/february.kpx")}));
}

// No answer is scripted here. With no tick set, the click still sends dataDeleted() and closes the
// window, and the files stay.
void TestDelmenager::nothingTickedStillReloads() {
    Fixture f;
    f.w.show();
    f.w.Button1Click();
    QVERIFY(f.missing().isEmpty());
    QCOMPARE(f.calls, QStringList{QStringLiteral("dataDeleted")});
    QVERIFY(!f.w.isVisible());
}

void TestDelmenager::groupButtonsChangeOnlyTheirGroup_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("expenses"); // which group the button belongs to
    QTest::addColumn<bool>("on");
    // The button numbers do not run alike in both groups: select all is the higher number for
    // expenses, 5 against 4, and the lower one for incomes, 2 against 3.
    QTest::newRow("expenses select all") << "Button5" << true << true;
    QTest::newRow("expenses clear all") << "Button4" << true << false;
    QTest::newRow("incomes select all") << "Button2" << false << true;
    QTest::newRow("incomes clear all") << "Button3" << false << false;
}

void TestDelmenager::groupButtonsChangeOnlyTheirGroup() {
    QFETCH(QString, button);
    QFETCH(bool, expenses);
    QFETCH(bool, on);
    Fixture f;
    // A mixed start, so that both directions show.
    for (int m = 0; m < 12; m += 2) {
        // Ticks January, March and so on up to November, six boxes on and six off in each group.
        // Selecting or clearing all then has to change something, and the other group has a
        // pattern that would show a stray change.
        f.w.expenseMonths[size_t(m)]->setChecked(true);
        f.w.incomeMonths[size_t(m)]->setChecked(true);
    }
    f.w.CheckBox2->setChecked(true);
    const QList<bool> mixed = f.ticks(f.w.expenseMonths);
    auto* b = f.w.findChild<QPushButton*>(button);
    QVERIFY(b);
    b->click();
    QCOMPARE(f.ticks(f.w.expenseMonths), expenses ? all(on) : mixed);
    QCOMPARE(f.ticks(f.w.incomeMonths), expenses ? mixed : all(on));
    // The lists belong to neither group, so the one tick set above has to survive any of the four
    // buttons.
    QCOMPARE(f.listTicks(), (QList<bool>{false, true, false}));
    QCOMPARE(b->text(), on ? QStringLiteral("выбрать все") : QStringLiteral("снять все"));
    // These buttons change ticks only; files are removed by Button1 alone.
    QVERIFY(f.missing().isEmpty());
}

void TestDelmenager::shownMonthDeletedBeforeReload() {
    Fixture f;
    // Makes May the month on show, the case where reloading too early would read a file that is
    // about to go.
    f.ledger.setMonthText(QStringLiteral("Май"));
    f.w.expenseMonths[4]->setChecked(true);
    f.w.incomeMonths[4]->setChecked(true);
    QStringList atReload;
    // Runs inside the click, when the signal arrives. If the signal never came, atReload would
    // stay empty and the comparison below would fail too.
    f.onDeleted = [&] { atReload = f.missing(); };
    f.fakes.modal.answer(true);
    f.w.Button1Click();
    QCOMPARE(atReload,
             (QStringList{QStringLiteral("charges/may.kpx"), QStringLiteral("incomes/may.kpx")}));
}

void TestDelmenager::missingFilesPassedOver() {
    Fixture f;
    // Two of the three ticked files are removed beforehand, so missing() lists them in the end
    // together with the one the wizard deletes.
    QFile::remove(f.folder.file(kUsersList));
    QFile::remove(f.expense(0));
    f.w.CheckBox1->setChecked(true);
    f.w.expenseMonths[0]->setChecked(true);
    // The only ticked file that still exists. It has just been written, and January is never later
    // than the current month, so the question names the current year.
    f.w.incomeMonths[0]->setChecked(true);
    f.fakes.modal.answer(true);
    f.w.Button1Click();
    QCOMPARE(f.missing(), (QStringList{kUsersList, QStringLiteral("charges/january.kpx"),
                                       QStringLiteral("incomes/january.kpx")}));
    // The question names only what is there to remove.
    QCOMPARE(f.fakes.modal.log,
             QStringList{QStringLiteral("question[Удаление данных]: Будут удалены: доходы за "
                                        "январь %1 (0 записей).\nУдалённое останется в истории: "
                                        "вернуть его можно через «Инструменты» → "
                                        "«История...». Удалить?")
                             .arg(QDate::currentDate().year())});
    // Files that were already gone do not stop the run: the signal still comes once.
    QCOMPARE(f.calls, QStringList{QStringLiteral("dataDeleted")});
}

// Before anything goes, the one question says what: lists, months by year, their records.
void TestDelmenager::questionNamesMonthsYearsAndRecords() {
    Fixture f;
    // Makes n equal rows; only their number matters, as the question gives counts and not
    // contents.
    auto records = [](int n) {
        QList<QStringList> out;
        for (int i = 0; i < n; ++i)
            out.append({QStringLiteral("Хлеб"), QStringLiteral("1"), QStringLiteral("10")});
        return out;
    };
    LedgerBuilder(8)
        .headings(expenseHeadings())
        .records(records(2))
        .write(f.expense(2), QDateTime(QDate(2026, 3, 20), QTime(12, 0)));
    // March and April fall in the same year, so the question joins them under one total: 2 + 10 =
    // 12 records.
    LedgerBuilder(8)
        .headings(expenseHeadings())
        .records(records(10))
        .write(f.expense(3), QDateTime(QDate(2026, 4, 30), QTime(12, 0)));
    // Last year's December, still in the data folder in January.
    LedgerBuilder(8)
        .headings(expenseHeadings())
        .records(records(1))
        .write(f.expense(11), QDateTime(QDate(2026, 1, 5), QTime(12, 0)));
    // Not readable as a ledger. The question marks such a month as damaged, with no count, and the
    // file is still deleted with the rest.
    f.folder.write(QStringLiteral("data/incomes/february.kpx"), "8\r\nnonsense\r\n");
    // The three counts call for different Russian endings: 1 запись, 3 записи, 12 записей.
    LedgerBuilder(6)
        .headings(incomeHeadings())
        .records(records(3))
        .write(f.income(4), QDateTime(QDate(2026, 5, 31), QTime(12, 0)));
    // March, April and December by index. December's file is dated 5 January 2026, before that
    // year's December, so it counts as 2025 and comes first in the question.
    for (int m : {2, 3, 11})
        f.w.expenseMonths[size_t(m)]->setChecked(true);
    f.w.incomeMonths[1]->setChecked(true);
    f.w.incomeMonths[4]->setChecked(true);
    f.w.CheckBox1->setChecked(true);
    f.w.CheckBox3->setChecked(true);
    QStringList atQuestion;
    // Called while the question is on show, so atQuestion holds what was missing before the
    // answer. It has to be empty: nothing may go until the user agrees.
    f.fakes.modal.onShown = [&](const QString&) { atQuestion = f.missing(); };
    f.fakes.modal.answer(true);
    f.w.Button1Click();
    QCOMPARE(
        f.fakes.modal.questions,
        QStringList{QStringLiteral(
            "Будут удалены: список пользователей; список расходов; расходы за декабрь 2025 "
            "(1 запись), март, апрель 2026 (12 записей); доходы за февраль (файл "
            "повреждён), май 2026 (3 записи).\nУдалённое останется в истории: вернуть его можно "
            "через «Инструменты» → «История...». Удалить?")});
    QVERIFY2(atQuestion.isEmpty(), qPrintable(atQuestion.join(u',')));
    // 2 lists, 3 expense months and 2 income months make 7.
    QCOMPARE(f.missing().size(), 7);
}

void TestDelmenager::noRemovesNothing() {
    Fixture f;
    f.w.show();
    f.w.CheckBox1->setChecked(true);
    f.w.expenseMonths[5]->setChecked(true);
    f.fakes.modal.answer(false);
    f.w.Button1Click();
    QCOMPARE(f.fakes.modal.questions.size(), 1);
    QVERIFY(f.missing().isEmpty());
    // A refusal sends no signal either, so whoever listens does not reload for nothing.
    QVERIFY(f.calls.isEmpty());
    // Still open, as ticked: the user may change the ticks and click again.
    QVERIFY(f.w.isVisible());
    QVERIFY(f.w.CheckBox1->isChecked());
    QVERIFY(f.w.expenseMonths[5]->isChecked());
}

// The history keeps the program folder's files: a data folder elsewhere is removed for good,
// and the wizard says which of the two it is.
void TestDelmenager::historyPromisedWhereverTheDataLies_data() {
    QTest::addColumn<bool>("inside");
    QTest::newRow("data in the program folder") << true;
    QTest::newRow("data folder elsewhere") << false;
}

// Both rows expect the same label and the same ending of the question; only the place of the data
// folder differs.
void TestDelmenager::historyPromisedWhereverTheDataLies() {
    QFETCH(bool, inside);
    Fixture f;
    TempProgramFolder elsewhere;
    if (!inside) {
        // June is the one ledger file in this folder, which is why the test ticks index 5 below: a
        // missing file would not be named in the question.
        elsewhere.write(QStringLiteral("data/charges/june.kpx"), "1\r\n1\r\n\r\n");
        // The wizard was built with the old folder in the ledger, so it has to take the path from
        // the ledger later, when it is shown or clicked.
        f.ledger.setDataFolder(elsewhere.path() + QStringLiteral("/data"));
    }
    // A data folder elsewhere keeps its versions in the program folder's history too.
    f.w.show();
    // The label is set anew when the window is shown: before show() it reads "Данные удаляются
    // безвозвратно!", as boxesNamedAndPlaced() checks.
    QCOMPARE(f.w.Label1->text(), QStringLiteral("Удалённое вернёт «История...»"));
    f.w.expenseMonths[5]->setChecked(true);
    f.fakes.modal.answer(false);
    f.w.Button1Click();
    QCOMPARE(f.fakes.modal.questions.size(), 1);
    // Only the ending is compared, because the year named for June depends on the day the test
    // runs.
    QVERIFY(f.fakes.modal.questions.first().endsWith(
        QStringLiteral("«Инструменты» → «История...». Удалить?")));
}

QTEST_MAIN(TestDelmenager)
#include "tst_delmen.moc"
