/*
 * Sends key events to a live main window and checks which page, panel, window or file they reach,
 * and what the hints and marks then show. The fixture fixes the clock, writes one expense and
 * empty name lists, then starts and shows the window; tests that press keys wait until it is
 * active, since shortcuts and focus depend on that. Its key helper sends to the widget that has
 * the focus, or to the window if none has. Questions and dialogs go to a recording modal object:
 * answers are queued before the key is pressed, and its log is compared afterwards.
 */
#include <QAction>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QShortcut>
#include <QTimeEdit>
#include <QToolButton>
#include <QtTest>

#include "app/mainwin.h"
#include "platform/cp1251.h"
#include "platform/textgrid.h"
#include "storage/ledgerfile.h"
#include "storage/settingskeys.h"
#include "support/mainwinfixture.h"
#include "widgets/artwork.h"
#include "widgets/clicklabel.h"
#include "widgets/gridview.h"

// The main window by keyboard alone: shortcuts, menu mnemonics, the entry panels' focus and
// Escape, the buyer and recipient boxes through their labels, and the save button's hint.

namespace {

// Runs the shared fixture with 15 March 2024, 14:30, so march.kpx is the ledger the window opens
// with.
struct Main : kx::test::MainWinFixture {
    Main() : MainWinFixture(QDate(2024, 3, 15), QTime(14, 30), {}) {
        // Written before start(), which loads it. Tests count on this one record, for instance
        // saveShortcut(), which looks for it in the file it has saved.
        folder.write(
            QStringLiteral("data/charges/march.kpx"),
            kx::test::LedgerBuilder(8)
                .record({QStringLiteral("Хлеб"), QStringLiteral("1"), QStringLiteral("10")})
                .bytes());
        // With empty lists any purchase or income a test types is unlisted, and adding a record
        // with it brings up a question.
        for (const char* list : {"list_charges.kpx", "list_incomes.kpx"})
            folder.write(QLatin1String(list), QByteArray());
        start();
        w->show();
        w->activateWindow();
    }
    bool active() { return QTest::qWaitForWindowActive(w.get()); }
    void keys(int key, Qt::KeyboardModifiers mods = {}) {
        // The focus is looked up for each key, because the key before it may have moved it.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w.get();
        // The branch goes by the key code. Latin letters and digits lie below 0x100 and go through
        // keyClick(); the Cyrillic 0x0423 is above it, and so are Escape, Tab and F1, whose Qt
        // codes start at 0x01000000.
        if (key > 0xff) { // a Cyrillic letter: QTest has no name for it
            // Qt names a letter key by its capital, while the text of the key press is the small
            // letter: for 0x0423 the text is 0x0443.
            const QString text(QChar(char16_t(key)).toLower());
            QTest::sendKeyEvent(QTest::Press, target, Qt::Key(key), text, mods);
            QTest::sendKeyEvent(QTest::Release, target, Qt::Key(key), text, mods);
        } else {
            QTest::keyClick(target, Qt::Key(key), mods);
        }
    }
};

} // namespace

class TestKeyboard : public QObject {
    Q_OBJECT
private slots:
    void menuMnemonicsLeaveTheAcceleratorsAlone();
    void saveShortcut();
    void sideBarShortcuts();
    void windowShortcuts_data();
    void windowShortcuts();
    void quitShortcutClosesAsTheWindowDoes();
    void panelFocusAndEscape_data();
    void panelFocusAndEscape();
    void saveHintShowsUnsavedChanges();
    void everyMenuItemHasAMnemonic();
    void menuItemsShowTheirKeys_data();
    void menuItemsShowTheirKeys();
    void menuBarByKeyboard_data();
    void menuBarByKeyboard();
    void sideBarHintsNameTheirKeys();
    void unsavedStateIsVisible();
    void panelHintsAreTheirOwn();
    void panelKeys_data();
    void panelKeys();
};

