/*
 * Drives the about window over a temporary program folder and checks its look, its place over the
 * main window, the license text in its memo and the clicks on its links. Each test makes a
 * TempProgramFolder and then an About, which points the fakes at that folder and builds the window
 * on their services. What a test puts into license.txt before a showing decides what the memo must
 * hold after it. The fakes record the messages and the opened addresses, so no browser or mail
 * program is started.
 */
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include "app/about_constants.h"
#include "app/aboutwin.h"
#include "support/fakeservices.h"
#include "support/tempfolder.h"

using kx::test::FakeServices;
using kx::test::TempProgramFolder;

namespace {

// The memo must hold exactly this text when license.txt is missing, is a folder or is a pipe; an
// empty file is a different case and gives an empty memo.
const QString kUnavailable =
    QStringLiteral("Недоступно! Зайдите на сайт программы https://kopilax.example.org");

// The window under test with the fakes it runs on. The folder path is set in the constructor's
// body, when `about` is already built, so the license tests rely on the window asking for the
// folder later than its own construction.
struct About {
    explicit About(const TempProgramFolder& folder) { fakes.folder = folder.path(); }
    // Finds a label by its object name, so the names in these tests must match those the window
    // gives its children.
    QLabel* label(const char* name) { return about.findChild<QLabel*>(QString::fromLatin1(name)); }
    QPlainTextEdit* memo() { return about.findChild<QPlainTextEdit*>(QStringLiteral("Memo1")); }
    // Shows the window as the modal run would and closes it with its OK button.
    QString showAndClose() {
        // show() returns at once where exec() would block, so the test can read the memo and click
        // on the same thread. The text is taken before the click, while the window is still up.
        about.show();
        const QString text = memo()->toPlainText();
        QTest::mouseClick(about.findChild<QPushButton*>(QStringLiteral("BitBtn1")), Qt::LeftButton);
        return text;
    }
    // Must stay above `about`, as must mainWindow: members are initialised in the order of
    // declaration and the window's initialiser uses both. They are destroyed in reverse, so the
    // window goes first.
    FakeServices fakes;
    QWidget mainWindow; // hidden unless a test shows it
    Taboutform about{fakes.services(&mainWindow)};
};

} // namespace

class TestAbout : public QObject {
    Q_OBJECT
private slots:
    void layout();
    void centredOverMainWindow();
    // Qt Test pairs license_data() with license() by the name and runs license() once for each
    // row.
    void license_data();
    void license();
    void refilledAtEveryShowing();
    void links_data();
    void links();
    void shippedLicense();
};

