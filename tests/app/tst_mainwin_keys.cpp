/*
 * Types letters at the controls of a shown main window, or triggers its popup menu, and checks
 * which ledger buttons were clicked as a result. Page 0 is the expense ledger and page 1 the
 * income ledger, each with its own grid, entry panel and four buttons. In a grid the letters д, и,
 * с and п press add, edit, delete and note in either case; on other controls only capitals do, and
 * not where the user enters text. Main writes the ledgers, starts and shows the window and then
 * puts a spy on each ledger button, so a test picks its page, sends its input and compares
 * clicked() with the full expected list.
 */
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimeEdit>
#include <QToolButton>
#include <QtTest>

#include "app/mainwin.h"
#include "app/primechwin.h"
#include "dialogs/userwin.h"
#include "platform/textgrid.h"
#include "support/mainwinfixture.h"
#include "widgets/gridview.h"

#include <map>
#include <memory>

using kx::TextGrid;

namespace {

// Four expense buttons and then four income buttons, each in the order add, edit, delete, note.
// Since clicked() follows this array, changing the order changes the expected lists.
const char* const kLedgerButtons[] = {"BitBtn1", "BitBtn3", "BitBtn2",  "BitBtn6",
                                      "BitBtn8", "BitBtn9", "BitBtn10", "BitBtn11"};

// The cells stand in grid order from column 1, so the name is read back as cell(1, row), with
// records starting at row 1.
QStringList expense(const QString& name, const QString& note = {}) {
    return {name,
            QStringLiteral("1"),
            QStringLiteral("10"),
            QStringLiteral("Маша"),
            QStringLiteral("3"),
            QStringLiteral("9:05"),
            note};
}

// Income has its own cell order: the person comes second here but fourth in an expense, so the two
// builders are not interchangeable.
QStringList income(const QString& name, const QString& note = {}) {
    return {name, QStringLiteral("Петя"), QStringLiteral("100"), QStringLiteral("1"), note};
}

// Types one character as the keyboard does, Shift held for a capital.
void type(QWidget* w, QChar c) {
    // Qt's key code for a letter is that of its capital, so д and Д both send 0x0414 and differ
    // only in the text and the Shift flag. Code that looks at the key alone could not tell them
    // apart.
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key(c.toUpper().unicode()), QString(c),
                        c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
}

// The main window over a month with records in both ledgers (15 March 2024), shown.
struct Main : kx::test::MainWinFixture {
    // Held by pointer because a QSignalSpy is a QObject and cannot be copied into the map.
    std::map<QString, std::unique_ptr<QSignalSpy>> clicks;

    Main(const QList<QStringList>& expenseRecords, const QList<QStringList>& incomeRecords) {
        // The ledgers must be on disk before start() loads the month, and the spies can be
        // attached only afterwards, when the buttons exist.
        kx::test::writeLedger(charges("march.kpx"), 8, expenseRecords);
        kx::test::writeLedger(incomes("march.kpx"), 6, incomeRecords);
        start();
        w->show();
        for (const char* name : kLedgerButtons)
            clicks[QString::fromLatin1(name)] =
                std::make_unique<QSignalSpy>(button(name), &QPushButton::clicked);
    }
    // One record in each ledger, with different names, so a test can tell which ledger a command
    // has touched.
    Main()
        : Main({expense(QStringLiteral("Хлеб"), QStringLiteral("к чаю"))},
               {income(QStringLiteral("Зарплата"), QStringLiteral("март"))}) {}

    QPushButton* button(const char* name) const {
        return find<QPushButton>(QString::fromLatin1(name));
    }
    void showPage(int page) {
        // The window opens on page 0, so only page 1 needs a click. This does not lead back:
        // asking for page 0 after page 1 fails the check below.
        if (page == 1)
            w->SpeedButton2->click();
        QCOMPARE(w->model().page(), page);
    }
    // The ledger buttons clicked so far, in the order of kLedgerButtons.
    QStringList clicked() const {
        // A button pressed twice is listed twice in a row. The list tells how often each button
        // was clicked, not in which order the clicks came.
        QStringList out;
        for (const char* name : kLedgerButtons)
            for (int i = 0; i < clicks.at(QString::fromLatin1(name))->count(); ++i)
                out << QString::fromLatin1(name);
        return out;
    }
    // Focus on a control of the main window, then one typed character.
    void typeAt(QWidget* target, QChar c) {
        target->setFocus();
        // QWidget::focusWidget() gives the window's own focus child even when the window is not
        // active, so the check also holds on platforms that never activate it. If the control
        // refuses the focus, nothing is typed.
        QCOMPARE(w->focusWidget(), target);
        type(target, c);
    }
};

// The note buttons open the note window: the test expects it.
void expectNoteWindow(Main& m, const QString& pressed) {
    // These are the note buttons of the two ledgers. Call this before the key is sent, because the
    // modal window opens while the key is being handled.
    if (pressed == QLatin1String("BitBtn6") || pressed == QLatin1String("BitBtn11"))
        m.modal.expectModal(QStringLiteral("Tprimechanie"));
}

} // namespace

