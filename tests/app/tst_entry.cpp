#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/singleinstance.h"
#include "platform/version.h"

// Starts the built program twice in one folder: the second start must end at once, with
// exit code 0, without touching anything, and the first must go on running.

namespace {

// Every file and folder below `root` with its size and modification time.
QStringList listing(const QString& root) {
    QStringList out;
    out << QStringLiteral(". %1").arg(QFileInfo(root).lastModified().toMSecsSinceEpoch());
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo fi = it.fileInfo();
        out << QStringLiteral("%1 %2 %3")
                   .arg(QDir(root).relativeFilePath(fi.filePath()))
                   .arg(fi.isDir() ? -1 : fi.size())
                   .arg(fi.lastModified().toMSecsSinceEpoch());
    }
    out.sort();
    return out;
}

QString title() {
    return kx::mainWindowTitle(kx::shortVersionText(kx::readFileVersion()));
}

struct Program {
    Program(const QString& folder, const QString& xdg) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), xdg);
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(folder);
        process.setProcessChannelMode(QProcess::MergedChannels);
    }
    ~Program() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    void start() { process.start(QStringLiteral(KOPILAX_EXE), {}); }
    QProcess process;
};

// Running and answering under the main window title, and done writing its start-up files.
bool waitUntilStarted(Program& p, const QString& folder) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 30000 && p.process.state() == QProcess::Running) {
        if (kx::SingleInstance::contact(title(), kx::SingleInstance::Request::Ping, 500)) {
            QStringList before = listing(folder);
            for (int settled = 0; settled < 3 && t.elapsed() < 30000;) {
                QTest::qWait(300);
                const QStringList now = listing(folder);
                settled = now == before ? settled + 1 : 0;
                before = now;
            }
            return true;
        }
        QTest::qWait(100);
    }
    return false;
}

} // namespace

class TestSecondStart : public QObject {
    Q_OBJECT
private slots:
    void secondStartEndsAndTouchesNothing();
};

void TestSecondStart::secondStartEndsAndTouchesNothing() {
    if (kx::SingleInstance::contact(title(), kx::SingleInstance::Request::Ping, 200))
        QSKIP("an instance of the program is running for this user");
    QTemporaryDir folder;
    QTemporaryDir xdg;
    QVERIFY(folder.isValid() && xdg.isValid());
    // Not a first start: no about window waits for a click, no password is asked.
    {
        QFile ini(folder.filePath(QStringLiteral("settings.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Kopix]\r\nPassword=nil\r\n");
    }

    Program first(folder.path(), xdg.path());
    first.start();
    QVERIFY(first.process.waitForStarted());
    QVERIFY2(waitUntilStarted(first, folder.path()), first.process.readAll().constData());
    const QStringList before = listing(folder.path());
    const QStringList xdgBefore = listing(xdg.path());

    Program second(folder.path(), xdg.path());
    QElapsedTimer t;
    t.start();
    second.start();
    QVERIFY(second.process.waitForFinished(10000));
    QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(second.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.process.exitCode(), 0);
    QCOMPARE(listing(folder.path()), before);
    QCOMPARE(listing(xdg.path()), xdgBefore);

    // The first is still there and still the one that answers.
    QCOMPARE(first.process.state(), QProcess::Running);
    QVERIFY(kx::SingleInstance::contact(title(), kx::SingleInstance::Request::Ping, 2000));

    first.process.terminate();
    QVERIFY(first.process.waitForFinished(10000));
    // Gone for good: nothing of it is found any more, so the next start goes ahead.
    QVERIFY(!kx::SingleInstance::contact(title(), kx::SingleInstance::Request::Ping, 500));
    Program third(folder.path(), xdg.path());
    third.start();
    QVERIFY(third.process.waitForStarted());
    QVERIFY(waitUntilStarted(third, folder.path()));
    QCOMPARE(third.process.state(), QProcess::Running);
}

QTEST_GUILESS_MAIN(TestSecondStart)
#include "tst_entry.moc"
