#include "sync/syncharness.h"

#include "storage/archive.h"
#include "storage/columns.h"
#include "storage/months.h"
#include "storage/namelist.h"
#include "storage/presence.h"
#include "storage/programfolder.h"
#include "support/files.h"
#include "support/ledgerbuilder.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

// Two computers, each with its own X display, its own Syncthing engine and the real program,
// share one accounts folder through the engines on 127.0.0.1; then two programs share one
// folder on one file system. Everything is typed as a user types it. After the engines
// settle, both folders must hold every record either side saved, exactly once, and no
// question may have been asked where there was no real conflict.
//
// The programs merge what the other side saved only once the three-way merge, the watcher
// of outside changes and the merging of conflict copies are in; until then the checks that
// need them are expected to fail.
static constexpr bool kMergeLanded = true;

using namespace kx::synctest;

// Scenarios that do not pass yet, each with why: skipped here, and only here.
const QList<std::pair<QString, QString>> kNotYet = {};

QString notYet(const QString& scenario) {
    for (const auto& [id, why] : kNotYet)
        if (id == scenario)
            return why;
    return {};
}

namespace {

// A failed check that waits for the merge: expected while it is not in, a failure after.
#define VERIFY_MERGED(cond, what)                                                                  \
    do {                                                                                           \
        const bool ok_ = (cond);                                                                   \
        if (!ok_ && !kMergeLanded)                                                                 \
            QEXPECT_FAIL("", "until the merge is in", Abort);                                      \
        QVERIFY2(ok_, qPrintable(what));                                                           \
    } while (false)

// What a family syncing its accounts would keep out too: a kernel lock means something only
// on its own computer's file system, and a save's temporary is gone before it could arrive.
// (?d): a folder the other side removed goes even with one of these left in it.
const QByteArray kIgnored = "(?d).kopilax-lock\n(?d).*.kopilax-save-*\n";

const QString kOla = QStringLiteral("Оля");
const QString kPetya = QStringLiteral("Петя");

// The month the programs open at start: the clock's.
QString monthFile() {
    return kx::monthTable()[static_cast<size_t>(QDate::currentDate().month() - 1)].fileName;
}

QString chargesOf(const QString& accounts) {
    return kx::expenseLedgerPath(accounts + QStringLiteral("/data"), monthFile());
}

QString archivedChargesOf(const QString& accounts) {
    const kx::Archive archive(accounts, accounts + QStringLiteral("/data"));
    return archive.yearFolder(QDate::currentDate().year()) + QStringLiteral("/charges/") +
           monthFile();
}

// Every record of the shown month, in the data folder and in this year's archive.
QStringList recordsOf(const QString& accounts) {
    QStringList all =
        expenseRecords(chargesOf(accounts)) + expenseRecords(archivedChargesOf(accounts));
    all.sort();
    return all;
}

// The engine's copies of files both sides changed, left in the folder.
QStringList conflictCopies(const QString& accounts) {
    QStringList out;
    QDirIterator it(accounts, {QStringLiteral("*.sync-conflict-*")}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    return out;
}

QString rec(const QString& name, const QString& price, const QString& buyer) {
    return name + u'|' + price + u'|' + buyer;
}

// A not-first start without a password, the buyers and the purchases typed later known (no
// question about a new user or a new name), and, when given, the month's expense records.
void prepareAccounts(const QString& accounts, const QList<QStringList>& records,
                     const QStringList& purchases) {
    QVERIFY(QDir().mkpath(accounts + QStringLiteral("/data/charges")));
    QVERIFY(QDir().mkpath(accounts + QStringLiteral("/data/incomes")));
    kx::test::writeAll(accounts + QStringLiteral("/settings.ini"), "[Kopix]\r\nPassword=nil\r\n");
    kx::SaveNameList(accounts + u'/' + kx::kUsersList, {kOla, kPetya});
    kx::SaveNameList(accounts + u'/' + kx::kChargesList, purchases);
    if (!records.isEmpty())
        kx::test::LedgerBuilder(kx::expense::ColumnCount)
            .headings(kx::expenseHeadings())
            .records(records)
            .write(chargesOf(accounts));
}

const QList<QStringList> kFour = {
    {QStringLiteral("Молоко"), QStringLiteral("1"), QStringLiteral("50"), kOla, QStringLiteral("3"),
     QStringLiteral("10:00"), QString()},
    {QStringLiteral("Сыр"), QStringLiteral("1"), QStringLiteral("300"), kPetya, QStringLiteral("4"),
     QStringLiteral("11:00"), QString()},
    {QStringLiteral("Чай"), QStringLiteral("1"), QStringLiteral("120"), kOla, QStringLiteral("5"),
     QStringLiteral("12:00"), QString()},
    {QStringLiteral("Мыло"), QStringLiteral("1"), QStringLiteral("40"), kPetya, QStringLiteral("6"),
     QStringLiteral("13:00"), QString()},
};

// ---- what a user types: each step one xdotool command line

using Steps = QList<QStringList>;

QStringList key(const QStringList& keys) {
    return QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")} +
           keys;
}

QStringList typed(const QString& text) {
    return {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("50"), text};
}

QStringList toRow(int row) {
    QStringList keys{QStringLiteral("ctrl+1"), QStringLiteral("ctrl+Home")};
    for (int i = 1; i < row; ++i)
        keys << QStringLiteral("Down");
    return keys;
}

QStringList pause(const char* seconds) {
    return {QStringLiteral("sleep"), QString::fromLatin1(seconds)};
}

// «Добавить» (Д), the purchase, two tabs to the price, Alt+У to the buyer, Enter for OK.
Steps addExpense(const QString& name, const QString& price, const QString& buyer) {
    return {key({QStringLiteral("ctrl+1"), QStringLiteral("Cyrillic_DE")}),
            pause("0.4"),
            typed(name),
            key({QStringLiteral("Tab"), QStringLiteral("Tab")}),
            typed(price),
            key({QStringLiteral("alt+Cyrillic_u")}),
            typed(buyer),
            key({QStringLiteral("Return")}),
            pause("0.3")};
}

// «Изменить» (И) on a record row (1 = the first record), a new price, Enter for OK.
Steps editPrice(int row, const QString& price) {
    return {key(toRow(row) + QStringList{QStringLiteral("Cyrillic_I")}),
            pause("0.4"),
            key({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("ctrl+a")}),
            typed(price),
            key({QStringLiteral("Return")}),
            pause("0.3")};
}

// «Стереть» (С) on a record row.
Steps deleteRow(int row) {
    return {key(toRow(row) + QStringList{QStringLiteral("Cyrillic_ES")}), pause("0.3")};
}

Steps save() {
    return {key({QStringLiteral("ctrl+s")})};
}

// Инструменты (Alt+Т) > «Архив...» (its letter А), «Перенести» this year, «Да» to the year in
// progress, OK on the summary.
Steps archiveYear() {
    const QStringList enter = key({QStringLiteral("Return")});
    return {key({QStringLiteral("alt+Cyrillic_te")}),
            pause("0.4"),
            key({QStringLiteral("Cyrillic_a")}),
            pause("0.8"),
            enter,
            pause("0.8"),
            enter,
            pause("1.2"),
            enter,
            pause("0.3")};
}

QString shellQuoted(const QString& s) {
    QString q = s;
    q.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + q + u'\'';
}

// The steps as one shell line on the program's display, its main window raised first. With a
// barrier folder, the line says it is ready there, then waits for "go" before its first key.
std::unique_ptr<QProcess> startSteps(const Program& p, const Steps& steps,
                                     const QString& barrier = {}) {
    QString script = QStringLiteral("xdotool windowactivate --sync %1").arg(p.mainWindow());
    if (!barrier.isEmpty())
        script += QStringLiteral(" && touch %1/ready-%2 && while [ ! -e %1/go ]; do :; done")
                      .arg(shellQuoted(barrier), p.name());
    for (const QStringList& step : steps) {
        script += QStringLiteral(" && xdotool");
        for (const QString& arg : step)
            script += u' ' + shellQuoted(arg);
    }
    auto proc = std::make_unique<QProcess>();
    proc->setProcessEnvironment(p.display().env());
    proc->setProcessChannelMode(QProcess::MergedChannels);
    proc->start(QStringLiteral("sh"), {QStringLiteral("-c"), script});
    return proc;
}

// Both sides' steps at the same moment: each window raised, then both lines let go at once.
// True when every xdotool line ran.
bool together(const Program& a, const Steps& sa, const Program& b, const Steps& sb) {
    QTemporaryDir barrier;
    auto pa = startSteps(a, sa, barrier.path());
    auto pb = startSteps(b, sb, barrier.path());
    const bool ready = waitFor(
        [&] {
            return QFileInfo::exists(barrier.filePath(QStringLiteral("ready-") + a.name())) &&
                   QFileInfo::exists(barrier.filePath(QStringLiteral("ready-") + b.name()));
        },
        10000, 1);
    kx::test::writeAll(barrier.filePath(QStringLiteral("go")), {});
    bool ok = ready;
    for (QProcess* p : {pa.get(), pb.get()}) {
        if (!p->waitForFinished(30000)) {
            p->kill();
            p->waitForFinished(2000);
            ok = false;
        } else {
            ok = ok && p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
        }
    }
    return ok;
}

bool alone(const Program& p, const Steps& steps) {
    auto proc = startSteps(p, steps);
    if (!proc->waitForFinished(30000)) {
        proc->kill();
        proc->waitForFinished(2000);
        return false;
    }
    return proc->exitStatus() == QProcess::NormalExit && proc->exitCode() == 0;
}

// ---- the windows a program shows beside its main window

// What a program showed beside its main window, by title, in order: questions carry their
// own caption, messages and error reports the program's name, and the message window (a
// save's note of what it merged among them) its own.
struct Seen {
    QStringList titles;   // questions
    QStringList messages; // messages
    void note(const QString& title) {
        const bool message =
            title == QStringLiteral("Копилакс") || title == QStringLiteral("Ошибка пользователя");
        (message ? messages : titles) << title;
    }
};

// Answers every window beside the main window with Enter (its default button) and notes its
// title. A window that stays is answered again on the next look.
void answerWindows(Program& p, Seen& seen) {
    const QString main = p.mainWindow();
    for (const auto& [id, title] : p.otherWindows()) {
        if (id == main || title.isEmpty())
            continue;
        seen.note(title);
        // The message window has no button: it goes when clicked.
        if (title == QStringLiteral("Ошибка пользователя"))
            p.display().xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), id,
                                 QStringLiteral("40"), QStringLiteral("40"),
                                 QStringLiteral("click"), QStringLiteral("1")});
        else
            p.display().xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), id,
                                 QStringLiteral("key"), QStringLiteral("Return")});
        waitFor(
            [&] {
                for (const auto& w : p.otherWindows())
                    if (w.first == id)
                        return false;
                return true;
            },
            2000);
    }
}

