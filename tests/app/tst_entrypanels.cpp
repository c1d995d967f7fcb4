/*
 * Drives the expense and income entry panels over a real ledger model, with a fixed clock,
 * scripted dialogs and list files in a temporary folder. A typical test builds a fresh Panels
 * fixture, prepares grid rows or list files, opens a panel by its command, fills controls found by
 * object name and clicks OK. It then compares grid cells, total labels, the dialog log and file
 * bytes. Order matters: opening a panel resets or reloads its fields, so filling follows it, and
 * scripted answers are queued before the click that asks. Table-driven tests rebuild the fixture
 * per data row, so ledger, panel and list files start afresh.
 */
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QToolButton>
#include <QtTest>

#include "app/entrypanels.h"
#include "ledgers/ledgermodel.h"
#include "ledgers/recentnames.h"
#include "platform/cp1251.h"
#include "storage/columns.h"
#include "support/fakeclock.h"
#include "support/ledgerbuilder.h"
#include "support/scriptedmodal.h"
#include "support/tempfolder.h"
#include "support/unprivileged.h"

using kx::EntryPanels;
using kx::LedgerModel;
using kx::TextGrid;
using kx::test::FakeClock;
using kx::test::ScriptedModal;
using kx::test::TempProgramFolder;

namespace {

// These texts are compared whole, character for character, with what reaches the dialog log.
// Rewording a message in the panels fails the tests until the constant here is changed too.
const QString kFill =
    QStringLiteral("Для добавления новой записи необходимо заполнить все обязательные поля");
const QString kEnterNewUser = QStringLiteral("Необходимо ввести имя нового пользователя!");
const QString kSelectRow = QStringLiteral("Перед редактированием необходимо выбрать строку!");
const QString kRowEmpty = QStringLiteral("Редактирование записи невозможно - строка пуста!");
const QString kClosePanel =
    QStringLiteral("Необходимо закрыть окно создания/редактирования записей!");
// The scripted modal logs a question as "question[title]: text", while plain messages and errors
// get the prefixes "message: " and "error: ". One equality check on the log therefore covers the
// kind of dialog, its title, its text and the order of several dialogs.
const QString kNewUserQuestion =
    QStringLiteral("question[Новый пользователь]: Новый пользователь. Сохранить имя в списке?");
const QString kNewIncomeQuestion =
    QStringLiteral("question[Новый доход]: Новый доход. Сохранить название в списке?");

// Types any text, one key event per character (QTest::keyClicks takes ASCII only).
void typeText(QWidget* w, const QString& text) {
    // The key code is Key_unknown and the character travels in the event's text, so Cyrillic
    // letters reach the field although they have no usable key code here. The loop goes by UTF-16
    // units: a character outside the basic plane would arrive as two events.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// List files hold Windows-1251 bytes, so both the prepared contents and the expected ones go
// through this encoder. Comparisons are then byte for byte, line ends included.
QByteArray cp(const QString& text) {
    return kx::cp1251::encode(text);
}

// The main window's client area with both panels over a real ledger model, list files in a
// temporary program folder, today 15 January 2024 at 9:05.
struct Panels {
    // Writes the list files first, then prepares the model, and builds the controls last. Until
    // build() has run there are no children in the area for the lookups below to find. The
    // starting lists are two users, two expense names and one income name; tests that expect no
    // question rely on these names being listed.
    Panels() {
        folder.write(QStringLiteral("users.kpx"), cp(QStringLiteral("Иван\r\nМария\r\n")));
        folder.write(QStringLiteral("list_charges.kpx"), cp(QStringLiteral("Хлеб\r\nМолоко\r\n")));
        folder.write(QStringLiteral("list_incomes.kpx"), cp(QStringLiteral("Зарплата\r\n")));
        area.resize(666, 330);
        model.StringHeadings();
        model.NoSpace();
        panels.build();
    }

    // A missing or differently typed control ends the whole test program with its name in the
    // message, so callers use the result without a null check. The type must fit the control:
    // asking for QWidget matches any of them, asking for QLineEdit does not match a combo box.
    template <class T> T* w(const QString& name) {
        T* found = area.findChild<T*>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    QComboBox* box(const QString& name) { return w<QComboBox>(name); }
    QLineEdit* edit(const QString& name) { return w<QLineEdit>(name); }
    QFrame* panel(const QString& name) { return w<QFrame>(name); }
    // QAbstractButton::click() works on a button that is not on screen, which is needed because
    // the area is never shown. On a disabled button it does nothing.
    void click(const QString& name) { w<QPushButton>(name)->click(); }
    // Lists the drop-down entries in their order. The text in the edit line is not part of it, so
    // typed text shows up here just when it was really added to the list.
    QStringList items(const QString& name) {
        QStringList out;
        for (int i = 0; i < box(name)->count(); ++i)
            out.append(box(name)->itemText(i));
        return out;
    }

    // Sets all five text fields, so an omitted note clears the old one. Day and time are left
    // alone and keep what opening the panel put there, 15 and 9:05 with the default clock. The
    // text is set by code instead of key events, which lets blanks into number fields that typing
    // would drop.
    void fillExpense(const QString& purchase, const QString& quantity, const QString& price,
                     const QString& buyer, const QString& note = QString()) {
        box(QStringLiteral("ComboBox1"))->setEditText(purchase);
        edit(QStringLiteral("Edit7"))->setText(quantity);
        edit(QStringLiteral("Edit3"))->setText(price);
        box(QStringLiteral("ComboBox3"))->setEditText(buyer);
        edit(QStringLiteral("Edit6"))->setText(note);
    }
    // The income counterpart of fillExpense: name, recipient, amount and note, with the day left
    // as opened. Call it after the panel's opening command, which would otherwise clear these
    // fields again.
    void fillIncome(const QString& name, const QString& recipient, const QString& amount,
                    const QString& note = QString()) {
        box(QStringLiteral("ComboBox4"))->setEditText(name);
        box(QStringLiteral("ComboBox5"))->setEditText(recipient);
        edit(QStringLiteral("Edit1"))->setText(amount);
        edit(QStringLiteral("Edit2"))->setText(note);
    }

    // A record written straight into a grid, as a loaded file would hold it.
    static void putRecord(TextGrid& grid, int row, const QStringList& cells) {
        // Grows the grid when the row lies past its end, then puts the row number into column 0
        // and the cells into the columns from 1 on. For row 2 with seven cells that fills columns
        // 0 to 7. The model's totals, dirty flag and empty state are not updated by this, so a
        // test that needs them current must refresh them itself.
        if (grid.rowCount() <= row)
            grid.setRowCount(row + 1);
        grid.setCell(0, row, QString::number(row));
        for (int c = 0; c < cells.size(); ++c)
            grid.setCell(c + 1, row, cells[c]);
    }
    // A plain record of the ledger of a page.
    static QStringList someRecord(int page) {
        // The two ledgers differ in shape: an expense has seven cells (name, quantity, price,
        // buyer, day, time, note), an income five (name, recipient, amount, day, note). Page 0 is
        // the expense page; any other value gives the income form.
        return page == 0
                   ? QStringList{QStringLiteral("Запись"), QStringLiteral("1"),
                                 QStringLiteral("5"),      QStringLiteral("Иван"),
                                 QStringLiteral("1"),      QStringLiteral("8:00"),
                                 QStringLiteral("")}
                   : QStringList{QStringLiteral("Запись"), QStringLiteral("Иван"),
                                 QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("")};
    }
    // Includes column 0, the record number, so expected rows start with it. Two records that
    // should be alike apart from their number are compared after mid(1).
    static QStringList rowOf(const TextGrid& grid, int row) {
        QStringList out;
        for (int c = 0; c < grid.colCount(); ++c)
            out.append(grid.cell(c, row));
        return out;
    }

    TempProgramFolder folder;
    ScriptedModal modal;
    // The 30 seconds are there on purpose: a record made with this clock must show "9:05", so a
    // time format that let seconds through would be noticed.
    FakeClock clock{QDate(2024, 1, 15), QTime(9, 5, 30)};
    LedgerModel model;
    QWidget area;
    // Stays the last member. It is handed references to the area, model, modal and clock, so they
    // must be constructed before it and outlive it, and members are destroyed in reverse order.
    // The folder is passed as a callable that captures this, which ties the panels to this very
    // fixture object.
    EntryPanels panels{&area, model, modal, clock, [this] { return folder.path(); }};
};

} // namespace

// Qt Test finds its tests through the private slots: a slot named like a test plus _data supplies
// the rows, and the test then runs once per row. A new test must be declared here to be run, and a
// data slot whose name does not match its test is not used.
class TestEntryPanels : public QObject {
    Q_OBJECT
private slots:
    void layout();
    void newNameStep_data();
    void newNameStep();
    void namesComplete_data();
    void namesComplete();
    void namesSkipAnUnreadableMonth();
    void openingForAddResets();
    void addRecord_data();
    void addRecord();
    void timeText_data();
    void timeText();
    void requiredFields_data();
    void requiredFields();
    void incomeRequiredFields_data();
    void incomeRequiredFields();
    void blankBuyer();
    void newUserStep_data();
    void newUserStep();
    void severalRecords();
    void editRefused_data();
    void editRefused();
    void editRewritesEditedRow();
    void incomeEditAndAdd();
    void editBadTime();
    void readTimeCell_data();
    void readTimeCell();
    void totalsAtNewUserPrompt_data();
    void totalsAtNewUserPrompt();
    void failedTotalKeepsRecord();
    void failedUsersWriteKeepsRecord();
    void unreadableList_data();
    void unreadableList();
    void addUserCommand_data();
    void addUserCommand();
    void keyFilters();
    void dotIsDecimalComma_data();
    void dotIsDecimalComma();
    void enterActsAsOk_data();
    void enterActsAsOk();
    void cp1251Filter_data();
    void cp1251Filter();
    void rowCommandsRefusedWhileEditing();
    void dayRange_data();
    void dayRange();
    void refreshAndCurrency();
};

// Pins the look of the freshly built controls before any command has run: place, captions, tips,
// colours and focus. Coordinates are relative to the parent, the client area for the panels and
// the group box for the fields inside it.
void TestEntryPanels::layout() {
    Panels t;
    for (const char* name : {"Panel1", "Panel4"}) {
        QFrame* p = t.panel(QString::fromLatin1(name));
        QCOMPARE(p->parentWidget(), &t.area);
        QCOMPARE(p->geometry(), QRect(120, 56, 465, 201));
        // isHidden() reports the panel's own hide state. isVisible() would be false for an open
        // panel too, because the area around it is never shown, so the tests ask isHidden()
        // throughout.
        QVERIFY(p->isHidden());
        QCOMPARE(p->frameShadow(), QFrame::Raised);
        QCOMPARE(p->lineWidth(), 2);
    }
    // Positions within their group boxes.
    const std::pair<const char*, QRect> places[] = {
        {"GroupBox1", {8, 8, 449, 113}},   {"Image1", {8, 16, 105, 97}},
        {"ComboBox1", {176, 18, 257, 21}}, {"ComboBox3", {176, 48, 121, 21}},
        {"BitBtn7", {301, 48, 21, 21}},    {"Edit3", {360, 48, 49, 21}},
        {"Edit7", {144, 80, 57, 21}},      {"Edit6", {280, 80, 153, 21}},
        {"GroupBox2", {8, 128, 449, 65}},  {"Edit4", {40, 36, 25, 21}},
        {"UpDown1", {65, 36, 16, 21}},     {"DateTimePicker2", {128, 36, 57, 21}},
        {"CheckBox3", {360, 9, 81, 17}},   {"BitBtn5", {304, 32, 73, 25}},
        {"BitBtn4", {384, 32, 57, 25}},    {"GroupBox4", {8, 8, 449, 113}},
        {"Image2", {8, 16, 105, 105}},     {"ComboBox4", {176, 18, 257, 21}},
        {"ComboBox5", {176, 48, 121, 21}}, {"BitBtn12", {301, 48, 21, 21}},
        {"Edit1", {368, 48, 41, 21}},      {"Edit2", {176, 80, 257, 21}},
        {"GroupBox5", {8, 128, 449, 65}},  {"Edit5", {40, 36, 25, 21}},
        {"UpDown2", {65, 36, 16, 21}},     {"CheckBox2", {360, 9, 81, 17}},
        {"BitBtn13", {304, 32, 73, 25}},   {"BitBtn14", {384, 32, 57, 25}},
    };
    // The name is passed as the failure message, since the loop would otherwise not tell which
    // control is off. The rectangles also fix neighbours against each other: Edit4 starts at 40
    // and is 25 wide, so it ends exactly where UpDown1 begins, at 65.
    for (const auto& [name, rect] : places)
        QVERIFY2(t.w<QWidget>(QString::fromLatin1(name))->geometry() == rect, name);
    const std::pair<const char*, QPoint> labels[] = {
        {"Label1", {104, 24}},  {"Label3", {104, 56}},  {"Label4", {328, 56}},
        {"Label5", {416, 56}},  {"Label9", {104, 88}},  {"Label8", {208, 88}},
        {"Label2", {8, 8}},     {"Label6", {8, 44}},    {"Label7", {88, 44}},
        {"Label17", {104, 24}}, {"Label18", {104, 56}}, {"Label19", {328, 56}},
        {"Label20", {416, 56}}, {"Label22", {104, 88}}, {"Label25", {8, 8}},
        {"Label10", {8, 44}},
    };
    // Labels are held to their position alone, which leaves their size free to follow the text and
    // font.
    for (const auto& [name, pos] : labels)
        QVERIFY2(t.w<QLabel>(QString::fromLatin1(name))->pos() == pos, name);

    QCOMPARE(t.w<QLabel>(QStringLiteral("Label1"))->text(), QStringLiteral("Покупка:"));
    QCOMPARE(t.w<QLabel>(QStringLiteral("Label18"))->text(), QStringLiteral("Получатель:"));
    QCOMPARE(t.w<QLabel>(QStringLiteral("Label5"))->text(), QStringLiteral("руб."));
    // Both hint lines that name the required fields must be bold and have the same colour, one on
    // either panel.
    for (const char* name : {"Label2", "Label25"}) {
        QLabel* l = t.w<QLabel>(QString::fromLatin1(name));
        QVERIFY(l->font().bold());
        QCOMPARE(l->palette().color(QPalette::WindowText), QColor(139, 155, 197));
    }
    QCOMPARE(t.w<QLabel>(QStringLiteral("Label25"))->text(),
             QStringLiteral("Обязательные поля: доход, получатель, сумма"));
    QVERIFY(!t.w<QLabel>(QStringLiteral("Image1"))->pixmap().isNull());
    QVERIFY(!t.w<QLabel>(QStringLiteral("Image2"))->pixmap().isNull());
    // The quantity is 1 from the start, before the panel has been opened for the first time.
    // Opening for a new record puts it back to 1 as well.
    QCOMPARE(t.edit(QStringLiteral("Edit7"))->text(), QStringLiteral("1"));
    QCOMPARE(t.w<QTimeEdit>(QStringLiteral("DateTimePicker2"))->displayFormat(),
             QStringLiteral("H:mm"));
    QCOMPARE(t.w<QCheckBox>(QStringLiteral("CheckBox2"))->text(), QStringLiteral("несколько"));
    QCOMPARE(t.w<QPushButton>(QStringLiteral("BitBtn5"))->text(), QStringLiteral("Отмена"));
    QCOMPARE(t.w<QPushButton>(QStringLiteral("BitBtn14"))->text(), QStringLiteral("OK"));
    for (const char* name : {"BitBtn7", "BitBtn12"})
        QCOMPARE(t.w<QWidget>(QString::fromLatin1(name))->toolTip(),
                 QStringLiteral("Добавить нового пользователя"));
    for (const char* name : {"Edit3", "Edit1"})
        QCOMPARE(t.w<QWidget>(QString::fromLatin1(name))->toolTip(),
                 QStringLiteral("Разделение дробной части - запятой."));
    for (const char* name : {"ComboBox1", "ComboBox3", "ComboBox4", "ComboBox5"})
        QVERIFY(t.box(QString::fromLatin1(name))->isEditable());
    // The person boxes are left out of the tab order.
    QVERIFY(!(t.box(QStringLiteral("ComboBox3"))->focusPolicy() & Qt::TabFocus));
    // Focus policies are bit sets, so the test masks out the Tab bit. A box may still take focus
    // by mouse click and pass here.
    QVERIFY(!(t.box(QStringLiteral("ComboBox5"))->focusPolicy() & Qt::TabFocus));
    QVERIFY(t.box(QStringLiteral("ComboBox1"))->focusPolicy() & Qt::TabFocus);
}

// Leaves the panel in the state hardest to reset, cancelled in edit mode with a foreign record in
// its fields, and then opens it for a new record. Everything must be reset apart from the check of
// the box for several records.
void TestEntryPanels::openingForAddResets() {
    Panels t;
    Panels::putRecord(t.model.expenses(), 1,
                      {QStringLiteral("Сыр"), QStringLiteral("1"), QStringLiteral("300"),
                       QStringLiteral("Мария"), QStringLiteral("3"), QStringLiteral("18:00"),
                       QStringLiteral("на праздник")});
    t.model.setSelectedExpenseRow(1);
    t.panels.BitBtn3Click(); // edit mode, box disabled, fields from the record
    // A disabled check box can still be checked from code. That gives the later steps a set check
    // whose survival can be tested once the box is enabled again.
    t.w<QCheckBox>(QStringLiteral("CheckBox3"))->setChecked(true);
    QVERIFY(!t.w<QCheckBox>(QStringLiteral("CheckBox3"))->isEnabled());
    t.click(QStringLiteral("BitBtn5")); // cancel: hidden, fields stay
    QVERIFY(t.panel(QStringLiteral("Panel1"))->isHidden());
    QCOMPARE(t.box(QStringLiteral("ComboBox1"))->currentText(), QStringLiteral("Сыр"));
    // Cancelling hides the panel but does not change the mode. Code that wants to know whether a
    // record is being edited must therefore look at both the mode and whether the panel is shown.
    QCOMPARE(t.panels.entryMode(), EntryPanels::Mode::Edit);

    // Moves the clock after the fixture was built, which proves that the time is read at opening
    // and not kept from construction.
    t.clock.time = QTime(14, 30);
    t.panels.BitBtn1Click();
    QVERIFY(!t.panel(QStringLiteral("Panel1"))->isHidden());
    QCOMPARE(t.panels.entryMode(), EntryPanels::Mode::Add);
    QCOMPARE(t.w<QGroupBox>(QStringLiteral("GroupBox1"))->title(),
             QStringLiteral(" Создание записи "));
    auto* several = t.w<QCheckBox>(QStringLiteral("CheckBox3"));
    QVERIFY(several->isEnabled());
    QVERIFY(several->isChecked()); // the check stays as it was
    for (const char* name : {"ComboBox1", "ComboBox3"})
        QCOMPARE(t.box(QString::fromLatin1(name))->currentText(), QString());
    for (const char* name : {"Edit3", "Edit6"})
        QCOMPARE(t.edit(QString::fromLatin1(name))->text(), QString());
    QCOMPARE(t.edit(QStringLiteral("Edit7"))->text(), QStringLiteral("1"));
    QCOMPARE(t.edit(QStringLiteral("Edit4"))->text(), QStringLiteral("15"));
    QCOMPARE(t.w<QTimeEdit>(QStringLiteral("DateTimePicker2"))->time(), QTime(14, 30));
    // The entries come from the list file alone. The purchase "Сыр", which is in the ledger but
    // not in the list, must not turn up among them.
    QCOMPARE(t.items(QStringLiteral("ComboBox1")),
             QStringList({QStringLiteral("Хлеб"), QStringLiteral("Молоко")}));
    QCOMPARE(t.items(QStringLiteral("ComboBox3")),
             QStringList({QStringLiteral("Иван"), QStringLiteral("Мария")}));

    // A second add command resets again and closes the panel.
    t.fillExpense(QStringLiteral("Чай"), QStringLiteral("2"), QStringLiteral("5"),
                  QStringLiteral("Иван"));
    // The command is a toggle, but it resets the fields on the way to closing as well. The text
    // just filled in is gone although the panel is hidden afterwards.
    t.panels.BitBtn1Click();
    QVERIFY(t.panel(QStringLiteral("Panel1"))->isHidden());
    QCOMPARE(t.box(QStringLiteral("ComboBox1"))->currentText(), QString());

    // The income panel has the same opening, with its own lists and caption.
    t.panels.BitBtn8Click();
    QVERIFY(!t.panel(QStringLiteral("Panel4"))->isHidden());
    QCOMPARE(t.w<QGroupBox>(QStringLiteral("GroupBox4"))->title(),
             QStringLiteral(" Создание записи "));
    QCOMPARE(t.items(QStringLiteral("ComboBox4")), QStringList({QStringLiteral("Зарплата")}));
    QCOMPARE(t.items(QStringLiteral("ComboBox5")),
             QStringList({QStringLiteral("Иван"), QStringLiteral("Мария")}));
    QCOMPARE(t.edit(QStringLiteral("Edit5"))->text(), QStringLiteral("15"));
    // None of these openings, cancellations and closings may have raised a dialog.
    QVERIFY(t.modal.log.isEmpty());
}

// Row counts include the heading row. The new record costs 2 × 12,50 = 25 and every existing one 1
// × 1 = 1, which gives 28 with three records and 27 with two. The record goes into the first empty
// row: with rows 1 and 3 taken it lands in 2 and the count stays at 4, while a full table of 4
// rows grows to 5.
void TestEntryPanels::addRecord_data() {
    QTest::addColumn<int>("rowsBefore");
    QTest::addColumn<QList<int>>("records");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("rowsAfter");
    QTest::addColumn<QString>("total");
    QTest::newRow("fresh table") << 2 << QList<int>{} << 1 << 2 << "25";
    QTest::newRow("full table") << 4 << QList<int>{1, 2, 3} << 4 << 5 << "28";
    QTest::newRow("heading row alone") << 1 << QList<int>{} << 1 << 2 << "25";
    QTest::newRow("gap in the table") << 4 << QList<int>{1, 3} << 2 << 4 << "27";
}

void TestEntryPanels::addRecord() {
    QFETCH(int, rowsBefore);
    QFETCH(QList<int>, records);
    QFETCH(int, target);
    QFETCH(int, rowsAfter);
    QFETCH(QString, total);
    Panels t;
    TextGrid& g = t.model.expenses();
    // Rows are made before the records are put in, which is how an empty row stays between records
    // 1 and 3 in the gap case.
    g.setRowCount(rowsBefore);
    for (int r : records)
        Panels::putRecord(g, r,
                          {QStringLiteral("Запись"), QStringLiteral("1"), QStringLiteral("1"),
                           QStringLiteral("Иван"), QStringLiteral("1"), QStringLiteral("8:00"),
                           QStringLiteral("")});
    // The records were put straight into the grid, so the empty state has to be evaluated again
    // before the panel is used.
    t.model.NoSpace();

    t.panels.BitBtn1Click();
    // Purchase, quantity and note carry blanks at their ends, and the stored row below shows them
    // trimmed. The price is stored with its comma and its trailing zero, as entered.
    t.fillExpense(QStringLiteral("  Хлеб "), QStringLiteral(" 2 "), QStringLiteral("12,50"),
                  QStringLiteral("Иван"), QStringLiteral(" свежий "));
    t.click(QStringLiteral("BitBtn4"));

    QCOMPARE(g.rowCount(), rowsAfter);
    // Growing from a grid with just the heading row must leave that row fixed, so that it still
    // counts as a heading and not as a record.
    QCOMPARE(g.fixedRows(), 1);
    QCOMPARE(Panels::rowOf(g, target),
             QStringList({QString::number(target), QStringLiteral("Хлеб"), QStringLiteral("2"),
                          QStringLiteral("12,50"), QStringLiteral("Иван"), QStringLiteral("15"),
                          QStringLiteral("9:05"), QStringLiteral("свежий")}));
    QVERIFY(t.model.dirty());
    QVERIFY(!t.model.emptyShown());
    QVERIFY(t.panel(QStringLiteral("Panel1"))->isHidden());
    QCOMPARE(t.model.expenseLabel(), QStringLiteral("Всего: %1 руб.").arg(total));
    QCOMPARE(t.model.balanceLabel(), QStringLiteral("Баланс: -%1 руб.").arg(total));
    // The buyer is listed: no question, the list is written back unchanged.
    QVERIFY(t.modal.log.isEmpty());
}

// The cell holds the hour without a leading zero and the minutes with two digits. 14:30:59 becomes
// "14:30": seconds are cut off, not rounded up.
void TestEntryPanels::timeText_data() {
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("text");
    QTest::newRow("9:05") << QTime(9, 5) << "9:05";
    QTest::newRow("14:30, seconds dropped") << QTime(14, 30, 59) << "14:30";
    QTest::newRow("midnight") << QTime(0, 0) << "0:00";
}

void TestEntryPanels::timeText() {
    QFETCH(QTime, time);
    QFETCH(QString, text);
    Panels t;
    t.panels.BitBtn1Click();
    t.fillExpense(QStringLiteral("Хлеб"), QStringLiteral("1"), QStringLiteral("30"),
                  QStringLiteral("Иван"));
    // The time is set after opening, because opening takes it from the clock. Column 6 of the
    // stored row is where it must arrive.
    t.w<QTimeEdit>(QStringLiteral("DateTimePicker2"))->setTime(time);
    t.click(QStringLiteral("BitBtn4"));
    QCOMPARE(t.model.expenses().cell(6, 1), text);
}

void TestEntryPanels::requiredFields_data() {
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("buyer");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("purchase");
    QTest::addColumn<bool>("accepted");
    // The same seven cases run for a new record and for an edited one, as both go through the same
    // check. A purchase of blanks and a tab counts as empty. Quantity "0" passes, because the
    // check asks whether the field is filled and not what the number is.
    for (bool edit : {false, true}) {
        const char* m = edit ? "edit" : "add";
        QTest::addRow("%s: all filled", m) << edit << "4"
                                           << "Иван"
                                           << "2"
                                           << "Чай" << true;
        QTest::addRow("%s: no price", m) << edit << ""
                                         << "Иван"
                                         << "2"
                                         << "Чай" << false;
        QTest::addRow("%s: no buyer", m) << edit << "4"
                                         << ""
                                         << "2"
                                         << "Чай" << false;
        QTest::addRow("%s: no quantity", m) << edit << "4"
                                            << "Иван"
                                            << ""
                                            << "Чай" << false;
        QTest::addRow("%s: blank purchase", m) << edit << "4"
                                               << "Иван"
                                               << "2"
                                               << " \t " << false;
        QTest::addRow("%s: nothing", m) << edit << ""
                                        << ""
                                        << ""
                                        << "" << false;
        QTest::addRow("%s: quantity 0", m) << edit << "4"
                                           << "Иван"
                                           << "0"
                                           << "Чай" << true;
    }
}

void TestEntryPanels::requiredFields() {
    QFETCH(bool, edit);
    QFETCH(QString, price);
    QFETCH(QString, buyer);
    QFETCH(QString, quantity);
    QFETCH(QString, purchase);
    QFETCH(bool, accepted);
    Panels t;
    TextGrid& g = t.model.expenses();
    // The expected row begins with the record number in column 0. putRecord writes that number
    // itself, so it gets the list without its first entry.
    const QStringList record = {QStringLiteral("1"),     QStringLiteral("Сыр"),
                                QStringLiteral("2"),     QStringLiteral("5"),
                                QStringLiteral("Мария"), QStringLiteral("3"),
                                QStringLiteral("18:00"), QStringLiteral("")};
    if (edit) {
        Panels::putRecord(g, 1, record.mid(1));
        t.model.setSelectedExpenseRow(1);
        t.panels.BitBtn3Click();
    } else {
        t.panels.BitBtn1Click();
    }
    t.fillExpense(purchase, quantity, price, buyer);
    // An answer is needed just for an accepted new record. Edit mode does not offer unlisted names
    // for saving, and a refused record does not get as far as the question.
    if (accepted && !edit)
        t.modal.answer(false); // «Чай» is not in the names list
    t.click(QStringLiteral("BitBtn4"));

    if (accepted) {
        QVERIFY(t.modal.messages.isEmpty());
        QCOMPARE(g.cell(1, 1), QStringLiteral("Чай"));
        QCOMPARE(g.cell(2, 1), quantity);
        QVERIFY(t.model.dirty());
        QVERIFY(t.panel(QStringLiteral("Panel1"))->isHidden());
        return;
    }
    QCOMPARE(t.modal.log, QStringList({QStringLiteral("message: ") + kFill}));
    QVERIFY(!t.model.dirty());
    QVERIFY(!t.panel(QStringLiteral("Panel1"))->isHidden());
    // A refused record must not leave an extra row behind. The model starts with the heading and
    // one blank row, so in add mode the count stays at 2 and row 1 still consists of eight empty
    // cells.
    QCOMPARE(g.rowCount(), 2);
    QCOMPARE(Panels::rowOf(g, 1), edit ? record : QStringList(8, QString()));
    // Totals and balance are computed after a refused OK as well.
    QCOMPARE(t.model.expenseLabel(),
             edit ? QStringLiteral("Всего: 10 руб.") : QStringLiteral("Всего: 0 руб."));
    QCOMPARE(t.model.balanceLabel(),
             edit ? QStringLiteral("Баланс: -10 руб.") : QStringLiteral("Баланс: 0 руб."));
}

void TestEntryPanels::incomeRequiredFields_data() {
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("recipient");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    // Name, recipient and amount are all required for an income, and blanks alone do not count as
    // a name. An accepted income raises the balance to 100, where an expense would lower it.
    QTest::newRow("all filled") << "100"
                                << "Иван"
                                << "Зарплата" << true;
    QTest::newRow("no amount") << ""
                               << "Иван"
                               << "Зарплата" << false;
    QTest::newRow("no recipient") << "100"
                                  << ""
                                  << "Зарплата" << false;
    QTest::newRow("blank name") << "100"
                                << "Иван"
                                << "   " << false;
}

void TestEntryPanels::incomeRequiredFields() {
    QFETCH(QString, amount);
    QFETCH(QString, recipient);
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    Panels t;
    t.model.setPage(LedgerModel::IncomePage);
    t.panels.BitBtn8Click();
    t.fillIncome(name, recipient, amount);
    t.click(QStringLiteral("BitBtn14"));
    QCOMPARE(t.model.incomes().cell(1, 1).isEmpty(), !accepted);
    QCOMPARE(t.model.dirty(), accepted);
    QCOMPARE(t.modal.messages, accepted ? QStringList() : QStringList{kFill});
    QCOMPARE(t.panel(QStringLiteral("Panel4"))->isHidden(), accepted);
    QCOMPARE(t.model.balanceLabel(),
             accepted ? QStringLiteral("Баланс: 100 руб.") : QStringLiteral("Баланс: 0 руб."));
}

// A buyer made of blanks passes the required-field check, which refuses an entirely empty buyer.
// The record is stored with an empty buyer after trimming, and the complaint comes afterwards from
// the step that looks the user up in the list. The message therefore does not undo the record.
void TestEntryPanels::blankBuyer() {
    Panels t;
    t.folder.write(QStringLiteral("users.kpx"), cp(QStringLiteral("Иван"))); // no final line end
    t.panels.BitBtn1Click();
    t.fillExpense(QStringLiteral("Хлеб"), QStringLiteral("1"), QStringLiteral("30"),
                  QStringLiteral("   "));
    t.click(QStringLiteral("BitBtn4"));
    QCOMPARE(t.model.expenses().cell(1, 1), QStringLiteral("Хлеб"));
    QCOMPARE(t.model.expenses().cell(4, 1), QString());
    QCOMPARE(t.modal.log, QStringList({QStringLiteral("message: ") + kEnterNewUser}));
    // Not rewritten: a write would have added the missing line end.
    QCOMPARE(t.folder.read(QStringLiteral("users.kpx")), cp(QStringLiteral("Иван")));
    QVERIFY(!t.model.emptyShown());
    QCOMPARE(t.model.expenseLabel(), QStringLiteral("Всего: 30 руб."));
}

// Names are compared after trimming but with regard to case: " Хлеб " counts as listed, "хлеб" is
// asked about. The last column is the whole file as it must be afterwards; a Yes appends one
// trimmed name with its line end.
void TestEntryPanels::newNameStep_data() {
    QTest::addColumn<bool>("incomes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("file"); // the list file afterwards
    const QString charges = QStringLiteral("Хлеб\r\nМолоко\r\n");
    QTest::newRow("listed") << false << "Хлеб" << false << false << charges;
    QTest::newRow("listed, blanks around") << false << " Хлеб " << false << false << charges;
    QTest::newRow("other case, No") << false << "хлеб" << false << true << charges;
    QTest::newRow("new, No") << false << "Сыр" << false << true << charges;
    QTest::newRow("new, Yes") << false << "Сыр " << true << true
                              << charges + QStringLiteral("Сыр\r\n");
    QTest::newRow("income listed") << true << "Зарплата" << false << false << "Зарплата\r\n";
    QTest::newRow("income new, Yes")
        << true << "Премия" << true << true << "Зарплата\r\nПремия\r\n";
}

// A name the list lacks is offered for it after the added record, as a new buyer is.
void TestEntryPanels::newNameStep() {
    QFETCH(bool, incomes);
    QFETCH(QString, name);
    QFETCH(bool, yes);
    QFETCH(bool, asked);
    QFETCH(QString, file);
    Panels t;
    const QString list =
        incomes ? QStringLiteral("list_incomes.kpx") : QStringLiteral("list_charges.kpx");
    const QByteArray before = t.folder.read(list);
    // The answer waits in the modal before OK is clicked, since the question comes up inside that
    // click. Rows that expect no question queue nothing.
    if (asked)
        t.modal.answer(yes);
    if (incomes) {
        t.model.setPage(LedgerModel::IncomePage);
        t.panels.BitBtn8Click();
        t.fillIncome(name, QStringLiteral("Иван"), QStringLiteral("100"));
        t.click(QStringLiteral("BitBtn14"));
    } else {
        t.panels.BitBtn1Click();
        t.fillExpense(name, QStringLiteral("1"), QStringLiteral("30"), QStringLiteral("Иван"));
        t.click(QStringLiteral("BitBtn4"));
    }
    const QString question = incomes ? QStringLiteral("question[Новый доход]: Новый доход. "
                                                      "Сохранить название в списке?")
                                     : QStringLiteral("question[Новый расход]: Новый расход. "
                                                      "Сохранить название в списке?");
    QCOMPARE(t.modal.log, asked ? QStringList{question} : QStringList());
    QCOMPARE(t.folder.read(list), cp(file));
    if (!yes)
        QCOMPARE(t.folder.read(list), before); // not rewritten
    const TextGrid& grid = incomes ? t.model.incomes() : t.model.expenses();
    // The cell holds the trimmed name whatever was answered: the question decides about the list,
    // not about the record.
    QCOMPARE(grid.cell(1, 1), LedgerModel::trimmed(name));
    // Completed from now on, listed or not.
    QCompleter* c =
        t.panels.nameCompleter(incomes ? LedgerModel::IncomePage : LedgerModel::ExpensePage);
    // Asks the completer with the first two letters in lower case, such as "сы" for "Сыр ". The
    // loop below ends when setCurrentRow refuses an index past the last match. The comparison
    // ignores case because "хлеб" may be offered in its listed spelling, "Хлеб".
    c->setCompletionPrefix(LedgerModel::trimmed(name).left(2).toLower());
    QStringList offered;
    for (int i = 0; c->setCurrentRow(i); ++i)
        offered << c->currentCompletion();
    QVERIFY2(offered.contains(LedgerModel::trimmed(name), Qt::CaseInsensitive),
             qPrintable(offered.join(u',')));
}

// The typed text must match the start of a name, in any case: "мо" gives "Молоко" from the list
// and "Морковь" from a month, while "ко" gives nothing although "Молоко" contains it. "Сыр" in
// June and " сыр " in July count as one name. The pages are separate, so "сы" finds nothing among
// the incomes.
void TestEntryPanels::namesComplete_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("offered");
    QTest::newRow("from the list and a month")
        << 0 << "мо" << QStringList{QStringLiteral("Молоко"), QStringLiteral("Морковь")};
    QTest::newRow("capitals typed") << 0 << "МОР" << QStringList{QStringLiteral("Морковь")};
    QTest::newRow("another month, once") << 0 << "сы" << QStringList{QStringLiteral("Сыр")};
    QTest::newRow("by the start only") << 0 << "ко" << QStringList{};
    QTest::newRow("headings are no names") << 0 << "наи" << QStringList{};
    QTest::newRow("incomes apart") << 1 << "пре" << QStringList{QStringLiteral("Премия")};
    QTest::newRow("no income from expenses") << 1 << "сы" << QStringList{};
}

// The name boxes complete from their lists and from the names of the month files, read
// on a thread of their own after the first month load in a data folder.
void TestEntryPanels::namesComplete() {
    QFETCH(int, page);
    QFETCH(QString, typed);
    QFETCH(QStringList, offered);
    Panels t;
    const QString data = t.folder.file(QStringLiteral("data"));
    // The 8 and 6 given for the files match the column counts of the expense and income grids.
    // Expenses and incomes lie in folders of their own under the data folder, which is what keeps
    // their names apart.
    kx::test::writeLedger(data + QStringLiteral("/charges/june.kpx"), 8,
                          {{QStringLiteral("Морковь"), QStringLiteral("1"), QStringLiteral("3")},
                           {QStringLiteral("Сыр"), QStringLiteral("1"), QStringLiteral("3")}});
    kx::test::writeLedger(data + QStringLiteral("/charges/july.kpx"), 8,
                          {{QStringLiteral(" сыр "), QStringLiteral("1"), QStringLiteral("3")}});
    kx::test::writeLedger(
        data + QStringLiteral("/incomes/june.kpx"), 6,
        {{QStringLiteral("Премия"), QStringLiteral("Иван"), QStringLiteral("9")}});
    // A month load in a data folder not read yet starts the read.
    QSignalSpy learned(&t.panels, &EntryPanels::namesLearned);
    t.model.setDataFolder(data);
    emit t.model.monthLoaded();
    QVERIFY(learned.wait(5000));
    if (page == 1)
        t.model.setPage(LedgerModel::IncomePage);
    page == 0 ? t.panels.BitBtn1Click() : t.panels.BitBtn8Click();
    QCompleter* c = t.panels.nameCompleter(LedgerModel::Page(page));
    QCOMPARE(c->caseSensitivity(), Qt::CaseInsensitive);
    QCOMPARE(
        t.box(page == 0 ? QStringLiteral("ComboBox1") : QStringLiteral("ComboBox4"))->completer(),
        c);
    c->setCompletionPrefix(typed);
    QStringList got;
    for (int i = 0; c->setCurrentRow(i); ++i)
        got << c->currentCompletion();
    // Compares complete lists, so the order of the matches counts and a duplicate or an extra name
    // fails the row.
    QCOMPARE(got, offered);
}

// A month file that cannot be read gives no names; the others still do (the read runs on a
// thread of its own, which an error must not end).
void TestEntryPanels::namesSkipAnUnreadableMonth() {
    Panels t;
    const QString data = t.folder.file(QStringLiteral("data"));
    kx::test::writeLedger(data + QStringLiteral("/charges/june.kpx"), 8,
                          {{QStringLiteral("Морковь"), QStringLiteral("1"), QStringLiteral("3")}});
    kx::test::writeLedger(data + QStringLiteral("/charges/july.kpx"), 8,
                          {{QStringLiteral("Сыр"), QStringLiteral("1"), QStringLiteral("3")}});
    // With the owner's write right alone the file exists but cannot be opened for reading. A
    // superuser account would read it all the same, which is why the reading below goes through
    // runUnprivileged.
    QVERIFY(QFile::setPermissions(data + QStringLiteral("/charges/june.kpx"), QFile::WriteOwner));
    QVERIFY(kx::test::handOver(t.folder.path()));
    QVERIFY(kx::test::runUnprivileged([&] {
        // Calls the name reader directly instead of going through a completer. "Хлеб" and "Молоко"
        // from the list file are therefore absent, and the result shows what the readable month
        // gave. A failing QCOMPARE returns from the lambda, not from the test.
        QCOMPARE(kx::recentNames(data, kx::LedgerKind::Expenses),
                 QStringList{QStringLiteral("Сыр")});
    }));
}

// Buyers are looked up as typed, unlike purchase names. " Иван" with a leading blank is not found,
// so it is asked about, and a Yes stores the trimmed form, which puts "Иван" into the list twice.
// "иван" differs by case and is asked about too.
void TestEntryPanels::newUserStep_data() {
    QTest::addColumn<QString>("buyer");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("file");
    QTest::newRow("listed") << "Иван" << false << false << "Иван\r\n";
    QTest::newRow("leading blank, Yes") << " Иван" << true << true << "Иван\r\nИван\r\n";
    QTest::newRow("other case, No") << "иван" << false << true << "Иван\r\n";
    QTest::newRow("new name, Yes") << "Пётр " << true << true << "Иван\r\nПётр\r\n";
}

void TestEntryPanels::newUserStep() {
    QFETCH(QString, buyer);
    QFETCH(bool, yes);
    QFETCH(bool, asked);
    QFETCH(QString, file);
    Panels t;
    // The file is written without its last line end, which makes any rewriting visible: even an
    // unchanged list comes back as "Иван" followed by a line end.
    t.folder.write(QStringLiteral("users.kpx"), cp(QStringLiteral("Иван")));
    // Queued for every row. In the listed case no question comes and the answer stays unused.
    t.modal.answer(yes);
    t.panels.BitBtn1Click();
    t.fillExpense(QStringLiteral("Хлеб"), QStringLiteral("1"), QStringLiteral("30"), buyer);
    t.click(QStringLiteral("BitBtn4"));
    QCOMPARE(t.modal.log, asked ? QStringList{kNewUserQuestion} : QStringList());
    // The list is written back whenever the name was not blank.
    QCOMPARE(t.folder.read(QStringLiteral("users.kpx")), cp(file));
    QCOMPARE(t.model.expenses().cell(4, 1), LedgerModel::trimmed(buyer));
    // The drop-down must follow the file at once: after a Yes the new entry can be chosen without
    // reopening the panel.
    QCOMPARE(t.box(QStringLiteral("ComboBox3"))->count(), yes ? 2 : 1);
}

// With the box for several records checked, OK stores the record but leaves the panel open with
// its fields kept. Two clicks thus give two equal records, 2 × 2 × 30 = 120.
void TestEntryPanels::severalRecords() {
    Panels t;
    t.panels.BitBtn1Click();
    t.w<QCheckBox>(QStringLiteral("CheckBox3"))->setChecked(true);
    t.fillExpense(QStringLiteral("Хлеб"), QStringLiteral("2"), QStringLiteral("30"),
                  QStringLiteral("Мария"), QStringLiteral("батон"));
    t.click(QStringLiteral("BitBtn4"));
    QVERIFY(!t.panel(QStringLiteral("Panel1"))->isHidden());
    QCOMPARE(t.box(QStringLiteral("ComboBox1"))->currentText(), QStringLiteral("Хлеб"));
    QCOMPARE(t.edit(QStringLiteral("Edit6"))->text(), QStringLiteral("батон"));
    t.click(QStringLiteral("BitBtn4"));
    const TextGrid& g = t.model.expenses();
    QCOMPARE(g.rowCount(), 3);
    // The copies must agree in everything but column 0, where the second one has its own number.
    QCOMPARE(Panels::rowOf(g, 1).mid(1), Panels::rowOf(g, 2).mid(1));
    QCOMPARE(g.cell(0, 2), QStringLiteral("2"));
    QCOMPARE(t.model.expenseLabel(), QStringLiteral("Всего: 120 руб."));

    // The income panel's box works the same way.
    t.model.setPage(LedgerModel::IncomePage);
    t.panels.BitBtn8Click();
    t.w<QCheckBox>(QStringLiteral("CheckBox2"))->setChecked(true);
    t.fillIncome(QStringLiteral("Зарплата"), QStringLiteral("Иван"), QStringLiteral("100"));
    t.click(QStringLiteral("BitBtn14"));
    t.click(QStringLiteral("BitBtn14"));
    QVERIFY(!t.panel(QStringLiteral("Panel4"))->isHidden());
    QCOMPARE(t.model.incomes().cell(1, 2), QStringLiteral("Зарплата"));
    QCOMPARE(t.model.incomeLabel(), QStringLiteral("Всего: 200 руб."));
}

// Two conditions are told apart. Row 0 is the heading and stands for nothing selected, which gives
// the request to select a row. A selected row that is not there any more, after its record was
// deleted, gives the message that the row is empty.
void TestEntryPanels::editRefused_data() {
    QTest::addColumn<LedgerModel::Page>("page");
    QTest::addColumn<bool>("afterDelete");
    QTest::addColumn<QString>("message");
    QTest::newRow("expense, no row selected (month change)")
        << LedgerModel::ExpensePage << false << kSelectRow;
    QTest::newRow("expense, only record deleted") << LedgerModel::ExpensePage << true << kRowEmpty;
    QTest::newRow("income, no row selected") << LedgerModel::IncomePage << false << kSelectRow;
    QTest::newRow("income, only record deleted") << LedgerModel::IncomePage << true << kRowEmpty;
}

void TestEntryPanels::editRefused() {
    QFETCH(LedgerModel::Page, page);
    QFETCH(bool, afterDelete);
    QFETCH(QString, message);
    Panels t;
    t.model.setPage(page);
    TextGrid& g = *t.model.grid(page);
    Panels::putRecord(g, 1, Panels::someRecord(page));
    // Moving the grid's current row also sets the model's selected row for that page. The edit
    // command goes by the latter.
    g.setCurrentRow(1);
    QCOMPARE(t.model.selectedRow(page), 1);
    if (afterDelete) {
        // Deleting the one record leaves just the heading row, while the selection still says 1.
        // The edit command has to cope with an index past the end and must not read a row there.
        t.model.deleteRecord(page);
        QCOMPARE(g.rowCount(), 1);
        QCOMPARE(t.model.selectedRow(page), 1); // below the last row now
    } else {
        page == 0 ? t.model.setSelectedExpenseRow(0) : t.model.setSelectedIncomeRow(0);
    }
    // Open for adding first: the refused edit must leave all of it as it was.
    page == 0 ? t.panels.BitBtn1Click() : t.panels.BitBtn8Click();
    auto* several =
        t.w<QCheckBox>(page == 0 ? QStringLiteral("CheckBox3") : QStringLiteral("CheckBox2"));
    auto* group =
        t.w<QGroupBox>(page == 0 ? QStringLiteral("GroupBox1") : QStringLiteral("GroupBox4"));
    QFrame* panel = t.panel(page == 0 ? QStringLiteral("Panel1") : QStringLiteral("Panel4"));
    t.modal.log.clear();

    // With the panel open this command would normally close it. The row check comes first, so a
    // refusal changes neither the visibility nor the caption, the mode or the remembered row,
    // which stays at 0 for none.
    page == 0 ? t.panels.BitBtn3Click() : t.panels.BitBtn9Click();
    QCOMPARE(t.modal.log, QStringList({QStringLiteral("message: ") + message}));
    QVERIFY(!panel->isHidden());
    QCOMPARE(group->title(), QStringLiteral(" Создание записи "));
    QVERIFY(several->isEnabled());
    QCOMPARE(t.panels.entryMode(), EntryPanels::Mode::Add);
    QCOMPARE(page == 0 ? t.panels.editedExpenseRow() : t.panels.editedIncomeRow(), 0);
}

// The row to rewrite is fixed when the panel opens. Row 2 is opened and the selection then moves
// to row 3, yet OK must write to row 2 and leave row 3 as it was.
void TestEntryPanels::editRewritesEditedRow() {
    Panels t;
    TextGrid& g = t.model.expenses();
    Panels::putRecord(g, 1,
                      {QStringLiteral("Сыр"), QStringLiteral("1"), QStringLiteral("300"),
                       QStringLiteral("Мария"), QStringLiteral("3"), QStringLiteral("18:00"),
                       QStringLiteral("")});
    Panels::putRecord(g, 2,
                      {QStringLiteral("Чай"), QStringLiteral("2"), QStringLiteral("45,5"),
                       QStringLiteral("Иван"), QStringLiteral("4"), QStringLiteral("7:05"),
                       QStringLiteral("зелёный")});
    Panels::putRecord(g, 3,
                      {QStringLiteral("Мыло"), QStringLiteral("3"), QStringLiteral("20"),
                       QStringLiteral("Иван"), QStringLiteral("5"), QStringLiteral("12:00"),
                       QStringLiteral("")});
    const QStringList third = Panels::rowOf(g, 3);
    g.setCurrentRow(2);
    t.panels.BitBtn3Click();

    QVERIFY(!t.panel(QStringLiteral("Panel1"))->isHidden());
    QCOMPARE(t.w<QGroupBox>(QStringLiteral("GroupBox1"))->title(),
             QStringLiteral(" Изменение записи "));
    QVERIFY(!t.w<QCheckBox>(QStringLiteral("CheckBox3"))->isEnabled());
    QCOMPARE(t.box(QStringLiteral("ComboBox1"))->currentText(), QStringLiteral("Чай"));
    QCOMPARE(t.edit(QStringLiteral("Edit7"))->text(), QStringLiteral("2"));
    QCOMPARE(t.edit(QStringLiteral("Edit3"))->text(), QStringLiteral("45,5"));
    QCOMPARE(t.box(QStringLiteral("ComboBox3"))->currentText(), QStringLiteral("Иван"));
    QCOMPARE(t.edit(QStringLiteral("Edit4"))->text(), QStringLiteral("4"));
    QCOMPARE(t.w<QTimeEdit>(QStringLiteral("DateTimePicker2"))->time(), QTime(7, 5));
    QCOMPARE(t.edit(QStringLiteral("Edit6"))->text(), QStringLiteral("зелёный"));
    QCOMPARE(t.items(QStringLiteral("ComboBox3")),
             QStringList({QStringLiteral("Иван"), QStringLiteral("Мария")}));

    g.setCurrentRow(3); // another row selected meanwhile
    // Sets the check although the box is disabled in edit mode. It must have no effect: OK closes
    // the panel after an edit in any case.
    t.w<QCheckBox>(QStringLiteral("CheckBox3"))->setChecked(true);
    t.box(QStringLiteral("ComboBox1"))->setEditText(QStringLiteral(" Кофе "));
    t.box(QStringLiteral("ComboBox3"))->setEditText(QStringLiteral("Анна "));
    t.click(QStringLiteral("BitBtn4"));

    // Buyer as typed; no new-user step in edit mode, so no question and no list write.
    QCOMPARE(Panels::rowOf(g, 2),
             QStringList({QStringLiteral("2"), QStringLiteral("Кофе"), QStringLiteral("2"),
                          QStringLiteral("45,5"), QStringLiteral("Анна "), QStringLiteral("4"),
                          QStringLiteral("7:05"), QStringLiteral("зелёный")}));
    QCOMPARE(Panels::rowOf(g, 3), third);
    QVERIFY(t.modal.log.isEmpty());
    QCOMPARE(t.folder.read(QStringLiteral("users.kpx")), cp(QStringLiteral("Иван\r\nМария\r\n")));
    QVERIFY(t.panel(QStringLiteral("Panel1"))->isHidden()); // whatever the box shows
    QVERIFY(t.model.dirty());
    // The total is taken from the rewritten table: 1 × 300 + 2 × 45,5 + 3 × 20 = 451.
    QCOMPARE(t.model.expenseLabel(), QStringLiteral("Всего: 451 руб."));
}

// Edited and added incomes are trimmed differently, and the test fixes that. An edit trims the
// name and note but keeps the recipient and amount as typed, so "Мария " retains its blank. An
// added record has its recipient trimmed as well.
void TestEntryPanels::incomeEditAndAdd() {
    Panels t;
    t.model.setPage(LedgerModel::IncomePage);
    TextGrid& g = t.model.incomes();
    Panels::putRecord(g, 1,
                      {QStringLiteral("Зарплата"), QStringLiteral("Иван"), QStringLiteral("1000"),
                       QStringLiteral("10"), QStringLiteral("аванс")});
    g.setCurrentRow(1);
    t.panels.BitBtn9Click();
    QCOMPARE(t.w<QGroupBox>(QStringLiteral("GroupBox4"))->title(),
             QStringLiteral(" Изменение записи "));
    QVERIFY(!t.w<QCheckBox>(QStringLiteral("CheckBox2"))->isEnabled());
    QCOMPARE(t.box(QStringLiteral("ComboBox4"))->currentText(), QStringLiteral("Зарплата"));
    QCOMPARE(t.box(QStringLiteral("ComboBox5"))->currentText(), QStringLiteral("Иван"));
    QCOMPARE(t.edit(QStringLiteral("Edit1"))->text(), QStringLiteral("1000"));
    QCOMPARE(t.edit(QStringLiteral("Edit5"))->text(), QStringLiteral("10"));
    QCOMPARE(t.edit(QStringLiteral("Edit2"))->text(), QStringLiteral("аванс"));

    t.fillIncome(QStringLiteral(" Премия "), QStringLiteral("Мария "), QStringLiteral(" 12,50"),
                 QStringLiteral(" к отпуску "));
    t.click(QStringLiteral("BitBtn14"));
    QCOMPARE(Panels::rowOf(g, 1), QStringList({QStringLiteral("1"), QStringLiteral("Премия"),
                                               QStringLiteral("Мария "), QStringLiteral(" 12,50"),
                                               QStringLiteral("10"), QStringLiteral("к отпуску")}));
    QVERIFY(t.panel(QStringLiteral("Panel4"))->isHidden());
    // "Премия" is not in the income list, but an edit makes no offer to save names, so no dialog
    // has appeared.
    QVERIFY(t.modal.log.isEmpty());

    // Added: recipient trimmed, amount as typed.
    t.modal.answer(false);
    // The second of two answers: the record added below has an unlisted recipient and an unlisted
    // name, and each of them raises its own question.
    t.modal.answer(false);
    t.panels.BitBtn8Click();
    t.fillIncome(QStringLiteral("Подарок"), QStringLiteral("Мария "), QStringLiteral(" 12,50"));
    t.click(QStringLiteral("BitBtn14"));
    QCOMPARE(Panels::rowOf(g, 2),
             QStringList({QStringLiteral("2"), QStringLiteral("Подарок"), QStringLiteral("Мария"),
                          QStringLiteral(" 12,50"), QStringLiteral("15"), QStringLiteral("")}));
    // "Мария " is not "Мария"; the name's offer comes after the user's.
    QCOMPARE(t.modal.log, (QStringList{kNewUserQuestion, kNewIncomeQuestion}));
    // The amount " 12,50" is stored with its leading blank and still counts as a number: twice
    // 12,50 makes 25.
    QCOMPARE(t.model.incomeLabel(), QStringLiteral("Всего: 25 руб."));
}

// A cell that is no valid time stops the filling of the fields halfway. Those loaded before the
// time, up to the day, come from the record; the time and the note after it keep what they showed.
// The panel opens in edit mode all the same.
void TestEntryPanels::editBadTime() {
    Panels t;
    TextGrid& g = t.model.expenses();
    Panels::putRecord(g, 1,
                      {QStringLiteral("Сыр"), QStringLiteral("1"), QStringLiteral("300"),
                       QStringLiteral("Мария"), QStringLiteral("3"), QStringLiteral("25:10"),
                       QStringLiteral("новая")});
    t.edit(QStringLiteral("Edit6"))->setText(QStringLiteral("прежняя"));
    // Gives the time field a value that differs from the clock as well as from the record, so that
    // "not touched" can be told from "reset".
    t.w<QTimeEdit>(QStringLiteral("DateTimePicker2"))->setTime(QTime(6, 40));
    g.setCurrentRow(1);
    t.panels.BitBtn3Click();
    QCOMPARE(t.modal.log, QStringList{QStringLiteral("error: '25:10' is not a valid time")});
    QVERIFY(!t.panel(QStringLiteral("Panel1"))->isHidden());
    QCOMPARE(t.box(QStringLiteral("ComboBox1"))->currentText(), QStringLiteral("Сыр"));
    QCOMPARE(t.edit(QStringLiteral("Edit7"))->text(), QStringLiteral("1"));
    QCOMPARE(t.edit(QStringLiteral("Edit3"))->text(), QStringLiteral("300"));
    QCOMPARE(t.box(QStringLiteral("ComboBox3"))->currentText(), QStringLiteral("Мария"));
    QCOMPARE(t.edit(QStringLiteral("Edit4"))->text(), QStringLiteral("3"));
    QCOMPARE(t.w<QTimeEdit>(QStringLiteral("DateTimePicker2"))->time(), QTime(6, 40));
    QCOMPARE(t.edit(QStringLiteral("Edit6"))->text(), QStringLiteral("прежняя"));
    QCOMPARE(t.panels.entryMode(), EntryPanels::Mode::Edit);
}

// Hours run to 23 and minutes to 59, the separator is a colon, and seconds are accepted but
// dropped. An invalid QTime in the second column marks the rows where an exception is expected.
void TestEntryPanels::readTimeCell_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QTime>("time"); // invalid: the conversion error
    QTest::newRow("9:05") << "9:05" << QTime(9, 5);
    QTest::newRow("14:30") << "14:30" << QTime(14, 30);
    QTest::newRow("0:00") << "0:00" << QTime(0, 0);
    QTest::newRow("seconds dropped") << "23:59:59" << QTime(23, 59);
    QTest::newRow("empty") << "" << QTime();
    QTest::newRow("hour 24") << "24:00" << QTime();
    QTest::newRow("minute 60") << "12:60" << QTime();
    QTest::newRow("point") << "9.05" << QTime();
    QTest::newRow("words") << "утро" << QTime();
}

void TestEntryPanels::readTimeCell() {
    QFETCH(QString, text);
    QFETCH(QTime, time);
    try {
        QCOMPARE(EntryPanels::readTimeCell(text), time);
        // Reached when no exception was thrown. Without it, an invalid time returned quietly would
        // equal the invalid expected value and pass.
        QVERIFY(time.isValid());
    } catch (const kx::Error& e) {
        QVERIFY(!time.isValid());
        QCOMPARE(e.text(), QStringLiteral("'%1' is not a valid time").arg(text));
    }
}

// The two panels finish OK in different orders, and the label seen while the question is open
// tells them apart. For an expense the new total of 12 is already shown; for an income it is still
// 0 and is computed after the questions.
void TestEntryPanels::totalsAtNewUserPrompt_data() {
    QTest::addColumn<LedgerModel::Page>("page");
    QTest::addColumn<QString>("labelAtPrompt");
    // Expense: totals, then the question. Income: the question, then the totals.
    QTest::newRow("expense") << LedgerModel::ExpensePage << "Всего: 12 руб.";
    QTest::newRow("income") << LedgerModel::IncomePage << "Всего: 0 руб.";
}

void TestEntryPanels::totalsAtNewUserPrompt() {
    QFETCH(LedgerModel::Page, page);
    QFETCH(QString, labelAtPrompt);
    Panels t;
    // Fills the labels before the start, so that the old total reads "0 руб." when the question
    // appears.
    t.model.refreshAllTotals();
    t.model.setPage(page);
    t.model.NoSpace();
    QString seen;
    bool emptyAtPrompt = false;
    // The callback looks at the model while a dialog is up, a moment that cannot be observed after
    // the click has returned. It captures local variables by reference, so they must outlive the
    // click.
    t.modal.onShown = [&](const QString&) {
        seen = page == 0 ? t.model.expenseLabel() : t.model.incomeLabel();
        emptyAtPrompt = t.model.emptyShown();
    };
    t.modal.answer(false);
    if (page == LedgerModel::IncomePage)
        t.modal.answer(false); // «Подарок» is no listed income either
    if (page == 0) {
        t.panels.BitBtn1Click();
        t.fillExpense(QStringLiteral("Хлеб"), QStringLiteral("1"), QStringLiteral("12"),
                      QStringLiteral("Пётр"));
        t.click(QStringLiteral("BitBtn4"));
    } else {
        t.panels.BitBtn8Click();
        t.fillIncome(QStringLiteral("Подарок"), QStringLiteral("Пётр"), QStringLiteral("12"));
        t.click(QStringLiteral("BitBtn14"));
    }
    const QStringList asked = page == 0 ? QStringList{kNewUserQuestion}
                                        : QStringList{kNewUserQuestion, kNewIncomeQuestion};
    QCOMPARE(t.modal.log, asked);
    QCOMPARE(seen, labelAtPrompt);
    QVERIFY(emptyAtPrompt); // the empty state is evaluated after the step in both
    QVERIFY(!t.model.emptyShown());
    QCOMPARE(page == 0 ? t.model.expenseLabel() : t.model.incomeLabel(),
             QStringLiteral("Всего: 12 руб."));
}

// The price "1,2,3" of an older record makes the total fail after the new record has been stored.
// The record and the dirty flag must survive this, and the error must be reported once instead of
// escaping from the click.
void TestEntryPanels::failedTotalKeepsRecord() {
    Panels t;
    // A record with a bad price arrived after the empty state was last evaluated.
    Panels::putRecord(t.model.expenses(), 1,
                      {QStringLiteral("Сыр"), QStringLiteral("1"), QStringLiteral("1,2,3"),
                       QStringLiteral("Мария"), QStringLiteral("3"), QStringLiteral("8:00"),
                       QStringLiteral("")});
    // putRecord does not evaluate the empty state, so it is still on here although a record
    // exists. That it is off at the end shows that it was evaluated in spite of the failed total.
    QVERIFY(t.model.emptyShown());
    t.panels.BitBtn1Click();
    t.fillExpense(QStringLiteral("Хлеб"), QStringLiteral("1"), QStringLiteral("30"),
                  QStringLiteral("Пётр"));
    t.click(QStringLiteral("BitBtn4"));
    // The log holds the error and nothing else. "Пётр" is unlisted and would have been asked
    // about, so the absence of a question shows that the failure ended the sequence before that
    // step.
    QCOMPARE(t.modal.log,
             QStringList{QStringLiteral("error: '1,2,3' is not a valid floating point value")});
    QCOMPARE(t.model.expenses().cell(1, 2), QStringLiteral("Хлеб"));
    QVERIFY(t.model.dirty());
    QVERIFY(!t.model.emptyShown());
    // The new-user step did not run.
    QCOMPARE(t.folder.read(QStringLiteral("users.kpx")), cp(QStringLiteral("Иван\r\nМария\r\n")));
}

void TestEntryPanels::failedUsersWriteKeepsRecord() {
    Panels t;
    t.model.refreshAllTotals();
    t.model.setPage(LedgerModel::IncomePage);
    t.model.NoSpace();
    // The panel is opened while users.kpx is still a readable file. Opening reads the list, so
    // blocking the file earlier would make the opening fail and not the write.
    t.panels.BitBtn8Click();
    // users.kpx cannot be written any more.
    QVERIFY(QFile::remove(t.folder.file(QStringLiteral("users.kpx"))));
    // A folder with the name of the file makes opening it for writing fail, whatever account the
    // tests run under.
    QVERIFY(QDir(t.folder.path()).mkdir(QStringLiteral("users.kpx")));
    t.fillIncome(QStringLiteral("Подарок"), QStringLiteral("Пётр"), QStringLiteral("50"));
    t.modal.answer(false); // No writes the list too
    t.click(QStringLiteral("BitBtn14"));
    // One question, not two: "Подарок" is unlisted as well, but the failed write of the user list
    // ends the sequence before the name is offered.
    QCOMPARE(t.modal.questions.size(), 1);
    QCOMPARE(t.modal.errors.size(), 1);
    QVERIFY2(t.modal.errors[0].startsWith(QStringLiteral("Не удалось записать файл \"")),
             qPrintable(t.modal.errors[0]));
    QCOMPARE(t.model.incomes().cell(1, 1), QStringLiteral("Подарок"));
    QVERIFY(t.model.dirty());
    QVERIFY(!t.model.emptyShown());
    QCOMPARE(t.model.incomeLabel(), QStringLiteral("Всего: 0 руб.")); // totals did not run
}

// Covers every list file that the two opening commands read: the names of the page in question and
// the users, which both panels share.
void TestEntryPanels::unreadableList_data() {
    QTest::addColumn<LedgerModel::Page>("page");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("shownBefore");
    QTest::newRow("expense names, hidden")
        << LedgerModel::ExpensePage << "list_charges.kpx" << false;
    QTest::newRow("users, shown") << LedgerModel::ExpensePage << "users.kpx" << true;
    QTest::newRow("income names, shown") << LedgerModel::IncomePage << "list_incomes.kpx" << true;
    QTest::newRow("users, income, hidden") << LedgerModel::IncomePage << "users.kpx" << false;
}

void TestEntryPanels::unreadableList() {
    QFETCH(LedgerModel::Page, page);
    QFETCH(QString, file);
    QFETCH(bool, shownBefore);
    Panels t;
    t.model.setPage(page);
    QFrame* panel = t.panel(page == 0 ? QStringLiteral("Panel1") : QStringLiteral("Panel4"));
    // Opens the panel once while the lists are still readable. The next command would then close
    // it, so the test can check that a failed read prevents closing as well as opening.
    if (shownBefore)
        page == 0 ? t.panels.BitBtn1Click() : t.panels.BitBtn8Click();
    // A list file that exists but cannot be read.
    QVERIFY(QFile::remove(t.folder.file(file)));
    QVERIFY(QDir(t.folder.path()).mkdir(file));
    page == 0 ? t.panels.BitBtn1Click() : t.panels.BitBtn8Click();
    QCOMPARE(t.modal.errors.size(), 1);
    QVERIFY2(t.modal.errors[0].startsWith(QStringLiteral("Не удалось прочитать файл \"") +
                                          t.folder.file(file)),
             qPrintable(t.modal.errors[0]));
    // The lists are read before the panel is shown or hidden, so an error leaves the visibility as
    // it was in both directions.
    QCOMPARE(panel->isHidden(), !shownBefore);
    // The same for the edit command.
    Panels::putRecord(*t.model.grid(page), 1, Panels::someRecord(page));
    t.model.grid(page)->setCurrentRow(1);
    page == 0 ? t.panels.BitBtn3Click() : t.panels.BitBtn9Click();
    QCOMPARE(t.modal.errors.size(), 2);
    QCOMPARE(panel->isHidden(), !shownBefore);
}

// The user button compares as typed and stores trimmed, so "Иван " is not found and adds a second
// "Иван". A listed name leaves the file untouched, without the final line end it lacks, whereas OK
// writes the list back even when nothing was added.
void TestEntryPanels::addUserCommand_data() {
    QTest::addColumn<LedgerModel::Page>("page");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("message");
    QTest::addColumn<QString>("file");
    const QString before = QStringLiteral("Иван");
    for (LedgerModel::Page page : {LedgerModel::ExpensePage, LedgerModel::IncomePage}) {
        const char* p = page == 0 ? "ComboBox3" : "ComboBox5";
        QTest::addRow("%s: blank", p) << page << "  " << true << before;
        QTest::addRow("%s: listed", p) << page << "Иван" << false << before;
        QTest::addRow("%s: new, trimmed", p) << page << " Анна " << false << "Иван\r\nАнна\r\n";
        QTest::addRow("%s: listed with a blank", p)
            << page << "Иван " << false << "Иван\r\nИван\r\n";
    }
}

void TestEntryPanels::addUserCommand() {
    QFETCH(LedgerModel::Page, page);
    QFETCH(QString, typed);
    QFETCH(bool, message);
    QFETCH(QString, file);
    Panels t;
    t.folder.write(QStringLiteral("users.kpx"), cp(QStringLiteral("Иван")));
    t.model.setPage(page);
    page == 0 ? t.panels.BitBtn1Click() : t.panels.BitBtn8Click();
    QComboBox* box = t.box(page == 0 ? QStringLiteral("ComboBox3") : QStringLiteral("ComboBox5"));
    box->setEditText(typed);
    t.click(page == 0 ? QStringLiteral("BitBtn7") : QStringLiteral("BitBtn12"));
    QCOMPARE(t.modal.log,
             message ? QStringList{QStringLiteral("message: ") + kEnterNewUser} : QStringList());
    QCOMPARE(t.folder.read(QStringLiteral("users.kpx")), cp(file));
    QCOMPARE(box->currentText(), typed); // what is typed stays
    // The user list is separate from the ledger, so adding a name must not mark the ledger as
    // changed.
    QVERIFY(!t.model.dirty());
}

// Sends real key events, as the filters act on typing. Price and amount take digits and commas,
// the quantity takes digits alone, and other characters are dropped without a message.
void TestEntryPanels::keyFilters() {
    Panels t;
    t.panels.BitBtn1Click();
    QLineEdit* price = t.edit(QStringLiteral("Edit3"));
    QTest::keyClicks(price, QStringLiteral("12,a5"));
    QCOMPARE(price->text(), QStringLiteral("12,5"));
    QTest::keyClick(price, Qt::Key_Backspace);
    // Starting from "12,": the comma is added, the dot becomes another comma, the minus is dropped
    // and the 7 is added, which gives "12,,,7". The filter looks at single characters and does not
    // check that the whole is a number.
    QTest::keyClicks(price, QStringLiteral(",.-7"));
    QCOMPARE(price->text(), QStringLiteral("12,,,7")); // any number of commas; a dot is one
    QLineEdit* amount = t.edit(QStringLiteral("Edit1"));
    typeText(amount, QStringLiteral("1 000,5р"));
    QCOMPARE(amount->text(), QStringLiteral("1000,5"));
    QLineEdit* quantity = t.edit(QStringLiteral("Edit7"));
    quantity->clear();
    QTest::keyClicks(quantity, QStringLiteral("1,5x"));
    QCOMPARE(quantity->text(), QStringLiteral("15"));
    // Keys that type nothing still work.
    QTest::keyClick(quantity, Qt::Key_Home);
    QTest::keyClick(quantity, Qt::Key_Delete);
    // Home and Delete removed the 1 of "15". A filter that swallowed every key without an allowed
    // character would have left the text as it was.
    QCOMPARE(quantity->text(), QStringLiteral("5"));
    // The other fields take anything.
    typeText(t.box(QStringLiteral("ComboBox1")), QStringLiteral("Сок, 1 л."));
    QCOMPARE(t.box(QStringLiteral("ComboBox1"))->currentText(), QStringLiteral("Сок, 1 л."));
}

// The field keeps the digits as entered, so "120.50" shows as "120,50", while the total is
// formatted anew and drops the last zero. ".25" may start with the separator and counts as 0,25.
void TestEntryPanels::dotIsDecimalComma_data() {
    QTest::addColumn<LedgerModel::Page>("page");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("total");
    QTest::newRow("price typed") << LedgerModel::ExpensePage << true << "120.50"
                                 << "120,50"
                                 << "120,5";
    QTest::newRow("price pasted") << LedgerModel::ExpensePage << false << "120.50"
                                  << "120,50"
                                  << "120,5";
    QTest::newRow("amount typed") << LedgerModel::IncomePage << true << "99.9"
                                  << "99,9"
                                  << "99,9";
    QTest::newRow("amount pasted") << LedgerModel::IncomePage << false << ".25"
                                   << ",25"
                                   << "0,25";
}

// "120.50" typed or pasted is 120,50, never 12050; what the field shows is what OK stores.
void TestEntryPanels::dotIsDecimalComma() {
    QFETCH(LedgerModel::Page, page);
    QFETCH(bool, typed);
    QFETCH(QString, input);
    QFETCH(QString, shown);
    QFETCH(QString, total);
    Panels t;
    t.model.setPage(page);
    const bool expenses = page == LedgerModel::ExpensePage;
    if (expenses) {
        t.panels.BitBtn1Click();
        // The price is left empty here, so the text typed or pasted below is all the field will
        // hold.
        t.fillExpense(QStringLiteral("Хлеб"), QStringLiteral("1"), QString(),
                      QStringLiteral("Иван"));
    } else {
        t.panels.BitBtn8Click();
        t.fillIncome(QStringLiteral("Зарплата"), QStringLiteral("Иван"), QString());
    }
    QLineEdit* field = t.edit(expenses ? QStringLiteral("Edit3") : QStringLiteral("Edit1"));
    if (typed) {
        QTest::keyClicks(field, input);
    } else {
        // Pasting sends no key event for the characters, so a filter on key presses alone would
        // miss it. This branch checks that the dot is replaced on that way in too.
        QGuiApplication::clipboard()->setText(input);
        field->paste();
    }
    QCOMPARE(field->text(), shown);
    t.click(expenses ? QStringLiteral("BitBtn4") : QStringLiteral("BitBtn14"));
    QCOMPARE(expenses ? t.model.expenses().cell(kx::expense::Price, 1)
                      : t.model.incomes().cell(kx::income::Amount, 1),
             shown);
    QCOMPARE(expenses ? t.model.expenseLabel() : t.model.incomeLabel(),
             QStringLiteral("Всего: %1 руб.").arg(total));
    QVERIFY(t.modal.log.isEmpty());
}

// Return in any of these fields does what a click on OK does. A focused button takes the key for
// itself, which is why Return on the cancel button must store nothing.
void TestEntryPanels::enterActsAsOk_data() {
    QTest::addColumn<LedgerModel::Page>("page");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("record"); // 0 none, 1 expense, 2 income
    QTest::newRow("ComboBox1") << LedgerModel::ExpensePage << "ComboBox1" << 1;
    QTest::newRow("ComboBox3") << LedgerModel::ExpensePage << "ComboBox3" << 1;
    QTest::newRow("Edit3") << LedgerModel::ExpensePage << "Edit3" << 1;
    QTest::newRow("Edit7") << LedgerModel::ExpensePage << "Edit7" << 1;
    QTest::newRow("Edit6") << LedgerModel::ExpensePage << "Edit6" << 1;
    QTest::newRow("Edit4, the day") << LedgerModel::ExpensePage << "Edit4" << 1;
    QTest::newRow("the time") << LedgerModel::ExpensePage << "DateTimePicker2" << 1;
    QTest::newRow("OK focused") << LedgerModel::ExpensePage << "BitBtn4" << 1;
    QTest::newRow("Отмена focused is Отмена") << LedgerModel::ExpensePage << "BitBtn5" << 0;
    QTest::newRow("ComboBox4") << LedgerModel::IncomePage << "ComboBox4" << 2;
    QTest::newRow("ComboBox5") << LedgerModel::IncomePage << "ComboBox5" << 2;
    QTest::newRow("Edit1") << LedgerModel::IncomePage << "Edit1" << 2;
    QTest::newRow("Edit2") << LedgerModel::IncomePage << "Edit2" << 2;
    QTest::newRow("Edit5, the day") << LedgerModel::IncomePage << "Edit5" << 2;
    QTest::newRow("income OK focused") << LedgerModel::IncomePage << "BitBtn14" << 2;
    QTest::newRow("income Отмена focused") << LedgerModel::IncomePage << "BitBtn13" << 0;
}

void TestEntryPanels::enterActsAsOk() {
    QFETCH(LedgerModel::Page, page);
    QFETCH(QString, field);
    QFETCH(int, record);
    Panels t;
    t.model.setPage(page);
    if (page == 0) {
        t.panels.BitBtn1Click();
        t.fillExpense(QStringLiteral("Хлеб"), QStringLiteral("1"), QStringLiteral("30"),
                      QStringLiteral("Иван"));
    } else {
        t.panels.BitBtn8Click();
        t.fillIncome(QStringLiteral("Зарплата"), QStringLiteral("Иван"), QStringLiteral("100"));
    }
    // The key goes straight to the named widget, so the test does not depend on which control has
    // the focus in an area that is not shown.
    QTest::keyClick(t.w<QWidget>(field), Qt::Key_Return);
    // Both ledgers are checked for every row, so a Return that reached the other panel's OK would
    // be noticed. With record 0 both must stay empty.
    QCOMPARE(t.model.expenses().cell(1, 1).isEmpty(), record != 1);
    QCOMPARE(t.model.incomes().cell(1, 1).isEmpty(), record != 2);
    // Enter is no list command: the typed text was not added to the box.
    QCOMPARE(t.box(page == 0 ? QStringLiteral("ComboBox1") : QStringLiteral("ComboBox4"))->count(),
             page == 0 ? 2 : 1);
}

void TestEntryPanels::cp1251Filter_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("typed");
    // These six are the free-text fields of the two panels. They take any character the code page
    // can hold, unlike the number fields with their narrower filters.
    for (const char* f : {"ComboBox1", "ComboBox3", "Edit6", "ComboBox4", "ComboBox5", "Edit2"}) {
        QTest::addRow("%s pasted", f) << QString::fromLatin1(f) << false;
        QTest::addRow("%s typed", f) << QString::fromLatin1(f) << true;
    }
}

