/*
 * Drives the message window and the modal helper that shows it, together with the message boxes
 * for questions and errors. A modal call blocks in its own event loop, so a test first arms a
 * polling timer, then makes the call; the armed step runs inside that loop, notes what it sees and
 * closes the window, and the checks follow once the call has returned. Every test builds a fresh
 * set of windows, in which the main window, the message window and the modal helper are wired to
 * each other.
 */
#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include "app/errorwin.h"
#include "app/realmodal.h"
#include "support/fakeservices.h"
#include "widgets/clicklabel.h"

using kx::test::FakeServices;

namespace {

// Runs `step` on the modal window that comes up next, once it is there.
void whenModal(std::function<void(QWidget*)> step) {
    // Has to be armed before the blocking call, because the code after that call runs only when
    // the modal window is gone. The timer then ticks inside the modal loop and looks for an active
    // modal window every 10 ms.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            // Stopped before the step runs: a step that turns the event loop would otherwise let
            // another tick run it twice. The timer goes by deleteLater() because this lambda is
            // called from the timer's own signal and still uses the captured step.
            timer->stop();
            timer->deleteLater();
            step(w);
        }
    });
    timer->start();
}

// The order of the members matters. They are built from top to bottom, so mainWindow exists when
// error takes it as parent, and destroyed from bottom to top, so error leaves its parent before
// the parent would delete a member that was never on the heap.
struct Windows {
    Windows() {
        // Away from the screen's corner, so that a message window left at the origin cannot pass
        // for a centred one in layout().
        mainWindow.setGeometry(100, 120, 666, 350);
        mainWindow.show();
        modal.setMainWindow(&mainWindow);
        modal.setMessageWindow(&error);
    }
    FakeServices fakes;
    QWidget mainWindow;
    Terror error{fakes.services(&mainWindow), &mainWindow};
    RealModal modal;
};

} // namespace

class TestErrorWin : public QObject {
    Q_OBJECT
private slots:
    void layout();
    void bannerArtwork();
    void longTextWrapsInsideItsBox();
    void clickAwayEndsShowMessage_data();
    void clickAwayEndsShowMessage();
    void askYesNo_data();
    void askYesNo();
    void askYesNoCancel_data();
    void askYesNoCancel();
    void errorReport();
    void runModalWaitsForTheDialog();
};

void TestErrorWin::layout() {
    Windows w;
    Terror& e = w.error;
    QCOMPARE(e.objectName(), QStringLiteral("Terror"));
    QCOMPARE(e.windowTitle(), QStringLiteral("Ошибка пользователя"));
    QCOMPARE(e.size(), QSize(385, 97));
    QVERIFY(e.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(e.isModal());
    QVERIFY(e.isHidden());
    QCOMPARE(e.Image1->objectName(), QStringLiteral("Image1"));
    QCOMPARE(e.Image1->geometry(), QRect(0, 0, 385, 97));
    QCOMPARE(e.Label1->objectName(), QStringLiteral("Label1"));
    QCOMPARE(e.Label1->geometry(), QRect(96, 24, 273, 65));
    QCOMPARE(e.Label1->text(), QStringLiteral("Неизвестная ошибка !"));
    QCOMPARE(e.Label1->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(e.Label1->font().pointSize(), 8);
    QVERIFY(e.Label1->font().bold());
    QCOMPARE(e.Label1->palette().color(QPalette::WindowText), QColor(Qt::white));
    QVERIFY(e.Label1->wordWrap());
    // With no background of its own the label lets the banner picture show behind the text.
    QVERIFY(!e.Label1->autoFillBackground());
    // Shown centred over the main window.
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    const QPoint d = e.frameGeometry().center() - w.mainWindow.frameGeometry().center();
    // Centres are rounded to whole pixels, so two pixels in all are allowed over both axes: an
    // offset of 1,1 passes, 2,1 does not. The message prints the offset when the check fails.
    QVERIFY2(d.manhattanLength() <= 2, qPrintable(QStringLiteral("%1,%2").arg(d.x()).arg(d.y())));
    e.hide();
}

void TestErrorWin::bannerArtwork() {
    Windows w;
    // Single pixels are sampled against wide limits instead of comparing with a stored picture, so
    // a slightly different shade or edge still passes while a wrong layout does not.
    const QImage img = w.error.Image1->pixmap().toImage();
    QCOMPARE(img.size(), QSize(385, 97));
    // Red banner under the text...
    const QColor mid = img.pixelColor(240, 50);
    QVERIFY2(mid.red() > 120 && mid.green() < 60 && mid.blue() < 60, qPrintable(mid.name()));
    // ...a raised edge: lighter at the top left than at the bottom right...
    QVERIFY(img.pixelColor(1, 1).lightness() > img.pixelColor(383, 95).lightness() + 60);
    // ...and at the left end a sign with a white hand in a red disc.
    QVERIFY(img.pixelColor(47, 50).lightness() > 200);
    const QColor disc = img.pixelColor(47, 76);
    QVERIFY2(disc.red() > 120 && disc.green() < 80, qPrintable(disc.name()));
}

void TestErrorWin::longTextWrapsInsideItsBox() {
    Windows w;
    // 25 characters repeated 20 times make 500, far more than the box holds. Neither the window
    // nor the label may grow for them.
    const QString text = QStringLiteral("Очень длинное сообщение, ").repeated(20);
    w.error.Label1->setText(text);
    w.error.show();
    QCOMPARE(w.error.size(), QSize(385, 97));
    QCOMPARE(w.error.Label1->size(), QSize(273, 65));
    QVERIFY(w.error.Label1->heightForWidth(273) > 65); // wrapped onto more lines than show
    w.error.hide();
}

void TestErrorWin::clickAwayEndsShowMessage_data() {
    QTest::addColumn<bool>("onText");
    QTest::newRow("click on the text") << true;
    QTest::newRow("click on the picture") << false;
}

void TestErrorWin::clickAwayEndsShowMessage() {
    QFETCH(bool, onText);
    Windows w;
    QString shown;
    bool visibleMeanwhile = false;
    // Visibility and text are read before the click, since the click hides the window and lets
    // showMessage() return.
    whenModal([&](QWidget* modal) {
        visibleMeanwhile = modal == &w.error && w.error.isVisible();
        shown = w.error.Label1->text();
        if (onText)
            QTest::mouseClick(w.error.Label1, Qt::LeftButton, {}, QPoint(5, 5));
        else
            QTest::mouseClick(w.error.Image1, Qt::LeftButton, {}, QPoint(40, 48));
    });
    w.modal.showMessage(QStringLiteral("Примечание отсутствует!"));
    QVERIFY(visibleMeanwhile);
    QCOMPARE(shown, QStringLiteral("Примечание отсутствует!"));
    QVERIFY(w.error.isHidden());
    // The text stays until the next message replaces it.
    QCOMPARE(w.error.Label1->text(), QStringLiteral("Примечание отсутствует!"));
}

void TestErrorWin::askYesNo_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

void TestErrorWin::askYesNo() {
    QFETCH(bool, yes);
    Windows w;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    whenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        // A failed QVERIFY returns from the function it stands in, which is this lambda and not
        // the test around it.
        QVERIFY(box);
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->standardButtons();
        // The click closes the box and so lets askYesNo() return; everything about the box has to
        // be read before it.
        box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
    });
    const bool answer = w.modal.askYesNo(QStringLiteral("Сохранить изменения в таблице доходов?"),
                                         QStringLiteral("Сохранение"));
    QCOMPARE(answer, yes);
    QCOMPARE(caption, QStringLiteral("Сохранение"));
    QCOMPARE(text, QStringLiteral("Сохранить изменения в таблице доходов?"));
    QCOMPARE(icon, QMessageBox::Question);
    QCOMPARE(buttons, QMessageBox::Yes | QMessageBox::No);
}