// Answers the programs' windows until none has shown one for `quietMs`: a save's notice of
// what it merged comes just after its rename, and would take the next keys.
void answerUntilQuiet(const QList<Program*>& programs, const QList<Seen*>& seen, int quietMs) {
    QElapsedTimer quiet;
    quiet.start();
    waitFor(
        [&] {
            for (qsizetype i = 0; i < programs.size(); ++i) {
                if (programs[i]->otherWindows().size() > 1) {
                    answerWindows(*programs[i], *seen[i]);
                    quiet.restart();
                }
            }
            return quiet.elapsed() >= quietMs;
        },
        10000, 100);
}

// «Открыть» in the start-up question about another computer having the folder open, by its
// letter: Enter would take the default, «Только просмотр». A question still there is answered
// again on the next look.
void openPastQuestion(Program& p, Seen& seen) {
    const QString main = p.mainWindow();
    for (const auto& [id, title] : p.otherWindows()) {
        if (id == main || title.isEmpty())
            continue;
        seen.note(title);
        p.display().xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), id,
                             QStringLiteral("key"), QStringLiteral("alt+Cyrillic_o")});
        waitFor(
            [&] {
                for (const auto& w : p.otherWindows())
                    if (w.first == id)
                        return false;
                return true;
            },
            2000);
    }
}

