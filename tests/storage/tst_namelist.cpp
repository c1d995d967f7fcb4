/*
 * Checks how a list of names, one per line in a cp1251 file, is split, loaded, saved, appended to
 * and cleared. Loading takes CR, LF and CR LF as line ends, while saving writes CR LF after each
 * name. Most tests share the path in dir_, and init() removes the file there before each test and
 * data row, so each starts without a list. Names that cannot be stored and failing reads or writes
 * must throw Error, and a refused write must leave the old bytes as they were.
 */
#include "platform/error.h"
#include "storage/namelist.h"
#include "support/files.h"
#include "support/unprivileged.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kx;

namespace {

using kx::test::readAll;
using kx::test::writeAll;

} // namespace

class TestNameList : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString path() const { return dir_.filePath(kUsersList); }

private slots:
    void init() { QFile::remove(path()); }

    void split_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("empty") << QByteArray() << QStringList();
        QTest::newRow("CR LF, last line without line end")
            << QByteArray("A\r\nB") << QStringList{"A", "B"};
        QTest::newRow("final line end adds nothing")
            << QByteArray("A\r\nB\r\n") << QStringList{"A", "B"};
        QTest::newRow("LF LF: empty middle entry")
            << QByteArray("A\n\nB\r\n") << QStringList{"A", "", "B"};
        QTest::newRow("CR alone") << QByteArray("A\rB\r") << QStringList{"A", "B"};
        // Just CR followed by LF is a pair. Here LF ends "A" and CR then ends an empty line, so B
        // is the third entry.
        QTest::newRow("LF CR ends two lines") << QByteArray("A\n\rB") << QStringList{"A", "", "B"};
        QTest::newRow("CR CR LF") << QByteArray("A\r\r\nB") << QStringList{"A", "", "B"};
        QTest::newRow("only a line end") << QByteArray("\r\n") << QStringList{""};
        // The explicit length keeps the bytes behind the NUL, which a plain literal would lose. B
        // still counts although no line end follows it; C and D are dropped.
        QTest::newRow("NUL ends the list")
            << QByteArray("A\r\nB\0C\r\nD\r\n", 12) << QStringList{"A", "B"};
        QTest::newRow("NUL first") << QByteArray("\0A\r\n", 4) << QStringList();
        QTest::newRow("cp1251") << QByteArray("\xCC\xE0\xEC\xE0\r\n\xCF\xE0\xEF\xE0")
                                << QStringList{QStringLiteral("Мама"), QStringLiteral("Папа")};
    }

    void split() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, entries);
        // The same bytes go through the splitter directly and through a file, and both ways must
        // agree.
        QCOMPARE(splitNameList(bytes), entries);
        writeAll(path(), bytes);
        QCOMPARE(LoadNameList(path()), entries);
    }

    void loadThenSaveRewritesLineEnds() {
        // This loads as A, an empty name, B and C. Saving keeps the empty name as a line of its
        // own and gives C the line end it lacked.
        writeAll(path(), "A\n\rB\rC");
        SaveNameList(path(), LoadNameList(path()));
        QCOMPARE(readAll(path()), QByteArray("A\r\n\r\nB\r\nC\r\n"));
        // Saving no names empties the file but does not remove it.
        SaveNameList(path(), {});
        QVERIFY(QFile::exists(path()));
        QCOMPARE(readAll(path()).size(), 0);
    }

    void append_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("empty file") << QByteArray("") << QByteArray("\xCC\xE0\xEC\xE0\r\n");
        QTest::newRow("after a line end")
            << QByteArray("A\r\n") << QByteArray("A\r\n\xCC\xE0\xEC\xE0\r\n");
        // The missing line end is written first; without it the two names would merge into one. A
        // lone LF or CR, as in the rows below, already ends the line and is left unchanged.
        QTest::newRow("last line without line end")
            << QByteArray("A") << QByteArray("A\r\n\xCC\xE0\xEC\xE0\r\n");
        QTest::newRow("after a lone LF")
            << QByteArray("A\n") << QByteArray("A\n\xCC\xE0\xEC\xE0\r\n");
        QTest::newRow("after a lone CR")
            << QByteArray("A\r") << QByteArray("A\r\xCC\xE0\xEC\xE0\r\n");
    }

    void append() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        writeAll(path(), before);
        AppendName(path(), QStringLiteral("Мама"));
        QCOMPARE(readAll(path()), after);
    }

    void ensureKeepsAnExistingFile() {
        EnsureNameList(path());
        QVERIFY(QFile::exists(path()));
        QCOMPARE(readAll(path()).size(), 0);
        // The second call must not empty a list that already has names.
        writeAll(path(), "A\r\n");
        EnsureNameList(path());
        QCOMPARE(readAll(path()), QByteArray("A\r\n"));
    }

    void clear() {
        writeAll(path(), "A\r\nB\r\n");
        ClearNameList(path());
        QVERIFY(QFile::exists(path()));
        QCOMPARE(readAll(path()).size(), 0);
    }

    // A list removed while the program runs: it reads empty and the next write creates it.
    void missingFile() {
        QCOMPARE(LoadNameList(path()), QStringList());
        // Loading alone must not create the file.
        QVERIFY(!QFile::exists(path()));
        AppendName(path(), QStringLiteral("A"));
        QCOMPARE(readAll(path()), QByteArray("A\r\n"));
        QFile::remove(path());
        ClearNameList(path());
        QVERIFY(QFile::exists(path()));
    }

    void unreadableFileThrows() {
        // A folder at the path cannot be read, also by root.
        QVERIFY(QDir(dir_.path()).mkdir(kUsersList));
        try {
            LoadNameList(path());
            QFAIL("no error");
        } catch (const Error& e) {
            // Only the start is compared: the message has to name the path, and what follows it is
            // left open.
            QVERIFY2(e.text().startsWith(QStringLiteral("Не удалось прочитать файл \"") + path()),
                     qPrintable(e.text()));
        }
        // A folder at the path is an error and not a missing list, so appending must not start a
        // new one.
        QVERIFY_THROWS_EXCEPTION(Error, AppendName(path(), QStringLiteral("A")));
        // The QFile::remove in init() does not take away a folder, so it has to go here or later
        // tests would meet it.
        QVERIFY(QDir(dir_.path()).rmdir(kUsersList));
    }

    void refusedNamesKeepTheFile_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("not in cp1251") << QStringLiteral("王");
        // Stored as it is, this name would come back as two entries, and the one with the NUL
        // would cut off the rest of the list.
        QTest::newRow("line break") << QStringLiteral("A\r\nB");
        QTest::newRow("NUL") << QStringLiteral("A") + QChar(0) + QStringLiteral("B");
    }

    void refusedNamesKeepTheFile() {
        QFETCH(QString, name);
        const QByteArray before("A\r\n");
        writeAll(path(), before);
        QVERIFY_THROWS_EXCEPTION(Error, AppendName(path(), name));
        // The valid "B" comes before the refused name, so this also shows that no part of the new
        // list reaches the file.
        QVERIFY_THROWS_EXCEPTION(Error, SaveNameList(path(), {QStringLiteral("B"), name}));
        QCOMPARE(readAll(path()), before);
    }

    void failedWriteNamesTheFile() {
        // The folder "missing" is never created, so the file cannot be opened for writing.
        const QString p = dir_.filePath(QStringLiteral("missing/users.kpx"));
        try {
            SaveNameList(p, {QStringLiteral("A")});
            QFAIL("no error");
        } catch (const Error& e) {
            QVERIFY2(e.text().startsWith(QStringLiteral("Не удалось записать файл \"") + p),
                     qPrintable(e.text()));
        }
    }

    void readOnlyFolderKeepsTheOldFile() {
        QTemporaryDir ro;
        const QString p = ro.filePath(kUsersList);
        writeAll(p, "A\r\n");
        QVERIFY(kx::test::handOver(ro.path()));
        // The folder loses its write permission while the file keeps its own. An append that wrote
        // straight into the file could succeed here; the expected error shows that the write needs
        // a new entry in the folder.
        QVERIFY(QFile::setPermissions(ro.path(), QFile::ReadOwner | QFile::ExeOwner));
        const bool threw = kx::test::runUnprivileged(
            [&] { QVERIFY_THROWS_EXCEPTION(Error, AppendName(p, QStringLiteral("B"))); });
        // Write permission comes back before any check can return early, since the temporary
        // folder could not delete its contents otherwise.
        QFile::setPermissions(ro.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(threw);
        QCOMPARE(readAll(p), QByteArray("A\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestNameList)
#include "tst_namelist.moc"
