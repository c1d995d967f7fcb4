/*
 * Checks that one user runs a single instance per title, even when starts race, their environments
 * differ or another user interferes. The test binary is also its own helper: main() looks for a
 * helper option first and then acts as a foreign server, a foreign client or one start of an
 * election. Tests launch these through QProcess and judge them by a line on standard output or by
 * the exit code. The environment and the list of places are shared by the whole process, so tests
 * that change them put them back before checking anything. Tests that need a second user are
 * skipped without root.
 */
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include "platform/singleinstance.h"
#include "support/unprivileged.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using kx::SingleInstance;

namespace {

// The process id keeps two runs of the tests apart, while repeated calls with one tag in one
// process give the same title.
QString uniqueTitle(const char* tag) {
    return QStringLiteral("Копилакс тест %1 %2").arg(QString::fromLatin1(tag)).arg(::getpid());
}

// Child process, run as another user: a server that answers "ok" to anyone, as an impostor
// would, under every name it can take: the given one, and the abstract name
// "kopilax-<victim uid>-<hash>" anyone could compute from the title.
int foreignServer(const char* name, const char* abstractName) {
    // Privileges go before any socket is made, so that both servers belong to the other user.
    if (!kx::test::dropRoot())
        return 3;
    // QCoreApplication keeps references to argc and argv, so they are locals that outlive it.
    int argc = 1;
    char arg0[] = "foreign";
    char* argv[] = {arg0, nullptr};
    QCoreApplication app(argc, argv);
    QLocalServer server;
    QLocalServer squatter;
    // The option takes effect at listen(), so it has to be set before.
    squatter.setSocketOptions(QLocalServer::AbstractNamespaceOption);
    if (!squatter.listen(QString::fromUtf8(abstractName)))
        return 4;
    // Failing here is not an error: the given name lies in a folder the other user should be
    // unable to enter. The outcome is reported, and the callers insist on "ready".
    const bool tookName = server.listen(QString::fromUtf8(name));
    for (QLocalServer* each : {&server, &squatter})
        QObject::connect(each, &QLocalServer::newConnection, [each] {
            // One signal may stand for several waiting connections, so the queue is emptied until
            // it gives null.
            while (QLocalSocket* s = each->nextPendingConnection()) {
                s->write("ok\n");
                s->flush();
            }
        });
    // Printed only after both names were tried, so a parent that has read this line knows the
    // squatting is done.
    fputs(tookName ? "took the name\n" : "ready\n", stdout);
    // Standard output to a pipe is buffered; without the flush the parent would wait for the line
    // in vain.
    fflush(stdout);
    // Ends the helper by itself should the parent die before killing it.
    QTimer::singleShot(10000, &app, &QCoreApplication::quit);
    return app.exec();
}

// Called in the parent, so the user id is the victim's. The hash part is the first 32 of the 64
// hex digits of SHA-256: user 1000 gives "kopilax-1000-" and those 32 digits.
QString predictableName(const QString& title) {
    return QStringLiteral("kopilax-%1-%2")
        .arg(::getuid())
        .arg(QString::fromLatin1(
            QCryptographicHash::hash(title.toUtf8(), QCryptographicHash::Sha256).toHex().left(32)));
}

// Child process, run as another user: asks the server of a name to raise; exit 0 when it
// got an answer.
int foreignClient(const char* name) {
    // Each way to fail has its own exit code, so the parent can tell them apart: 3 for root not
    // dropped, 5 for no connection, 6 for a connection without an "ok".
    if (!kx::test::dropRoot())
        return 3;
    int argc = 1;
    char arg0[] = "foreign";
    char* argv[] = {arg0, nullptr};
    QCoreApplication app(argc, argv);
    QLocalSocket socket;
    socket.connectToServer(QString::fromUtf8(name));
    if (!socket.waitForConnected(2000))
        return 5;
    socket.write("raise\n");
    socket.flush();
    QByteArray reply;
    QElapsedTimer t;
    t.start();
    // The reply may come in pieces. Waiting ends at a line end, after two seconds or when the
    // server hangs up, whichever is first.
    while (!reply.contains('\n') && t.elapsed() < 2000 &&
           socket.state() == QLocalSocket::ConnectedState) {
        socket.waitForReadyRead(200);
        reply += socket.readAll();
    }
    return reply.startsWith("ok") ? 0 : 6;
}

// Child process: one start of the program's election. Waits for the go file so that all
// starts claim at the same moment, then prints "won", "running" or "noplace"; a winner
// answers for holdMs and then prints how many raise requests it got.
int electionStart(const char* hexTitle, const char* place, const char* goFile, int holdMs) {
    int argc = 1;
    char arg0[] = "start";
    char* argv[] = {arg0, nullptr};
    QCoreApplication app(argc, argv);
    // The title travels as hex digits, so its Cyrillic letters and blanks do not depend on the
    // encoding of the command line.
    const QString title = QString::fromUtf8(QByteArray::fromHex(hexTitle));
    // A lone dash means that the usual places are used.
    if (std::strcmp(place, "-") != 0)
        SingleInstance::setPlacesForTesting({QString::fromUtf8(place)});
    // The wait has no limit of its own; it relies on startTogether() creating the file once the
    // starts are up.
    while (!QFileInfo::exists(QString::fromUtf8(goFile)))
        QThread::usleep(200);
    SingleInstance start;
    const SingleInstance::Claim claim = start.claim(title, 5000);
    // Losing is a valid result, so the exit code stays 0 and the printed word tells which kind it
    // was.
    if (claim != SingleInstance::Claim::Won) {
        fputs(claim == SingleInstance::Claim::Running ? "running\n" : "noplace\n", stdout);
        return 0;
    }
    // The claim comes first and the socket second. A winner that cannot listen leaves without a
    // word, which startTogether() reports as a warning.
    if (!start.listen(title))
        return 7;
    int raised = 0;
    QObject::connect(&start, &SingleInstance::raiseRequested, [&raised] { ++raised; });
    // The winner has to stay long enough for the slowest loser to reach it; leaving early would
    // free the claim and let a second start win.
    QTimer::singleShot(holdMs, &app, &QCoreApplication::quit);
    app.exec();
    fprintf(stdout, "won %d\n", raised);
    return 0;
}

// A start that says anything else is counted nowhere, so the first three can add up to less than
// the number started. The raise requests are summed over all winners.
struct Outcomes {
    int won = 0;
    int running = 0;
    int noPlace = 0;
    int raised = 0;
};

// Starts `count` elections at once, each with the environment `envOf(i)` gives, and tells
// how they ended.
Outcomes startTogether(const QString& title, const QString& place, int count,
                       const std::function<QProcessEnvironment(int)>& envOf) {
    // Declared before the processes, so the folder with the go file outlives them.
    QTemporaryDir tmp;
    const QString go = tmp.filePath(QStringLiteral("go"));
    std::vector<std::unique_ptr<QProcess>> starts;
    for (int i = 0; i < count; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(envOf(i));
        // The order and number of arguments must match what main() expects for --election; an
        // empty place is sent as a dash.
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--election"), QString::fromLatin1(title.toUtf8().toHex()),
                  place.isEmpty() ? QStringLiteral("-") : place, go, QStringLiteral("4000")});
        starts.push_back(std::move(p));
    }
    // The go file must not appear before all are launched, or the first ones would get a head
    // start.
    for (auto& p : starts)
        p->waitForStarted();
    // Opening for writing creates the file, and the temporary object closes it at once. Its
    // existence is the whole signal.
    QFile(go).open(QIODevice::WriteOnly);
    Outcomes out;
    for (auto& p : starts) {
        // Waiting one by one loses nothing: what the others print stays in their pipes until it is
        // read.
        p->waitForFinished(20000);
        const QByteArray said = p->readAllStandardOutput().trimmed();
        if (said == "running")
            ++out.running;
        else if (said == "noplace")
            ++out.noPlace;
        else if (said.startsWith("won ")) {
            ++out.won;
            // The number starts after the four characters of "won ", so "won 7" adds 7.
            out.raised += said.mid(4).toInt();
        } else
            qWarning("a start said \"%s\" (exit %d)", said.constData(), p->exitCode());
    }
    return out;
}

} // namespace