void TestEntryPanels::cp1251Filter() {
    QFETCH(QString, field);
    QFETCH(bool, typed);
    Panels t;
    QWidget* w = t.w<QWidget>(field);
    auto* box = qobject_cast<QComboBox*>(w);
    // In a combo box the text belongs to the line edit inside it, so the result is read there and
    // the paste is done there. Typing goes to the outer widget, as it would for a user.
    QLineEdit* line = box ? box->lineEdit() : qobject_cast<QLineEdit*>(w);
    QVERIFY(line);
    // The euro sign exists in Windows-1251 and must stay; the Chinese character does not and must
    // go. Dropping it leaves the blank before it, so the typed result ends in a blank.
    const QString text = QStringLiteral("€ and 中");
    if (typed) {
        typeText(w, text);
    } else {
        QGuiApplication::clipboard()->setText(text + QStringLiteral("\r\nok"));
        line->paste();
    }
    // Line breaks would split a list or a ledger file: they go too.
    QCOMPARE(line->text(), typed ? QStringLiteral("€ and ") : QStringLiteral("€ and ok"));
}

// A command on a row, such as deleting it, could pull away the record being edited. It is refused
// while the panel of that same ledger is both open and in edit mode, and each of the calls below
// varies one of these conditions.
void TestEntryPanels::rowCommandsRefusedWhileEditing() {
    Panels t;
    Panels::putRecord(t.model.expenses(), 1,
                      {QStringLiteral("Сыр"), QStringLiteral("1"), QStringLiteral("300"),
                       QStringLiteral("Мария"), QStringLiteral("3"), QStringLiteral("18:00"),
                       QStringLiteral("")});
    Panels::putRecord(t.model.incomes(), 1,
                      {QStringLiteral("Зарплата"), QStringLiteral("Иван"), QStringLiteral("1000"),
                       QStringLiteral("10"), QStringLiteral("")});
    t.model.expenses().setCurrentRow(1);
    t.model.incomes().setCurrentRow(1);
    QVERIFY(!t.panels.refuseRowCommand(LedgerModel::ExpensePage));
    t.panels.BitBtn1Click(); // open for adding: row commands go on
    QVERIFY(!t.panels.refuseRowCommand(LedgerModel::ExpensePage));
    t.panels.BitBtn3Click(); // a second command closes the panel
    QVERIFY(!t.panels.refuseRowCommand(LedgerModel::ExpensePage));
    // The click before this one closed the panel although it had been opened for adding: any of
    // the panel's commands closes an open panel. This one opens it again, now in edit mode.
    t.panels.BitBtn3Click();
    QCOMPARE(t.panels.entryMode(), EntryPanels::Mode::Edit);
    QVERIFY(t.modal.log.isEmpty());
    QVERIFY(t.panels.refuseRowCommand(LedgerModel::ExpensePage));
    QCOMPARE(t.modal.log, QStringList({QStringLiteral("message: ") + kClosePanel}));
    QVERIFY(
        !t.panels.refuseRowCommand(LedgerModel::IncomePage)); // the other ledger's panel is closed
    QVERIFY(!t.panels.refuseRowCommand(LedgerModel::FilterPage));
    // Calls that return false must also be silent, so the one message from the refused command is
    // still all there is.
    QCOMPARE(t.modal.log.size(), 1);
    t.click(QStringLiteral("BitBtn5"));
    // The mode is still edit after cancelling, yet nothing is refused any more, because the panel
    // is hidden.
    QVERIFY(!t.panels.refuseRowCommand(LedgerModel::ExpensePage));

    t.model.setPage(LedgerModel::IncomePage);
    t.panels.BitBtn9Click();
    QVERIFY(t.panels.refuseRowCommand(LedgerModel::IncomePage));
    QVERIFY(!t.panels.refuseRowCommand(LedgerModel::ExpensePage));
    t.panels.hideIncomePanel();
    QVERIFY(!t.panels.incomePanelShown());
    QVERIFY(!t.panels.refuseRowCommand(LedgerModel::IncomePage));
}

