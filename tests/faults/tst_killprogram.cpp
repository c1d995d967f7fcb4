#include "storage/inifile.h"
#include "storage/settingskeys.h"
#include "support/files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/stat.h>

// The program itself killed at random moments of its start-up, while it rewrites a large
// settings.ini and creates the name lists: every file must be whole, one of the states the
// start-up passes through, and the next start must clear the temporaries a kill left.

namespace keys = kx::keys;
using kx::test::readAll;
using kx::test::writeAll;

namespace {

const QStringList kLists = {QStringLiteral("users.kpx"), QStringLiteral("list_charges.kpx"),
                            QStringLiteral("list_incomes.kpx")};

// The temporaries of our saves.
QStringList leftovers(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral(".*.kopilax-save-??????")},
                                  QDir::Files | QDir::Hidden);
}

struct Program {
    explicit Program(const QString& folder, const QString& private_) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), private_ + QStringLiteral("/share"));
        // Each run answers only to its own kind: no other program of the tests is found.
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), private_);
        env.insert(QStringLiteral("HOME"), private_);
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(folder);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }
    ~Program() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    QProcess process;
};

} // namespace

class KillProgram : public QObject {
    Q_OBJECT
private slots:
    void killedStartLeavesWholeFiles();
};

void KillProgram::killedStartLeavesWholeFiles() {
    QTemporaryDir base;
    const QString folder = base.filePath(QStringLiteral("program"));
    const QString priv = base.filePath(QStringLiteral("private"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QDir().mkpath(priv));
    QVERIFY(QFile::setPermissions(priv, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner));
    const QString settings = folder + QLatin1Char('/') + keys::kSettingsFile;

    // Large enough that each of the start-up's three rewrites takes a while.
    QByteArray original = "[MainSettings]\r\nEncryption=0\r\n[Notes]\r\n";
    for (int i = 0; i < 200000; ++i)
        original += "Note" + QByteArray::number(i) + "=a line the user keeps in this file\r\n";
    // The states the start-up passes through, made the way it makes them.
    QList<QByteArray> states{original};
    {
        const QString scratch = base.filePath(QStringLiteral("scratch.ini"));
        writeAll(scratch, original);
        kx::IniFile ini(scratch);
        ini.writeNumber(keys::Kopix, keys::Version, 3);
        states << readAll(scratch);
        ini.writeString(keys::Kopix, keys::Dir, folder);
        states << readAll(scratch);
        ini.writeBool(keys::MainSettings, keys::Encryption, true);
        states << readAll(scratch);
    }

    auto* rng = QRandomGenerator::global();
    const int trials = 60;
    int left = 0;
    QList<int> seen(states.size(), 0);
    for (int i = 0; i < trials; ++i) {
        writeAll(settings, original);
        for (const QString& l : kLists)
            QFile::remove(folder + QLatin1Char('/') + l);
        {
            Program p(folder, priv);
            p.process.start(QStringLiteral(KOPILAX_EXE), {});
            QVERIFY(p.process.waitForStarted());
            QTest::qSleep(int(rng->bounded(400)));
            ::kill(pid_t(p.process.processId()), SIGKILL);
            QVERIFY(p.process.waitForFinished(10000));
        }
        const QByteArray now = readAll(settings);
        const qsizetype state = states.indexOf(now);
        QVERIFY2(
            state >= 0,
            qPrintable(
                QStringLiteral("kill %1 left a settings.ini of %2 bytes").arg(i).arg(now.size())));
        ++seen[state];
        for (const QString& l : kLists) {
            const QFileInfo fi(folder + QLatin1Char('/') + l);
            QVERIFY2(!fi.exists() || fi.size() == 0, qPrintable(l));
        }
        left += int(leftovers(folder).size());
        // The next start removes what the kill left, and a planted one too, but no copy the
        // user made.
        writeAll(folder + QStringLiteral("/.settings.ini.kopilax-save-PlAnTd"), "x");
        writeAll(folder + QStringLiteral("/settings.ini.keep"), "x");
        writeAll(folder + QStringLiteral("/settings.ini.backup"), "x");
        if (i % 10 == 0 || !leftovers(folder).isEmpty()) {
            Program p(folder, priv);
            p.process.start(QStringLiteral(KOPILAX_EXE), {});
            QVERIFY(p.process.waitForStarted());
            // The start-up's last writes in the folder are the name lists: until they stand,
            // a temporary may be one of the running program's own writes.
            const auto listsWritten = [&] {
                for (const QString& l : kLists)
                    if (!QFileInfo::exists(folder + QLatin1Char('/') + l))
                        return false;
                return true;
            };
            QElapsedTimer t;
            t.start();
            while ((!leftovers(folder).isEmpty() || !listsWritten()) && t.elapsed() < 20000)
                QTest::qWait(50);
            QCOMPARE(leftovers(folder), QStringList());
            QVERIFY(QFileInfo::exists(folder + QStringLiteral("/settings.ini.keep")));
            QVERIFY(QFileInfo::exists(folder + QStringLiteral("/settings.ini.backup")));
        }
        QFile::remove(folder + QStringLiteral("/.settings.ini.kopilax-save-PlAnTd"));
    }
    qInfo("%d kills of the program: settings.ini found %d times as it was, %d/%d/%d times after "
          "the first/second/third rewrite; %d temporaries left behind, all removed by the next "
          "start",
          trials, seen[0], seen[1], seen[2], seen[3], left);
}

QTEST_GUILESS_MAIN(KillProgram)
#include "tst_killprogram.moc"