// No two test functions share a tag for uniqueTitle(). The rows of one data-driven test do share
// it, so each row has to give up its name before the next begins.
class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void nameIsPerUserAndTitle();
    void socketFolderIgnoresTheEnvironment_data();
    void socketFolderIgnoresTheEnvironment();
    void placeIsMadePrivateOrRefused_data();
    void placeIsMadePrivateOrRefused();
    void simultaneousStartsElectOne_data();
    void simultaneousStartsElectOne();
    void foreignOwnedPlaceStartsNone();
    void claimIsGivenUpOnRelease();
    void staleSocketFileIsReplaced();
    void foundOnlyUnderItsTitleWhileListening();
    void raiseRequestReachesTheServer();
    void busyInstanceIsStillFound();
    void secondServerCannotTakeTheName();
    void serverOfAnotherUserIsNotFound();
    void squatterCannotMakeTwoInstances();
    void clientOfAnotherUserIsDropped();
};

void TestSingleInstance::nameIsPerUserAndTitle() {
    // The two titles differ only in the version. They must get different names, while asking again
    // for the first must give the same one, or starts would miss each other.
    const QString a = SingleInstance::serverName(QStringLiteral("Копилакс 3,1 Vexlo"));
    const QString b = SingleInstance::serverName(QStringLiteral("Копилакс 3 Vexlo"));
    QVERIFY(!a.isEmpty());
    QVERIFY(a != b);
    QCOMPARE(a, SingleInstance::serverName(QStringLiteral("Копилакс 3,1 Vexlo")));
    // In a folder of this user that no one else may enter.
    const QFileInfo folder(QFileInfo(a).path());
    QVERIFY(SingleInstance::isPrivateFolder(folder.filePath()));
    QCOMPARE(folder.ownerId(), ::geteuid());
    QVERIFY(QFileInfo(a).fileName().startsWith(QStringLiteral("kopilax-")));
    // The title has Cyrillic letters but the name must not: ASCII takes one byte per character,
    // which keeps the length of the path predictable.
    for (QChar c : QFileInfo(a).fileName())
        QVERIFY(c.unicode() < 0x80);
}

