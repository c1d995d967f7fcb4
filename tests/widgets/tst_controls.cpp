/*
 * Tests the helpers that create named widgets, labels and buttons, either at a fixed place or for
 * use in a layout. The label tests check which size wins, that of the content or that of a given
 * box. The button test shows a real dialog and sends it Return, to prove that a button made by the
 * helper is not pressed by it.
 */
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "widgets/controls.h"

class TestControls : public QObject {
    Q_OBJECT
private slots:
    void namedAndPlaced();
    void labelsTakeTheSizeOfWhatTheyShow();
    void fixedLabelsKeepTheirPlace();
    void enterInADialogPressesNoFactoryButton_data();
    void enterInADialogPressesNoFactoryButton();
};

void TestControls::namedAndPlaced() {
    QWidget parent;
    // The helper returns the widget it was given, so creating, naming and placing fit in one
    // expression; the parent on the stack deletes the widget.
    auto* edit = kx::placed(new QWidget(&parent), QStringLiteral("Edit3"), QRect(360, 48, 49, 21));
    QCOMPARE(edit->parentWidget(), &parent);
    QCOMPARE(edit->objectName(), QStringLiteral("Edit3"));
    QCOMPARE(edit->geometry(), QRect(360, 48, 49, 21));
    QCOMPARE(kx::named(new QWidget(&parent), "PageControl1")->objectName(),
             QStringLiteral("PageControl1"));
    QCOMPARE(parent.findChild<QWidget*>(QStringLiteral("Edit3")), edit);
}

void TestControls::labelsTakeTheSizeOfWhatTheyShow() {
    QWidget parent;
    QPixmap picture(105, 97);
    picture.fill(Qt::red);
    QLabel* image = kx::pictureLabel(&parent, QStringLiteral("Image1"), picture, 8, 16);
    // Only the position is passed in; the size 105 by 97 comes from the picture.
    QCOMPARE(image->geometry(), QRect(8, 16, 105, 97));
    QCOMPARE(image->pixmap().size(), QSize(105, 97));

    QLabel* text =
        kx::textLabel(&parent, QStringLiteral("Label1"), QStringLiteral("Покупка:"), 104, 24);
    QCOMPARE(text->objectName(), QStringLiteral("Label1"));
    QCOMPARE(text->pos(), QPoint(104, 24));
    // The size of a text depends on the font, so it is compared with the label's own hint and not
    // with fixed numbers.
    QCOMPARE(text->size(), text->sizeHint());

    // Without a position the label is left for a layout to place, so its size hint is checked and
    // not its geometry.
    QLabel* inLayout = kx::pictureLabel(&parent, QStringLiteral("Image2"), picture);
    QCOMPARE(inLayout->objectName(), QStringLiteral("Image2"));
    QCOMPARE(inLayout->pixmap().size(), QSize(105, 97));
    QCOMPARE(inLayout->sizeHint(), QSize(105, 97));
}

// A text longer than the box is cut, never grows the label over its neighbours.
void TestControls::fixedLabelsKeepTheirPlace() {
    QWidget parent;
    const QRect box(64, 8, 60, 17);
    QLabel* label = kx::textLabel(&parent, QStringLiteral("Label1"),
                                  QStringLiteral("Строка: очень длинная строка примечания"), box);
    QCOMPARE(label->objectName(), QStringLiteral("Label1"));
    // Makes sure the text really is wider than the 60 pixel box; otherwise the geometry check
    // below would prove nothing.
    QVERIFY(label->sizeHint().width() > box.width());
    QCOMPARE(label->geometry(), box);
}

void TestControls::enterInADialogPressesNoFactoryButton_data() {
    QTest::addColumn<bool>("inLayout");
    QTest::newRow("at a fixed place") << false;
    QTest::newRow("in a layout") << true;
}

// Qt turns on autoDefault for push buttons inside a QDialog, which lets Return click them. Both
// ways of making a button are tried, since each has to turn it off.
void TestControls::enterInADialogPressesNoFactoryButton() {
    QFETCH(bool, inLayout);
    QDialog dialog;
    QPushButton* ok = nullptr;
    if (inLayout) {
        auto* row = new QHBoxLayout(&dialog);
        ok = kx::pushButton(&dialog, QStringLiteral("BitBtn4"), QStringLiteral("OK"));
        row->addWidget(ok);
    } else {
        ok = kx::pushButton(&dialog, QStringLiteral("BitBtn4"), QRect(384, 32, 57, 25),
                            QStringLiteral("OK"));
        QCOMPARE(ok->geometry(), QRect(384, 32, 57, 25));
    }
    QCOMPARE(ok->objectName(), QStringLiteral("BitBtn4"));
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QVERIFY(ok->icon().isNull());
    QSignalSpy clicks(ok, &QPushButton::clicked);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Focus makes this the hardest case: an autoDefault button that has it becomes the dialog's
    // default and would be clicked by Return.
    ok->setFocus();
    // The key goes to the dialog and not to the button, because it is QDialog's own handling of
    // Return that presses a default button.
    QTest::keyClick(&dialog, Qt::Key_Return);
    QCOMPARE(clicks.size(), 0);
    QVERIFY(!ok->autoDefault());
    QVERIFY(dialog.isVisible());
}

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