void TestKeyboard::menuMnemonicsLeaveTheAcceleratorsAlone() {
    Main m;
    QStringList letters;
    for (QAction* a : m.w->MainMenu1->actions()) {
        // mnemonic() turns the letter after the ampersand into a sequence such as Alt+В and gives
        // an empty one when the text has no such letter.
        const QKeySequence k = QKeySequence::mnemonic(a->text());
        QVERIFY2(!k.isEmpty(), qPrintable(a->text()));
        letters << k.toString();
    }
    // The buyer's and recipient's labels.
    for (const char* name : {"Label3", "Label18"}) {
        QLabel* l = m.w->findChild<QLabel*>(QLatin1String(name));
        QVERIFY(l->buddy());
        letters << QKeySequence::mnemonic(l->text()).toString();
    }
    QCOMPARE(m.w->findChild<QLabel*>(QStringLiteral("Label3"))->buddy(), m.w->ComboBox3);
    QCOMPARE(m.w->findChild<QLabel*>(QStringLiteral("Label18"))->buddy(), m.w->ComboBox5);
    // The two labels live on different panels, never shown together; the menus differ.
    QCOMPARE(QSet<QString>(letters.begin(), letters.end()).size(), letters.size() - 1);
    // These four letters belong to the row buttons Добавить, Изменить, Стереть and Примечание. A
    // menu or label with the same letter would make the accelerator ambiguous, and Qt would then
    // press neither button.
    for (const QString& taken : {QStringLiteral("Alt+Д"), QStringLiteral("Alt+И"),
                                 QStringLiteral("Alt+С"), QStringLiteral("Alt+П")})
        QVERIFY2(!letters.contains(taken), qPrintable(letters.join(u' ')));
    // Still out of the tab order.
    QCOMPARE(m.w->ComboBox3->focusPolicy() & Qt::TabFocus, 0);
}

void TestKeyboard::saveShortcut() {
    Main m;
    QVERIFY(m.active());
    const QString file = m.folder.file(QStringLiteral("data/charges/march.kpx"));
    // Replaced by this program's own write, so the save has something to write over.
    kx::test::writeLedger(file, 8,
                          {{QStringLiteral("Сыр"), QStringLiteral("1"), QStringLiteral("5")}});
    // The file now says Сыр and the window still holds Хлеб, so finding Хлеб in the file
    // afterwards proves that the key wrote the ledger.
    m.w->model().setDirty(true);
    m.keys(Qt::Key_S, Qt::ControlModifier);
    kx::TextGrid written;
    QCOMPARE(kx::readLedgerFile(file, written), kx::LedgerRead::Loaded);
    QCOMPARE(written.cell(1, 1), QStringLiteral("Хлеб"));
    QVERIFY(!m.w->model().dirty());
}

void TestKeyboard::sideBarShortcuts() {
    Main m;
    QVERIFY(m.active());
    m.keys(Qt::Key_2, Qt::ControlModifier);
    QCOMPARE(m.w->model().page(), int(kx::LedgerModel::IncomePage));
    m.keys(Qt::Key_1, Qt::ControlModifier);
    QCOMPARE(m.w->model().page(), int(kx::LedgerModel::ExpensePage));
    // The button of the ledger already shown does nothing, by keyboard as well.
    m.w->model().setDirty(true);
    // The dirty flag is on, so a switch or a reload would have to ask first. The empty log and the
    // flag still set show that the key was ignored.
    m.keys(Qt::Key_1, Qt::ControlModifier);
    QCOMPARE(m.modal.log, QStringList());
    QVERIFY(m.w->model().dirty());
    m.w->model().setDirty(false);
}

void TestKeyboard::windowShortcuts_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // The whole log line expected from the modal object; windowShortcuts() cuts the window's name
    // out of it.
    QTest::addColumn<QString>("opens");
    QTest::newRow("F1") << int(Qt::Key_F1) << 0 << "modal: Taboutform";
    QTest::newRow("Ctrl+3") << int(Qt::Key_3) << int(Qt::ControlModifier) << "modal: Tsettings";
}

void TestKeyboard::windowShortcuts() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, opens);
    Main m;
    QVERIFY(m.active());
    // For "modal: Tsettings" the section after the prefix is "Tsettings". The window has to be
    // announced before the key, since it is opened and logged while the key is being handled.
    m.modal.expectModal(opens.section(QStringLiteral("modal: "), 1));
    m.keys(key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(m.modal.log, QStringList{opens});
}

