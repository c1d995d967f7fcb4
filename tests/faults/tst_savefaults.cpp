/*
 * Checks that a save which breaks off part way does not cost the user the earlier file. One test
 * kills a separate saver process at random moments and compares the ledger on disk with the two
 * byte images it may hold. Two more make the write fail through permissions and through a full
 * file system, for a ledger, a settings file and a name list. These take file name, earlier bytes
 * and write call from one table function, and expect the old bytes intact, no temporary beside
 * them and an error that names the path.
 */
#include "faultgrids.h"
#include "platform/error.h"
#include "platform/filelock.h"
#include "storage/inifile.h"
#include "storage/ledgerfile.h"
#include "storage/leftovers.h"
#include "storage/namelist.h"
#include "support/unprivileged.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// An unopenable file gives a marker instead of empty bytes, so a missing file cannot pass for an
// empty one in a comparison.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Goes around the program's own save code. By default a failing QVERIFY returns only from this
// helper: the test counts as failed, but the caller runs on.
void writeRaw(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// One kind of save under test. file is a bare name, since it is compared with folder listings;
// write takes the full path.
struct Target {
    QString file;
    QByteArray earlier;
    std::function<void(const QString&)> write;
};

// Any kind other than "ledger" and "settings" falls through to the name list, so a new kind needs
// its own branch here.
Target target(const QString& kind) {
    if (kind == QLatin1String("ledger")) {
        return {QStringLiteral("january.kpx"), QByteArray("8\r\n1\r\n№\r\n"), [](const QString& p) {
                    kx::TextGrid g;
                    fillFaultGrid(g, 3000, false);
                    kx::writeLedgerFile(p, g);
                }};
    }
    if (kind == QLatin1String("settings")) {
        return {QStringLiteral("settings.ini"), QByteArray("[Kopix]\r\nVersion=3\r\n"),
                [](const QString& p) {
                    // 300000 characters need at least as many bytes, more than twice the 131072 of
                    // the small tmpfs used below.
                    kx::IniFile(p).writeString(QStringLiteral("MainSettings"),
                                               QStringLiteral("Currency"),
                                               QString(300000, QLatin1Char('x')));
                }};
    }
    return {QStringLiteral("users.kpx"), QByteArray("Маша\r\n"), [](const QString& p) {
                QStringList names;
                // Each name has at least 14 characters, so the list passes 420000 characters and
                // cannot fit the small tmpfs either.
                for (int i = 0; i < 30000; ++i)
                    names << QStringLiteral("Пользователь %1").arg(i);
                kx::SaveNameList(p, names);
            }};
}

} // namespace

class SaveFaults : public QObject {
    Q_OBJECT
private slots:
    void killedSaveLeavesOldOrNewWhole();
    // Qt Test finds the rows of a test by the _data suffix, so both slots must be renamed
    // together.
    void refusedSaveKeepsEarlierFile_data();
    void refusedSaveKeepsEarlierFile();
    void fullDiskKeepsEarlierFile_data();
    void fullDiskKeepsEarlierFile();
};

// The saver must write the same two grids that are filled here, which is why it is given the
// record count; any other bytes would count as a damaged file. The first ledger is saved before
// the loop, so even a kill that comes before any write finds a whole file.
void SaveFaults::killedSaveLeavesOldOrNewWhole() {
    QTemporaryDir dir;
    const QString charges = dir.filePath(QStringLiteral("data/charges"));
    QVERIFY(QDir().mkpath(charges));
    const QString path = charges + QStringLiteral("/march.kpx");
    const int records = 4000;
    kx::TextGrid a;
    kx::TextGrid b;
    fillFaultGrid(a, records, false);
    fillFaultGrid(b, records, true);
    const QByteArray bytesA = kx::ledgerBytes(a);
    const QByteArray bytesB = kx::ledgerBytes(b);
    kx::writeLedgerFile(path, a);

    auto* rng = QRandomGenerator::global();
    int sawA = 0;
    int sawB = 0;
    int left = 0;
    for (int i = 0; i < 200; ++i) {
        QProcess saver;
        saver.start(QStringLiteral(FAULT_SAVER), {path, QString::number(records)});
        QVERIFY(saver.waitForStarted());
        // The saver has to print something before the delay starts, so that the kill falls into
        // its work and not into the loading of the process. The delay is 0 to 39 ms.
        QVERIFY(saver.waitForReadyRead(10000));
        QTest::qSleep(int(rng->bounded(40)));
        ::kill(pid_t(saver.processId()), SIGKILL);
        // The file may be read only once the process is gone; until then a write could still be
        // under way.
        QVERIFY(saver.waitForFinished(10000));
        const QByteArray now = readAll(path);
        QVERIFY2(now == bytesA || now == bytesB,
                 qPrintable(QStringLiteral("kill %1 left %2 bytes").arg(i).arg(now.size())));
        (now == bytesA ? sawA : sawB)++;
        // Whatever else the kill left is a temporary of ours, and the start-up's clean-up
        // takes it.
        const QStringList others = QDir(charges).entryList(QDir::Files | QDir::Hidden);
        // The folder's lock file is accepted as well, since SIGKILL gives its holder no chance to
        // remove it.
        for (const QString& name : others)
            QVERIFY2(name == QLatin1String("march.kpx") || name == kx::kFolderLockName ||
                         kx::isLeftoverName(name, QStringLiteral("march.kpx")),
                     qPrintable(name));
        // One of the entries is march.kpx itself, which was just read; a lock file counts among
        // the rest.
        left += int(others.size()) - 1;
        kx::removeLeftovers(dir.path(), dir.filePath(QStringLiteral("data")));
        // An exact listing: after the clean-up neither a temporary nor the lock file may remain,
        // and the ledger must.
        QCOMPARE(QDir(charges).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("march.kpx")});
    }
    // Only a report: no check demands that both ledgers were seen, since the moments of the kills
    // are random.
    qInfo("after 200 kills: %d times the first ledger, %d times the second, %d temporaries left",
          sawA, sawB, left);
}