// Every start of the user must look in the same place: neither $XDG_RUNTIME_DIR (set, unset,
// open, a link, someone else's) nor a long home folder moves it or makes it too long.
void TestSingleInstance::socketFolderIgnoresTheEnvironment_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("private folder") << "private";
    QTest::newRow("open to the group and others") << "open";
    QTest::newRow("link to a private folder") << "link";
    QTest::newRow("folder of another user") << "foreign";
    QTest::newRow("unset") << "unset";
    QTest::newRow("unset, long home folder") << "long home";
}

void TestSingleInstance::socketFolderIgnoresTheEnvironment() {
    QFETCH(QString, kind);
    if (kind == QLatin1String("foreign") && ::geteuid() != 0)
        QSKIP("needs root to make a folder of another user");
    // Asked before the environment is touched; this is what every row is compared with.
    const QString usual = SingleInstance::socketFolder();
    QVERIFY(!usual.isEmpty());
    QTemporaryDir tmp;
    QString home = tmp.filePath(QStringLiteral("home"));
    // 120 characters are allowed for a single folder name but exceed the 108 bytes Linux has for a
    // socket path, so a socket below this home could not work.
    if (kind == QLatin1String("long home"))
        home += QStringLiteral("/") + QString(120, u'h');
    const QString runtime = tmp.filePath(QStringLiteral("run"));
    const QString real = tmp.filePath(QStringLiteral("real"));
    QVERIFY(QDir().mkpath(home));
    QVERIFY(QDir().mkdir(real));
    ::chmod(QFile::encodeName(real).constData(), 0700);
    if (kind == QLatin1String("link")) {
        QVERIFY(QFile::link(real, runtime));
    } else if (!kind.startsWith(QLatin1String("unset")) && kind != QLatin1String("long home")) {
        // The mode is set by chmod() because the umask may take bits from a new folder. The rows
        // with the variable unset make no runtime folder.
        QVERIFY(QDir().mkdir(runtime));
        ::chmod(QFile::encodeName(runtime).constData(),
                kind == QLatin1String("open") ? 0755 : 0700);
        if (kind == QLatin1String("foreign"))
            QCOMPARE(::chown(QFile::encodeName(runtime).constData(), kx::test::unprivilegedUid(),
                             kx::test::unprivilegedGid()),
                     0);
    }
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("HOME", QFile::encodeName(home));
    if (kind.startsWith(QLatin1String("unset")) || kind == QLatin1String("long home"))
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    // Results are only collected here and checked after the environment is restored: a failing
    // check returns at once and would leave later tests with the changed variables.
    const QString folder = SingleInstance::socketFolder();
    const QString name = SingleInstance::serverName(uniqueTitle("folder"));
    SingleInstance server;
    const bool listening = server.listen(uniqueTitle("folder"));
    // The server sits in this same blocked thread and cannot answer, so being found here rests on
    // the rule tested in busyInstanceIsStillFound().
    const bool found =
        SingleInstance::contact(uniqueTitle("folder"), SingleInstance::Request::Ping, 500);
    server.close();
    qputenv("HOME", oldHome);
    // A null array means the variable was not set at all, which differs from set but empty.
    if (oldRuntime.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", oldRuntime);

    QCOMPARE(folder, usual);
    QVERIFY(SingleInstance::isPrivateFolder(folder));
    // Leaves room below the limit for socket paths, which is 108 bytes on Linux including the
    // closing zero. Bytes are counted after encoding, not characters.
    QVERIFY(QFile::encodeName(name).size() < 100);
    QVERIFY(listening);
    QVERIFY(found);
}

// The folder the program makes for itself is taken only when it is then ours alone; a
// folder put there by someone else, or a link, is refused and nothing is claimed.
void TestSingleInstance::placeIsMadePrivateOrRefused_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("usable");
    QTest::newRow("missing: made") << "missing" << true;
    QTest::newRow("ours, open to others: closed") << "open" << true;
    QTest::newRow("link to a private folder") << "link" << false;
    QTest::newRow("folder of another user") << "foreign" << false;
    QTest::newRow("a file") << "file" << false;
}