class TestHotKeys : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void lettersInGrid_data();
    void lettersInGrid();
    void capitalsWhereNothingIsTyped_data();
    void capitalsWhereNothingIsTyped();
    void deleteLetterKeepsToFocusedGrid();
    void notInDialogs();
    void altMnemonics();
    void popupMenu_data();
    void popupMenu();
};

void TestHotKeys::initTestCase() {
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestHotKeys::lettersInGrid_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QString>("pressed");
    // These arrays hide the functions of the same names inside this method. Their order must match
    // that of `small`: index 2, for example, pairs с with BitBtn2 and BitBtn10.
    const char* const expense[] = {"BitBtn1", "BitBtn3", "BitBtn2", "BitBtn6"};
    const char* const income[] = {"BitBtn8", "BitBtn9", "BitBtn10", "BitBtn11"};
    const QString small[] = {QStringLiteral("д"), QStringLiteral("и"), QStringLiteral("с"),
                             QStringLiteral("п")};
    // Four letters in two cases over two grids give 16 rows; the two rows after the loop show that
    // other letters press nothing.
    for (int i = 0; i < 4; ++i)
        for (const QString& letter : {small[i], small[i].toUpper()}) {
            QTest::addRow("%s in the expense grid", qPrintable(letter))
                << 0 << letter << QString::fromLatin1(expense[i]);
            QTest::addRow("%s in the income grid", qPrintable(letter))
                << 1 << letter << QString::fromLatin1(income[i]);
        }
    QTest::newRow("another letter") << 0 << QStringLiteral("ж") << QString();
    QTest::newRow("Latin d") << 1 << QStringLiteral("d") << QString();
}

// In a ledger grid the small letter and the capital do the same.
void TestHotKeys::lettersInGrid() {
    QFETCH(int, page);
    QFETCH(QString, letter);
    QFETCH(QString, pressed);
    Main m;
    m.showPage(page);
    expectNoteWindow(m, pressed);
    m.typeAt(page == 0 ? m.w->StringGrid1 : m.w->StringGrid3, letter.at(0));
    // The whole list is compared, so a second click, or a click on the other ledger's button,
    // fails as well.
    QCOMPARE(m.clicked(), pressed.isEmpty() ? QStringList() : QStringList{pressed});
    // Add and edit open the grid's own panel.
    const bool opens = letter.compare(QStringLiteral("д"), Qt::CaseInsensitive) == 0 ||
                       letter.compare(QStringLiteral("и"), Qt::CaseInsensitive) == 0;
    QCOMPARE(!(page == 0 ? m.w->Panel1 : m.w->Panel4)->isHidden(), opens);
    QVERIFY((page == 0 ? m.w->Panel4 : m.w->Panel1)->isHidden());
}

void TestHotKeys::capitalsWhereNothingIsTyped_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QString>("pressed");
    QTest::addColumn<bool>("lands"); // the character shows in the focused field
    // An empty `pressed` means that no ledger button may react. `lands` is checked only for combo
    // boxes and line edits; for buttons and the time picker it has no effect.
    auto row = [](const char* name, int page, const char* focus, const QString& letter,
                  const char* pressed, bool lands) {
        QTest::newRow(name) << page << QString::fromLatin1(focus) << letter
                            << QString::fromLatin1(pressed) << lands;
    };
    row("Д on a button", 0, "BitBtn6", QStringLiteral("Д"), "BitBtn1", false);
    row("д on a button", 0, "BitBtn6", QStringLiteral("д"), "", false);
    row("С on an income button", 1, "BitBtn8", QStringLiteral("С"), "BitBtn10", false);
    row("П on a move button", 1, "BitBtn20", QStringLiteral("П"), "BitBtn11", false);
    row("и on a button", 1, "BitBtn20", QStringLiteral("и"), "", false);
    row("Д in the purchase box", 0, "ComboBox1", QStringLiteral("Д"), "", true);
    row("д in the purchase box", 0, "ComboBox1", QStringLiteral("д"), "", true);
    row("И in the buyer box", 0, "ComboBox3", QStringLiteral("И"), "", true);
    row("С in the note", 0, "Edit6", QStringLiteral("С"), "", true);
    // The price field refuses the letter, yet the letter must not go on to the note button: what
    // counts is that the focus is in an entry field, not that the character was accepted.
    row("П in the price", 0, "Edit3", QStringLiteral("П"), "", false);
    row("Д in the day field", 0, "Edit4", QStringLiteral("Д"), "", true);
    row("Д in the time picker", 0, "DateTimePicker2", QStringLiteral("Д"), "", false);
    row("Д in the income name box", 1, "ComboBox4", QStringLiteral("Д"), "", true);
    row("с in the income note", 1, "Edit2", QStringLiteral("с"), "", true);
}

