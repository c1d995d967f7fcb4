/*
 * Drives the name list windows through their own controls and handlers and checks the rows shown,
 * the bytes of the list file and the listSaved() signals. The users window writes its file on each
 * add, deletion or clearing and sends the signal only on OK. The expense and income windows keep
 * adds and deletions in the list until OK, but clearing everything empties their file at once.
 * Each test builds its own Fixture, with a temporary folder and fake services, so nothing carries
 * over between tests. FormActivate() or show() has to come before a check on loaded rows, because
 * activation is what reads the file.
 */
#include "dialogs/list_chargeswin.h"
#include "dialogs/list_incomeswin.h"
#include "dialogs/userwin.h"
#include "platform/cp1251.h"
#include "storage/namelist.h"
#include "support/fakeservices.h"
#include "support/tempfolder.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <memory>

using namespace kx;
using namespace kx::test;

namespace {

// Files are compared as bytes, so expected Cyrillic text has to go through the encoding the list
// files use. Literals in plain ASCII skip this, as cp1251 leaves ASCII bytes unchanged.
QByteArray cp(const QString& s) {
    return cp1251::encode(s);
}

// watch() logs with this text and the tests expect it, so both sides of a comparison share one
// format.
QString savedCallOf(const QString& file) {
    return QStringLiteral("listSaved(%1)").arg(file);
}

// Declare it before the editor in a test: the editor is then destroyed first, while the folder,
// the fakes and the main window it was given still exist.
struct Fixture {
    // Points the fakes at the temporary folder before services() is first handed to an editor, so
    // what a test writes through folder is what the editor reads.
    Fixture() { fakes.folder = folder.path(); }

    Services services() { return fakes.services(&mainWindow); }
    // Records the editor's listSaved() and, as the main window's box would, the list as the
    // file holds it at that moment.
    void watch(NameListEditor& editor, const QString& file) {
        // The lambda holds this and has no context object, so the fixture must outlive the editor.
        // Reading the file inside the signal shows that it was already written when the signal
        // went out; a read after the click could not tell the order of the two.
        QObject::connect(&editor, &NameListEditor::listSaved, [this, file] {
            calls.append(savedCallOf(file));
            boxes[file] = LoadNameList(folder.file(file));
        });
    }
    // The two editors that save on OK, by the file they keep.
    std::unique_ptr<NameListEditor> savedOnOkEditor(const QString& file) {
        // Held by the base type so that one test body serves both windows. Any name other than
        // kChargesList gives the income editor, so pass only the files listed by editors().
        std::unique_ptr<NameListEditor> w;
        if (file == kChargesList)
            w = std::make_unique<Tlist_charges>(services());
        else
            w = std::make_unique<Tlist_incomes>(services());
        // Connected before the editor is handed out, so no save goes unrecorded.
        watch(*w, file);
        return w;
    }