void TestSingleInstance::placeIsMadePrivateOrRefused() {
    QFETCH(QString, kind);
    QFETCH(bool, usable);
    if (kind == QLatin1String("foreign") && ::geteuid() != 0)
        QSKIP("needs root to make a folder of another user");
    QTemporaryDir tmp;
    const QString place = tmp.filePath(QStringLiteral("kopilax-%1").arg(::getuid()));
    const QByteArray name = QFile::encodeName(place);
    if (kind == QLatin1String("open") || kind == QLatin1String("foreign")) {
        QVERIFY(QDir().mkdir(place));
        ::chmod(name.constData(), 0755);
        if (kind == QLatin1String("foreign"))
            QCOMPARE(
                ::chown(name.constData(), kx::test::unprivilegedUid(), kx::test::unprivilegedGid()),
                0);
    } else if (kind == QLatin1String("link")) {
        // The target would pass by itself, so a refusal can only come from the link.
        const QString real = tmp.filePath(QStringLiteral("real"));
        QVERIFY(QDir().mkdir(real));
        ::chmod(QFile::encodeName(real).constData(), 0700);
        QVERIFY(QFile::link(real, place));
    } else if (kind == QLatin1String("file")) {
        // Opening creates an empty file, which closes at the end of this block.
        QFile f(place);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // A session folder that is not there is passed over.
    SingleInstance::setPlacesForTesting({tmp.filePath(QStringLiteral("no-session")), place});
    const QString folder = SingleInstance::socketFolder();
    SingleInstance start;
    const SingleInstance::Claim claim = start.claim(uniqueTitle("place"));
    // Asked while the test places are still set, because the text has to name the refused one.
    const QString text = SingleInstance::noPrivatePlaceText();
    // Reset before the first check, so a failure cannot pass these places on to later tests.
    SingleInstance::setPlacesForTesting({});

    // Passing over the session folder also means not creating it.
    QVERIFY(!QFileInfo::exists(tmp.filePath(QStringLiteral("no-session"))));
    if (usable) {
        QCOMPARE(folder, place);
        // The row "open" began with mode 0755, so this shows that the folder was closed to others
        // and not merely accepted.
        QVERIFY(SingleInstance::isPrivateFolder(place));
        QCOMPARE(claim, SingleInstance::Claim::Won);
    } else {
        // All three refused kinds end alike: no folder, no claim and a text that names the place
        // and speaks of another user, also for the link and the file.
        QVERIFY(folder.isEmpty());
        QCOMPARE(claim, SingleInstance::Claim::NoPrivatePlace);
        QVERIFY(!start.holdsClaim());
        QVERIFY(text.contains(place));
        QVERIFY(text.contains(QStringLiteral("другому пользователю")));
    }
}

// Many starts at the same moment, in every environment a user may start from: exactly one
// runs, and every other one reached it.
void TestSingleInstance::simultaneousStartsElectOne_data() {
    QTest::addColumn<QString>("environments");
    QTest::newRow("same environment") << "same";
    QTest::newRow("with and without XDG_RUNTIME_DIR") << "mixed";
    QTest::newRow("long home folder, no XDG_RUNTIME_DIR") << "long home";
}

void TestSingleInstance::simultaneousStartsElectOne() {
    QFETCH(QString, environments);
    QTemporaryDir tmp;
    const QString runtime = tmp.filePath(QStringLiteral("run"));
    QVERIFY(QDir().mkdir(runtime));
    ::chmod(QFile::encodeName(runtime).constData(), 0700);
    // Two parts of 60 characters make a path too long for a socket while each part stays a valid
    // folder name.
    const QString longHome =
        tmp.filePath(QString(60, u'h') + QStringLiteral("/") + QString(60, u'o'));
    QVERIFY(QDir().mkpath(longHome));
    // Runs in the parent, once per start. In "mixed" the odd starts 1, 3, 5 and 7 lose the
    // variable and the even ones get the private folder, so the two halves race each other.
    const auto envOf = [&](int i) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (environments == QLatin1String("long home")) {
            env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
            env.insert(QStringLiteral("HOME"), longHome);
        } else if (environments == QLatin1String("mixed") && i % 2 == 1) {
            env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        } else {
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        }
        return env;
    };
    const int count = 8;
    // The empty place leaves the children with the usual places, since the choice among those is
    // what is tested.
    const Outcomes out = startTogether(uniqueTitle("together"), {}, count, envOf);
    QCOMPARE(out.won, 1);
    QCOMPARE(out.running, count - 1);
    QCOMPARE(out.noPlace, 0);
    // With eight starts, one wins and is asked seven times to raise. Fewer would mean a loser gave
    // way without reaching the winner, more that one asked twice.
    QCOMPARE(out.raised, count - 1);
}

