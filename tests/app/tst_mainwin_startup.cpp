/*
 * Drives the main window's start-up against a temporary program folder and checks what it shows,
 * writes, launches and leaves alone. A test lays out files in a TempProgramFolder, builds a Start,
 * sets passwords or the shell's result if it needs them, and then calls run(). Modal windows
 * opened on the way are answered by the helper, and the outcome is read from the scripted modal,
 * the fake shell, the ledger model and a before-and-after listing() of the folder. Desktop
 * registration goes to a shared data folder that is emptied before every test. The last test does
 * without the helper and runs the real modal seam inside the real event loop.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "app/about_constants.h"
#include "app/aboutwin.h"
#include "app/errorwin.h"
#include "app/mainwin.h"
#include "app/realmodal.h"
#include "dialogs/enterwin.h"
#include "platform/filetype.h"
#include "platform/privatefiles.h"
#include "storage/inifile.h"
#include "storage/ledgerfile.h"
#include "storage/password.h"
#include "storage/presence.h"
#include "storage/settingskeys.h"
#include "support/fakeclock.h"
#include "support/fakefolderchooser.h"
#include "support/fakeshell.h"
#include "support/ledgerbuilder.h"
#include "support/scriptedmodal.h"
#include "support/tempfolder.h"
#include "support/unprivileged.h"

using kx::test::TempProgramFolder;
namespace keys = kx::keys;

namespace {

// Every file and folder under a folder, with the bytes of each file: what a start changed.
QMap<QString, QByteArray> listing(const QString& root) {
    // A QMap is ordered by key, so two listings compare equal whatever order the iterator
    // delivered the entries in.
    QMap<QString, QByteArray> out;
    // Hidden entries are included because the leftovers of a save have names that begin with a
    // dot; without the flag a stray one would go unnoticed.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        // The running program's mark of the open accounts: its times and process vary.
        if (const auto mark = kx::readPresenceMark(path);
            mark && mark->who.pid == QCoreApplication::applicationPid()) {
            // The mark is replaced by fixed text only when it carries this process's own id. A
            // mark of another process is compared byte for byte like an ordinary file.
            out.insert(path.mid(root.size()), "<presence mark>");
            continue;
        }
        // Cutting off just the root leaves the leading slash, so settings.ini is listed as
        // "/settings.ini". The folder test comes first so that a folder is not opened as a file. A
        // file that cannot be opened is listed as "?", which still shows that it exists.
        out.insert(path.mid(root.size()), it.fileInfo().isDir()         ? QByteArray("<folder>")
                                          : f.open(QIODevice::ReadOnly) ? f.readAll()
                                                                        : QByteArray("?"));
    }
    return out;
}

// Builds a ledger with one record whose amount is written with a decimal comma; the tests expect
// it to be totalled as 10.5. Callers pass 8 columns for a charges file and 6 for an incomes file.
QByteArray ledgerWith(int cols, const QString& name) {
    return kx::test::LedgerBuilder(cols)
        .record({name, QStringLiteral("1"), QStringLiteral("10,5")})
        .bytes();
}

// Writes the script first and sets its mode afterwards, since the file must exist to have
// permissions. The executable case adds the owner's execute bit to what the file already has; the
// other case replaces the whole mode with read and write for the owner, so no execute bit can
// remain.
void makeExecutable(const TempProgramFolder& folder, const QString& name, bool executable) {
    folder.write(name, "#!/bin/sh\nexit 0\n");
    QFile::setPermissions(folder.file(name),
                          executable ? QFile::permissions(folder.file(name)) | QFile::ExeOwner
                                     : QFile::ReadOwner | QFile::WriteOwner);
}

// One run of the program in the working folder: the main window with scripted seams, its
// windows, and answers for the modal windows the start-up shows.
class Start {
public:
    // The default date is why tests that pass none expect "Март" and march.kpx. Start-up on
    // activation is switched off so that the sequence runs at a known moment, inside run(), and
    // not when the window system happens to activate the window. The modal handler captures this,
    // so the object has to stay where it was built.
    explicit Start(QDate today = QDate(2024, 3, 10)) : clock(today) {
        win = std::make_unique<TMainWin>(modal, clock, shell, chooser);
        win->setStartupOnActivate(false);
        win->createWindows();
        modal.onModal = [this](QObject* w) { answer(w); };
    }

    // Set passwords, shell.startResult and the files in the folder before this call: the whole
    // sequence, modal windows included, is over when FormActivate returns, and tests check the
    // results on the next line.
    void run() {
        win->show();
        win->FormActivate();
    }

    // Counts log entries equal to the whole text, not ones that merely contain it. Zero means the
    // window was not shown.
    int shown(const QString& window) const {
        return int(modal.log.count(QStringLiteral("modal: ") + window));
    }

    kx::test::ScriptedModal modal;
    kx::test::FakeClock clock;
    kx::test::FakeShell shell;
    kx::test::FakeFolderChooser chooser;
    // Declared after the modal, clock, shell and chooser it is built with, so it is destroyed
    // before them. Tests may also reset it early to see what closing a run leaves in the folder.
    std::unique_ptr<TMainWin> win;
    // Typed into the password window one after the other; then it is closed with "Закрыть".
    QStringList passwords;
    // Gets one entry each time the about window is shown, so its size also tells how often that
    // happened.
    QStringList aboutMemo;

private:
    // Plays the user for one modal window, chosen by its type. The window is shown first, because
    // the password branch reads its visibility to learn whether an entry was accepted.
    void answer(QObject* window) {
        if (auto* about = qobject_cast<Taboutform*>(window)) {
            about->show();
            aboutMemo << about->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText();
            about->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        } else if (auto* enter = qobject_cast<Tenter*>(window)) {
            enter->show();
            auto* edit = enter->findChild<QLineEdit*>(QStringLiteral("Edit1"));
            // as_const keeps the range loop from detaching the shared list.
            for (const QString& typed : std::as_const(passwords)) {
                edit->setText(typed);
                enter->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
                // The window hides itself on the right password, so the remaining entries are not
                // typed. If the list runs out while it is still visible, Button2 closes it, which
                // is the refused case; an empty list therefore means closing at once.
                if (!enter->isVisible())
                    return;
            }
            enter->findChild<QPushButton*>(QStringLiteral("Button2"))->click();
        } else {
            // A window the script does not know is handed back to the modal fake, so an unexpected
            // one is not silently answered here.
            modal.unscripted(window);
        }
    }
};

const QString kBadFormat = QStringLiteral("Неверный формат файла данных!");

} // namespace

// Qt Test runs the private slots in the order declared: initTestCase once, init before each test
// and before each data row. A slot ending in _data supplies the rows for the slot of the same name
// without that ending.
class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void firstStart();
    void secondStart();
    void removedListComesBackEmpty();
    void unreadableSettingsShowsNothing();
    void passwordGate_data();
    void passwordGate();
    void todaysMonth_data();
    void todaysMonth();
    void encrypt_data();
    void encrypt();
    void emptyDataDir();
    void storedLook_data();
    void storedLook();
    void unwritableFolderReportedOnce();
    void badAmountDoesNotStopStart();
    void settingsThatIsNoFile_data();
    void settingsThatIsNoFile();
    void leftoversRemovedAtStart();
    void runsOnceOnActivation();
    void helpMenu();
    void refusedPasswordEndsEventLoop();

private:
    // Lives as long as the test object, so the path put into the environment stays valid through
    // all the tests.
    QTemporaryDir dataHome_;
};

void TestStartup::initTestCase() {
    // The registration must never reach the real desktop.
    QVERIFY(dataHome_.isValid());
    // Has to be set before the first window starts, because the start registers the file type
    // under this folder.
    qputenv("XDG_DATA_HOME", dataHome_.path().toUtf8());
}

void TestStartup::init() {
    // The folder is removed and made again under the same path, so the environment variable need
    // not change. secondStart also calls this by hand to tell the second run's registration from
    // the first's.
    QDir(dataHome_.path()).removeRecursively();
    QDir().mkpath(dataHome_.path());
}

void TestStartup::firstStart() {
    // Declared before Start here and in the other tests, so the folder exists when the window is
    // built and outlives it.
    TempProgramFolder folder;
    Start s;
    s.run();

    QCOMPARE(s.win->windowTitle(), QStringLiteral("Копилакс 3,1 Vexlo"));
    QCOMPARE(s.win->programFolder(), folder.path());
    QVERIFY(QFileInfo(kx::mimePackagePath(dataHome_.path())).isFile());
    QCOMPARE(QFileInfo(kx::desktopEntryPath(dataHome_.path())).exists(), true);

    // With no settings.ini in the folder the start counts as the first one and shows the about
    // window, and nothing else.
    QCOMPARE(s.modal.log, QStringList{QStringLiteral("modal: Taboutform")});
    QCOMPARE(s.aboutMemo.size(), 1);
    QVERIFY(s.shell.started.isEmpty());

    // Compared byte for byte, so the order of the sections and keys and the CRLF line ends are
    // part of what is tested.
    const QByteArray settings = "[Kopix]\r\nVersion=3\r\nDir=" + folder.path().toUtf8() +
                                "\r\n[MainSettings]\r\nEncryption=1\r\n";
    // The list is complete: an extra file fails the comparison as surely as a missing one. No
    // march.kpx is in it, so the start names the month's ledgers in the model without creating
    // them.
    QMap<QString, QByteArray> expected{
        {QStringLiteral("/settings.ini"), settings},
        {QStringLiteral("/data"), "<folder>"},
        {QStringLiteral("/data/charges"), "<folder>"},
        {QStringLiteral("/data/incomes"), "<folder>"},
        {QStringLiteral("/Отчеты"), "<folder>"},
        {QStringLiteral("/Архив"), "<folder>"},
        {QStringLiteral("/users.kpx"), ""},
        {QStringLiteral("/list_charges.kpx"), ""},
        {QStringLiteral("/list_incomes.kpx"), ""},
        {QStringLiteral("/data/") + kx::presenceFileName(kx::PresenceIdentity::current().computer,
                                                         kx::PresenceIdentity::current().user),
         "<presence mark>"},
    };
    QCOMPARE(listing(folder.path()), expected);

    kx::LedgerModel& m = s.win->model();
    QCOMPARE(s.win->ComboBox6->currentText(), QStringLiteral("Март"));
    QCOMPARE(m.dataFolder(), folder.path() + QStringLiteral("/data"));
    QCOMPARE(m.expensePath(), folder.path() + QStringLiteral("/data/charges/march.kpx"));
    QCOMPARE(m.incomePath(), folder.path() + QStringLiteral("/data/incomes/march.kpx"));
    QCOMPARE(m.page(), int(kx::LedgerModel::ExpensePage));
    QVERIFY(!m.dirty());
    // Row 1 is selected even though both ledgers are empty.
    QCOMPARE(m.selectedExpenseRow(), 1);
    QCOMPARE(m.selectedIncomeRow(), 1);
    QVERIFY(m.emptyShown());
    QVERIFY(m.expenseIconShown());
    QVERIFY(!m.expenseLabel().isEmpty());
    // This flag is false after a start that went through and true after one that was cut short, as
    // the password and unreadable settings tests check.
    QVERIFY(!s.win->skipCloseHandling);
    QVERIFY(s.win->isVisible());
}

void TestStartup::secondStart() {
    TempProgramFolder folder;
    {
        // The inner block destroys the first window before the folder is listed, so afterFirst
        // holds no presence mark.
        Start first;
        first.run();
    }
    const auto afterFirst = listing(folder.path());
    init(); // forget the first registration
    Start s;
    s.run();
    // settings.ini exists by now, so the about window stays away, and the empty data folder below
    // shows that the registration is not repeated either.
    QVERIFY(s.modal.log.isEmpty());
    QVERIFY(listing(dataHome_.path()).isEmpty());
    // The first one's mark went with it; the running one has its own.
    QCOMPARE(listing(folder.path()).size(), afterFirst.size() + 1);
    s.win.reset();
    // Once the second window is gone its mark is gone too, and the folder must match the first
    // run's result in names and bytes: a second start changes nothing that lasts.
    QCOMPARE(listing(folder.path()), afterFirst);
}

// A list the deletion wizard removed is there again, empty, at the next start; the others
// keep their names.
void TestStartup::removedListComesBackEmpty() {
    TempProgramFolder folder;
    {
        Start first;
        first.run();
    }
    // Giving one list contents and removing another separates the two rules: a missing list is
    // created, an existing one is not overwritten.
    folder.write(QStringLiteral("users.kpx"), "Маша\r\n");
    QVERIFY(QFile::remove(folder.file(QStringLiteral("list_incomes.kpx"))));
    Start s;
    s.run();
    QVERIFY(folder.exists(QStringLiteral("list_incomes.kpx")));
    QCOMPARE(folder.read(QStringLiteral("list_incomes.kpx")), QByteArray());
    QCOMPARE(folder.read(QStringLiteral("users.kpx")), QByteArray("Маша\r\n"));
}

// settings.ini is there but cannot be read: it may hold a password, so the start shows no
// record, asks nothing, tells why and what to do naming the file, and ends without writing.
void TestStartup::unreadableSettingsShowsNothing() {
    // The ledger and the executable encrypt.exe are bait. A start that wrongly went on would load
    // the record or launch the program, and the checks below would see it.
    TempProgramFolder folder;
    folder.write(QStringLiteral("data/charges/march.kpx"), ledgerWith(8, QStringLiteral("Хлеб")));
    makeExecutable(folder, QStringLiteral("encrypt.exe"), true);
    // 17 MiB of semicolons: the size alone makes the file unreadable, as the expected message
    // says. This works for root as well, which taking away permissions would not.
    folder.write(keys::kSettingsFile, QByteArray(17 * 1024 * 1024, ';'));
    const auto before = listing(folder.path());

    Start s;
    s.run();

    // QCOMPARE returns from the test on failure, so errors[0] below is reached only when there is
    // exactly one entry.
    QCOMPARE(s.modal.errors.size(), 1);
    const QString path = folder.file(keys::kSettingsFile);
    QVERIFY(s.modal.errors[0].startsWith(
        QStringLiteral("Не удалось прочитать файл \"%1\". Файл слишком велик.").arg(path)));
    QVERIFY(s.modal.errors[0].contains(QStringLiteral("записи не показываются")));
    QCOMPARE(s.shown(QStringLiteral("Tenter")), 0);
    QCOMPARE(s.shown(QStringLiteral("Taboutform")), 0);
    QVERIFY(s.win->skipCloseHandling);
    QVERIFY(!s.win->isVisible());
    QCOMPARE(listing(folder.path()), before);
    QVERIFY(s.shell.started.isEmpty());
    // An empty path shows that the start stopped before it chose a month, and the empty cell that
    // no ledger was loaded.
    QVERIFY(s.win->model().expensePath().isEmpty());
    QCOMPARE(s.win->model().expenses().cell(1, 1), QString());
}

void TestStartup::passwordGate_data() {
    QTest::addColumn<QByteArray>("password"); // the Password line, or empty for none
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("goesOn");
    // The scrambled form is what settings.ini stores, while the typed column holds plain text.
    const QByteArray stored = "Password=" + kx::ScramblePassword(QStringLiteral("pw")).toLatin1();
    QTest::newRow("no key") << QByteArray() << QStringList() << false << true;
    // The exact word nil means that no password is set.
    QTest::newRow("nil") << QByteArray("Password=nil") << QStringList() << false << true;
    // The comparison with nil is case-sensitive: "Nil" counts as a stored password, so the window
    // appears, and typing that same word does not open it.
    QTest::newRow("Nil is not nil")
        << QByteArray("Password=Nil") << QStringList{QStringLiteral("Nil")} << true << false;
    // A key that is present but empty still asks, and neither an empty entry nor "x" gets past it.
    QTest::newRow("empty value") << QByteArray("Password=")
                                 << QStringList{QStringLiteral(""), QStringLiteral("x")} << true
                                 << false;
    QTest::newRow("right") << stored << QStringList{QStringLiteral("pw")} << true << true;
    // Three refusals do not end the program; the fourth entry is still accepted. The wrong ones
    // also pin down that case and a leading space matter.
    QTest::newRow("three wrong, then right")
        << stored
        << QStringList{QStringLiteral("PW"), QStringLiteral(" pw"), QStringLiteral("")} +
               QStringList{QStringLiteral("pw")}
        << true << true;
    QTest::newRow("Закрыть at once") << stored << QStringList() << true << false;
    QTest::newRow("wrong, then Закрыть")
        << stored << QStringList{QStringLiteral("pw ")} << true << false;
}

void TestStartup::passwordGate() {
    QFETCH(QByteArray, password);
    QFETCH(QStringList, typed);
    QFETCH(bool, asked);
    QFETCH(bool, goesOn);
    TempProgramFolder folder;
    // Everything a start would touch is there to be touched: encrypt.exe with its condition,
    // a ledger of the month, a Dir to correct.
    folder.write(keys::kSettingsFile, "[Kopix]\r\nDir=/elsewhere\r\n" + password +
                                          "\r\n[MainSettings]\r\nEncryption=0\r\n");
    folder.write(QStringLiteral("data/charges/march.kpx"), ledgerWith(8, QStringLiteral("Хлеб")));
    makeExecutable(folder, QStringLiteral("encrypt.exe"), true);
    const auto before = listing(folder.path());

    Start s;
    s.passwords = typed;
    s.run();

    QCOMPARE(s.shown(QStringLiteral("Tenter")), asked ? 1 : 0);
    // Each refused entry gives one message, so the accepted one is taken off. Four typed with the
    // last one right gives 3; two typed and both refused gives 2; no window at all gives 0.
    const int wrong = int(typed.size()) - (goesOn && asked ? 1 : 0);
    QCOMPARE(s.modal.messages, QStringList(wrong, QStringLiteral("Введен неверный пароль!")));
    QVERIFY(s.modal.errors.isEmpty());
    // Versions are kept only past the gate.
    QCOMPARE(s.win->history() != nullptr, goesOn);
    if (goesOn) {
        QVERIFY(!s.win->skipCloseHandling);
        QVERIFY(s.win->isVisible());
        // encrypt.exe is launched because all its conditions hold here: Encryption is 0, a ledger
        // exists and the file is executable.
        QCOMPARE(s.shell.started.size(), 1);
        QCOMPARE(s.win->model().expenses().cell(1, 1), QStringLiteral("Хлеб"));
        // The start writes at least the corrected Dir, so the listing must differ. This also shows
        // that the equality expected in the refused case is a real test.
        QVERIFY(listing(folder.path()) != before);
        // With a password what the start writes is the user's alone.
        QCOMPARE(kx::privateFiles(), asked);
        // Keeps just the read bits of group and others. With a password none may be left; without
        // one at least one must be, so the file is not made private needlessly.
        const auto open = QFile::permissions(folder.file(keys::kSettingsFile)) &
                          (QFile::ReadGroup | QFile::ReadOther);
        QCOMPARE(open == QFileDevice::Permissions(), asked);
    } else {
        // Ended on the spot: nothing written, created, started or read.
        QVERIFY(s.win->skipCloseHandling);
        QVERIFY(!s.win->isVisible());
        // Also rules out a presence mark, which the listing would show as an extra entry.
        QCOMPARE(listing(folder.path()), before);
        QVERIFY(s.shell.started.isEmpty());
        QVERIFY(s.win->model().expensePath().isEmpty());
        QCOMPARE(s.win->model().expenses().cell(1, 1), QString());
    }
}

// Takes the first and last day of a month, 29 February and both sides of a new year, where a month
// number that is off by one would pick another file.
void TestStartup::todaysMonth_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("file");
    QTest::newRow("first of March") << QDate(2024, 3, 1) << "Март"
                                    << "march.kpx";
    QTest::newRow("last of March") << QDate(2023, 3, 31) << "Март"
                                   << "march.kpx";
    QTest::newRow("leap day") << QDate(2024, 2, 29) << "Февраль"
                              << "february.kpx";
    QTest::newRow("New Year's Eve") << QDate(2024, 12, 31) << "Декабрь"
                                    << "december.kpx";
    QTest::newRow("January") << QDate(2025, 1, 1) << "Январь"
                             << "january.kpx";
}

void TestStartup::todaysMonth() {
    QFETCH(QDate, today);
    QFETCH(QString, month);
    QFETCH(QString, file);
    TempProgramFolder folder;
    folder.write(keys::kSettingsFile, "[Kopix]\r\nVersion=3\r\n");
    // Both ledgers of the month exist, so a mix-up of the charges and incomes folders would show
    // as the wrong name in the first cell.
    folder.write(QStringLiteral("data/charges/") + file, ledgerWith(8, QStringLiteral("Хлеб")));
    folder.write(QStringLiteral("data/incomes/") + file, ledgerWith(6, QStringLiteral("Зарплата")));
    // Another month's files stay unread.
    const QString other =
        file == QStringLiteral("may.kpx") ? QStringLiteral("june.kpx") : QStringLiteral("may.kpx");
    // Had this file been read as well, its 10.5 would raise the expense total checked below. The
    // choice of name keeps it from overwriting the file under test if a row for May is added.
    folder.write(QStringLiteral("data/charges/") + other, ledgerWith(8, QStringLiteral("Чужое")));

    Start s(today);
    s.run();
    kx::LedgerModel& m = s.win->model();
    QCOMPARE(s.win->ComboBox6->currentText(), month);
    QCOMPARE(m.monthText(), month);
    QVERIFY(m.expensePath().endsWith(QStringLiteral("/charges/") + file));
    QVERIFY(m.incomePath().endsWith(QStringLiteral("/incomes/") + file));
    QCOMPARE(m.expenses().cell(1, 1), QStringLiteral("Хлеб"));
    QCOMPARE(m.incomes().cell(1, 1), QStringLiteral("Зарплата"));
    QVERIFY(!m.emptyShown());
    QCOMPARE(m.expenseTotal(), 10.5);
    QCOMPARE(m.incomeTotal(), 10.5);
    // Income less expense: 10.5 - 10.5 = 0.
    QCOMPARE(m.balance(), 0.0);
    QVERIFY(s.modal.log.isEmpty());
}

// encrypt.exe is launched when Encryption is false or missing, some ledger file exists and the
// program is executable. The first two rows meet all of this, and each of the next four breaks one
// condition.
void TestStartup::encrypt_data() {
    QTest::addColumn<QByteArray>("encryption"); // the Encryption line, or empty for none
    QTest::addColumn<bool>("ledger");
    QTest::addColumn<int>("exe"); // 0 missing, 1 not executable, 2 executable
    QTest::addColumn<bool>("startFails");
    QTest::addColumn<bool>("started");
    QTest::newRow("false, ledger, executable")
        << QByteArray("Encryption=0") << true << 2 << false << true;
    QTest::newRow("no key, ledger, executable") << QByteArray() << true << 2 << false << true;
    QTest::newRow("true") << QByteArray("Encryption=1") << true << 2 << false << false;
    QTest::newRow("no ledger file") << QByteArray("Encryption=0") << false << 2 << false << false;
    QTest::newRow("not executable") << QByteArray("Encryption=0") << true << 1 << false << false;
    QTest::newRow("missing") << QByteArray("Encryption=0") << true << 0 << false << false;
    // The launch is attempted and recorded although the shell reports failure, so started is true
    // here too.
    QTest::newRow("fails to start") << QByteArray("Encryption=0") << true << 2 << true << true;
}

void TestStartup::encrypt() {
    QFETCH(QByteArray, encryption);
    QFETCH(bool, ledger);
    QFETCH(int, exe);
    QFETCH(bool, startFails);
    QFETCH(bool, started);
    TempProgramFolder folder;
    folder.write(keys::kSettingsFile,
                 "[Kopix]\r\nVersion=3\r\n[MainSettings]\r\n" + encryption + "\r\n");
    if (ledger) // any month counts, not only today's
        folder.write(QStringLiteral("data/incomes/october.kpx"),
                     ledgerWith(6, QStringLiteral("Зарплата")));
    if (exe > 0)
        makeExecutable(folder, QStringLiteral("encrypt.exe"), exe == 2);

    {
        // The block ends this run before settings.ini is read back and the next start begins.
        Start s;
        s.shell.startResult = !startFails;
        s.run();
        QCOMPARE(s.shell.started,
                 started ? QStringList{folder.file(QStringLiteral("encrypt.exe"))} : QStringList());
        // A failed launch, like a missing or non-executable encrypt.exe, is passed over without a
        // message, and the start still reaches the month.
        QVERIFY(s.modal.log.isEmpty());
        QCOMPARE(s.win->ComboBox6->currentText(), QStringLiteral("Март"));
    }
    // Encryption becomes true in each row, even where nothing was launched or the launch failed,
    // so the program gets one chance. The default passed is false, so a key that was not written
    // fails the check.
    QVERIFY(kx::IniFile(folder.file(keys::kSettingsFile))
                .readBool(keys::MainSettings, keys::Encryption, false));
    Start next;
    next.run();
    QVERIFY(next.shell.started.isEmpty());
}

void TestStartup::emptyDataDir() {
    TempProgramFolder folder;
    // The key is present without a value, which differs from a missing key: the empty text is kept
    // and the data folder under the program folder is not used instead.
    folder.write(keys::kSettingsFile, "[MainSettings]\r\nDataDir=\r\n");
    // The ledger folders of an empty data folder lie at the root; leave the machine as it was.
    const bool hadCharges = QFileInfo::exists(QStringLiteral("/charges"));
    const bool hadIncomes = QFileInfo::exists(QStringLiteral("/incomes"));
    Start s;
    s.run();
    // Done before the checks, since a failing check would return and leave the folders at the
    // root. rmdir removes a folder only if it is empty.
    if (!hadCharges)
        QDir().rmdir(QStringLiteral("/charges"));
    if (!hadIncomes)
        QDir().rmdir(QStringLiteral("/incomes"));

    QCOMPARE(s.win->model().dataFolder(), QString());
    // An empty data folder followed by "/charges/march.kpx" gives a path from the root of the file
    // system.
    QCOMPARE(s.win->model().expensePath(), QStringLiteral("/charges/march.kpx"));
    QCOMPARE(s.win->model().incomePath(), QStringLiteral("/incomes/march.kpx"));
    QVERIFY(!folder.exists(QStringLiteral("data")));
    // The default "?" separates the cases: a missing key would read as "?", while the key kept
    // with no value reads as empty.
    QCOMPARE(kx::IniFile(folder.file(keys::kSettingsFile))
                 .readString(keys::MainSettings, keys::DataDir, QStringLiteral("?")),
             QString());
}

// The stored value is limited to 0 to 255: 999 becomes 255 and -20 becomes 0. Text that is no
// number counts as 0, and a hexadecimal value is read as a number before the limit applies.
void TestStartup::storedLook_data() {
    QTest::addColumn<QByteArray>("alphaValue");
    QTest::addColumn<int>("expected");
    QTest::newRow("in range") << QByteArray("150") << 150;
    QTest::newRow("above") << QByteArray("999") << 255;
    QTest::newRow("below") << QByteArray("-20") << 0;
    QTest::newRow("far above") << QByteArray("0x7FFFFFFF") << 255;
    QTest::newRow("not a number") << QByteArray("x") << 0;
}

void TestStartup::storedLook() {
    QFETCH(QByteArray, alphaValue);
    QFETCH(int, expected);
    TempProgramFolder folder;
    folder.write(keys::kSettingsFile,
                 "[Kopix]\r\nDir=/elsewhere\r\n[MainSettings]\r\nCurrency=EUR\r\n"
                 "[Style]\r\nAlphaBlend=1\r\nAlphaBlendValue=" +
                     alphaValue +
                     "\r\nFormColor=255\r\nFont=DejaVu Serif\r\nFontSize=11\r\n"
                     "[Position]\r\nX=40\r\nY=50\r\n");
    Start s;
    s.run();
    QVERIFY(s.modal.log.isEmpty());
    QCOMPARE(s.win->alphaBlendValue(), expected);
    QVERIFY(s.win->alphaBlend());
    // The opacity is the limited value as a share of 255: 150 gives about 0.59, 999 gives exactly
    // 1.
    QCOMPARE(s.win->windowOpacity(), expected / 255.0);
    QCOMPARE(s.win->pos(), QPoint(40, 50));
    QCOMPARE(s.win->formColor(), 255);
    QCOMPARE(s.win->fontFamily(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(s.win->fontSize(), 11);
    QCOMPARE(s.win->model().currency(), QStringLiteral("EUR"));
    // Either label may be null, and then it is skipped; one that exists must show the stored
    // currency.
    for (QLabel* label : {s.win->Label5, s.win->Label20})
        if (label)
            QCOMPARE(label->text(), QStringLiteral("EUR"));
    // The stored Dir pointed elsewhere, and the start replaces it with the folder it really runs
    // in.
    QCOMPARE(
        kx::IniFile(folder.file(keys::kSettingsFile)).readString(keys::Kopix, keys::Dir, QString()),
        folder.path());
}

void TestStartup::unwritableFolderReportedOnce() {
    TempProgramFolder folder;
    folder.write(QStringLiteral("data/charges/march.kpx"), ledgerWith(8, QStringLiteral("Хлеб")));
    // Root passes every permission check: the start runs in a child that is not root.
    QVERIFY(kx::test::handOver(folder.path()));
    // The checks run inside the lambda, in the child; a failing one returns from the lambda, not
    // from the test function.
    QVERIFY(kx::test::runUnprivileged([&folder] {
        // Without the write bit nothing can be created directly in the folder, while the read and
        // execute bits still let the start list it and reach the ledger.
        QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
        Start s;
        s.run();
        // Given back before the checks, because a failing check leaves the lambda at once and the
        // folder would stay unwritable when it is to be removed.
        QFile::setPermissions(folder.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        // The start has several files to create in this folder, yet the user is told once.
        QCOMPARE(s.modal.errors.size(), 1);
        // Reported in Russian: apart from the file's path, no Latin word in it.
        const QString error = s.modal.errors.first();
        QVERIFY2(error.contains(
                     QRegularExpression(QStringLiteral("^Не удалось (прочитать|записать) файл \"") +
                                        QRegularExpression::escape(folder.path()))),
                 qPrintable(error));
        // The quoted path is taken out first, since it contains Latin letters of its own that
        // would fail the next check.
        QString rest = error;
        rest.remove(QRegularExpression(QStringLiteral("\"[^\"]*\"")));
        QVERIFY2(!rest.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))), qPrintable(error));
        // The start went on: the stored month is shown.
        QCOMPARE(s.win->ComboBox6->currentText(), QStringLiteral("Март"));
        QCOMPARE(s.win->model().expenses().cell(1, 1), QStringLiteral("Хлеб"));
        QCOMPARE(s.win->model().selectedIncomeRow(), 1);
        QVERIFY(s.win->model().expenseIconShown());
        QVERIFY(s.win->isVisible());
    }));
}

// Both kinds expect the same text, in which %1 stands for the path of settings.ini.
void TestStartup::settingsThatIsNoFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("folder") << "folder"
                            << "Не удалось записать файл \"%1\". Это не обычный файл, а папка, "
                               "канал или устройство.";
    QTest::newRow("pipe") << "pipe"
                          << "Не удалось записать файл \"%1\". Это не обычный файл, а папка, "
                             "канал или устройство.";
}

// The start goes on past a settings.ini that is no file, says so once in Russian, and never
// waits on a pipe.
void TestStartup::settingsThatIsNoFile() {
    QFETCH(QString, kind);
    QFETCH(QString, text);
    TempProgramFolder folder;
    folder.write(QStringLiteral("data/charges/march.kpx"), ledgerWith(8, QStringLiteral("Хлеб")));
    const QString path = folder.file(keys::kSettingsFile);
    // The folder and the pipe take the very name of settings.ini, so the start meets them where it
    // expects a file.
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir(folder.path()).mkdir(keys::kSettingsFile));
    else if (kind == QLatin1String("pipe"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    ::alarm(60); // a hang ends the test program
    // Opening a pipe for reading blocks until someone opens the other end, and nobody does here.
    // The alarm's signal ends the process by default; alarm(0) cancels it once the start has
    // returned.
    Start s;
    s.run();
    ::alarm(0);
    // Comparing the whole list checks both the wording and that the message came once.
    QCOMPARE(s.modal.errors, QStringList{text.arg(path)});
    QCOMPARE(s.win->model().expenses().cell(1, 1), QStringLiteral("Хлеб"));
    QVERIFY(s.win->isVisible());
}

void TestStartup::leftoversRemovedAtStart() {
    TempProgramFolder folder;
    // Leftovers are a dot, the name of a file the program saves, ".kopilax-save-" and six letters
    // or digits. They are looked for in the program folder and in both ledger folders, and for
    // months other than the current one too.
    const QStringList ours = {QStringLiteral(".settings.ini.kopilax-save-AbCdEf"),
                              QStringLiteral(".users.kpx.kopilax-save-Qw3rTy"),
                              QStringLiteral("data/charges/.march.kpx.kopilax-save-zXcVbN"),
                              QStringLiteral("data/incomes/.december.kpx.kopilax-save-MnBvCx")};
    // Names that merely resemble a leftover: a user's own copies with endings such as .old,
    // .backup or .bak. Deleting one of these would lose the user's data.
    const QStringList theirs = {QStringLiteral("settings.ini.old"),
                                QStringLiteral("settings.ini.backup"),
                                QStringLiteral("users.kpx.backup"),
                                QStringLiteral("list_charges.kpx.old123"),
                                QStringLiteral("data/charges/march.kpx.Copy01"),
                                QStringLiteral("data/charges/march.kpx.copy1"),
                                QStringLiteral("data/charges/march.kpx.bak")};
    // Every file gets the same contents, so the name is all that can decide which ones go.
    for (const QString& f : ours + theirs)
        folder.write(f, "x");
    Start s;
    s.run();
    for (const QString& f : ours)
        QVERIFY2(!folder.exists(f), qPrintable(f));
    for (const QString& f : theirs)
        QVERIFY2(folder.exists(f), qPrintable(f));
}

void TestStartup::badAmountDoesNotStopStart() {
    TempProgramFolder folder;
    folder.write(keys::kSettingsFile, "[Kopix]\r\nVersion=3\r\n");
    // Unnumbered, with an amount that is no number.
    folder.write(
        QStringLiteral("data/charges/march.kpx"),
        kx::test::LedgerBuilder(8)
            .row({QString(), QStringLiteral("Хлеб"), QStringLiteral("1"), QStringLiteral("abc")})
            .bytes());
    folder.write(QStringLiteral("data/incomes/march.kpx"),
                 ledgerWith(6, QStringLiteral("Зарплата")));
    Start s;
    s.run();
    // One message for the one amount "abc"; the good incomes file adds none.
    QCOMPARE(s.modal.errors.size(), 1);
    // The totals after the bad one are still made, and the ledger is shown.
    QCOMPARE(s.win->model().incomeTotal(), 10.5);
    // The unreadable amount adds nothing to the expenses, so the balance is 10.5 - 0 = 10.5.
    QCOMPARE(s.win->model().balance(), 10.5);
    QVERIFY(s.win->model().expenseIconShown());
}

void TestStartup::runsOnceOnActivation() {
    TempProgramFolder folder;
    folder.write(keys::kSettingsFile, "[Kopix]\r\nVersion=3\r\n");
    // Every run of the sequence reads the damaged ledger twice and says so each time.
    folder.write(QStringLiteral("data/charges/march.kpx"), "8\r\nnonsense\r\n");
    Start s;
    // Turns back on what the Start constructor turned off, so showing the window sets off the
    // sequence and run() is not used.
    s.win->setStartupOnActivate(true);
    s.win->show();
    // The activation arrives through the event loop, so these checks keep processing events until
    // they hold or time out.
    QTRY_VERIFY(s.win->startupStarted());
    QTRY_COMPARE(s.modal.messages.size(), 2);
    // Hiding, showing and activating again gives the window fresh activations, each of which could
    // start the sequence anew.
    s.win->hide();
    s.win->show();
    s.win->activateWindow();
    // Leaves time for a second run that may be queued. It would add two more messages, making
    // four, so the count of two proves there was a single run.
    QTest::qWait(50);
    QCOMPARE(s.modal.messages, QStringList(2, kBadFormat));
}

void TestStartup::helpMenu() {
    TempProgramFolder folder;
    // The text is in a single-byte Cyrillic encoding, while the memo must show proper Unicode with
    // the CRLF ends turned into plain line feeds. In the literal the space after \xe0 also ends
    // the hex escape, which would otherwise swallow a digit that follows.
    folder.write(QStringLiteral("license.txt"),
                 "\xd1\xf2\xf0\xee\xea\xe0 1\r\n\xd1\xf2\xf0\xee\xea\xe0 2\r\n"); // cp1251
    Start s;
    s.run();
    // The first entry comes from the start itself, since the folder has no settings.ini. The two
    // clicks below bring the count to 3, and the license text must be the same each time.
    QCOMPARE(s.aboutMemo, QStringList{QStringLiteral("Строка 1\nСтрока 2")});
    s.win->N14Click();
    s.win->N14Click();
    QCOMPARE(s.shown(QStringLiteral("Taboutform")), 3);
    QCOMPARE(s.aboutMemo, QStringList(3, QStringLiteral("Строка 1\nСтрока 2")));
    s.win->N17Click();
    s.win->N28Click();
    // The sites are recorded by the fake shell in the order of the clicks, so exchanged handlers
    // would fail here.
    QCOMPARE(s.shell.opened, (QStringList{kx::about::kProgramSite, kx::about::kDeveloperSite}));
}

// The real modal seam and event loop: "Закрыть" in the password window ends the program's
// loop, and the close stores nothing.
void TestStartup::refusedPasswordEndsEventLoop() {
    TempProgramFolder folder;
    folder.write(keys::kSettingsFile,
                 "[Kopix]\r\nPassword=" + kx::ScramblePassword(QStringLiteral("pw")).toLatin1() +
                     "\r\n");
    // Taken before the window exists; the comparison at the end covers both the start and the
    // close.
    const auto before = listing(folder.path());
    RealModal modal;
    kx::test::FakeClock clock;
    kx::test::FakeShell shell;
    kx::test::FakeFolderChooser chooser;
    TMainWin win(modal, clock, shell, chooser);
    win.createWindows();
    // The window needs the modal to be built and the modal needs the window, so the second link is
    // made afterwards, before the event loop can open a dialog.
    modal.setMainWindow(&win);

    bool asked = false;
    QTimer poll;
    // The password window blocks inside its own nested event loop, where timers still fire. The
    // poll therefore finds it from within and presses the button, as a user would.
    connect(&poll, &QTimer::timeout, this, [&] {
        if (auto* enter = qobject_cast<Tenter*>(QApplication::activeModalWidget())) {
            asked = true;
            enter->findChild<QPushButton*>(QStringLiteral("Button2"))->click();
        }
    });
    poll.start(20);
    // If the loop has not ended by itself after ten seconds it is ended with 99, which fails the
    // check of rc below.
    QTimer::singleShot(10000, qApp, [] { qApp->exit(99); }); // never hang the suite
    // Start-up on activation is left at its default here, so showing the window is enough to set
    // off the sequence once the loop runs.
    win.show();
    const int rc = QApplication::exec();
    poll.stop();

    // Zero means the program ended its own loop; asked rules out a loop that ended before the
    // password window was ever seen.
    QCOMPARE(rc, 0);
    QVERIFY(asked);
    QVERIFY(!win.isVisible());
    QCOMPARE(listing(folder.path()), before);
}

// Supplies main() together with the application object the widgets need. The moc output is
// included below because the Q_OBJECT class is declared in a .cpp file and not in a header.
QTEST_MAIN(TestStartup)
#include "tst_mainwin_startup.moc"
