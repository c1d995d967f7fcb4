/*
 * Tests that a running instance is found under its title, passes on raise requests, keeps its name
 * to itself, and ignores other users. The executable plays three parts: started with a helper
 * option and a socket name, it acts as another user's server or client; otherwise it runs the
 * tests. The two tests that need root start the executable again in a helper part and judge it by
 * its output or exit code. Servers answer from the event loop of their thread, which decides where
 * each test may block.
 */
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include "platform/singleinstance.h"
#include "support/unprivileged.h"

#include <cstring>
#include <thread>
#include <unistd.h>

using kx::SingleInstance;

namespace {

// The tag keeps the tests of one run apart, the process id keeps parallel runs apart: tag "a" in
// process 4321 gives «Копилакс тест a 4321».
QString uniqueTitle(const char* tag) {
    return QStringLiteral("Копилакс тест %1 %2").arg(QString::fromLatin1(tag)).arg(::getpid());
}

// Child process, run as another user: a server under the name of a title that answers "ok"
// to anyone, as an impostor would.
int foreignServer(const char* name) {
    // Comes before the application and the socket are made, so both belong to the other user from
    // the start.
    if (!kx::test::dropRoot())
        return 3;
    // QCoreApplication keeps references to these, so they are declared before it and outlive it.
    int argc = 1;
    char arg0[] = "foreign";
    char* argv[] = {arg0, nullptr};
    QCoreApplication app(argc, argv);
    QLocalServer server;
    server.setSocketOptions(QLocalServer::AbstractNamespaceOption);
    if (!server.listen(QString::fromUtf8(name)))
        return 4;
    // Replies without reading the request, so a caller that turns this server down cannot be doing
    // it for want of an answer.
    QObject::connect(&server, &QLocalServer::newConnection, [&] {
        while (QLocalSocket* s = server.nextPendingConnection()) {
            s->write("ok\n");
            s->flush();
        }
    });
    // Printed only once the name is taken. Output to a pipe is buffered, so without the flush the
    // parent would wait in vain.
    fputs("ready\n", stdout);
    fflush(stdout);
    // Ends the helper after 10 seconds if the parent never kills it.
    QTimer::singleShot(10000, &app, &QCoreApplication::quit);
    return app.exec();
}

// Child process, run as another user: asks the server of a name to raise; exit 0 when it
// got an answer.
int foreignClient(const char* name) {
    if (!kx::test::dropRoot())
        return 3;
    int argc = 1;
    char arg0[] = "foreign";
    char* argv[] = {arg0, nullptr};
    QCoreApplication app(argc, argv);
    QLocalSocket socket;
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(QString::fromUtf8(name));
    // A separate exit code, so that failing to connect cannot pass for being dropped after
    // connecting, which gives 6.
    if (!socket.waitForConnected(2000))
        return 5;
    socket.write("raise\n");
    socket.flush();
    QByteArray reply;
    QElapsedTimer t;
    t.start();
    // The reply may come in pieces, so it is gathered up to the line end. Waiting in slices of 200
    // ms lets the loop notice the 2-second limit, and a server that hangs up ends it early.
    while (!reply.contains('\n') && t.elapsed() < 2000 &&
           socket.state() == QLocalSocket::ConnectedState) {
        socket.waitForReadyRead(200);
        reply += socket.readAll();
    }
    return reply.startsWith("ok") ? 0 : 6;
}

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void nameIsPerUserAndTitle();
    void foundOnlyUnderItsTitleWhileListening();
    void raiseRequestReachesTheServer();
    void busyInstanceIsStillFound();
    void secondServerCannotTakeTheName();
    void serverOfAnotherUserIsNotFound();
    void clientOfAnotherUserIsDropped();
};

void TestSingleInstance::nameIsPerUserAndTitle() {
    const QString a = SingleInstance::serverName(QStringLiteral("Копилакс 3,1 Vexlo"));
    const QString b = SingleInstance::serverName(QStringLiteral("Копилакс 3 Vexlo"));
    QVERIFY(a != b);
    QVERIFY(a.startsWith(QStringLiteral("kopilax-%1-").arg(::getuid())));
    QCOMPARE(a, SingleInstance::serverName(QStringLiteral("Копилакс 3,1 Vexlo")));
    // The titles hold Cyrillic letters, so a name that carried its title unchanged would fail
    // here.
    for (QChar c : a)
        QVERIFY(c.unicode() < 0x80);
}

void TestSingleInstance::foundOnlyUnderItsTitleWhileListening() {
    const QString title = uniqueTitle("a");
    const QString other = uniqueTitle("b");
    QVERIFY(!SingleInstance::contact(title, SingleInstance::Request::Ping, 500));
    SingleInstance server;
    QVERIFY(server.listen(title));
    QVERIFY(server.isListening());
    // The call blocks the server's own thread, so no answer can come: a listening server is enough
    // for true.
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
    // Runs in its own thread because contact blocks, while the server needs this thread's event
    // loop to answer.
    std::thread client([&] {
        QElapsedTimer t;
        t.start();
        found = SingleInstance::contact(title, SingleInstance::Request::Raise, 5000);
        took = t.elapsed();
    });
    QTRY_COMPARE(raised.count(), 1);
    // Both results are plain variables written by the thread, so they are read only after the
    // join.
    client.join();
    QVERIFY(found);
    // Needed besides found, which is true even without an answer: a lost reply would take about
    // 5000 ms and fail here.
    QVERIFY2(took < 4000, "the answer should end the wait"); // not the full timeout

    // A ping raises nothing.
    std::thread pinger(
        [&] { SingleInstance::contact(title, SingleInstance::Request::Ping, 2000); });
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
    // Same user and same process, so only the taken name can cause the refusal.
    QVERIFY(!second.listen(title));
    QVERIFY(first.isListening());
}

void TestSingleInstance::serverOfAnotherUserIsNotFound() {
    if (::geteuid() != 0)
        QSKIP("needs root to run a server as another user");
    const QString title = uniqueTitle("foreign");
    // The impostor takes the name our user's instance would have.
    QProcess child;
    // The name is worked out here because it contains the user id, which differs in the child.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--foreign-server"), SingleInstance::serverName(title)});
    QVERIFY(child.waitForStarted());
    QVERIFY(child.waitForReadyRead(5000));
    QCOMPARE(child.readLine().trimmed(), QByteArray("ready"));
    QVERIFY(!SingleInstance::contact(title, SingleInstance::Request::Raise, 1000));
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
    // Polling keeps the event loop running, so the server can handle the connection meanwhile.
    QTRY_VERIFY_WITH_TIMEOUT(child.state() == QProcess::NotRunning, 10000);
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 6); // connected, but no answer: dropped
    // Delivers anything still queued, so a late raise would be counted.
    QCoreApplication::processEvents();
    QCOMPARE(raised.count(), 0);
}

int main(int argc, char** argv) {
    // Checked before the test run, which would not know these options; each helper creates its own
    // application.
    if (argc == 3 && std::strcmp(argv[1], "--foreign-server") == 0)
        return foreignServer(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--foreign-client") == 0)
        return foreignClient(argv[2]);
    QCoreApplication app(argc, argv);
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"