// A place someone else owns cannot be trusted to keep others out: no start runs, and each
// tells why (rather than every start running).
void TestSingleInstance::foreignOwnedPlaceStartsNone() {
    if (::geteuid() != 0)
        QSKIP("needs root to make a folder of another user");
    QTemporaryDir tmp;
    const QString place = tmp.filePath(QStringLiteral("kopilax-0"));
    // The mode is private, so the owner is all that is wrong with this folder. The starts still
    // run as root and could enter it, so the refusal cannot come from a failed access.
    QVERIFY(QDir().mkdir(place));
    ::chmod(QFile::encodeName(place).constData(), 0700);
    QCOMPARE(::chown(QFile::encodeName(place).constData(), kx::test::unprivilegedUid(),
                     kx::test::unprivilegedGid()),
             0);
    const Outcomes out = startTogether(uniqueTitle("foreign place"), place, 4, [](int) {
        return QProcessEnvironment::systemEnvironment();
    });
    QCOMPARE(out.won, 0);
    QCOMPARE(out.running, 0);
    QCOMPARE(out.noPlace, 4);
}

// The claim goes with its holder: once released (or the holder gone) the next start wins.
void TestSingleInstance::claimIsGivenUpOnRelease() {
    const QString title = uniqueTitle("release");
    SingleInstance first;
    QCOMPARE(first.claim(title), SingleInstance::Claim::Won);
    QVERIFY(first.listen(title));
    SingleInstance second;
    // The first instance is in this thread and cannot answer, so the short limit keeps the wait
    // brief. The held claim is enough for "Running".
    QCOMPARE(second.claim(title, 300), SingleInstance::Claim::Running);
    QVERIFY(!second.holdsClaim());
    first.release();
    // Releasing also ends listening; a socket left open would still be found by others though the
    // claim is free.
    QVERIFY(!first.isListening());
    QCOMPARE(second.claim(title), SingleInstance::Claim::Won);
}