void TestKeyboard::quitShortcutClosesAsTheWindowDoes() {
    Main m;
    QVERIFY(m.active());
    m.w->model().setDirty(true);
    // Queued ahead because Ctrl+Q runs the whole closing, question included, before keys()
    // returns.
    m.modal.answer(false);
    m.keys(Qt::Key_Q, Qt::ControlModifier);
    // Closing says «таблице покупок», while a switch of ledgers says «таблице расходов». The texts
    // differ, so one cannot be compared in place of the other.
    QCOMPARE(m.modal.log, QStringList{QStringLiteral(
                              "question[Сохранение]: Сохранить изменения в таблице покупок?")});
    QVERIFY(!m.w->isVisible());
    // The settings file is written when the window closes, so its presence shows that the key took
    // the ordinary way out and did not just end the program.
    QVERIFY(QFile::exists(m.folder.file(kx::keys::kSettingsFile)));
}

void TestKeyboard::panelFocusAndEscape_data() {
    QTest::addColumn<bool>("incomes");
    QTest::newRow("expenses") << false;
    QTest::newRow("incomes") << true;
}

void TestKeyboard::panelFocusAndEscape() {
    QFETCH(bool, incomes);
    Main m;
    QVERIFY(m.active());
    if (incomes)
        m.keys(Qt::Key_2, Qt::ControlModifier);
    QFrame* panel = incomes ? m.w->Panel4 : m.w->Panel1;
    QComboBox* first = incomes ? m.w->ComboBox4 : m.w->ComboBox1;
    QComboBox* person = incomes ? m.w->ComboBox5 : m.w->ComboBox3;
    m.w->findChild<QPushButton*>(incomes ? QStringLiteral("BitBtn8") : QStringLiteral("BitBtn1"))
        ->click();
    QVERIFY(panel->isVisible());
    // Polled, as the focus may arrive only after the event loop has turned.
    QTRY_COMPARE(QApplication::focusWidget(), first);
    // Alt+У: the label's accelerator reaches the box the Tab key skips.
    m.keys(0x0423, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), person);
    first->setEditText(QStringLiteral("Хлеб"));
    // The focus is in the person's box at this point, so the key must close the panel from inside
    // a field.
    m.keys(Qt::Key_Escape);
    QVERIFY(!panel->isVisible());
    // As "Отмена": the typed text stays for the next opening's reset to clear.
    QCOMPARE(first->currentText(), QStringLiteral("Хлеб"));
    QCOMPARE(m.modal.log, QStringList());
}

void TestKeyboard::saveHintShowsUnsavedChanges() {
    Main m;
    // The save picture lies over the button, so either of them can be asked for the hint and both
    // must give the same one.
    for (QWidget* save :
         {static_cast<QWidget*>(m.w->SpeedButton5), static_cast<QWidget*>(m.w->Image8)}) {
        // Goes on, off and on again, so a hint that changes only once is caught.
        for (bool dirty : {true, false, true}) {
            m.w->model().setDirty(dirty);
            // The event Qt sends when the mouse rests on a widget. Sending it before toolTip() is
            // read makes the check hold whether the hint is kept up to date or worked out on
            // request.
            QHelpEvent e(QEvent::ToolTip, QPoint(2, 2), save->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(save, &e);
            QCOMPARE(save->toolTip(),
                     dirty ? QStringLiteral("Сохранить (Ctrl+S): есть несохранённые изменения")
                           : QStringLiteral("Сохранить (Ctrl+S)"));
        }
    }
    m.w->model().setDirty(false);
}

namespace {

// Where the desktop's style leaves Alt alone to the program.
class NoAltStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        // QMenuBar asks for this hint to learn whether Alt by itself leads into the menu. Every
        // other hint goes on to the real style, so nothing else changes.
        if (hint == SH_MenuBar_AltKeyNavigation)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

// Adds the menu itself and then, depth first, each menu hanging on one of its items, so a submenu
// follows its parent in the list.
void allMenus(QMenu* menu, QList<QMenu*>& out) {
    out.append(menu);
    for (QAction* a : menu->actions())
        if (a->menu())
            allMenus(a->menu(), out);
}

} // namespace

void TestKeyboard::everyMenuItemHasAMnemonic() {
    Main m;
    // The context menu hangs on no menu bar item, so the walk below would not meet it.
    QList<QMenu*> menus{m.w->PopupMenu1};
    for (QAction* a : m.w->MainMenu1->actions())
        allMenus(a->menu(), menus);
    for (QMenu* menu : menus) {
        // A new list for each menu: a letter may come back in another menu, since only the open
        // one listens for it, but not twice in the same one.
        QStringList letters;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                continue;
            const QString letter = QKeySequence::mnemonic(a->text()).toString();
            QVERIFY2(!letter.isEmpty(), qPrintable(a->text()));
            QVERIFY2(!letters.contains(letter), qPrintable(menu->title() + u' ' + a->text()));
            letters << letter;
        }
    }
}