// The program has marked the folder as open: its start-up question, if any, is answered.
bool markedBy(const Program& p) {
    const QDir data(p.accounts() + QStringLiteral("/data"));
    for (const QString& name :
         data.entryList({kx::kPresencePrefix + u'*'}, QDir::Files | QDir::Hidden)) {
        const auto mark = kx::readPresenceMark(data.filePath(name));
        if (mark && mark->who.pid == p.pid())
            return true;
    }
    return false;
}

// Started, its main window up (a start-up question answered with «Открыть»), done with its
// start-up writes.
bool startProgram(Program& p, Seen& seen) {
    if (!p.start())
        return false;
    // The question comes once the main window is shown: the program's own mark, written only
    // past it, says it has been answered.
    bool up = false;
    waitFor(
        [&] {
            if (!p.running())
                return true;
            up = !p.mainWindow().isEmpty() && markedBy(p);
            if (!up)
                openPastQuestion(p, seen);
            return up;
        },
        20000, 200);
    if (!up) {
        QStringList titles;
        for (const auto& w : p.otherWindows())
            titles << w.second;
        qWarning("%s did not start: %s, windows %s, %s", qPrintable(p.name()),
                 p.running() ? "running" : "ended", qPrintable(titles.join(QStringLiteral("; "))),
                 markedBy(p) ? "marked" : "no mark of its own");
        return false;
    }
    // Keys typed before the toolkit has taken the focus in go nowhere: the window is raised
    // and given a moment before the first key.
    const bool active = waitFor(
        [&] {
            const Ran r = p.display().xdotool({QStringLiteral("getactivewindow")}, 2000);
            if (QString::fromLatin1(r.out.trimmed()) == p.mainWindow())
                return true;
            p.activate();
            return false;
        },
        10000, 200);
    if (!active)
        qWarning("%s: the main window was not made active; windows %d", qPrintable(p.name()),
                 static_cast<int>(p.otherWindows().size()));
    QTest::qWait(700);
    return active;
}