// A crash leaves the socket file; the next start must still listen.
void TestSingleInstance::staleSocketFileIsReplaced() {
    const QString title = uniqueTitle("stale");
    const QString name = SingleInstance::serverName(title);
    {
        QLocalServer crashed;
        QVERIFY(crashed.listen(name));
        // Leave the file behind as a killed process would.
        ::close(int(crashed.socketDescriptor()));
        // QLocalServer removes its socket file when destroyed. The file is moved aside for that
        // moment and moved back after the block, as if nobody had cleaned up.
        QFile::rename(name, name + QStringLiteral(".keep"));
    }
    QFile::rename(name + QStringLiteral(".keep"), name);
    // Makes sure the stale file is really there; without it the test would pass for a plain first
    // start.
    QVERIFY(QFileInfo::exists(name));
    SingleInstance server;
    QVERIFY(server.listen(title));
    QVERIFY(SingleInstance::contact(title, SingleInstance::Request::Ping, 500));
}

void TestSingleInstance::foundOnlyUnderItsTitleWhileListening() {
    const QString title = uniqueTitle("a");
    const QString other = uniqueTitle("b");
    // Asked before anything listens, so a hit later on can only come from the server made here.
    QVERIFY(!SingleInstance::contact(title, SingleInstance::Request::Ping, 500));
    SingleInstance server;
    QVERIFY(server.listen(title));
    QVERIFY(server.isListening());
    QVERIFY(SingleInstance::contact(title, SingleInstance::Request::Ping, 500));
    QVERIFY(!SingleInstance::contact(other, SingleInstance::Request::Ping, 500));
    // Listening under another title gives up the first.
    QVERIFY(server.listen(other));
    QVERIFY(!SingleInstance::contact(title, SingleInstance::Request::Ping, 500));
    QVERIFY(SingleInstance::contact(other, SingleInstance::Request::Ping, 500));
    server.close();
    QVERIFY(!server.isListening());
    QVERIFY(!SingleInstance::contact(other, SingleInstance::Request::Ping, 500));
}

void TestSingleInstance::raiseRequestReachesTheServer() {
    const QString title = uniqueTitle("raise");
    SingleInstance server;
    QVERIFY(server.listen(title));
    QSignalSpy raised(&server, &SingleInstance::raiseRequested);

    bool found = false;
    qint64 took = 0;
    // contact() blocks its caller, so it runs in a thread of its own while the event loop here
    // lets the server answer. Both results are read only after join().
    std::thread client([&] {
        QElapsedTimer t;
        t.start();
        found = SingleInstance::contact(title, SingleInstance::Request::Raise, 5000);
        took = t.elapsed();
    });
    QTRY_COMPARE(raised.count(), 1);
    client.join();
    QVERIFY(found);
    // An instance that never answers is found too, only after the full wait. The time is what
    // shows that a reply arrived.
    QVERIFY2(took < 4000, "the answer should end the wait"); // not the full timeout

    // A ping raises nothing.
    std::thread pinger(
        [&] { SingleInstance::contact(title, SingleInstance::Request::Ping, 2000); });
    // Runs the event loop so that the ping is served; the join and one more pass over the events
    // come before the count is checked, so a late signal would still be seen.
    QTest::qWait(300);
    pinger.join();
    QCoreApplication::processEvents();
    QCOMPARE(raised.count(), 1);
}

