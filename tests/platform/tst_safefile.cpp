#include "platform/atomicfile.h"
#include "platform/error.h"
#include "platform/safefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace kx;

class TestSafeFile : public QObject {
    Q_OBJECT

private slots:
    // The stamp must see a single changed byte wherever it lies: in the 32-byte stripes, the
    // 8-byte words after them and the last few bytes, for lengths around each boundary.
    void stampSeesEveryChangedByte() {
        for (const int size : {0, 1, 7, 8, 9, 31, 32, 33, 63, 64, 71, 100}) {
            QByteArray bytes(size, 'a');
            for (int i = 0; i < size; ++i)
                bytes[i] = char('a' + i % 26);
            const FileStamp base = stampOfBytes(bytes, 1);
            QVERIFY(sameContent(base, stampOfBytes(bytes, 2))); // touched, not changed
            for (int i = 0; i < size; ++i) {
                QByteArray changed = bytes;
                changed[i] = char(changed[i] ^ 0x01);
                if (sameContent(base, stampOfBytes(changed, 1)))
                    QFAIL(qPrintable(QStringLiteral("size %1, byte %2").arg(size).arg(i)));
            }
            // Same bytes moved by one place: an order change, not only a byte value.
            if (size >= 2) {
                QByteArray swapped = bytes;
                std::swap(swapped[0], swapped[1]);
                QVERIFY(!sameContent(base, stampOfBytes(swapped, 1)));
            }
        }
    }

    // The start of a file: the whole of a shorter one, nothing of a folder or a pipe.
    void fileStartReadsNoMore() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("f"));
        QByteArray bytes(200000, 'x');
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i % 251);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), qint64(bytes.size()));
        f.close();
        for (const qint64 n : {qint64(0), qint64(1), qint64(65536), qint64(150000), qint64(200000),
                               qint64(300000)}) {
            const std::optional<QByteArray> start = readRegularFileStart(path, n);
            QVERIFY(start);
            QCOMPARE(*start, bytes.left(n));
        }
        QVERIFY(!readRegularFileStart(dir.path(), 10));
        const QString fifo = dir.filePath(QStringLiteral("p"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(!readRegularFileStart(fifo, 10));
    }

    // A save replaces the bytes and nothing else: the file's permissions stay, a new file gets
    // what the umask leaves of 0666, and no temporary is left beside it.
    void atomicWriteKeepsModeAndLeavesNothing_data() {
        QTest::addColumn<int>("before"); // -1: no file yet
        QTest::newRow("new file") << -1;
        QTest::newRow("private file") << 0600;
        QTest::newRow("shared file") << 0644;
        QTest::newRow("group file") << 0640;
    }
    void atomicWriteKeepsModeAndLeavesNothing() {
        QFETCH(int, before);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("march.kpx"));
        const QByteArray name = QFile::encodeName(path);
        const mode_t mask = ::umask(022);
        ::umask(mask);
        if (before >= 0) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("earlier bytes, longer than the new ones");
            f.close();
            QCOMPARE(::chmod(name.constData(), mode_t(before)), 0);
        }
        writeFileAtomically(path, QByteArray("8\r\n1\r\n"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("8\r\n1\r\n"));
        struct stat st {};
        QCOMPARE(::stat(name.constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 07777), before >= 0 ? before : int(0666 & ~mask));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{QStringLiteral("march.kpx")});
    }

    // A killed save leaves its temporary under a name of ours alone, never one a user gives.
    void saveTemporaryNamesAreOurs_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ours");
        QTest::newRow("made") << saveTemporaryName(QStringLiteral("users.kpx")) << true;
        QTest::newRow("digits") << ".users.kpx.kopilax-save-0a1B2c" << true;
        QTest::newRow("user's copy") << "users.kpx.backup" << false;
        QTest::newRow("user's numbered copy") << "users.kpx.Copy01" << false;
        QTest::newRow("another file's") << ".march.kpx.kopilax-save-0a1B2c" << false;
        QTest::newRow("short") << ".users.kpx.kopilax-save-0a1B2" << false;
        QTest::newRow("long") << ".users.kpx.kopilax-save-0a1B2cd" << false;
        QTest::newRow("not a letter") << ".users.kpx.kopilax-save-0a1B-c" << false;
        QTest::newRow("not ASCII") << ".users.kpx.kopilax-save-0a1Bжc" << false;
    }
    void saveTemporaryNamesAreOurs() {
        QFETCH(QString, name);
        QFETCH(bool, ours);
        QCOMPARE(isSaveTemporaryOf(name, QStringLiteral("users.kpx")), ours);
    }

    // The temporary goes where the file is: a folder that refuses it refuses the save, named
    // by the path given.
    void atomicWriteIntoMissingFolderNamesThePath() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("gone/march.kpx"));
        try {
            writeFileAtomically(path, "x");
            QFAIL("written");
        } catch (const Error& e) {
            QCOMPARE(e.text(), fileErrorText(FileOp::Write, path, ENOENT));
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
    }

    // The hook sees the file while it still holds what goes: right before the new content
    // takes its place, and before a removal; never for a file that was not there, never
    // for the temporary; a refused write calls it not at all.
    void hookSeesTheContentAboutToGo() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("march.kpx"));
        QStringList seen;
        setBeforeReplace([&](const QString& p) {
            QFile f(p);
            seen << p + u'=' + QString::fromLatin1(f.open(QIODevice::ReadOnly) ? f.readAll() : "?");
        });
        writeFileAtomically(path, "one");
        writeFileAtomically(path, "two");
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
        if (::access(QFile::encodeName(path).constData(), W_OK) != 0)
            QVERIFY_THROWS_EXCEPTION(Error, writeFileAtomically(path, "three"));
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QVERIFY(removeFileKeepingVersion(path));
        QVERIFY(!removeFileKeepingVersion(path));
        setBeforeReplace({});
        QCOMPARE(seen, (QStringList{path + QStringLiteral("=one"), path + QStringLiteral("=two")}));
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_APPLESS_MAIN(TestSafeFile)
#include "tst_safefile.moc"
