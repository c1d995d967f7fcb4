/*
 * Drives the password dialog with mouse and key events and checks what it leaves behind: the
 * accepted flag, its visibility, the dialog result and the messages caught by the fake modal
 * service. A test first prepares a temporary program folder, with or without a settings file, and
 * then builds Window, which points the fakes at that folder and shows the dialog. The settings are
 * written before the dialog exists, so the tests hold whether it reads them early or late. Tests
 * with several cases take them from the _data function of the same name.
 */
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "dialogs/enterwin.h"
#include "storage/inifile.h"
#include "storage/password.h"
#include "storage/settingskeys.h"
#include "support/fakeservices.h"
#include "support/tempfolder.h"

using kx::test::FakeServices;
using kx::test::TempProgramFolder;

namespace {

const QString kWrong = QStringLiteral("Введен неверный пароль!");

// Stores the scrambled form under the key constants from settingskeys.h, since the dialog is
// expected to refuse a stored text that is not a hash.
void storePassword(const TempProgramFolder& folder, const QString& password) {
    kx::IniFile(folder.file(kx::keys::kSettingsFile))
        .writeString(kx::keys::Kopix, kx::keys::Password, kx::ScramblePassword(password));
}

// enter is built from fakes.services(), so fakes must stay declared above it; the dialog is then
// also destroyed before the services it was given.
struct Window {
    explicit Window(const TempProgramFolder& folder) {
        // The members already exist here, so the folder path reaches the fakes after the dialog is
        // constructed but before it is shown.
        fakes.folder = folder.path();
        enter.show();
        QVERIFY(QTest::qWaitForWindowExposed(&enter));
    }
    QLineEdit* edit() { return enter.findChild<QLineEdit*>(QStringLiteral("Edit1")); }
    QPushButton* button(const char* name) {
        return enter.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // Types the text key by key (QTest::keyClicks knows only ASCII keys).
    void type(const QString& text) {
        // Clearing first makes each call replace the text, so repeated tries in one window do not
        // add up. An empty text leaves the field empty.
        edit()->clear();
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, edit(), Qt::Key_unknown, QString(c), {});
    }
    FakeServices fakes;
    Tenter enter{fakes.services()};
};

} // namespace

class TestEnterwin : public QObject {
    Q_OBJECT
private slots:
    void layout();
    void hideToggle();
    void check_data();
    void check();
    void noUsableStoredPassword_data();
    void noUsableStoredPassword();
    void wrongTriesThenRight();
    void closingLeavesFlagFalse_data();
    void closingLeavesFlagFalse();
};