enum class KillAt { Temporary, Renamed, Never };

// Ctrl+S, and SIGKILL the moment the save has made its temporary in `folder` (named from
// `prefix` on), before its rename: the kernel tells of the new file at once, where polling
// the folder would mostly come too late.
KillAt killInSave(Program& p, const QString& folder, const QString& prefix) {
    const int fd = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (fd < 0 ||
        inotify_add_watch(fd, QFile::encodeName(folder).constData(), IN_CREATE | IN_MOVED_TO) < 0) {
        if (fd >= 0)
            ::close(fd);
        return KillAt::Never;
    }
    auto saving = startSteps(p, save());
    const QByteArray tmp = QFile::encodeName(prefix);
    KillAt at = KillAt::Never;
    QElapsedTimer t;
    t.start();
    alignas(inotify_event) char buf[4096];
    while (at == KillAt::Never && t.elapsed() < 10000) {
        pollfd pfd{fd, POLLIN, 0};
        if (::poll(&pfd, 1, 100) <= 0)
            continue;
        const ssize_t n = ::read(fd, buf, sizeof buf);
        for (ssize_t i = 0; i < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buf + i);
            const QByteArray name(e->len ? e->name : "");
            if ((e->mask & IN_CREATE) && name.startsWith(tmp)) {
                at = KillAt::Temporary;
                break;
            }
            if (e->mask & IN_MOVED_TO) {
                at = KillAt::Renamed;
                break;
            }
            i += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
    p.killNow();
    ::close(fd);
    saving->waitForFinished(5000);
    return at;
}

QString describe(const QStringList& records) {
    return records.isEmpty() ? QStringLiteral("(none)") : records.join(QStringLiteral(", "));
}

} // namespace

class TestSync : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void twoComputers_data();
    void twoComputers();
    void oneFolderSavesAtOnce();

