#include <QAction>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "app/mainwin.h"
#include "platform/cp1251.h"
#include "platform/textgrid.h"
#include "storage/ledgerfile.h"
#include "storage/settingskeys.h"
#include "support/mainwinfixture.h"
#include "widgets/clicklabel.h"

// The main window by keyboard alone: shortcuts, menu mnemonics, the entry panels' focus and
// Escape, the buyer and recipient boxes through their labels, and the save button's hint.

namespace {

struct Main : kx::test::MainWinFixture {
    Main() : MainWinFixture(QDate(2024, 3, 15), QTime(14, 30), {}) {
        folder.write(
            QStringLiteral("data/charges/march.kpx"),
            kx::test::LedgerBuilder(8)
                .record({QStringLiteral("Хлеб"), QStringLiteral("1"), QStringLiteral("10")})
                .bytes());
        for (const char* list : {"list_charges.kpx", "list_incomes.kpx"})
            folder.write(QLatin1String(list), QByteArray());
        start();
        w->show();
        w->activateWindow();
    }
    bool active() { return QTest::qWaitForWindowActive(w.get()); }
    void keys(int key, Qt::KeyboardModifiers mods = {}) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w.get();
        if (key > 0xff) { // a Cyrillic letter: QTest has no name for it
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
};

void TestKeyboard::menuMnemonicsLeaveTheAcceleratorsAlone() {
    Main m;
    QStringList letters;
    for (QAction* a : m.w->MainMenu1->actions()) {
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
    m.keys(Qt::Key_1, Qt::ControlModifier);
    QCOMPARE(m.modal.log, QStringList());
    QVERIFY(m.w->model().dirty());
    m.w->model().setDirty(false);
}

void TestKeyboard::windowShortcuts_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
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
    m.modal.expectModal(opens.section(QStringLiteral("modal: "), 1));
    m.keys(key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(m.modal.log, QStringList{opens});
}

void TestKeyboard::quitShortcutClosesAsTheWindowDoes() {
    Main m;
    QVERIFY(m.active());
    m.w->model().setDirty(true);
    m.modal.answer(false);
    m.keys(Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(m.modal.log, QStringList{QStringLiteral(
                              "question[Сохранение]: Сохранить изменения в таблице покупок?")});
    QVERIFY(!m.w->isVisible());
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
    QTRY_COMPARE(QApplication::focusWidget(), first);
    // Alt+У: the label's accelerator reaches the box the Tab key skips.
    m.keys(0x0423, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), person);
    first->setEditText(QStringLiteral("Хлеб"));
    m.keys(Qt::Key_Escape);
    QVERIFY(!panel->isVisible());
    // As "Отмена": the typed text stays for the next opening's reset to clear.
    QCOMPARE(first->currentText(), QStringLiteral("Хлеб"));
    QCOMPARE(m.modal.log, QStringList());
}

void TestKeyboard::saveHintShowsUnsavedChanges() {
    Main m;
    for (QWidget* save :
         {static_cast<QWidget*>(m.w->SpeedButton5), static_cast<QWidget*>(m.w->Image8)}) {
        for (bool dirty : {true, false, true}) {
            m.w->model().setDirty(dirty);
            QHelpEvent e(QEvent::ToolTip, QPoint(2, 2), save->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(save, &e);
            QCOMPARE(save->toolTip(), dirty ? QStringLiteral("Сохранить (есть несохранённые "
                                                             "изменения)")
                                            : QStringLiteral("Сохранить"));
        }
    }
    m.w->model().setDirty(false);
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