void TestEnterwin::layout() {
    TempProgramFolder folder;
    Window w(folder);
    QCOMPARE(w.enter.objectName(), QStringLiteral("Tenter"));
    QCOMPARE(w.enter.windowTitle(), QStringLiteral("Копилакс 3: вход"));
    QCOMPARE(w.enter.size(), QSize(314, 104));
    QVERIFY(!(w.enter.windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(w.enter.windowFlags() & Qt::WindowContextHelpButtonHint));
    // A null pixmap has width 0, so this fails when the picture did not load.
    QVERIFY(w.enter.findChild<QLabel*>(QStringLiteral("Image1"))->pixmap().width() > 0);
    QCOMPARE(w.enter.findChild<QLabel*>(QStringLiteral("Label1"))->text(),
             QStringLiteral("Для входа введите пароль:"));
    auto* box = w.enter.findChild<QCheckBox*>(QStringLiteral("CheckBox1"));
    QCOMPARE(box->text(), QStringLiteral("скрывать"));
    QVERIFY(box->isChecked());
    QCOMPARE(w.edit()->echoMode(), QLineEdit::Password);
    QCOMPARE(w.button("Button1")->text(), QStringLiteral("OK"));
    QCOMPARE(w.button("Button2")->text(), QStringLiteral("Закрыть"));
    // Centred on the screen.
    const QRect screen = w.enter.screen()->geometry();
    // QRect::center gives whole pixels, so the two centres may differ by one through rounding.
    QVERIFY(qAbs(w.enter.frameGeometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(w.enter.frameGeometry().center().y() - screen.center().y()) <= 1);
}

// Two clicks prove that the switch works both ways; the third leaves the text readable while the
// password is typed and confirmed.
void TestEnterwin::hideToggle() {
    TempProgramFolder folder;
    storePassword(folder, QStringLiteral("abc"));
    Window w(folder);
    auto* box = w.enter.findChild<QCheckBox*>(QStringLiteral("CheckBox1"));
    QTest::mouseClick(box, Qt::LeftButton);
    QCOMPARE(w.edit()->echoMode(), QLineEdit::Normal);
    QTest::mouseClick(box, Qt::LeftButton);
    QCOMPARE(w.edit()->echoMode(), QLineEdit::Password);
    // The check does not care how the field is shown.
    QTest::mouseClick(box, Qt::LeftButton);
    w.type(QStringLiteral("abc"));
    QTest::mouseClick(w.button("Button1"), Qt::LeftButton);
    QVERIFY(w.enter.passwordAccepted());
}

void TestEnterwin::check_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enterKey");
    QTest::addColumn<bool>("right");
    // Must stay equal to the password that check() stores; the two exact rows depend on it.
    const QString stored = QStringLiteral("Мой пароль");
    QTest::newRow("exact, OK") << stored << false << true;
    QTest::newRow("exact, Enter") << stored << true << true;
    // The near misses show that the comparison respects case and blanks and needs the whole text.
    QTest::newRow("other case") << QStringLiteral("мой пароль") << false << false;
    QTest::newRow("leading blank") << QStringLiteral(" Мой пароль") << false << false;
    QTest::newRow("trailing blank, Enter") << QStringLiteral("Мой пароль ") << true << false;
    QTest::newRow("prefix") << QStringLiteral("Мой") << false << false;
    QTest::newRow("empty") << QString() << false << false;
    QTest::newRow("empty, Enter") << QString() << true << false;
}

void TestEnterwin::check() {
    QFETCH(QString, typed);
    QFETCH(bool, enterKey);
    QFETCH(bool, right);
    TempProgramFolder folder;
    storePassword(folder, QStringLiteral("Мой пароль"));
    Window w(folder);
    w.type(typed);
    if (enterKey)
        QTest::keyClick(w.edit(), Qt::Key_Return);
    else
        QTest::mouseClick(w.button("Button1"), Qt::LeftButton);

    QCOMPARE(w.enter.passwordAccepted(), right);
    // A right password closes the dialog without a message; a wrong one leaves it open with one
    // message and the typed text untouched.
    QCOMPARE(w.enter.isVisible(), !right);
    QCOMPARE(w.fakes.modal.messages, right ? QStringList() : QStringList{kWrong});
    if (right)
        QCOMPARE(w.enter.result(), int(QDialog::Accepted));
    QCOMPARE(w.edit()->text(), typed);
}

void TestEnterwin::noUsableStoredPassword_data() {
    QTest::addColumn<QByteArray>("settings");
    // An empty array means that no file is written at all, unlike the rows below, which write a
    // file without a usable password.
    QTest::newRow("no settings file") << QByteArray();
    QTest::newRow("no Password key") << QByteArray("[Kopix]\r\nVersion=3\r\n");
    QTest::newRow("empty Password") << QByteArray("[Kopix]\r\nPassword=\r\n");
    QTest::newRow("not a hash") << QByteArray("[Kopix]\r\nPassword=#97#98#99\r\n");
    QTest::newRow("nil") << QByteArray("[Kopix]\r\nPassword=nil\r\n");
}

void TestEnterwin::noUsableStoredPassword() {
    QFETCH(QByteArray, settings);
    TempProgramFolder folder;
    if (!settings.isEmpty())
        folder.write(kx::keys::kSettingsFile, settings);
    Window w(folder);
    // The empty text meets a missing or empty stored value, and nil equals the stored text of the
    // last row letter for letter; neither may be accepted.
    for (const QString& typed : {QString(), QStringLiteral("abc"), QStringLiteral("nil")}) {
        w.type(typed);
        QTest::mouseClick(w.button("Button1"), Qt::LeftButton);
        QVERIFY(!w.enter.passwordAccepted());
    }
    QCOMPARE(w.fakes.modal.messages.size(), 3);
    QVERIFY(w.enter.isVisible());
}

void TestEnterwin::wrongTriesThenRight() {
    TempProgramFolder folder;
    storePassword(folder, QStringLiteral("s3cret"));
    Window w(folder);
    for (const char* typed : {"S3cret", "s3cret ", "x"}) {
        w.type(QString::fromLatin1(typed));
        QTest::keyClick(w.edit(), Qt::Key_Return);
        QVERIFY(!w.enter.passwordAccepted());
        QVERIFY(w.enter.isVisible());
    }
    // One message per try: three wrong tries neither lock nor close the dialog.
    QCOMPARE(w.fakes.modal.messages, QStringList(3, kWrong));
    w.type(QStringLiteral("s3cret"));
    QTest::mouseClick(w.button("Button1"), Qt::LeftButton);
    QVERIFY(w.enter.passwordAccepted());
    QVERIFY(!w.enter.isVisible());
    QCOMPARE(w.fakes.modal.messages.size(), 3);
}

void TestEnterwin::closingLeavesFlagFalse_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("Закрыть") << 0;
    QTest::newRow("Escape") << 1;
    QTest::newRow("window closed") << 2;
}

void TestEnterwin::closingLeavesFlagFalse() {
    // 0 clicks Button2, 1 sends Escape, and the remaining value calls close(), which works
    // although the window has no close button hint.
    QFETCH(int, how);
    TempProgramFolder folder;
    storePassword(folder, QStringLiteral("pw"));
    Window w(folder);
    // A typed right password counts only when it is confirmed.
    w.type(QStringLiteral("pw"));
    if (how == 0)
        QTest::mouseClick(w.button("Button2"), Qt::LeftButton);
    else if (how == 1)
        QTest::keyClick(w.edit(), Qt::Key_Escape);
    else
        w.enter.close();
    QVERIFY(!w.enter.isVisible());
    QVERIFY(!w.enter.passwordAccepted());
    QCOMPARE(w.enter.result(), int(QDialog::Rejected));
    QVERIFY(w.fakes.modal.messages.isEmpty());
}

QTEST_MAIN(TestEnterwin)
#include "tst_enterwin.moc"