void TestAbout::layout() {
    TempProgramFolder folder;
    About w(folder);
    // Shown before anything is measured, so that sizes and positions are the final ones.
    w.about.show();
    QCOMPARE(w.about.objectName(), QStringLiteral("Taboutform"));
    QCOMPARE(w.about.windowTitle(), QStringLiteral("О программе ..."));
    QCOMPARE(w.about.size(), QSize(385, 264));
    QVERIFY(!(w.about.windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(w.about.windowFlags() & Qt::WindowMinMaxButtonsHint));
    QVERIFY(w.label("Image1")->pixmap().width() > 0);
    QVERIFY(w.label("Image2")->pixmap().width() > 0);
    // The small picture sits at the top right, the logo at the top left.
    QVERIFY(w.label("Image1")->geometry().left() < 20);
    // The window is 385 wide, so a right edge beyond 360 leaves the picture less than 25 pixels
    // from the border.
    QVERIFY(w.label("Image2")->geometry().right() > 360);
    QCOMPARE(w.label("Label1")->text(), QStringLiteral("Название: Копилакс Vexlo"));
    QCOMPARE(w.label("Label4")->text(), QStringLiteral("Версия: 3.1.0.3"));
    QVERIFY(w.label("Label5")->text().startsWith(QStringLiteral("Автор проекта - ")));
    // The prefix "Автор проекта - " is 16 characters long, so a longer text means that something
    // follows it. The 9 for Label6 works the same way with "Дизайн - ".
    QVERIFY(w.label("Label5")->text().size() > 16);
    QVERIFY(w.label("Label6")->text().startsWith(QStringLiteral("Дизайн - ")));
    QVERIFY(w.label("Label6")->text().size() > 9);

    QPlainTextEdit* memo = w.memo();
    QVERIFY(memo->isReadOnly());
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(memo->frameShadow(), QFrame::Raised);
    QCOMPARE(memo->palette().color(QPalette::Base), w.about.palette().color(QPalette::Button));

    const std::pair<const char*, QString> links[] = {{"Label2", kx::about::kProgramSite},
                                                     {"Label9", kx::about::kDeveloperSite},
                                                     {"Label3", kx::about::kEmail}};
    for (const auto& [name, text] : links) {
        QLabel* link = w.label(name);
        QCOMPARE(link->text(), text);
        QVERIFY(link->font().underline());
        QCOMPARE(link->palette().color(QPalette::WindowText), QColor(112, 128, 205));
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        // geometry() is in the parent's coordinates, so this check counts on the links being
        // direct children of the window.
        QVERIFY(w.about.rect().contains(link->geometry()));
    }
    QCOMPARE(w.label("Label7")->text(), QStringLiteral("Интернет:"));
    QCOMPARE(w.label("Label8")->text(), QStringLiteral("Эл. почта:"));
    QCOMPARE(w.about.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->text(),
             QStringLiteral("OK"));
}

void TestAbout::centredOverMainWindow() {
    TempProgramFolder folder;
    About w(folder);
    // The main window is placed and shown first, so its frame is there to be centred on when the
    // about window appears.
    w.mainWindow.setGeometry(100, 80, 700, 500);
    w.mainWindow.show();
    w.about.show();
    QCOMPARE(w.about.frameGeometry().center(), w.mainWindow.frameGeometry().center());
}

void TestAbout::license_data() {
    QTest::addColumn<bool>("present");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("memo");
    QTest::newRow("missing") << false << QByteArray() << kUnavailable;
    // An existing file without content must not be taken for a missing one.
    QTest::newRow("empty") << true << QByteArray() << QString();
    QTest::newRow("CR LF, no final line end") << true << QByteArray("A\r\nB") << "A\nB";
    QTest::newRow("final line end adds no line") << true << QByteArray("A\r\nB\r\n") << "A\nB";
    // A lone LF and a lone CR each end a line, so these bytes make four lines: A, an empty one, B
    // and C.
    QTest::newRow("LF, CR and an empty line") << true << QByteArray("A\n\nB\rC") << "A\n\nB\nC";
    // These bytes are not valid UTF-8, so the row passes only if the file is decoded as cp1251.
    QTest::newRow("cp1251") << true << QByteArray("\xcb\xe8\xf6\xe5\xed\xe7\xe8\xff \xb9 1")
                            << QStringLiteral("Лицензия № 1");
}

void TestAbout::license() {
    QFETCH(bool, present);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, memo);
    TempProgramFolder folder;
    if (present)
        folder.write(QStringLiteral("license.txt"), bytes);
    About w(folder);
    QCOMPARE(w.showAndClose(), memo);
    // Even the missing file is told in the memo alone; no message box may come up.
    QCOMPARE(w.fakes.modal.log, QStringList());
}

void TestAbout::refilledAtEveryShowing() {
    TempProgramFolder folder;
    folder.write(QStringLiteral("license.txt"), "one\r\ntwo\r\n");
    About w(folder);
    QCOMPARE(w.showAndClose(), QStringLiteral("one\ntwo"));
    QCOMPARE(w.about.result(), int(QDialog::Accepted));
    QVERIFY(!w.about.isVisible());
    QCOMPARE(w.showAndClose(), QStringLiteral("one\ntwo"));
    // Two showings of a two-line file still give two blocks, so each showing replaces the text
    // instead of adding to it.
    QCOMPARE(w.memo()->document()->blockCount(), 2);

    folder.write(QStringLiteral("license.txt"), "three");
    QCOMPARE(w.showAndClose(), QStringLiteral("three"));
    QVERIFY(QFile::remove(folder.file(QStringLiteral("license.txt"))));
    QCOMPARE(w.showAndClose(), kUnavailable);
    // A license.txt that cannot be opened reads as missing.
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("license.txt")));
    // The name now belongs to a folder, which exists but cannot be opened as a file.
    QCOMPARE(w.showAndClose(), kUnavailable);
    // So does a pipe, without waiting for a writer that never comes.
    QVERIFY(QDir(folder.path()).rmdir(QStringLiteral("license.txt")));
    QCOMPARE(
        ::mkfifo(QFile::encodeName(folder.file(QStringLiteral("license.txt"))).constData(), 0600),
        0);
    ::alarm(30);
    // Opening a pipe for reading normally blocks until a writer opens it. Should that happen here,
    // the alarm set above ends the process after 30 seconds instead of leaving the run hanging;
    // alarm(0) afterwards cancels it for the tests that follow.
    QCOMPARE(w.showAndClose(), kUnavailable);
    ::alarm(0);
}