void SaveFaults::refusedSaveKeepsEarlierFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("readOnlyFolder");
    for (const char* kind : {"ledger", "settings", "namelist"}) {
        QTest::addRow("%s in a read-only folder", kind) << QString::fromLatin1(kind) << true;
        QTest::addRow("%s over a read-only file", kind) << QString::fromLatin1(kind) << false;
    }
}

// The earlier file has to be written before the permissions are taken away, or this preparation
// would be refused itself.
void SaveFaults::refusedSaveKeepsEarlierFile() {
    QFETCH(QString, kind);
    QFETCH(bool, readOnlyFolder);
    QTemporaryDir dir;
    const Target t = target(kind);
    const QString folder = dir.filePath(QStringLiteral("charges"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QLatin1Char('/') + t.file;
    writeRaw(path, t.earlier);
    QVERIFY(kx::test::handOver(dir.path()));
    const auto readOnly = QFileDevice::ReadOwner;
    // The folder keeps its execute bit, so the file can still be reached and only writing is
    // refused. In the other case the folder stays writable, and a rename over the file would be
    // allowed by the system: the row passes only if the save heeds the file's own permission.
    if (readOnlyFolder)
        QFile::setPermissions(folder, readOnly | QFileDevice::ExeOwner);
    else
        QFile::setPermissions(path, readOnly);
    // As root the write runs as nobody, since root writes through any permission.
    const bool refused = kx::test::runUnprivileged([&] {
        try {
            t.write(path);
            QFAIL("no error");
        } catch (const kx::Error& e) {
            QVERIFY2(e.text().contains(path), qPrintable(e.text()));
        }
    });
    // Restored before the first check, because a failing check returns at once and the temporary
    // folder could not be emptied while read-only.
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(refused);
    QCOMPARE(readAll(path), t.earlier);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{t.file});
}

void SaveFaults::fullDiskKeepsEarlierFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("ledger") << QStringLiteral("ledger");
    QTest::newRow("settings") << QStringLiteral("settings");
    QTest::newRow("namelist") << QStringLiteral("namelist");
}

void SaveFaults::fullDiskKeepsEarlierFile() {
    QFETCH(QString, kind);
    if (geteuid() != 0)
        QSKIP("a full file system needs a small tmpfs, which only root may mount");
    QTemporaryDir dir;
    const QByteArray mountPoint = QFile::encodeName(dir.path());
    // The tmpfs covers the temporary folder itself, so all files made from here on live in it and
    // vanish with umount().
    if (mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=128k") != 0)
        QSKIP(qPrintable(QStringLiteral("cannot mount a tmpfs here (%1)")
                             .arg(QString::fromLocal8Bit(strerror(errno)))));
    const Target t = target(kind);
    const QString path = dir.filePath(t.file);
    // Has to come before the filler, which leaves no room for it.
    writeRaw(path, t.earlier);
    { // fill what is left
        QFile filler(dir.filePath(QStringLiteral("filler")));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        // write() may only buffer a block; flush() hands it to the file system, so the loop ends
        // when the space is really used up. At most 32 blocks of 4096 bytes fit into 128k.
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    // Stays empty if the write succeeds, and then the check for the path fails. A QFAIL inside the
    // try would return with the tmpfs still mounted.
    QString error;
    try {
        t.write(path);
    } catch (const kx::Error& e) {
        error = e.text();
    }
    // The results are collected before umount(), which discards the files, and checked after it,
    // so that a failed check leaves no mount behind.
    const QByteArray after = readAll(path);
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    umount(mountPoint.constData());
    QVERIFY2(error.contains(path), qPrintable(error));
    QVERIFY2(error.endsWith(QStringLiteral("На диске не хватает места.")), qPrintable(error));
    QCOMPARE(after, t.earlier);
    QCOMPARE(left.size(), 2); // the earlier file and the filler: no temporary left behind
}

QTEST_GUILESS_MAIN(SaveFaults)
#include "tst_savefaults.moc"
