#include "importsaves.h"
#include "ledgers/monthrecords.h"
#include "platform/filelock.h"
#include "storage/importrules.h"
#include "storage/monthyears.h"
#include "support/files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

// An import of a year's statement killed at random moments while it writes its twelve months:
// every month file is either as it was or as the whole import leaves it, never a part of it,
// and what is left beside them is the save's own temporaries.

using kx::test::readAll;

namespace {

struct Folder {
    QTemporaryDir dir;
    QString data = dir.path() + QStringLiteral("/data");
    Folder() {
        QDir().mkpath(data + QStringLiteral("/charges"));
        QDir().mkpath(data + QStringLiteral("/incomes"));
        seedMonths(data);
    }
    QByteArray month(int m, kx::LedgerKind kind) const {
        return readAll(kx::monthLedgerPath(data, m, kind));
    }
};

bool runWriter(const QString& data, int killAfterMs, qint64* tookMs = nullptr) {
    QProcess writer;
    writer.start(QStringLiteral(IMPORT_WRITER), {data});
    if (!writer.waitForStarted() || !writer.waitForReadyRead(30000))
        return false;
    QElapsedTimer timer;
    timer.start();
    if (killAfterMs >= 0) {
        QTest::qSleep(killAfterMs);
        ::kill(pid_t(writer.processId()), SIGKILL);
    }
    const bool finished = writer.waitForFinished(30000);
    if (tookMs)
        *tookMs = timer.elapsed();
    return finished && (killAfterMs >= 0 || writer.exitCode() == 0);
}

} // namespace

class KillImport : public QObject {
    Q_OBJECT
private slots:
    void killedImportLeavesEachMonthWhole();
};

void KillImport::killedImportLeavesEachMonthWhole() {
    using kx::LedgerKind;
    // What the months hold before, and after an import that ran to its end.
    Folder whole;
    QList<QByteArray> before[2], after[2];
    for (int m = 1; m <= 12; ++m)
        for (const LedgerKind kind : {LedgerKind::Expenses, LedgerKind::Incomes})
            before[int(kind)] << whole.month(m, kind);
    qint64 took = 0;
    QVERIFY(runWriter(whole.data, -1, &took));
    for (int m = 1; m <= 12; ++m)
        for (const LedgerKind kind : {LedgerKind::Expenses, LedgerKind::Incomes}) {
            after[int(kind)] << whole.month(m, kind);
            // Incomes fall on every tenth operation: half the months get none.
            if (kind == LedgerKind::Expenses)
                QVERIFY(after[int(kind)].last() != before[int(kind)].last());
        }

    auto* rng = QRandomGenerator::global();
    const int trials = 40;
    int monthsDone = 0, monthsLeft = 0, temporaries = 0;
    for (int trial = 0; trial < trials; ++trial) {
        Folder f;
        QVERIFY(runWriter(f.data, int(rng->bounded(int(took) + 5))));
        for (int m = 1; m <= 12; ++m)
            for (const LedgerKind kind : {LedgerKind::Expenses, LedgerKind::Incomes}) {
                const QByteArray now = f.month(m, kind);
                const bool wasBefore = now == before[int(kind)][m - 1];
                const bool isAfter = now == after[int(kind)][m - 1];
                QVERIFY2(
                    wasBefore || isAfter,
                    qPrintable(
                        QStringLiteral("kill %1 left month %2 half written").arg(trial).arg(m)));
                monthsDone += isAfter;
                monthsLeft += wasBefore;
            }
        // Beside the month files only the temporaries of a killed save and its folder lock.
        for (const QString& sub : {QStringLiteral("/charges"), QStringLiteral("/incomes")}) {
            const QStringList all =
                QDir(f.data + sub).entryList(QDir::Files | QDir::Hidden | QDir::System);
            for (const QString& name : all) {
                if ((name.endsWith(QStringLiteral(".kpx")) && !name.startsWith(u'.')) ||
                    name == kx::kFolderLockName)
                    continue;
                QVERIFY2(name.contains(QStringLiteral(".kopilax-save-")), qPrintable(name));
                ++temporaries;
            }
        }
        // The import file is whole too, and its ids are those of months that went in.
        const kx::ImportRules rules = kx::readImportRules(f.data);
        for (const QString& id : rules.bankIds) {
            const int i = id.section(u'|', 1).toInt();
            const LedgerKind kind = i % 10 == 0 ? LedgerKind::Incomes : LedgerKind::Expenses;
            QVERIFY(f.month(1 + i % 12, kind) == after[int(kind)][i % 12]);
        }
    }
    qInfo("%d kills in %lld ms imports: %d month files written whole, %d left as they were, %d "
          "temporaries",
          trials, took, monthsDone, monthsLeft, temporaries);
}

QTEST_GUILESS_MAIN(KillImport)
#include "tst_killimport.moc"