    TempProgramFolder folder;
    FakeServices fakes;
    QWidget mainWindow;
    // One entry for each listSaved(), in order. Empty means that no save was announced, which can
    // be true even after the file was written.
    QStringList calls;
    // Keyed by file name; a later save of the same file replaces the earlier rows.
    QHash<QString, QStringList> boxes;
};

// Many tests call FormActivate() without showing the window. isVisible() would then be false for
// the panel in both states, while isHidden() reports the panel's own setting.
bool noticeShown(const NameListEditor& w) {
    return !w.Panel1->isHidden();
}

// Types characters one key press each, whatever the keyboard could make of them.
void typeText(QWidget* w, const QString& text) {
    // Goes by UTF-16 unit, so a character outside the basic plane would arrive as two presses. The
    // key is unknown and only the text counts, which keeps the keyboard layout out of the result;
    // sendEvent() delivers at once, so the field is up to date on return.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name plus _data. The savedOnOk
// tests all take their rows from editors(), so both windows go through identical steps.
class TestNameListEditors : public QObject {
    Q_OBJECT

    // The expense and income names editors, by the file they keep.
    static void editors() {
        // The file name does two jobs: it names the list to check and tells savedOnOkEditor()
        // which window to build.
        QTest::addColumn<QString>("file");
        QTest::newRow("expenses") << kChargesList;
        QTest::newRow("incomes") << kIncomesList;
    }

private slots:
    void usersAddTrimsAndWritesAtOnce();
    void usersBlankNameRefused_data();
    void usersBlankNameRefused();
    void usersDeleteSelectedRewritesFile();
    void usersDeleteWithNothingSelectedStillRewrites();
    void usersAllClearsFileAndShowsNotice();
    void usersActivationKeepsTypedTextAndReadsMissingFileAsEmpty();
    void usersOkRefreshesBoxes();
    void usersKeys_data();
    void usersKeys();

    void savedOnOkAddStaysInListUntilOk_data() { editors(); }
    void savedOnOkAddStaysInListUntilOk();
    void savedOnOkAddsThenAllThenOkLeavesEmptyFile_data() { editors(); }
    void savedOnOkAddsThenAllThenOkLeavesEmptyFile();
    void savedOnOkBlankRefused_data() { editors(); }
    void savedOnOkBlankRefused();
    void savedOnOkDeleteSelectedTogglesNotice_data() { editors(); }
    void savedOnOkDeleteSelectedTogglesNotice();
    void savedOnOkActivationClearsField_data() { editors(); }
    void savedOnOkActivationClearsField();
    void savedOnOkWriteFailureKeepsWindowOpen_data() { editors(); }
    void savedOnOkWriteFailureKeepsWindowOpen();

    void looksOfTheThreeWindows();
    void entryFieldDropsWhatCp1251CannotHold();
};

// In each row the file starts with one name and a second one is typed. A key that closes the
// window must leave the file as it was, because closing does not add the typed name.
void TestNameListEditors::usersKeys_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QByteArray>("file");
    const QByteArray before = cp(QStringLiteral("Маша\r\n"));
    const QByteArray added = cp(QStringLiteral("Маша\r\nОля\r\n"));
    QTest::newRow("Escape in the list") << "ListBox1" << int(Qt::Key_Escape) << true << before;
    QTest::newRow("Escape in «Имя»") << "Edit1" << int(Qt::Key_Escape) << true << before;
    QTest::newRow("Enter in «Имя»") << "Edit1" << int(Qt::Key_Return) << true << before;
    QTest::newRow("keypad Enter in «Имя»") << "Edit1" << int(Qt::Key_Enter) << true << before;
    QTest::newRow("Enter on OK") << "Button1" << int(Qt::Key_Return) << true << before;
    // A focused button takes Enter for itself instead of passing it on to OK, so this row adds the
    // name and the window stays open.
    QTest::newRow("Enter on «Добавить»") << "BitBtn2" << int(Qt::Key_Return) << false << added;
}

// Every way out by the keyboard is OK: closed, the boxes refreshed, the typed name kept for
// the next opening.
void TestNameListEditors::usersKeys() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(bool, closes);
    QFETCH(QByteArray, file);
    Fixture f;
    f.folder.write(kUsersList, cp(QStringLiteral("Маша\r\n")));
    Tusercont w(f.services());
    f.watch(w, kUsersList);
    w.show();
    // Focus and key handling depend on an active window, so the test waits for it before
    // setFocus().
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.Edit1->setText(QStringLiteral("Оля"));
    // Controls are found by object name; renaming one in the window means changing the rows as
    // well.
    QWidget* target = w.findChild<QWidget*>(focus);
    target->setFocus();
    QTest::keyClick(target, Qt::Key(key));
    QCOMPARE(w.isVisible(), !closes);
    // The add row wrote the file yet expects no call here: the signal belongs to OK.
    QCOMPARE(f.calls, closes ? QStringList{savedCallOf(kUsersList)} : QStringList());
    QCOMPARE(f.folder.read(kUsersList), file);
    // An add takes the typed name and clears the field; closing leaves the name where it was.
    QCOMPARE(w.Edit1->text(), closes ? QStringLiteral("Оля") : QString());
    QVERIFY(f.fakes.modal.log.isEmpty());
}

void TestNameListEditors::usersAddTrimsAndWritesAtOnce() {
    Fixture f;
    // A file that exists but is empty gives no rows, so the notice must show, just as for a
    // missing file.
    f.folder.write(kUsersList, QByteArray());
    Tusercont w(f.services());
    f.watch(w, kUsersList);
    w.FormActivate();
    QVERIFY(noticeShown(w));

    w.Edit1->setText(QStringLiteral("  Маша  "));
    w.BitBtn2Click();
    QCOMPARE(f.folder.read(kUsersList), cp(QStringLiteral("Маша\r\n")));
    QVERIFY(w.Edit1->text().isEmpty());
    QVERIFY(!noticeShown(w));

    // Tab, space and \x01 at the ends all go, leaving the bare name; QString::trimmed() alone
    // would keep the \x01. The name is already in the list and is accepted again, so duplicates
    // stay as separate rows.
    w.Edit1->setText(QStringLiteral("\tМаша \x01"));
    w.BitBtn2Click();
    QCOMPARE(f.folder.read(kUsersList), cp(QStringLiteral("Маша\r\nМаша\r\n")));
    QCOMPARE(w.entries(), (QStringList{QStringLiteral("Маша"), QStringLiteral("Маша")}));
    QVERIFY(f.fakes.modal.log.isEmpty());
    // Two writes have happened and no signal was sent, since OK was not pressed.
    QVERIFY(f.calls.isEmpty());
}