void TestHotKeys::capitalsWhereNothingIsTyped() {
    QFETCH(int, page);
    QFETCH(QString, focus);
    QFETCH(QString, letter);
    QFETCH(QString, pressed);
    QFETCH(bool, lands);
    Main m;
    m.showPage(page);
    auto* target = m.find(focus);
    // The fields are in the entry panel: open it first.
    if (m.w->Panel1->isAncestorOf(target) || m.w->Panel4->isAncestorOf(target)) {
        (page == 0 ? m.w->BitBtn1 : m.w->BitBtn8)->click();
        // Opening the panel is itself a click on BitBtn1 or BitBtn8, so the spies are emptied to
        // count only what the typed letter does.
        for (auto& [name, spy] : m.clicks)
            spy->clear();
    }
    expectNoteWindow(m, pressed);
    m.typeAt(target, letter.at(0));
    QCOMPARE(m.clicked(), pressed.isEmpty() ? QStringList() : QStringList{pressed});
    // Only the end of the text is compared, so anything already in the field does not matter. The
    // comparison minds case: a typed Д must arrive as Д.
    if (auto* box = qobject_cast<QComboBox*>(target))
        QCOMPARE(box->currentText().endsWith(letter), lands);
    else if (auto* edit = qobject_cast<QLineEdit*>(target))
        QCOMPARE(edit->text().endsWith(letter), lands);
}

// The records are named so that a type-ahead search for "с" would find another row.
void TestHotKeys::deleteLetterKeepsToFocusedGrid() {
    Main m({expense(QStringLiteral("Сахар")), expense(QStringLiteral("Соль"))},
           {income(QStringLiteral("Премия")), income(QStringLiteral("Сдача")),
            income(QStringLiteral("Аванс")), income(QStringLiteral("Субсидия"))});
    m.showPage(1);
    TextGrid& incomes = m.w->model().incomes();
    // Row 2 is "Сдача". Deleting it moves "Аванс" up to row 2, while a type-ahead search for the
    // same letter would have jumped on to "Субсидия".
    QVERIFY(incomes.setCurrentRow(2));
    m.typeAt(m.w->StringGrid3, u'с');
    QCOMPARE(m.clicked(), QStringList{QStringLiteral("BitBtn10")});
    QCOMPARE(incomes.cell(1, 2), QStringLiteral("Аванс"));
    // The header counts as a row: three records left and the header make 4.
    QCOMPARE(incomes.rowCount(), 4);
    // The selection stays where the delete left it, in the model and in the view.
    QCOMPARE(m.w->model().selectedIncomeRow(), 2);
    // The view has no row for the header, so the model's row 2 is the view's row 1.
    QCOMPARE(m.w->StringGrid3->currentIndex().row(), 1);
    // The second press deletes "Аванс", now in row 2, and "Субсидия" moves up. This works only if
    // the first delete left both selection and focus in place.
    type(m.w->StringGrid3, u'с');
    QCOMPARE(incomes.cell(1, 1), QStringLiteral("Премия"));
    QCOMPARE(incomes.cell(1, 2), QStringLiteral("Субсидия"));
    // The expense ledger is never touched.
    QCOMPARE(m.w->model().expenses().cell(1, 1), QStringLiteral("Сахар"));
    QCOMPARE(m.w->model().expenses().cell(1, 2), QStringLiteral("Соль"));
    // The popup's "Стереть" over the income grid deletes there too.
    m.w->PopupMenu1->findChild<QAction*>(QStringLiteral("N26"))->trigger();
    QCOMPARE(incomes.cell(1, 1), QStringLiteral("Премия"));
    // The third delete took "Субсидия", the last record, and a cell past the remaining records
    // reads as empty.
    QCOMPARE(incomes.cell(1, 2), QString());
    QCOMPARE(m.w->model().expenses().rowCount(), 3);
}

// The main window's letters stay in the main window: a dialog's controls press nothing.
void TestHotKeys::notInDialogs() {
    Main m;
    QWidget* dialog = m.w->usercont();
    dialog->show();
    auto* b = dialog->findChild<QPushButton*>();
    QVERIFY(b);
    // A button is the kind of control on which capitals do work in the main window, so silence
    // here comes from the dialog and not from the type of control.
    b->setFocus();
    for (QChar c : QStringLiteral("ДдИиСсПп"))
        type(b, c);
    QCOMPARE(m.clicked(), QStringList());
    dialog->hide();
}