void TestErrorWin::askYesNoCancel_data() {
    QTest::addColumn<int>("key"); // 0: click the button
    QTest::addColumn<QMessageBox::StandardButton>("button");
    QTest::addColumn<kx::Modal::Answer>("answer");
    QTest::newRow("Yes") << 0 << QMessageBox::Yes << kx::Modal::Answer::Yes;
    QTest::newRow("No") << 0 << QMessageBox::No << kx::Modal::Answer::No;
    QTest::newRow("Отмена") << 0 << QMessageBox::Cancel << kx::Modal::Answer::Cancel;
    // A row with a key never reads its button column, so NoButton only fills the place.
    QTest::newRow("Escape") << int(Qt::Key_Escape) << QMessageBox::NoButton
                            << kx::Modal::Answer::Cancel;
}

// Escape never answers No: it is «Отмена», which calls the action off.
void TestErrorWin::askYesNoCancel() {
    QFETCH(int, key);
    QFETCH(QMessageBox::StandardButton, button);
    QFETCH(kx::Modal::Answer, answer);
    Windows w;
    QString caption;
    QString text;
    QString cancelText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    whenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->standardButtons();
        cancelText = box->button(QMessageBox::Cancel)->text();
        // Zero means no key: those rows click a button. The Escape row leaves the choice to the
        // box itself, and QMessageBox takes its Cancel button for Escape.
        if (key)
            QTest::keyClick(box, Qt::Key(key));
        else
            box->button(button)->click();
    });
    const kx::Modal::Answer got = w.modal.askYesNoCancel(
        QStringLiteral("Сохранить изменения в таблице доходов?"), QStringLiteral("Сохранение"));
    QCOMPARE(got, answer);
    QCOMPARE(caption, QStringLiteral("Сохранение"));
    QCOMPARE(text, QStringLiteral("Сохранить изменения в таблице доходов?"));
    QCOMPARE(icon, QMessageBox::Question);
    QCOMPARE(buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(cancelText, QStringLiteral("Отмена"));
}

// An error thrown inside guarded() must not come out of it: its text appears in a critical box
// with OK alone, and the result is false.
void TestErrorWin::errorReport() {
    Windows w;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QString text;
    whenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        caption = box->windowTitle();
        icon = box->icon();
        buttons = box->standardButtons();
        text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    // The guard of every handler ends up here.
    const bool ok = kx::guarded(w.modal, [] { throw kx::Error(QStringLiteral("Нет доступа")); });
    QVERIFY(!ok);
    QCOMPARE(caption, QStringLiteral("Копилакс"));
    QCOMPARE(icon, QMessageBox::Critical);
    // The flag is wrapped because QCOMPARE wants the same type on both sides; a single button is
    // an enum value, while standardButtons() gives a set of flags.
    QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(text, QStringLiteral("Нет доступа"));
}

void TestErrorWin::runModalWaitsForTheDialog() {
    Windows w;
    // Declared after the fixture, so it is destroyed before the main window that is its parent.
    QDialog dialog(&w.mainWindow);
    bool wasModal = false;
    whenModal([&](QWidget* modal) {
        wasModal = modal == &dialog;
        // Ends the dialog's modal state; without it runModal() below would not come back.
        dialog.accept();
    });
    w.modal.runModal(&dialog);
    QVERIFY(wasModal);
    QVERIFY(dialog.isHidden());
}

// Makes the QApplication that widgets need and runs the slots. The moc output is included after it
// because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(TestErrorWin)
#include "tst_errorwin.moc"