// Each text is empty once trimmed, so blanks must be refused just like an empty field.
void TestNameListEditors::usersBlankNameRefused_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks") << QStringLiteral("   ");
    QTest::newRow("blanks and tab") << QStringLiteral(" \t ");
}

void TestNameListEditors::usersBlankNameRefused() {
    QFETCH(QString, typed);
    Fixture f;
    f.folder.write(kUsersList, "A\r\n");
    Tusercont w(f.services());
    f.watch(w, kUsersList);
    w.FormActivate();
    w.Edit1->setText(typed);
    w.BitBtn2Click();
    // The whole list of messages is compared, so a second message for the same click would fail
    // the test too.
    QCOMPARE(f.fakes.modal.messages,
             QStringList{QStringLiteral("Необходимо ввести имя нового пользователя!")});
    QCOMPARE(f.folder.read(kUsersList), QByteArray("A\r\n"));
    QCOMPARE(w.entries(), QStringList{QStringLiteral("A")});
}

void TestNameListEditors::usersDeleteSelectedRewritesFile() {
    Fixture f;
    f.folder.write(kUsersList, "A\r\nB\r\nC\r\n");
    Tusercont w(f.services());
    f.watch(w, kUsersList);
    w.FormActivate();
    // Row 1 is B, so A and C must remain, in their old order.
    w.ListBox1->setCurrentRow(1);
    w.BitBtn3Click();
    QCOMPARE(f.folder.read(kUsersList), QByteArray("A\r\nC\r\n"));
    // Nothing stays selected: a second click takes nothing more.
    w.BitBtn3Click();
    QCOMPARE(f.folder.read(kUsersList), QByteArray("A\r\nC\r\n"));
    QVERIFY(!noticeShown(w));

    // A deletion leaves nothing selected, so row 0 is picked again before each click: the first
    // takes A, the second takes C and empties the list.
    w.ListBox1->setCurrentRow(0);
    w.BitBtn3Click();
    w.ListBox1->setCurrentRow(0);
    w.BitBtn3Click();
    QCOMPARE(f.folder.read(kUsersList), QByteArray());
    QVERIFY(noticeShown(w));

    // The first name added to an emptied list must take the notice away again.
    w.Edit1->setText(QStringLiteral("Петя"));
    w.BitBtn2Click();
    QVERIFY(!noticeShown(w));
}

