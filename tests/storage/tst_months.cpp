/*
 * Checks the month table, the lookup of a month by name, the paths of ledger files, the count of
 * those files and the creation of folders. The table, lookup and path tests work on plain values,
 * while the tests that touch the disk each get a fresh temporary folder, so none depends on what
 * another left behind. Ledger files lie in the folders "charges" and "incomes" below one data
 * folder, and the same file name can occur in both.
 */
#include "storage/months.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kx;

class TestMonths : public QObject {
    Q_OBJECT

private slots:
    void table() {
        const auto& t = monthTable();
        QCOMPARE(t[0].name, QStringLiteral("Январь"));
        QCOMPARE(t[0].fileName, QStringLiteral("january.kpx"));
        QCOMPARE(t[1].name, QStringLiteral("Февраль"));
        QCOMPARE(t[1].days, 28);
        QCOMPARE(t[4].fileName, QStringLiteral("may.kpx"));
        QCOMPARE(t[11].name, QStringLiteral("Декабрь"));
        QCOMPARE(t[11].fileName, QStringLiteral("december.kpx"));
        // February has 28 days, with no leap-year case. The loop also ties names to positions: two
        // equal names in the table would fail, since monthIndex can return one index for both.
        const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        for (int i = 0; i < 12; ++i) {
            QCOMPARE(t[static_cast<size_t>(i)].days, days[i]);
            QCOMPARE(monthIndex(t[static_cast<size_t>(i)].name), i);
        }
    }

    void indexComparesWholeTextsExactly() {
        QCOMPARE(monthIndex(QStringLiteral("Май")), 4);
        // No case folding and no trimming: near misses and a null string give -1, which must not
        // be used as an index into the table.
        QCOMPARE(monthIndex(QStringLiteral("май")), -1);
        QCOMPARE(monthIndex(QStringLiteral("Май ")), -1);
        QCOMPARE(monthIndex(QString()), -1);
    }

    void paths() {
        QCOMPARE(expenseLedgerPath(QStringLiteral("/home/a/data"), QStringLiteral("may.kpx")),
                 QStringLiteral("/home/a/data/charges/may.kpx"));
        QCOMPARE(incomeLedgerPath(QStringLiteral("/home/a/data"), QStringLiteral("may.kpx")),
                 QStringLiteral("/home/a/data/incomes/may.kpx"));
        // An empty data folder still gets its separator, so the result starts at the root and not
        // at the current folder.
        QCOMPARE(expenseLedgerPath(QString(), QStringLiteral("may.kpx")),
                 QStringLiteral("/charges/may.kpx"));
    }

    void dataTrueCountsLedgerFiles() {
        QTemporaryDir dir;
        const QString data = dir.path();
        QCOMPARE(DataTrue(data), 0); // no folders at all
        QVERIFY(QDir(data).mkpath(QStringLiteral("charges")));
        QVERIFY(QDir(data).mkpath(QStringLiteral("incomes")));
        // Three of these six count: two in "charges" and one in "incomes". The text file and
        // January.kpx with its capital letter are no ledger names, and the last file lies outside
        // both folders.
        for (const char* f : {"charges/january.kpx", "charges/march.kpx", "incomes/january.kpx",
                              "charges/notes.txt", "incomes/January.kpx", "march.kpx"}) {
            QFile file(dir.filePath(QString::fromLatin1(f)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QVERIFY(QDir(data).mkpath(QStringLiteral("incomes/may.kpx"))); // a folder, not a file
        QCOMPARE(DataTrue(data), 3);
    }

    void ensureFolderPath_data() {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<bool>("result");
        QTest::newRow("one level") << QStringLiteral("data") << true;
        QTest::newRow("several levels") << QStringLiteral("a/b/c/charges") << true;
        QTest::newRow("trailing separator") << QStringLiteral("x/y/") << true;
        QTest::newRow("Cyrillic") << QStringLiteral("Отчеты") << true;
        // "file" is a regular file that the test creates first, so neither this path nor the next
        // can become a folder.
        QTest::newRow("a file in the way") << QStringLiteral("file/sub") << false;
        QTest::newRow("the path is a file") << QStringLiteral("file") << false;
    }

    void ensureFolderPath() {
        QFETCH(QString, relative);
        QFETCH(bool, result);
        QTemporaryDir dir;
        {
            // The inner block closes the file before the function under test runs into it.
            QFile f(dir.filePath(QStringLiteral("file")));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QString p = dir.filePath(relative);
        // The kx:: is needed: the slot of the same name hides the function that the using
        // directive brings in.
        QCOMPARE(kx::ensureFolderPath(p), result);
        QCOMPARE(QFileInfo(p).isDir(), result);
        // All there already: nothing to create, same answer.
        QCOMPARE(kx::ensureFolderPath(p), result);
    }

    void ensureFolderPathRelativeAndEmpty() {
        QVERIFY(!kx::ensureFolderPath(QString()));
        QVERIFY(!kx::ensureFolderPath(QStringLiteral("/")));
        QTemporaryDir dir;
        const QString old = QDir::currentPath();
        // The current folder belongs to the whole process. It is put back before the checks,
        // because a failing QVERIFY returns at once and would leave later tests in a deleted
        // folder.
        QDir::setCurrent(dir.path());
        const bool made = kx::ensureFolderPath(QStringLiteral("data/charges"));
        QDir::setCurrent(old);
        QVERIFY(made);
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("data/charges"))).isDir());
    }
};

QTEST_GUILESS_MAIN(TestMonths)
#include "tst_months.moc"