void TestKeyboard::menuItemsShowTheirKeys_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("expenses") << "NExpenses" << QKeySequence(Qt::CTRL | Qt::Key_1);
    QTest::newRow("incomes") << "NIncomes" << QKeySequence(Qt::CTRL | Qt::Key_2);
    QTest::newRow("settings") << "NSettings" << QKeySequence(Qt::CTRL | Qt::Key_3);
    QTest::newRow("save") << "NSave" << QKeySequence(QKeySequence::Save);
    QTest::newRow("undo") << "NUndo" << QKeySequence(Qt::CTRL | Qt::Key_Z);
    QTest::newRow("about") << "N14" << QKeySequence(Qt::Key_F1);
}

// The key stands beside the item, and the item is what the key does: a second owner of the
// same key would make both silent (the key tests above press them).
void TestKeyboard::menuItemsShowTheirKeys() {
    QFETCH(QString, action);
    QFETCH(QKeySequence, keys);
    Main m;
    auto* a = m.w->findChild<QAction*>(action);
    QVERIFY(a);
    QCOMPARE(a->shortcut(), keys);
    // A shortcut works only if its action has been added to some widget or menu.
    QVERIFY(a->associatedObjects().size() > 0);
    int owners = 0;
    // Each comparison adds 0 or 1. Both ways of owning a key are counted, actions and separate
    // QShortcut objects; the one left over must be the item itself.
    for (QAction* other : m.w->findChildren<QAction*>())
        owners += other->shortcuts().contains(keys);
    for (QShortcut* other : m.w->findChildren<QShortcut*>())
        owners += other->key() == keys;
    QCOMPARE(owners, 1);
}

void TestKeyboard::menuBarByKeyboard_data() {
    QTest::addColumn<QList<int>>("keys"); // pressed in order, then released in reverse
    QTest::addColumn<QString>("menu");    // "open", "reached" (open or highlighted), "none"
    QTest::addColumn<bool>("altUnknown"); // a style that gives Alt alone no meaning
    QTest::addColumn<bool>("panel");      // on the open expense panel: its keys go to its field
    QTest::newRow("F10") << QList<int>{Qt::Key_F10} << "open" << false << false;
    // What Alt alone does depends on the desktop's style, which may only highlight the first menu;
    // "reached" accepts that as well as an open menu.
    QTest::newRow("Alt alone") << QList<int>{Qt::Key_Alt} << "reached" << false << false;
    QTest::newRow("Alt alone, style without it")
        << QList<int>{Qt::Key_Alt} << "open" << true << false;
    // No menu has the letter X. Letting go of Alt after another key was pressed with it must not
    // count as Alt alone.
    QTest::newRow("Alt with a letter")
        << QList<int>{Qt::Key_Alt, Qt::Key_X} << "none" << false << false;
    QTest::newRow("Alt with a letter, style without it")
        << QList<int>{Qt::Key_Alt, Qt::Key_X} << "none" << true << false;
    QTest::newRow("a letter") << QList<int>{Qt::Key_X} << "none" << false << false;
    // The buyer's label letter moves to its box and takes no menu along.
    QTest::newRow("Alt with a label's letter")
        << QList<int>{Qt::Key_Alt, 0x0423} << "none" << false << true;
}