void TestNameListEditors::usersDeleteWithNothingSelectedStillRewrites() {
    Fixture f;
    // Bare LF line ends show that the file was written again, with the same entries.
    f.folder.write(kUsersList, "A\nB");
    Tusercont w(f.services());
    f.watch(w, kUsersList);
    w.FormActivate();
    // Loading selects no row, so the click below has nothing to remove and can only write the list
    // back.
    QCOMPARE(w.selectedRow(), -1);
    w.BitBtn3Click();
    // Three bytes went in and six come out: each entry now ends in CR LF, including B, which had
    // no line end.
    QCOMPARE(f.folder.read(kUsersList), QByteArray("A\r\nB\r\n"));
    QCOMPARE(w.entries(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
}

void TestNameListEditors::usersAllClearsFileAndShowsNotice() {
    Fixture f;
    f.folder.write(kUsersList, "A\r\nB\r\n");
    Tusercont w(f.services());
    f.watch(w, kUsersList);
    w.FormActivate();
    QVERIFY(!noticeShown(w));
    w.BitBtn1Click();
    QCOMPARE(f.folder.read(kUsersList), QByteArray());
    QCOMPARE(w.ListBox1->count(), 0);
    QVERIFY(noticeShown(w));
    QVERIFY(f.fakes.modal.log.isEmpty()); // no question asked
}

void TestNameListEditors::usersActivationKeepsTypedTextAndReadsMissingFileAsEmpty() {
    Fixture f;
    Tusercont w(f.services());
    f.watch(w, kUsersList);
    // Typed before activation, so a field cleared by FormActivate() would be noticed. The expense
    // and income windows do clear it at that point.
    w.Edit1->setText(QStringLiteral("Вася"));
    w.FormActivate(); // no users.kpx: removed by the deletion wizard
    QCOMPARE(w.ListBox1->count(), 0);
    QVERIFY(noticeShown(w));
    QCOMPARE(w.Edit1->text(), QStringLiteral("Вася"));
    QVERIFY(f.fakes.modal.errors.isEmpty());
    // The next write makes the file again.
    w.BitBtn2Click();
    QCOMPARE(f.folder.read(kUsersList), cp(QStringLiteral("Вася\r\n")));
}

void TestNameListEditors::usersOkRefreshesBoxes() {
    Fixture f;
    // B stands before A, so sorting on load or on save would show in the final order.
    f.folder.write(kUsersList, "B\r\nA\r\n");
    Tusercont w(f.services());
    f.watch(w, kUsersList);
    w.show();
    QVERIFY(w.isVisible());
    w.Edit1->setText(QStringLiteral("C"));
    w.BitBtn2Click();
    w.Button1Click();
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(f.calls, QStringList{savedCallOf(kUsersList)});
    // This copy was read while the signal was being sent, so C in it shows that the add had
    // reached the file by then.
    QCOMPARE(f.boxes.value(kUsersList),
             (QStringList{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C")}));
}

void TestNameListEditors::savedOnOkAddStaysInListUntilOk() {
    QFETCH(QString, file);
    Fixture f;
    f.folder.write(file, "A\r\n");
    auto w = f.savedOnOkEditor(file);
    w->FormActivate();
    w->Edit1->setText(QStringLiteral("  Хлеб "));
    w->BitBtn2Click();
    QCOMPARE(w->entries(), (QStringList{QStringLiteral("A"), QStringLiteral("Хлеб")}));
    QVERIFY(w->Edit1->text().isEmpty());
    // The new row is in the list only; the file still holds its old bytes until OK.
    QCOMPARE(f.folder.read(file), QByteArray("A\r\n"));
    w->Button1Click();
    QCOMPARE(f.folder.read(file), cp(QStringLiteral("A\r\nХлеб\r\n")));
    QCOMPARE(f.calls, QStringList{savedCallOf(file)});
    const QStringList box = f.boxes.value(file);
    QCOMPARE(box, (QStringList{QStringLiteral("A"), QStringLiteral("Хлеб")}));
    QCOMPARE(w->result(), int(QDialog::Accepted));
}

void TestNameListEditors::savedOnOkAddsThenAllThenOkLeavesEmptyFile() {
    QFETCH(QString, file);
    Fixture f;
    f.folder.write(file, "Old\r\n");
    auto w = f.savedOnOkEditor(file);
    w->FormActivate();
    for (const char* name : {"X", "Y", "Z"}) {
        w->Edit1->setText(QString::fromLatin1(name));
        w->BitBtn2Click();
    }
    // The row loaded from the file plus X, Y and Z.
    QCOMPARE(w->ListBox1->count(), 4);
    w->BitBtn1Click();
    // Clearing does not wait for OK: the old entry is gone from the file already, before
    // Button1Click().
    QCOMPARE(f.folder.read(file), QByteArray());
    QCOMPARE(w->ListBox1->count(), 0);
    QVERIFY(noticeShown(*w));
    w->Button1Click();
    // Saving an empty list leaves an empty file in place and does not remove it.
    QVERIFY(f.folder.exists(file));
    QCOMPARE(f.folder.read(file), QByteArray());
}

void TestNameListEditors::savedOnOkBlankRefused() {
    QFETCH(QString, file);
    Fixture f;
    f.folder.write(file, QByteArray());
    auto w = f.savedOnOkEditor(file);
    w->FormActivate();
    w->Edit1->setText(QStringLiteral("  "));
    w->BitBtn2Click();
    QCOMPARE(f.fakes.modal.messages,
             QStringList{QStringLiteral("Невозможно добавить пустую строку!")});
    QCOMPARE(w->ListBox1->count(), 0);
    // The refused add left the list empty, so the notice has to stay.
    QVERIFY(noticeShown(*w));
}

void TestNameListEditors::savedOnOkDeleteSelectedTogglesNotice() {
    QFETCH(QString, file);
    Fixture f;
    f.folder.write(file, "A\r\nB\r\n");
    auto w = f.savedOnOkEditor(file);
    w->FormActivate();
    // Without a selection the click removes nothing, so both rows must still be there.
    w->BitBtn3Click(); // nothing selected
    QCOMPARE(w->ListBox1->count(), 2);
    w->ListBox1->setCurrentRow(0);
    w->BitBtn3Click();
    QCOMPARE(w->entries(), QStringList{QStringLiteral("B")});
    QVERIFY(!noticeShown(*w));
    w->ListBox1->setCurrentRow(0);
    w->BitBtn3Click();
    QVERIFY(noticeShown(*w));
    // Only OK writes.
    QCOMPARE(f.folder.read(file), QByteArray("A\r\nB\r\n"));
}

void TestNameListEditors::savedOnOkActivationClearsField() {
    QFETCH(QString, file);
    Fixture f;
    auto w = f.savedOnOkEditor(file);
    w->Edit1->setText(QStringLiteral("что-то"));
    // Activation treats a missing file as an empty list, with the notice shown and no error
    // reported.
    w->FormActivate(); // the file is missing
    QVERIFY(w->Edit1->text().isEmpty());
    QVERIFY(noticeShown(*w));
    QVERIFY(f.fakes.modal.errors.isEmpty());
    // Shown again, the window reads the list afresh.
    f.folder.write(file, "K\r\n");
    // Showing the window runs the activation again, so the row written just before must appear
    // without a call to FormActivate().
    w->show();
    QCOMPARE(w->entries(), QStringList{QStringLiteral("K")});
    QVERIFY(!noticeShown(*w));
}

void TestNameListEditors::savedOnOkWriteFailureKeepsWindowOpen() {
    QFETCH(QString, file);
    Fixture f;
    auto w = f.savedOnOkEditor(file);
    // Shown before the folder is made, so that loading meets a plain missing file and only the
    // write on OK fails.
    w->show();
    // A folder where the list file should be: no file can be written there.
    QVERIFY(QDir(f.folder.path()).mkdir(file));
    w->Edit1->setText(QStringLiteral("A"));
    w->BitBtn2Click();
    w->Button1Click();
    // One failed write gives one error. The window stays open with its rows and sends no signal,
    // so the boxes are not refreshed from a list that was not saved.
    QCOMPARE(f.fakes.modal.errors.size(), 1);
    QVERIFY(w->isVisible());
    QVERIFY(f.calls.isEmpty());
}

void TestNameListEditors::looksOfTheThreeWindows() {
    Fixture f;
    Tusercont users(f.services());
    f.watch(users, kUsersList);
    Tlist_charges charges(f.services());
    f.watch(charges, kChargesList);
    Tlist_incomes incomes(f.services());
    f.watch(incomes, kIncomesList);
    QCOMPARE(users.windowTitle(), QStringLiteral("Список пользователей"));
    QCOMPARE(charges.windowTitle(), QStringLiteral("Список расходов"));
    QCOMPARE(incomes.windowTitle(), QStringLiteral("Список доходов"));
    QCOMPARE(users.size(), QSize(425, 241));
    QCOMPARE(charges.size(), QSize(407, 209));
    QCOMPARE(incomes.size(), QSize(406, 207));
    QCOMPARE(users.Panel1->text(), QStringLiteral("Нет пользователей"));
    QCOMPARE(charges.Panel1->text(), QStringLiteral("Пусто"));
    QCOMPARE(incomes.Panel1->text(), QStringLiteral("Пусто"));
    // The window has not been activated yet, so the notice is still hidden although there is no
    // list file.
    QVERIFY(users.Panel1->isHidden());
    QVERIFY(users.Label2->text().contains(QStringLiteral("\"покупателя\"")));
    QVERIFY(!users.windowFlags().testFlag(Qt::WindowCloseButtonHint));

    QStringList groups;
    // Searches all levels below the window. The titles are compared with their outer spaces, two
    // at the end in one of them.
    for (auto* g : charges.findChildren<QGroupBox*>())
        groups.append(g->title());
    QVERIFY(groups.contains(QStringLiteral(" Список расходов ")));
    QVERIFY(groups.contains(QStringLiteral(" Добавить новый  ")));
    QVERIFY(groups.contains(QStringLiteral(" Удалить ")));
}

void TestNameListEditors::entryFieldDropsWhatCp1251CannotHold() {
    Fixture f;
    Tusercont w(f.services());
    f.watch(w, kUsersList);
    typeText(w.Edit1, QStringLiteral("Ан\u4e2dя€"));
    QCOMPARE(w.Edit1->text(), QStringLiteral("Аня€"));
    w.Edit1->clear();
    // insert() brings the text in one piece, so only the unfit characters may go, not the whole
    // text. NUL is dropped as well, although cp1251 could encode it.
    w.Edit1->insert(QStringLiteral("a\u2713b\u0000c"));
    QCOMPARE(w.Edit1->text(), QStringLiteral("abc"));
}

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestNameListEditors)
#include "tst_namelisteditor.moc"