// The toolkit's own Alt+letter of the captions keeps working, on the visible ledger only.
void TestHotKeys::altMnemonics() {
    Main m;
    m.showPage(1);
    m.w->activateWindow();
    // Qt delivers Alt mnemonics only to the active window, and some platforms never activate one;
    // the test is then skipped instead of failing.
    if (!QTest::qWaitForWindowActive(m.w.get()))
        QSKIP("no active window on this platform");
    m.w->StringGrid3->setFocus();
    QTest::sendKeyEvent(QTest::Click, m.w->StringGrid3, Qt::Key(0x0414), QStringLiteral("д"),
                        Qt::AltModifier);
    // A mnemonic presses its button through an animated click, so the signal comes a little later
    // and the comparison has to wait for it. BitBtn1 must stay out of the list although its ledger
    // has an add command too.
    QTRY_COMPARE(m.clicked(), QStringList{QStringLiteral("BitBtn8")});
    QVERIFY(m.w->Panel4->isVisible());
}

void TestHotKeys::popupMenu_data() {
    QTest::addColumn<int>("page");
    QTest::newRow("expense ledger") << 0;
    QTest::newRow("income ledger") << 1;
}

// Each item presses the visible ledger's button, with the panels behind them.
void TestHotKeys::popupMenu() {
    QFETCH(int, page);
    Main m;
    m.showPage(page);
    // Triggers the menu's action directly, without opening the menu. The items used are N11 for
    // add, N25 for edit, N27 for note and N26 for delete.
    auto item = [&](const char* name) {
        m.w->PopupMenu1->findChild<QAction*>(QString::fromLatin1(name))->trigger();
    };
    QFrame* panel = page == 0 ? m.w->Panel1 : m.w->Panel4;
    QFrame* other = page == 0 ? m.w->Panel4 : m.w->Panel1;
    auto* group =
        m.find<QGroupBox>(page == 0 ? QStringLiteral("GroupBox1") : QStringLiteral("GroupBox4"));
    auto* name =
        m.find<QComboBox>(page == 0 ? QStringLiteral("ComboBox1") : QStringLiteral("ComboBox4"));
    const QString record = page == 0 ? QStringLiteral("Хлеб") : QStringLiteral("Зарплата");

    item("N11");
    QVERIFY(panel->isVisible());
    QVERIFY(other->isHidden());
    QCOMPARE(group->title(), QStringLiteral(" Создание записи "));
    item("N11"); // a second add closes it
    QVERIFY(panel->isHidden());
    item("N25");
    QVERIFY(panel->isVisible());
    QCOMPARE(group->title(), QStringLiteral(" Изменение записи "));
    QCOMPARE(name->currentText(), record);
    // Closes the edit panel before the next commands. These two buttons are not in kLedgerButtons,
    // so this click does not appear in the list compared at the end.
    m.button(page == 0 ? "BitBtn5" : "BitBtn13")->click();

    m.modal.expectModal(QStringLiteral("Tprimechanie"));
    item("N27");
    QCOMPARE(m.modal.log, QStringList{QStringLiteral("modal: Tprimechanie")});
    // The label is read after the window has closed, and names both the ledger and the row, which
    // shows that the note belongs to the visible page.
    QCOMPARE(m.w->windows().primechanie->findChild<QLabel*>(QStringLiteral("Label1"))->text(),
             page == 0 ? QStringLiteral("Таблица расходов, строка: 1")
                       : QStringLiteral("Таблица доходов, строка: 1"));

    item("N26");
    TextGrid& mine = page == 0 ? m.w->model().expenses() : m.w->model().incomes();
    TextGrid& theirs = page == 0 ? m.w->model().incomes() : m.w->model().expenses();
    // The ledger's one record is gone, so row 1 reads as empty, while the other ledger keeps its
    // record.
    QCOMPARE(mine.cell(1, 1), QString());
    QCOMPARE(theirs.cell(1, 1), page == 0 ? QStringLiteral("Зарплата") : QStringLiteral("Хлеб"));
    QVERIFY(!m.w->Panel3->isHidden());

    // Add twice, edit, note, delete: each a press of this ledger's button, none of the other's.
    QStringList expected = page == 0
                               ? QStringList{QStringLiteral("BitBtn1"), QStringLiteral("BitBtn1"),
                                             QStringLiteral("BitBtn3"), QStringLiteral("BitBtn2"),
                                             QStringLiteral("BitBtn6")}
                               : QStringList{QStringLiteral("BitBtn8"), QStringLiteral("BitBtn8"),
                                             QStringLiteral("BitBtn9"), QStringLiteral("BitBtn10"),
                                             QStringLiteral("BitBtn11")};
    // Delete stands before note here although the note came first, because clicked() follows
    // kLedgerButtons and not the time of the clicks.
    QCOMPARE(m.clicked(), expected);
}

QTEST_MAIN(TestHotKeys)
#include "tst_mainwin_keys.moc"