void TestKeyboard::menuBarByKeyboard() {
    QFETCH(QList<int>, keys);
    QFETCH(QString, menu);
    QFETCH(bool, altUnknown);
    QFETCH(bool, panel);
    Main m;
    QVERIFY(m.active());
    NoAltStyle plain;
    if (altUnknown)
        m.w->MainMenu1->setStyle(&plain);
    // Gives the keys a known starting place outside the menu bar.
    m.w->StringGrid1->setFocus();
    if (panel)
        m.w->BitBtn1->click();
    // Taken once, before the first key: a press may move the focus, and the release still belongs
    // to the widget that got the press.
    QWidget* target = QApplication::focusWidget();
    Qt::KeyboardModifiers mods;
    // For Alt and X, Alt goes down first, then X with the Alt modifier; X is released first and
    // Alt last, as a hand would do it.
    for (int key : keys) {
        if (key == Qt::Key_Alt)
            mods |= Qt::AltModifier;
        QTest::sendKeyEvent(QTest::Press, target, Qt::Key(key), QString(), mods);
    }
    // The index is signed because the loop ends by going below zero.
    for (int i = int(keys.size()) - 1; i >= 0; --i)
        QTest::sendKeyEvent(QTest::Release, target, Qt::Key(keys[i]), QString(), mods);
    QCoreApplication::processEvents(); // the menu opens once the key is through
    if (panel) // the letter went to the label's shortcut, not as a key press
        QCOMPARE(QApplication::focusWidget(), m.w->ComboBox3);
    QAction* first = m.w->MainMenu1->actions().first();
    // Holds in both directions: the first menu is active exactly when the row expects it to be
    // reached. Only "open" asks for a visible menu as well.
    QCOMPARE(m.w->MainMenu1->activeAction() == first, menu != QLatin1String("none"));
    if (menu == QLatin1String("open"))
        QVERIFY(first->menu()->isVisible());
    first->menu()->close();
    // Takes the local style off before it is destroyed. plain is declared after m and so goes
    // first, and a widget does not own the style it is given.
    m.w->MainMenu1->setStyle(nullptr);
}

// The pictures over the frames carry the same hints (the controls' table has theirs).
void TestKeyboard::sideBarHintsNameTheirKeys() {
    Main m;
    const std::pair<QWidget*, QString> hints[] = {{m.w->SpeedButton1, QStringLiteral("Ctrl+1")},
                                                  {m.w->SpeedButton2, QStringLiteral("Ctrl+2")},
                                                  {m.w->SpeedButton5, QStringLiteral("Ctrl+S")},
                                                  {m.w->SpeedButton6, QStringLiteral("Ctrl+3")}};
    // Only the key's name is looked for, so the rest of the wording may change.
    for (const auto& [widget, key] : hints)
        QVERIFY2(widget->toolTip().contains(key), qPrintable(widget->toolTip()));
}

// The mark and the status text follow the dirty flag through an add, a save, a change and
// its undo back to what was saved.
void TestKeyboard::unsavedStateIsVisible() {
    Main m;
    QVERIFY(m.active());
    auto* status = m.w->findChild<QLabel*>(QStringLiteral("UnsavedStatus"));
    QVERIFY(status);
    const QImage saved = kx::art::sideButton(kx::art::SideButton::Save).toImage();
    // True only when the status text and the changed picture are both there. If just one of them
    // is, it warns and gives false, so the log tells which one is behind.
    auto marked = [&] {
        const bool shown = status->isVisible();
        const bool differs = m.w->Image8->pixmap().toImage() != saved;
        if (shown != differs)
            qWarning("status %d, picture marked %d", shown, differs);
        return shown && differs;
    };
    QVERIFY(!marked());
    // marked() is false as well when only one of the two signs is on, so the picture and the label
    // are also checked on their own.
    QVERIFY(m.w->Image8->pixmap().toImage() == saved);
    QVERIFY(status->isHidden());

    m.w->BitBtn1->click();
    m.w->ComboBox1->setEditText(QStringLiteral("Сыр"));
    m.w->findChild<QLineEdit*>(QStringLiteral("Edit3"))->setText(QStringLiteral("5"));
    m.w->ComboBox3->setEditText(QStringLiteral("Маша"));
    // Buyer and purchase are both unlisted, which makes two questions. The answers are queued
    // first, since the click on OK runs through both of them.
    m.modal.answer(false); // not into the users list
    m.modal.answer(false); // nor into the names list
    m.w->findChild<QPushButton*>(QStringLiteral("BitBtn4"))->click();
    QVERIFY(m.w->model().dirty());
    QVERIFY(marked());
    QCOMPARE(status->text(), QStringLiteral("Не сохранено"));

    m.keys(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!m.w->model().dirty());
    QVERIFY(!marked());
    QVERIFY(status->isHidden());

    m.w->BitBtn1->click();
    m.w->ComboBox1->setEditText(QStringLiteral("Хлеб"));
    m.w->findChild<QLineEdit*>(QStringLiteral("Edit3"))->setText(QStringLiteral("7"));
    m.w->ComboBox3->setEditText(QStringLiteral("Маша"));
    // Маша was refused a place in the list the first time, so the question about her comes again.
    m.modal.answer(false);
    m.modal.answer(false);
    m.w->findChild<QPushButton*>(QStringLiteral("BitBtn4"))->click();
    QVERIFY(marked());
    // One record was added since the save, so a single undo leads back to the saved state and must
    // clear the flag, not merely take out the record.
    m.keys(Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!m.w->model().dirty());
    QVERIFY(!marked());
    QVERIFY2(m.modal.errors.isEmpty(), qPrintable(m.modal.errors.join(u'\n')));
}

