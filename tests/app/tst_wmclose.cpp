/*
 * Builds the main window's dialogs over a prepared program folder and checks them from outside:
 * the title bar flags they ask for, and what close() does to them. The Main fixture prepares the
 * files and finds dialogs and combo boxes by object name, so a test works on its own windows. The
 * name-list test adds a name, closes the dialog and reads the main window's box. The deletion
 * wizard is the opposite case, where closing has to leave the files alone.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "app/aboutwin.h"
#include "app/mainwin.h"
#include "app/primechwin.h"
#include "dialogs/delmen.h"
#include "dialogs/enterwin.h"
#include "dialogs/list_chargeswin.h"
#include "dialogs/list_incomeswin.h"
#include "dialogs/userwin.h"
#include "platform/cp1251.h"
#include "support/buildwindows.h"
#include "support/mainwinfixture.h"

// What the window manager is asked to draw on each window's title bar, and what its close
// request (the close button, Alt+F4) does on a window whose only way out is OK.

namespace {

// The order of the steps matters: the two list files are written empty before make(), and w is
// used only after it. The empty lists are why closeIsOk() expects the new name alone in the
// expense and income boxes, while the users box also holds the name passed to the base here.
struct Main : kx::test::MainWinFixture {
    Main() : MainWinFixture(QDate(2024, 3, 15), QTime(14, 30), {QStringLiteral("Маша")}) {
        folder.write(QStringLiteral("list_charges.kpx"), QByteArray());
        folder.write(QStringLiteral("list_incomes.kpx"), QByteArray());
        make();
        kx::test::buildWindows(*w);
        w->setProgramFolder(folder.path());
        w->skipCloseHandling = true;
    }
    // A missing box gives an empty list; closeIsOk() expects at least one item, so a wrong box
    // name still fails there.
    QStringList items(const char* box) {
        QStringList out;
        auto* combo = w->findChild<QComboBox*>(QLatin1String(box));
        for (int i = 0; combo && i < combo->count(); ++i)
            out << combo->itemText(i);
        return out;
    }
    // Returns nullptr when no dialog bears the name. findChildren() searches the whole tree below
    // the main window, not just its direct children.
    QDialog* window(const QString& name) {
        for (QDialog* d : w->findChildren<QDialog*>())
            if (d->objectName() == name)
                return d;
        return nullptr;
    }
};

// Adds a name through the editor's own field and "Добавить".
void addName(QDialog* editor, const QString& name) {
    editor->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(name);
    editor->findChild<QPushButton*>(QStringLiteral("BitBtn2"))->click();
}

} // namespace

class TestWmClose : public QObject {
    Q_OBJECT
private slots:
    void titleBarButtons_data();
    void titleBarButtons();
    void closeIsOk_data();
    void closeIsOk();
    void closeOfDeletionWizardDeletesNothing();
};

void TestWmClose::titleBarButtons_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("closeButton");
    QTest::newRow("about") << "Taboutform" << false;
    QTest::newRow("users") << "Tusercont" << false;
    QTest::newRow("expense names") << "Tlist_charges" << false;
    QTest::newRow("income names") << "Tlist_incomes" << false;
    QTest::newRow("password") << "Tenter" << false;
    QTest::newRow("deletion wizard") << "Tdelmenager" << true;
    QTest::newRow("note view") << "Tprimechanie" << true;
}

void TestWmClose::titleBarButtons() {
    QFETCH(QString, window);
    QFETCH(bool, closeButton);
    Main m;
    QDialog* d = m.window(window);
    QVERIFY(d);
    d->show();
    // Without CustomizeWindowHint the window manager would add its default buttons.
    const Qt::WindowFlags f = d->windowFlags();
    // The mask drops the hint bits and leaves the window type, which has to be exactly Qt::Dialog.
    QCOMPARE(f & Qt::WindowType_Mask, Qt::Dialog);
    QVERIFY(f.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(f.testFlag(Qt::WindowTitleHint));
    const Qt::WindowFlags buttons = Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                                    Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint |
                                    Qt::WindowShadeButtonHint;
    // Compares all five button bits at once, so a stray minimise button fails as surely as a wrong
    // close button: "Tenter" must give no bits, "Tdelmenager" the close bit alone.
    QCOMPARE(f & buttons, closeButton ? Qt::WindowCloseButtonHint : Qt::WindowFlags());
    d->hide();
}

void TestWmClose::closeIsOk_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("box");       // the main window's box OK refreshes
    QTest::addColumn<QStringList>("after"); // its items after the close
    QTest::newRow("users") << "Tusercont"
                           << "ComboBox3"
                           << QStringList{QStringLiteral("Маша"), QStringLiteral("Петя")};
    QTest::newRow("expense names") << "Tlist_charges"
                                   << "ComboBox1" << QStringList{QStringLiteral("Петя")};
    QTest::newRow("income names") << "Tlist_incomes"
                                  << "ComboBox4" << QStringList{QStringLiteral("Петя")};
}

void TestWmClose::closeIsOk() {
    QFETCH(QString, window);
    QFETCH(QString, box);
    QFETCH(QStringList, after);
    Main m;
    QDialog* d = m.window(window);
    d->show();
    addName(d, QStringLiteral("Петя"));
    d->close(); // as the window manager's close request arrives
    QVERIFY(!d->isVisible());
    // QDialog by itself answers a close request with reject(), so Accepted shows that the window
    // turned the close into its OK.
    QCOMPARE(d->result(), int(QDialog::Accepted));
    // Read with no event loop run since close(), so the box has to be refreshed by the time
    // close() returns.
    QCOMPARE(m.items(box.toLatin1().constData()), after);
    QCOMPARE(m.modal.log, QStringList());
}

void TestWmClose::closeOfDeletionWizardDeletesNothing() {
    Main m;
    QDialog* d = m.window(QStringLiteral("Tdelmenager"));
    d->show();
    // This tick selects the users list, the file checked below; without it the file's survival
    // would prove nothing.
    d->findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->setChecked(true);
    QVERIFY(d->close());
    QVERIFY(QFile::exists(m.folder.file(QStringLiteral("users.kpx"))));
    QCOMPARE(d->result(), int(QDialog::Rejected));
}

QTEST_MAIN(TestWmClose)
#include "tst_wmclose.moc"