private:
    enum Scenario { AddBoth, EditDifferent, EditSame, DeleteEdited, ArchiveOpen, KillInSave };
    static QList<std::pair<QString, Scenario>> scenarios();

    // Settles the engines on the folder, answering whatever the programs show meanwhile.
    bool settleAnswering(const QString& folder, QList<Program*> programs, QList<Seen*> seen);

    // On the build's disk, not the private /tmp: there a save's fsync takes a moment, as on a
    // computer's disk, and a kill can fall into it.
    QTemporaryDir root_{QCoreApplication::applicationDirPath() + QStringLiteral("/kx-sync-XXXXXX")};
    std::unique_ptr<VirtualDisplay> screenA_;
    std::unique_ptr<VirtualDisplay> screenB_;
    std::unique_ptr<Engine> engineA_;
    std::unique_ptr<Engine> engineB_;
};

QList<std::pair<QString, TestSync::Scenario>> TestSync::scenarios() {
    return {{QStringLiteral("add-both"), AddBoth},
            {QStringLiteral("edit-different"), EditDifferent},
            {QStringLiteral("edit-same"), EditSame},
            {QStringLiteral("delete-edited"), DeleteEdited},
            {QStringLiteral("archive-open"), ArchiveOpen},
            {QStringLiteral("kill-in-save"), KillInSave}};
}

void TestSync::initTestCase() {
    if (const QByteArray why = qgetenv("KX_SYNC_NO_NAMESPACE"); !why.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no namespaces of its own: ") + QString::fromUtf8(why)));
    if (qEnvironmentVariableIsEmpty("KX_SYNC_ISOLATED"))
        QSKIP("runs only in namespaces of its own: start it through tests/sync/isolated.sh");
    for (const char* tool : {"Xvfb", "openbox", "xdotool", "xprop", "syncthing"})
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(), tool);
    QVERIFY(root_.isValid());
    QVERIFY(QFileInfo(QStringLiteral("/run/user")).isDir());

    screenA_ = std::make_unique<VirtualDisplay>(1);
    screenB_ = std::make_unique<VirtualDisplay>(2);
    QVERIFY2(screenA_->start(), qPrintable(screenA_->failure()));
    QVERIFY2(screenB_->start(), qPrintable(screenB_->failure()));

    engineA_ = std::make_unique<Engine>(root_.filePath(QStringLiteral("engine-a")), 22001, 8385);
    engineB_ = std::make_unique<Engine>(root_.filePath(QStringLiteral("engine-b")), 22002, 8386);
    QVERIFY(engineA_->generate());
    QVERIFY(engineB_->generate());
    QList<std::pair<QString, QString>> foldersA;
    QList<std::pair<QString, QString>> foldersB;
    for (const auto& [id, scenario] : scenarios()) {
        for (const QString& side : {QStringLiteral("a"), QStringLiteral("b")}) {
            const QString path = root_.filePath(side + u'/' + id);
            // The engine's marker: an existing folder without it is taken for one unmounted.
            QVERIFY(QDir().mkpath(path + QStringLiteral("/.stfolder")));
            kx::test::writeAll(path + QStringLiteral("/.stignore"), kIgnored);
            (side == QLatin1String("a") ? foldersA : foldersB).append({id, path});
        }
    }
    engineA_->configure(*engineB_, foldersA);
    engineB_->configure(*engineA_, foldersB);
    QVERIFY2(engineA_->start(), engineA_->log().constData());
    QVERIFY2(engineB_->start(), engineB_->log().constData());
    QVERIFY2(waitFor([&] { return engineA_->connectedTo(*engineB_); }, 30000, 300),
             engineA_->log().right(3000).constData());
}

void TestSync::cleanupTestCase() {
    if (engineA_)
        engineA_->stop();
    if (engineB_)
        engineB_->stop();
    screenA_.reset();
    screenB_.reset();
}