void TestAbout::links_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("address");
    QTest::newRow("program site") << "Label2"
                                  << "https://kopilax.example.org";
    QTest::newRow("developer site") << "Label9"
                                    << "https://vexlo.example.org";
    // The address needs the mailto: scheme to reach a mail program.
    QTest::newRow("e-mail") << "Label3"
                            << "mailto:kopilax@vexlo.example.org";
}

void TestAbout::links() {
    QFETCH(QString, label);
    QFETCH(QString, address);
    TempProgramFolder folder;
    About w(folder);
    w.about.show();
    QLabel* link = w.about.findChild<QLabel*>(label);
    QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(w.fakes.shell.opened, QStringList{address});
    // A right click or a release outside the label opens nothing.
    QTest::mouseClick(link, Qt::RightButton);
    // The position is relative to the label, so (-5, -5) lies above and to the left of it.
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(-5, -5));
    QCOMPARE(w.fakes.shell.opened.size(), 1);
    QVERIFY(w.about.isVisible());
}

// The license.txt that the package and the launchers put into an accounts folder: Russian,
// in the file's cp1251 with CR LF, naming the GPL version 3 or later and the full text beside
// it, which is the GPL's own.
void TestAbout::shippedLicense() {
    QFile shipped(QStringLiteral(KOPILAX_SOURCE_DIR "/resources/license.txt"));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    const QByteArray bytes = shipped.readAll();
    QVERIFY(!bytes.isEmpty());
    // With both counts equal to that of CR LF there is no lone LF and no lone CR. For example
    // "A\r\nB\n" has one CR LF but two LF and would fail here.
    QCOMPARE(bytes.count("\r\n"), bytes.count('\n'));
    QCOMPARE(bytes.count("\r\n"), bytes.count('\r'));

    TempProgramFolder folder;
    folder.write(QStringLiteral("license.txt"), bytes);
    About w(folder);
    // The text is read through the window, so the check covers its decoding as well as the file's
    // wording.
    const QString memo = w.showAndClose();
    for (const QString& part :
         {QStringLiteral("Копилакс — свободная программа"),
          QStringLiteral("Стандартной общественной лицензии GNU (GNU General Public License)"),
          QStringLiteral("либо версии 3 лицензии, либо (по вашему выбору) любой более поздней "
                         "версии"),
          QStringLiteral("БЕЗО ВСЯКИХ ГАРАНТИЙ"), QStringLiteral("в файле COPYING"),
          QStringLiteral("«О программе ...»")})
        QVERIFY2(memo.contains(part), qPrintable(part));
    // The old terms forbade what the GPL allows.
    QVERIFY(!memo.contains(QStringLiteral("Запрещается")));

    QFile gpl(QStringLiteral(KOPILAX_SOURCE_DIR "/resources/COPYING"));
    QVERIFY(gpl.open(QIODevice::ReadOnly));
    const QByteArray text = gpl.readAll();
    // The start, a heading from the middle and the last line are checked, so a shortened or
    // different text is noticed without comparing the whole of it.
    QVERIFY(text.startsWith("                    GNU GENERAL PUBLIC LICENSE\n"
                            "                       Version 3, 29 June 2007\n"));
    QVERIFY(text.contains("TERMS AND CONDITIONS"));
    QVERIFY(text.trimmed().endsWith("<https://www.gnu.org/licenses/why-not-lgpl.html>."));
}

QTEST_MAIN(TestAbout)
#include "tst_aboutwin.moc"