// The top day follows the month's name: 28 for February even in 2024, 30 for April. A current day
// past the end is lowered to it, so the 31st is shown as 30 in April.
void TestEntryPanels::dayRange_data() {
    QTest::addColumn<QString>("month");
    QTest::addColumn<int>("today");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("top");
    QTest::newRow("January") << "Январь" << 15 << 15 << 31;
    QTest::newRow("February of a leap year") << "Февраль" << 15 << 15 << 28;
    QTest::newRow("31st in April") << "Апрель" << 31 << 30 << 30;
    QTest::newRow("1st in December") << "Декабрь" << 1 << 1 << 31;
}

void TestEntryPanels::dayRange() {
    QFETCH(QString, month);
    QFETCH(int, today);
    QFETCH(int, shown);
    QFETCH(int, top);
    Panels t;
    t.model.setMonthText(month);
    // The clock stays in January for months other than February, because 31 April would be an
    // invalid date. It also shows that the range is taken from the model's month text and not from
    // the clock's month.
    t.clock.date = QDate(2024, month == QStringLiteral("Февраль") ? 2 : 1, today);
    t.panels.Data();
    for (const char* pair : {"Edit4/UpDown1", "Edit5/UpDown2"}) {
        const QStringList names = QString::fromLatin1(pair).split(u'/');
        QLineEdit* day = t.edit(names[0]);
        auto* counter = t.w<kx::DayCounter>(names[1]);
        QCOMPARE(day->text(), QString::number(shown));
        QCOMPARE(counter->maximum(), top);
        auto* up = counter->findChild<QToolButton*>(QStringLiteral("up"));
        // Forty steps are more than any month has days, so the counter must run into its upper end
        // and stop there. It must neither wrap round to 1 nor go past the end.
        for (int i = 0; i < 40; ++i)
            up->click();
        QCOMPARE(day->text(), QString::number(top));
        // The arrows step from what the field shows.
        day->setText(QStringLiteral("7"));
        // The down key in the day field goes to the counter and steps from the 7 just put into the
        // field, not from the top value reached before.
        QTest::keyClick(day, Qt::Key_Down);
        QCOMPARE(day->text(), QStringLiteral("6"));
        for (int i = 0; i < 40; ++i)
            counter->stepBy(-1);
        QCOMPARE(day->text(), QStringLiteral("1"));
    }
}