// A hint over the open panel is the panel's own, never the save button's.
void TestKeyboard::panelHintsAreTheirOwn() {
    Main m;
    QVERIFY(m.active());
    // The longer hint with the note on unsaved changes is now in force. Both forms begin with
    // «Сохранить», so the test on the beginning catches either.
    m.w->model().setDirty(true);
    m.w->BitBtn1->click();
    for (const char* name : {"BitBtn4", "BitBtn5", "Label2", "GroupBox2"}) {
        auto* under = m.w->Panel1->findChild<QWidget*>(QLatin1String(name));
        QVERIFY(under);
        QHelpEvent e(QEvent::ToolTip, QPoint(2, 2), under->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(under, &e);
        // Qt passes a tooltip event that a widget leaves unanswered on to its parent, so a hint on
        // any widget up to the window could show here.
        for (QWidget* w = under; w; w = w->parentWidget())
            QVERIFY2(!w->toolTip().startsWith(QStringLiteral("Сохранить")),
                     qPrintable(w->objectName()));
    }
    m.w->model().setDirty(false);
}

void TestKeyboard::panelKeys_data() {
    QTest::addColumn<bool>("incomes");
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("to");
    QTest::newRow("Tab past OK") << false << "BitBtn4" << int(Qt::Key_Tab) << "ComboBox1";
    // Qt reports Shift+Tab as a key of its own, Key_Backtab, with Shift still held.
    QTest::newRow("Shift+Tab before the first")
        << false << "ComboBox1" << int(Qt::Key_Backtab) << "BitBtn4";
    QTest::newRow("Tab from the time")
        << false << "DateTimePicker2" << int(Qt::Key_Tab) << "CheckBox3";
    QTest::newRow("income: Tab past OK") << true << "BitBtn14" << int(Qt::Key_Tab) << "ComboBox4";
    QTest::newRow("income: Shift+Tab before the first")
        << true << "ComboBox4" << int(Qt::Key_Backtab) << "BitBtn14";
}

// The open panel's focus chain is closed on itself: the main window's buttons under it are
// never reached, so Escape keeps closing it.
void TestKeyboard::panelKeys() {
    QFETCH(bool, incomes);
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, to);
    Main m;
    QVERIFY(m.active());
    if (incomes)
        m.keys(Qt::Key_2, Qt::ControlModifier);
    (incomes ? m.w->BitBtn8 : m.w->BitBtn1)->click();
    QFrame* panel = incomes ? m.w->Panel4 : m.w->Panel1;
    QVERIFY(panel->isVisible());
    auto* target = panel->findChild<QWidget*>(from);
    QVERIFY(target);
    // The focus is put on the starting field directly, so each row tests a single step of the
    // chain.
    target->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), target);
    QTest::keyClick(target, Qt::Key(key),
                    key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), to);
    // A whole round by Tab stays inside as well.
    for (int i = 0; i < 20; ++i) {
        // Looked at after every press, so one step outside the panel fails even if the next would
        // come back in.
        m.keys(Qt::Key_Tab);
        QVERIFY2(panel->isAncestorOf(QApplication::focusWidget()),
                 qPrintable(QApplication::focusWidget()->objectName()));
    }
    // Sent from whichever field the round ended on.
    m.keys(Qt::Key_Escape);
    QVERIFY(!panel->isVisible());
    QCOMPARE(m.modal.log, QStringList());
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
