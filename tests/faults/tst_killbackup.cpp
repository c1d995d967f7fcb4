/*
 * Kills a separate backup program at random moments and checks what it leaves in the target
 * folder. In each round the finished copies must pass their check and match the accounts folder,
 * and a new backup made in this process must succeed. The target is shared by all rounds, so
 * left-over temporaries gather there until the end, when they are aged and one last backup has to
 * clear them.
 */
#include "storage/backup.h"
#include "support/ledgerbuilder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Returns void because QVERIFY and QCOMPARE leave by a plain return. The file is closed on the way
// out, so its bytes are on disk before a backup reads them.
void put(const QString& root, const QString& relative, const QByteArray& bytes) {
    const QString path = root + u'/' + relative;
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray ledger(const QString& what, int records) {
    kx::test::LedgerBuilder b(8);
    b.firstHeadings();
    for (int r = 1; r <= records; ++r)
        b.record({what + QString::number(r), QStringLiteral("1"),
                  QString::number(r % 89) + QStringLiteral(",50"), QStringLiteral("Мама")});
    return b.bytes();
}

// Names that start with a dot are hidden on Unix, so without QDir::Hidden the list would stay
// empty.
QStringList temporaries(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral(".kopilax-*")}, QDir::Files | QDir::Hidden);
}

} // namespace

class KillBackup : public QObject {
    Q_OBJECT
private slots:
    void killedBackupLeavesNoTornCopy();
};

void KillBackup::killedBackupLeavesNoTornCopy() {
    QTemporaryDir accounts;
    QTemporaryDir target;
    const QString acc = accounts.path();
    put(acc, QStringLiteral("settings.ini"), "[MainSettings]\r\n");
    put(acc, QStringLiteral("users.kpx"), "\xcc\xe0\xec\xe0\r\n");
    for (const char* month : {"january", "february", "march", "april"}) {
        put(acc, QStringLiteral("data/charges/%1.kpx").arg(QLatin1String(month)),
            ledger(QStringLiteral("Хлеб "), 3000));
        put(acc, QStringLiteral("Архив/2025/incomes/%1.kpx").arg(QLatin1String(month)),
            ledger(QStringLiteral("Аванс "), 500));
    }

    auto* rng = QRandomGenerator::global();
    int torn = 0; // kills that left a temporary: the kill landed inside a backup
    // Differs from both times the killed program uses, 15:30 and 15:31 on the day before.
    const QDateTime rerunAt(QDate(2027, 1, 1), QTime(9, 0));
    for (int i = 0; i < 120; ++i) {
        QProcess backup;
        backup.start(QStringLiteral(FAULT_BACKUP), {acc, target.path()});
        QVERIFY(backup.waitForStarted());
        // The program prints its word just before the first backup, so the random wait of 0 to 59
        // ms is not spent on its start-up.
        QVERIFY(backup.waitForReadyRead(10000));
        QTest::qSleep(int(rng->bounded(60)));
        ::kill(pid_t(backup.processId()), SIGKILL);
        QVERIFY(backup.waitForFinished(10000));

        const QStringList left = temporaries(target.path());
        // Earlier left-overs are still in the list, so only growth counts: with torn at 3, a
        // fourth name raises it to 4.
        if (left.size() > torn)
            ++torn;
        // Whatever carries a final name is a whole copy of the folder as it is.
        for (const kx::BackupFile& b : kx::listBackups(target.path())) {
            const kx::BackupCheck check = kx::checkBackup(b.path);
            QVERIFY2(check.ok(),
                     qPrintable(QStringLiteral("kill %1: %2").arg(i).arg(check.refusal)));
            // Nothing writes to the accounts folder during the loop, so a difference can only come
            // from the copy.
            const kx::RestoreChanges changes = kx::restoreChanges(b.path, acc);
            QVERIFY2(changes.replaced.isEmpty() && changes.added.isEmpty() &&
                         changes.removed.isEmpty(),
                     qPrintable(QStringLiteral("kill %1 left a copy unlike the folder").arg(i)));
        }
        // And the next backup after the kill succeeds.
        const QString again = kx::writeBackup(acc, target.path(), rerunAt);
        QVERIFY(kx::checkBackup(again).ok());
    }
    // Had each kill fallen between two backups, the checks above would have proved nothing about
    // interrupted ones.
    QVERIFY2(torn > 0, "no kill landed inside a backup");
    qInfo("120 kills, %d of them inside a backup", torn);

    // Left-overs of killed backups go with the next backup once they are old.
    for (const QString& name : temporaries(target.path())) {
        // The first entry leaves the access time alone, the second sets the modification time ten
        // minutes back, which spares the test a real wait.
        const timespec old[2] = {{0, UTIME_OMIT}, {QDateTime::currentSecsSinceEpoch() - 600, 0}};
        QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(target.filePath(name)).constData(), old,
                            0) == 0);
    }
    kx::writeBackup(acc, target.path(), rerunAt);
    QCOMPARE(temporaries(target.path()), QStringList());
}

QTEST_GUILESS_MAIN(KillBackup)
#include "tst_killbackup.moc"