// The lists can change while a panel is open. Refilling a box must replace its entries but keep
// half-typed text such as "Пе", which need not match any entry.
void TestEntryPanels::refreshAndCurrency() {
    Panels t;
    t.panels.BitBtn1Click();
    t.box(QStringLiteral("ComboBox3"))->setEditText(QStringLiteral("Пе"));
    t.box(QStringLiteral("ComboBox1"))->setEditText(QStringLiteral("Ча"));
    t.folder.write(QStringLiteral("users.kpx"), cp(QStringLiteral("Анна\r\nБорис\r\n")));
    t.folder.write(QStringLiteral("list_charges.kpx"), QByteArray());
    t.folder.write(QStringLiteral("list_incomes.kpx"), cp(QStringLiteral("Пенсия\r\n")));
    t.panels.refreshUserBoxes();
    t.panels.refreshChargesBox();
    t.panels.refreshIncomesBox();
    QCOMPARE(t.items(QStringLiteral("ComboBox3")),
             QStringList({QStringLiteral("Анна"), QStringLiteral("Борис")}));
    QCOMPARE(t.items(QStringLiteral("ComboBox5")),
             QStringList({QStringLiteral("Анна"), QStringLiteral("Борис")}));
    QCOMPARE(t.items(QStringLiteral("ComboBox1")), QStringList());
    QCOMPARE(t.items(QStringLiteral("ComboBox4")), QStringList({QStringLiteral("Пенсия")}));
    QCOMPARE(t.box(QStringLiteral("ComboBox3"))->currentText(), QStringLiteral("Пе"));
    QCOMPARE(t.box(QStringLiteral("ComboBox1"))->currentText(), QStringLiteral("Ча"));
    // A combo box usually selects the first entry added to an empty list. The untouched box must
    // stay blank instead, or a person nobody chose would end up in the record.
    QCOMPARE(t.box(QStringLiteral("ComboBox5"))->currentText(), QString());
    // A missing list reads as an empty one.
    QVERIFY(QFile::remove(t.folder.file(QStringLiteral("list_incomes.kpx"))));
    t.panels.refreshIncomesBox();
    QCOMPARE(t.items(QStringLiteral("ComboBox4")), QStringList());

    // One call must reach the currency labels of both panels, whichever of them is open.
    t.panels.setCurrencyText(QStringLiteral("$"));
    QCOMPARE(t.w<QLabel>(QStringLiteral("Label5"))->text(), QStringLiteral("$"));
    QCOMPARE(t.w<QLabel>(QStringLiteral("Label20"))->text(), QStringLiteral("$"));
}

// Supplies main() with a QApplication, which the widgets need before they can be created. The
// class with Q_OBJECT is defined in this source file, so the generated moc code has to be included
// after it.
QTEST_MAIN(TestEntryPanels)
#include "tst_entrypanels.moc"
