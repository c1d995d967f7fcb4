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
#include <QtTest>

#include "platform/singleinstance.h"
#include "support/unprivileged.h"

#include <cstring>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using kx::SingleInstance;

namespace {

QString uniqueTitle(const char* tag) {
    return QStringLiteral("Копилакс тест %1 %2").arg(QString::fromLatin1(tag)).arg(::getpid());
}

// Child process, run as another user: a server that answers "ok" to anyone, as an impostor
// would, under every name it can take: the given one, and the abstract name
// "kopilax-<victim uid>-<hash>" anyone could compute from the title.
int foreignServer(const char* name, const char* abstractName) {
    if (!kx::test::dropRoot())
        return 3;
    int argc = 1;
    char arg0[] = "foreign";
    char* argv[] = {arg0, nullptr};
    QCoreApplication app(argc, argv);
    QLocalServer server;
    QLocalServer squatter;
    squatter.setSocketOptions(QLocalServer::AbstractNamespaceOption);
    if (!squatter.listen(QString::fromUtf8(abstractName)))
        return 4;
    const bool tookName = server.listen(QString::fromUtf8(name));
    for (QLocalServer* each : {&server, &squatter})
        QObject::connect(each, &QLocalServer::newConnection, [each] {
            while (QLocalSocket* s = each->nextPendingConnection()) {
                s->write("ok\n");
                s->flush();
            }
        });
    fputs(tookName ? "took the name\n" : "ready\n", stdout);
    fflush(stdout);
    QTimer::singleShot(10000, &app, &QCoreApplication::quit);
    return app.exec();
}

QString predictableName(const QString& title) {
    return QStringLiteral("kopilax-%1-%2")
        .arg(::getuid())
        .arg(QString::fromLatin1(
            QCryptographicHash::hash(title.toUtf8(), QCryptographicHash::Sha256).toHex().left(32)));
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
    socket.connectToServer(QString::fromUtf8(name));
    if (!socket.waitForConnected(2000))
        return 5;
    socket.write("raise\n");
    socket.flush();
    QByteArray reply;
    QElapsedTimer t;
    t.start();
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
    void socketFolderIsPrivate_data();
    void socketFolderIsPrivate();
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
    for (QChar c : QFileInfo(a).fileName())
        QVERIFY(c.unicode() < 0x80);
}

// $XDG_RUNTIME_DIR counts only when it is a real folder of ours closed to others; else the
// socket goes to a 0700 folder in the home folder.
void TestSingleInstance::socketFolderIsPrivate_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("runtimeUsed");
    QTest::newRow("private folder") << "private" << true;
    QTest::newRow("open to the group and others") << "open" << false;
    QTest::newRow("link to a private folder") << "link" << false;
    QTest::newRow("folder of another user") << "foreign" << false;
    QTest::newRow("unset") << "unset" << false;
}

void TestSingleInstance::socketFolderIsPrivate() {
    QFETCH(QString, kind);
    QFETCH(bool, runtimeUsed);
    if (kind == QLatin1String("foreign") && ::geteuid() != 0)
        QSKIP("needs root to make a folder of another user");
    QTemporaryDir tmp;
    const QString home = tmp.filePath(QStringLiteral("home"));
    const QString runtime = tmp.filePath(QStringLiteral("run"));
    const QString real = tmp.filePath(QStringLiteral("real"));
    QVERIFY(QDir().mkpath(home));
    QVERIFY(QDir().mkdir(real));
    ::chmod(QFile::encodeName(real).constData(), 0700);
    if (kind == QLatin1String("link")) {
        QVERIFY(QFile::link(real, runtime));
    } else if (kind != QLatin1String("unset")) {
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
    if (kind == QLatin1String("unset"))
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    const QString folder = SingleInstance::socketFolder();
    SingleInstance server;
    const bool listening = server.listen(uniqueTitle("folder"));
    const bool found =
        SingleInstance::contact(uniqueTitle("folder"), SingleInstance::Request::Ping, 500);
    server.close();
    qputenv("HOME", oldHome);
    if (oldRuntime.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", oldRuntime);

    QCOMPARE(folder, runtimeUsed ? runtime : home + QStringLiteral("/.cache/kopilax"));
    QVERIFY(SingleInstance::isPrivateFolder(folder));
    QVERIFY(listening);
    QVERIFY(found);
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
        QFile::rename(name, name + QStringLiteral(".keep"));
    }
    QFile::rename(name + QStringLiteral(".keep"), name);
    QVERIFY(QFileInfo::exists(name));
    SingleInstance server;
    QVERIFY(server.listen(title));
    QVERIFY(SingleInstance::contact(title, SingleInstance::Request::Ping, 500));
}

void TestSingleInstance::foundOnlyUnderItsTitleWhileListening() {
    const QString title = uniqueTitle("a");
    const QString other = uniqueTitle("b");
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
    std::thread client([&] {
        QElapsedTimer t;
        t.start();
        found = SingleInstance::contact(title, SingleInstance::Request::Raise, 5000);
        took = t.elapsed();
    });
    QTRY_COMPARE(raised.count(), 1);
    client.join();
    QVERIFY(found);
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
    QCOMPARE(child.readLine().trimmed(), QByteArray("ready"));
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
    QVERIFY(first.listen(title));
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);
    bool found = false;
    std::thread second(
        [&] { found = SingleInstance::contact(title, SingleInstance::Request::Raise, 3000); });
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
    QTRY_VERIFY_WITH_TIMEOUT(child.state() == QProcess::NotRunning, 10000);
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 5); // the socket is in a folder it cannot even enter
    QCoreApplication::processEvents();
    QCOMPARE(raised.count(), 0);
}

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--foreign-server") == 0)
        return foreignServer(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "--foreign-client") == 0)
        return foreignClient(argv[2]);
    QCoreApplication app(argc, argv);
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"