bool TestSync::settleAnswering(const QString& folder, QList<Program*> programs, QList<Seen*> seen) {
    QElapsedTimer t;
    t.start();
    // The watcher waits a second before it reports a change; a look before that sees none.
    QTest::qWait(1500);
    while (t.elapsed() < 40000) {
        for (qsizetype i = 0; i < programs.size(); ++i)
            answerWindows(*programs[i], *seen[i]);
        if (settle(*engineA_, *engineB_, folder, 5000)) {
            bool quiet = true;
            for (Program* p : programs)
                quiet = quiet && p->otherWindows().size() <= 1;
            if (quiet)
                return true;
        }
    }
    return false;
}

void TestSync::twoComputers_data() {
    QTest::addColumn<int>("scenario");
    for (const auto& [id, scenario] : scenarios())
        QTest::newRow(qPrintable(id)) << static_cast<int>(scenario);
}

void TestSync::twoComputers() {
    QFETCH(int, scenario);
    const QString folder = QString::fromLatin1(QTest::currentDataTag());
    if (const QString why = notYet(folder); !why.isEmpty())
        QSKIP(qPrintable(why));
    const QString accA = root_.filePath(QStringLiteral("a/") + folder);
    const QString accB = root_.filePath(QStringLiteral("b/") + folder);
    prepareAccounts(accA, scenario == AddBoth ? QList<QStringList>{} : kFour,
                    {QStringLiteral("ХлебА"), QStringLiteral("КофеБ"), QStringLiteral("ХлебБ"),
                     QStringLiteral("СокА"), QStringLiteral("ЧайА"), QStringLiteral("КефирБ")});
    QVERIFY2(settle(*engineA_, *engineB_, folder), "the fixture did not reach the other side");
    QCOMPARE(recordsOf(accB), recordsOf(accA));

    Program a(QStringLiteral("A"), accA, root_.filePath(QStringLiteral("home-a/") + folder),
              *screenA_);
    Program b(QStringLiteral("B"), accB, root_.filePath(QStringLiteral("home-b/") + folder),
              *screenB_);
    Seen seenA;
    Seen seenB;
    // A start-up may ask about the folder being open on the other computer: that is so.
    Seen startA;
    Seen startB;
    QVERIFY2(startProgram(a, startA), a.output().constData());
    QVERIFY2(startProgram(b, startB), b.output().constData());
    const QList<Program*> both{&a, &b};
    const QList<Seen*> seenBoth{&seenA, &seenB};
    QVERIFY(settleAnswering(folder, both, seenBoth));

    // Questions about a real conflict: both sides changed the same record.
    bool conflict = false;
    QStringList expected;
    QStringList oneOf; // the records of which at most one, or (one of them) exactly one, stays
    bool oneOfRequired = false;
    const QStringList four{rec(QStringLiteral("Мыло"), QStringLiteral("40"), kPetya),
                           rec(QStringLiteral("Молоко"), QStringLiteral("50"), kOla),
                           rec(QStringLiteral("Сыр"), QStringLiteral("300"), kPetya),
                           rec(QStringLiteral("Чай"), QStringLiteral("120"), kOla)};

    switch (scenario) {
    case AddBoth: {
        QVERIFY(together(a, addExpense(QStringLiteral("ХлебА"), QStringLiteral("25"), kOla), b,
                         addExpense(QStringLiteral("КофеБ"), QStringLiteral("400"), kPetya)));
        QVERIFY(together(a, save(), b, save()));
        expected = {rec(QStringLiteral("ХлебА"), QStringLiteral("25"), kOla),
                    rec(QStringLiteral("КофеБ"), QStringLiteral("400"), kPetya)};
        break;
    }
    case EditDifferent: {
        QVERIFY(together(a, editPrice(1, QStringLiteral("55")), b,
                         editPrice(3, QStringLiteral("125"))));
        QVERIFY(together(a, save(), b, save()));
        expected = {four[0], rec(QStringLiteral("Молоко"), QStringLiteral("55"), kOla), four[2],
                    rec(QStringLiteral("Чай"), QStringLiteral("125"), kOla)};
        break;
    }
    case EditSame: {
        QVERIFY(together(a, editPrice(2, QStringLiteral("310")), b,
                         editPrice(2, QStringLiteral("320"))));
        QVERIFY(together(a, save(), b, save()));
        conflict = true;
        expected = {four[0], four[1], four[3]};
        oneOf = {rec(QStringLiteral("Сыр"), QStringLiteral("310"), kPetya),
                 rec(QStringLiteral("Сыр"), QStringLiteral("320"), kPetya)};
        oneOfRequired = true;
        break;
    }
    case DeleteEdited: {
        QVERIFY(together(a, deleteRow(2), b, editPrice(2, QStringLiteral("330"))));
        QVERIFY(together(a, save(), b, save()));
        conflict = true;
        expected = {four[0], four[1], four[3]};
        oneOf = {rec(QStringLiteral("Сыр"), QStringLiteral("330"), kPetya)};
        break;
    }
    case ArchiveOpen: {
        // A moves the year away while B shows the month; B then adds a record to it.
        QVERIFY(alone(a, archiveYear()));
        QVERIFY2(QFileInfo::exists(archivedChargesOf(accA)), "A's archive of the month");
        QVERIFY(settleAnswering(folder, both, seenBoth));
        QVERIFY(alone(b, addExpense(QStringLiteral("ХлебБ"), QStringLiteral("30"), kOla)));
        QVERIFY(alone(b, save()));
        expected = four + QStringList{rec(QStringLiteral("ХлебБ"), QStringLiteral("30"), kOla)};
        break;
    }
    case KillInSave: {
        // A is killed while its save writes, B shows the month; A starts again and adds, then
        // B adds.
        QVERIFY(alone(a, addExpense(QStringLiteral("СокА"), QStringLiteral("70"), kOla)));
        const QString charges = QFileInfo(chargesOf(accA)).absolutePath();
        const QString prefix = u'.' + monthFile() + QStringLiteral(".kopilax-save-");
        const KillAt at = killInSave(a, charges, prefix);
        const QStringList left =
            QDir(charges, prefix + u'*', QDir::NoSort, QDir::Files | QDir::Hidden).entryList();
        qInfo("A killed %s, its temporary %s",
              at == KillAt::Temporary ? "once its save's temporary was made"
              : at == KillAt::Renamed ? "only after its save's rename"
                                      : "without a save seen",
              left.isEmpty() ? "gone" : "left behind");
        QVERIFY(at != KillAt::Never);
        // Whatever the kill left is whole: the earlier file or the new one.
        QStringList afterKill = expenseRecords(chargesOf(accA));
        afterKill.sort();
        QStringList withSok =
            four + QStringList{rec(QStringLiteral("СокА"), QStringLiteral("70"), kOla)};
        withSok.sort();
        QStringList before = four;
        before.sort();
        QVERIFY2(afterKill == before || afterKill == withSok, qPrintable(describe(afterKill)));
        QVERIFY(settleAnswering(folder, {&b}, {&seenB}));
        QVERIFY2(startProgram(a, startA), a.output().constData());
        // The start-up cleared what the killed save left.
        QVERIFY(QDir(charges, prefix + u'*', QDir::NoSort, QDir::Files | QDir::Hidden)
                    .entryList()
                    .isEmpty());
        QVERIFY(alone(a, addExpense(QStringLiteral("ЧайА"), QStringLiteral("80"), kOla)));
        QVERIFY(alone(a, save()));
        QVERIFY(settleAnswering(folder, both, seenBoth));
        QVERIFY(alone(b, addExpense(QStringLiteral("КефирБ"), QStringLiteral("60"), kPetya)));
        QVERIFY(alone(b, save()));
        expected = four + QStringList{rec(QStringLiteral("ЧайА"), QStringLiteral("80"), kOla),
                                      rec(QStringLiteral("КефирБ"), QStringLiteral("60"), kPetya)};
        oneOf = {rec(QStringLiteral("СокА"), QStringLiteral("70"), kOla)};
        break;
    }
    }
    QVERIFY2(settleAnswering(folder, both, seenBoth), "the engines did not settle");
    const QStringList onA = recordsOf(accA);
    const QStringList onB = recordsOf(accB);
    qInfo("%s: A's start-ups asked %s; B's %s; then A asked %s, told %d; B asked %s, told %d; "
          "records %s; conflict copies %lld",
          qPrintable(folder), qPrintable(describe(startA.titles)),
          qPrintable(describe(startB.titles)), qPrintable(describe(seenA.titles)),
          static_cast<int>(seenA.messages.size()), qPrintable(describe(seenB.titles)),
          static_cast<int>(seenB.messages.size()), qPrintable(describe(onA)),
          static_cast<long long>(conflictCopies(accA).size()));
    a.quit();
    b.quit();

    QCOMPARE(onB, onA);
    QStringList kept = onA;
    int ofTheOnes = 0;
    for (const QString& r : oneOf)
        ofTheOnes += static_cast<int>(kept.removeAll(r));
    expected.sort();
    kept.sort();
    VERIFY_MERGED(kept == expected,
                  QStringLiteral("records %1, expected %2").arg(describe(onA), describe(expected)));
    VERIFY_MERGED(ofTheOnes <= 1 && (!oneOfRequired || ofTheOnes == 1),
                  QStringLiteral("of %1: %2").arg(describe(oneOf)).arg(ofTheOnes));
    // No question where nothing was in conflict; where a record was, a side may ask.
    VERIFY_MERGED(conflict || (seenA.titles.isEmpty() && seenB.titles.isEmpty()),
                  QStringLiteral("questions without a conflict: A %1, B %2")
                      .arg(describe(seenA.titles), describe(seenB.titles)));
}

