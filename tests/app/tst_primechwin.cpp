/*
 * Checks the window that shows a record's note: its fixed look, the texts it carries into its
 * modal run and its place over the main window. Every test builds a fresh NoteView, whose fake
 * services stand in for the modal loop. What a test puts into onModal runs while showNote is under
 * way, so the window is read or shown there and the results are compared after the call.
 */
#include <QLabel>
#include <QPlainTextEdit>
#include <QtTest>

#include "app/primechwin.h"
#include "support/fakeservices.h"

using kx::test::FakeServices;

namespace {

struct NoteView {
    QLabel* label(const QString& name) { return view.findChild<QLabel*>(name); }
    QPlainTextEdit* memo() { return view.findChild<QPlainTextEdit*>(QStringLiteral("Memo1")); }
    FakeServices fakes;
    QWidget mainWindow; // hidden unless a test shows it
    // Built last, since its services need fakes and mainWindow; members are destroyed in reverse
    // order, so the view also goes before both.
    Tprimechanie view{fakes.services(&mainWindow)};
};

} // namespace

class TestPrimech : public QObject {
    Q_OBJECT
private slots:
    void layout();
    void showNote();
    void centredOverMainWindow();
};

void TestPrimech::layout() {
    NoteView t;
    QCOMPARE(t.view.objectName(), QStringLiteral("Tprimechanie"));
    QCOMPARE(t.view.windowTitle(), QStringLiteral("Просмотр примечания"));
    QCOMPARE(t.view.size(), QSize(425, 102));
    // Equal minimum and maximum sizes are what keep the window from being resized.
    QCOMPARE(t.view.minimumSize(), t.view.maximumSize());
    const Qt::WindowFlags flags = t.view.windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                       Qt::WindowContextHelpButtonHint)));
    QVERIFY(!t.label(QStringLiteral("Image1"))->pixmap().isNull());
    QVERIFY(t.label(QStringLiteral("Image1"))->geometry().left() < 20);
    QCOMPARE(t.label(QStringLiteral("Label1"))->text(), QStringLiteral("Строка:"));
    QCOMPARE(t.label(QStringLiteral("Label2"))->text(), QStringLiteral("Примечание:"));
    QPlainTextEdit* memo = t.memo();
    QVERIFY(memo->isReadOnly());
    QCOMPARE(memo->frameShape(), QFrame::NoFrame);
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(memo->palette().color(QPalette::Base), t.view.palette().color(QPalette::Window));
    QVERIFY(t.view.rect().contains(memo->geometry()));
}

void TestPrimech::showNote() {
    NoteView t;
    QString label, text;
    int blocks = 0;
    // The texts are copied out while the window is up. The hook stays set for both showNote calls,
    // so the second one overwrites label, text and blocks.
    t.fakes.modal.onModal = [&](QObject* window) {
        QCOMPARE(window, &t.view);
        label = t.label(QStringLiteral("Label1"))->text();
        text = t.memo()->toPlainText();
        blocks = t.memo()->document()->blockCount();
    };
    // With no space to break at, 300 letters must wrap on screen alone: the text comes back whole
    // and counts as one block.
    const QString longNote = QString(300, u'ж');
    t.view.showNote(QStringLiteral("Таблица расходов, строка: 3"), longNote);
    QCOMPARE(t.fakes.modal.log, QStringList{QStringLiteral("modal: Tprimechanie")});
    QCOMPARE(label, QStringLiteral("Таблица расходов, строка: 3"));
    QCOMPARE(text, longNote);
    QCOMPARE(blocks, 1);

    // Nothing of the earlier note remains; a note of blanks is shown as it is.
    t.view.showNote(QStringLiteral("Таблица доходов, строка: 1"), QStringLiteral("   "));
    QCOMPARE(label, QStringLiteral("Таблица доходов, строка: 1"));
    QCOMPARE(text, QStringLiteral("   "));
    QCOMPARE(blocks, 1);
}

void TestPrimech::centredOverMainWindow() {
    NoteView t;
    QWidget& mainWindow = t.mainWindow;
    mainWindow.setGeometry(200, 150, 666, 330);
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    // The hook shows the window so that it has a real frame to measure once showNote returns.
    t.fakes.modal.onModal = [&](QObject*) { t.view.show(); };
    t.view.showNote(QStringLiteral("Таблица расходов, строка: 1"), QStringLiteral("x"));
    const QPoint offset = t.view.frameGeometry().center() - mainWindow.frameGeometry().center();
    // Centres are whole pixels, so a little rounding is allowed: an offset of 1,1 passes, 2,1 adds
    // up to 3 and fails.
    QVERIFY2(offset.manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
    t.view.hide();
}

QTEST_MAIN(TestPrimech)
#include "tst_primechwin.moc"