// A listening instance that cannot answer right now (a modal loop elsewhere, a long save)
// still counts as running: the second start must not go ahead.
void TestSingleInstance::busyInstanceIsStillFound() {
    const QString title = uniqueTitle("busy");
    SingleInstance server;
    QVERIFY(server.listen(title));
    // The server's thread is blocked in this call, so nothing answers.
    QVERIFY(SingleInstance::contact(title, SingleInstance::Request::Raise, 300));
}

void TestSingleInstance::secondServerCannotTakeTheName() {
    const QString title = uniqueTitle("twice");
    SingleInstance first;
    SingleInstance second;
    QVERIFY(first.listen(title));
    // Unlike a stale file, this name has a live owner. The refused server must leave it alone, so
    // the first one is still listening afterwards.
    QVERIFY(!second.listen(title));
    QVERIFY(first.isListening());
}

void TestSingleInstance::serverOfAnotherUserIsNotFound() {
    if (::geteuid() != 0)
        QSKIP("needs root to run a server as another user");
    const QString title = uniqueTitle("foreign");
    // The impostor takes what names it can before our user's instance starts.
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--foreign-server"), SingleInstance::serverName(title),
                 predictableName(title)});
    QVERIFY(child.waitForStarted());
    QVERIFY(child.waitForReadyRead(5000));
    // Confirms the setup: the impostor holds the abstract name but could not take the one in the
    // private folder.
    QCOMPARE(child.readLine().trimmed(), QByteArray("ready"));
    // The impostor answers "ok" to anyone, so a hit here would mean that the abstract name was
    // tried or its owner not checked.
    QVERIFY(!SingleInstance::contact(title, SingleInstance::Request::Raise, 1000));
    child.kill();
    child.waitForFinished();
}

// The squatter must neither stop our instance from listening nor hide it from our second
// start: that would make two instances write the same files.
void TestSingleInstance::squatterCannotMakeTwoInstances() {
    if (::geteuid() != 0)
        QSKIP("needs root to run a server as another user");
    const QString title = uniqueTitle("squat");
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--foreign-server"), SingleInstance::serverName(title),
                 predictableName(title)});
    QVERIFY(child.waitForStarted());
    QVERIFY(child.waitForReadyRead(5000));
    QCOMPARE(child.readLine().trimmed(), QByteArray("ready"));
    SingleInstance first;
    // Listening has to succeed although the abstract name is already taken.
    QVERIFY(first.listen(title));
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);
    bool found = false;
    std::thread second(
        [&] { found = SingleInstance::contact(title, SingleInstance::Request::Raise, 3000); });
    // Being found is not proof enough, since the squatter also says "ok". The signal shows that
    // the request reached our own instance.
    QTRY_COMPARE(raised.count(), 1);
    second.join();
    QVERIFY(found);
    child.kill();
    child.waitForFinished();
}

void TestSingleInstance::clientOfAnotherUserIsDropped() {
    if (::geteuid() != 0)
        QSKIP("needs root to run a client as another user");
    const QString title = uniqueTitle("intruder");
    SingleInstance server;
    QVERIFY(server.listen(title));
    QSignalSpy raised(&server, &SingleInstance::raiseRequested);
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--foreign-client"), SingleInstance::serverName(title)});
    QVERIFY(child.waitForStarted());
    // Polls with the event loop running, so the server could answer if the stranger got through. A
    // blocking wait would hide that.
    QTRY_VERIFY_WITH_TIMEOUT(child.state() == QProcess::NotRunning, 10000);
    // Checked first because the exit code means nothing after a crash.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 5); // the socket is in a folder it cannot even enter
    // Delivers what may still be queued, so that the zero is not just an event not yet handled.
    QCoreApplication::processEvents();
    QCOMPARE(raised.count(), 0);
}

// Helper options are handled before any application object exists: the foreign helpers must drop
// root first, and each helper makes its own QCoreApplication, of which a process may have one. The
// counts include the program name, so --election with its four values makes six. Other arguments
// go on to Qt Test.
int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--foreign-server") == 0)
        return foreignServer(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "--foreign-client") == 0)
        return foreignClient(argv[2]);
    if (argc == 6 && std::strcmp(argv[1], "--election") == 0)
        return electionStart(argv[2], argv[3], argv[4], std::atoi(argv[5]));
    QCoreApplication app(argc, argv);
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"