void TestSync::oneFolderSavesAtOnce() {
    // One folder on one file system, two programs with their own HOME and /run/user: both add
    // a record, then both get Ctrl+S at the same moment, again and again (15 times in the
    // suite, KX_ONE_FOLDER_TRIALS for more: each trial is a few seconds of typing).
    const int kTrials = qEnvironmentVariableIsSet("KX_ONE_FOLDER_TRIALS")
                            ? qEnvironmentVariableIntValue("KX_ONE_FOLDER_TRIALS")
                            : 15;
    const QString acc = root_.filePath(QStringLiteral("shared"));
    QStringList purchases;
    for (int trial = 1; trial <= kTrials; ++trial)
        purchases << QStringLiteral("А%1").arg(trial) << QStringLiteral("Б%1").arg(trial);
    prepareAccounts(acc, {}, purchases);
    Program a(QStringLiteral("A"), acc, root_.filePath(QStringLiteral("home-a/shared")), *screenA_);
    Program b(QStringLiteral("B"), acc, root_.filePath(QStringLiteral("home-b/shared")), *screenB_);
    Seen seenA;
    Seen seenB;
    Seen startA;
    Seen startB;
    QVERIFY2(startProgram(a, startA), a.output().constData());
    QVERIFY2(startProgram(b, startB), b.output().constData());

    QStringList expected;
    for (int trial = 1; trial <= kTrials; ++trial) {
        const QString nameA = QStringLiteral("А%1").arg(trial);
        const QString nameB = QStringLiteral("Б%1").arg(trial);
        QVERIFY(together(a, addExpense(nameA, QString::number(trial), kOla), b,
                         addExpense(nameB, QString::number(trial), kPetya)));
        QVERIFY(together(a, save(), b, save()));
        expected << rec(nameA, QString::number(trial), kOla)
                 << rec(nameB, QString::number(trial), kPetya);
        expected.sort();
        QStringList now;
        // Both saves are done once the file holds both records and nobody asks anything.
        waitFor(
            [&] {
                answerWindows(a, seenA);
                answerWindows(b, seenB);
                now = recordsOf(acc);
                return now == expected;
            },
            3000, 100);
        answerUntilQuiet({&a, &b}, {&seenA, &seenB}, 500);
        VERIFY_MERGED(now == expected && seenA.titles.isEmpty() && seenB.titles.isEmpty(),
                      QStringLiteral("trial %1: records %2; A saw %3; B saw %4")
                          .arg(trial)
                          .arg(describe(now), describe(seenA.titles), describe(seenB.titles)));
    }
    a.quit();
    b.quit();
}

QTEST_GUILESS_MAIN(TestSync)
#include "tst_sync.moc"
