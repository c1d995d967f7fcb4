#include "historysaves.h"
#include "platform/clock.h"
#include "storage/history.h"
#include "support/files.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

// A program killed at random moments while it keeps versions and saves over a month file:
// the file is always one whole save, the save before it is always in the history, every
// version is whole, and the temporaries of a killed copy go at the next pruning.

using kx::test::readAll;
using kx::test::writeAll;

class KillHistory : public QObject {
    Q_OBJECT
private slots:
    void killedSavesKeepWholeVersions_data();
    void killedSavesKeepWholeVersions();
};

void KillHistory::killedSavesKeepWholeVersions_data() {
    QTest::addColumn<QString>("mode");
    QTest::newRow("hard links") << QStringLiteral("link");
    QTest::newRow("copies") << QStringLiteral("copy");
}

void KillHistory::killedSavesKeepWholeVersions() {
    QFETCH(QString, mode);
    auto* rng = QRandomGenerator::global();
    const kx::SystemClock clock;
    const int trials = 100;
    int temporaries = 0;
    int versionsSeen = 0;
    for (int trial = 0; trial < trials; ++trial) {
        QTemporaryDir dir;
        const kx::ProgramFolder folder(dir.path());
        const QString path = folder.file(QStringLiteral("data/charges/january.kpx"));
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        writeAll(path, historySave(0));
        {
            QProcess saver;
            saver.start(QStringLiteral(HISTORY_SAVER), {dir.path(), mode});
            QVERIFY(saver.waitForStarted());
            QVERIFY(saver.waitForReadyRead(10000));
            QTest::qSleep(int(rng->bounded(40)));
            ::kill(pid_t(saver.processId()), SIGKILL);
            QVERIFY(saver.waitForFinished(10000));
            QCOMPARE(saver.exitStatus(), QProcess::CrashExit);
        }
        const int now = historySaveNumber(readAll(path));
        QVERIFY2(now >= 0, qPrintable(QStringLiteral("kill %1 left a torn file").arg(trial)));

        kx::History history(folder, clock);
        QList<int> kept;
        for (const kx::FileVersion& v : history.versions(path)) {
            const int n = historySaveNumber(history.bytes(v));
            QVERIFY2(n >= 0 && n <= now, // killed between the keep and the rename: both the same
                     qPrintable(
                         QStringLiteral("kill %1 left a torn version %2").arg(trial).arg(v.file)));
            kept << n;
        }
        if (now > 0)
            QVERIFY2(
                kept.contains(now - 1),
                qPrintable(QStringLiteral("kill %1: save %2 is lost").arg(trial).arg(now - 1)));
        versionsSeen += int(kept.size());

        // Beside the versions, only our own temporaries, and the next pruning takes them.
        const QString versionsFolder = history.versionsFolder(path);
        const QStringList all =
            QDir(versionsFolder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        const QStringList temps =
            all.filter(QRegularExpression(QStringLiteral("^\\.kopilax-tmp-")));
        QCOMPARE(all.size(), kept.size() + temps.size());
        temporaries += int(temps.size());
        history.prune();
        QCOMPARE(QDir(versionsFolder).entryList(QDir::Files | QDir::Hidden | QDir::System).size(),
                 kept.size());
    }
    qInfo("%d kills (%s): %d versions checked whole, %d temporaries left, all pruned", trials,
          qPrintable(mode), versionsSeen, temporaries);
}

QTEST_GUILESS_MAIN(KillHistory)
#include "tst_killhistory.moc"
