#include "platform/error.h"
#include "platform/safefile.h"
#include "platform/textgrid.h"
#include "storage/inifile.h"
#include "storage/ledgerfile.h"
#include "storage/ledgerstamps.h"
#include "storage/leftovers.h"
#include "storage/namelist.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

// What the readers and writers of every file do with a path that is no regular file, with
// files too large to be settings or name lists, with month files changed by someone else and
// with the temporary files a killed save leaves.

using namespace kx;
using kx::test::readAll;
using kx::test::writeAll;

#if defined(__SANITIZE_ADDRESS__)
#define KX_UNDER_ASAN
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KX_UNDER_ASAN
#endif
#endif

namespace {

// Runs the check in a child with a time and memory bound: a read that blocks on a pipe or
// swallows an endless device ends the child and fails the test instead of the whole run.
// The check returns an empty text when all is well.
QString bounded(const std::function<QString()>& check) {
    int fds[2];
    if (::pipe(fds) != 0)
        return QStringLiteral("no pipe");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ::alarm(10);
#ifndef KX_UNDER_ASAN // its shadow memory alone passes any address-space limit
        const rlimit mem{1ul << 30, 1ul << 30};
        ::setrlimit(RLIMIT_AS, &mem);
#endif
        QString failure;
        try {
            failure = check();
        } catch (const std::exception& e) {
            failure = QStringLiteral("escaped: ") + QString::fromUtf8(e.what());
        }
        const QByteArray out = failure.toUtf8();
        if (::write(fds[1], out.constData(), size_t(out.size())) < 0)
            _exit(2);
        _exit(0);
    }
    ::close(fds[1]);
    QByteArray out;
    char buf[512];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        out.append(buf, n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status))
        return QStringLiteral("the child died of signal %1 (a hang or runaway memory)")
            .arg(WTERMSIG(status));
    return QString::fromUtf8(out);
}

// Puts a thing that is not a regular file at the path.
bool makeNonFile(const QString& kind, const QString& path) {
    const QByteArray p = QFile::encodeName(path);
    if (kind == QLatin1String("folder"))
        return QDir().mkdir(path);
    if (kind == QLatin1String("pipe"))
        return ::mkfifo(p.constData(), 0600) == 0;
    if (kind == QLatin1String("dangling link"))
        return QFile::link(path + QStringLiteral(".gone"), path);
    if (kind == QLatin1String("link to an endless device")) {
        // As root a node of our own, so that a faulty save could only ever replace that one.
        const QString node = path + QStringLiteral(".zero");
        if (::geteuid() == 0 &&
            ::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, makedev(1, 5)) == 0)
            return QFile::link(node, path);
        return QFile::link(QStringLiteral("/dev/zero"), path);
    }
    return false;
}

// The file type after the test: the thing must still be there, unreplaced.
mode_t typeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

QString expectRefusal(const std::function<void()>& write, const QString& path,
                      const QString& reason) {
    try {
        write();
    } catch (const Error& e) {
        if (!e.text().startsWith(QStringLiteral("Не удалось записать файл \"%1\". ").arg(path)) ||
            !e.text().contains(reason))
            return QStringLiteral("wrong text: ") + e.text();
        return {};
    }
    return QStringLiteral("the write went through");
}

const QString kNotAFile = QStringLiteral("Это не обычный файл");

} // namespace

class TestFileRules : public QObject {
    Q_OBJECT
private slots:
    void nonFileIsNoFileAndNeverWritten_data();
    void nonFileIsNoFileAndNeverWritten();
    void linkToFileKeepsTheLink_data();
    void linkToFileKeepsTheLink();
    void listsAndSettingsAreCapped_data();
    void listsAndSettingsAreCapped();
    void errorTexts_data();
    void errorTexts();
    void changedMonthFileIsNotOverwritten();
    void leftoversOfOurOwnOnly();
    void shortFileWithHugeCountsStaysSmall_data();
    void shortFileWithHugeCountsStaysSmall();
};

void TestFileRules::nonFileIsNoFileAndNeverWritten_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("thing");
    for (const char* file : {"settings", "name list", "ledger"})
        for (const char* thing : {"folder", "pipe", "link to an endless device", "dangling link"})
            QTest::addRow("%s: %s", file, thing)
                << QString::fromLatin1(file) << QString::fromLatin1(thing);
}

void TestFileRules::nonFileIsNoFileAndNeverWritten() {
    QFETCH(QString, kind);
    QFETCH(QString, thing);
    QTemporaryDir dir;
    const QString path =
        dir.filePath(kind == QLatin1String("settings") ? QStringLiteral("settings.ini")
                     : kind == QLatin1String("ledger") ? QStringLiteral("march.kpx")
                                                       : QStringLiteral("users.kpx"));
    QVERIFY(makeNonFile(thing, path));
    const mode_t before = typeOf(path);
    const bool dangling = thing == QLatin1String("dangling link");
    const QString failure = bounded([&]() -> QString {
        if (kind == QLatin1String("settings")) {
            IniFile ini(path);
            if (ini.readString(QStringLiteral("Kopix"), QStringLiteral("Password"),
                               QStringLiteral("nil")) != QLatin1String("nil"))
                return QStringLiteral("read something");
            return expectRefusal(
                [&] { ini.writeInteger(QStringLiteral("Kopix"), QStringLiteral("Version"), 3); },
                path, kNotAFile);
        }
        if (kind == QLatin1String("ledger")) {
            TextGrid g(8, 2);
            if (readLedgerFile(path, g) != LedgerRead::NoFile)
                return QStringLiteral("read as a ledger");
            return expectRefusal([&] { writeLedgerFile(path, g); }, path, kNotAFile);
        }
        // A list that is there but no file is an error of its opening (nothing to be
        // read); one that is gone reads empty.
        try {
            const QStringList l = LoadNameList(path);
            if (!dangling)
                return QStringLiteral("read %1 names").arg(l.size());
        } catch (const Error& e) {
            if (dangling || !e.text().startsWith(
                                QStringLiteral("Не удалось прочитать файл \"%1\". ").arg(path)))
                return QStringLiteral("wrong read error: ") + e.text();
        }
        // Adding reads the list first; either way the text names the path and the cause.
        try {
            AppendName(path, QStringLiteral("Маша"));
            return QStringLiteral("a name was added");
        } catch (const Error& e) {
            if (!e.text().contains(QLatin1Char('"') + path + QLatin1Char('"')) ||
                !e.text().contains(kNotAFile))
                return QStringLiteral("wrong text: ") + e.text();
        }
        return expectRefusal([&] { SaveNameList(path, {QStringLiteral("Маша")}); }, path,
                             kNotAFile);
    });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(typeOf(path), before);
    if (thing == QLatin1String("link to an endless device") && ::geteuid() == 0)
        QCOMPARE(typeOf(path + QStringLiteral(".zero")), mode_t(S_IFCHR));
    // Nothing else appeared beside it.
    QVERIFY(QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
                .size() <= 2);
}

void TestFileRules::linkToFileKeepsTheLink_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("settings") << "settings";
    QTest::newRow("name list") << "name list";
    QTest::newRow("ledger") << "ledger";
}

// A month file kept elsewhere (a synced folder) and linked in: the save writes the file
// the link names, and the link stays a link.
void TestFileRules::linkToFileKeepsTheLink() {
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("elsewhere")));
    const QString target = dir.filePath(QStringLiteral("elsewhere/real"));
    const QString link = dir.filePath(QStringLiteral("file"));
    writeAll(target, "");
    QVERIFY(QFile::link(target, link));
    QByteArray expected;
    if (kind == QLatin1String("settings")) {
        IniFile(link).writeInteger(QStringLiteral("Kopix"), QStringLiteral("Version"), 3);
        expected = "[Kopix]\r\nVersion=3\r\n";
    } else if (kind == QLatin1String("name list")) {
        SaveNameList(link, {QStringLiteral("Маша")});
        expected = "\xcc\xe0\xf8\xe0\r\n";
    } else {
        TextGrid g(1, 1);
        g.setCell(0, 0, QStringLiteral("№"));
        writeLedgerFile(link, g);
        expected = ledgerBytes(g);
    }
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readAll(target), expected);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList{QStringLiteral("file")});
    QCOMPARE(QDir(dir.filePath(QStringLiteral("elsewhere"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("real")});
}

void TestFileRules::listsAndSettingsAreCapped_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("tooLarge");
    QTest::newRow("settings at the limit") << "settings" << kMaxListBytes << false;
    QTest::newRow("settings past it") << "settings" << kMaxListBytes + 1 << true;
    QTest::newRow("list at the limit") << "name list" << kMaxListBytes << false;
    QTest::newRow("list past it") << "name list" << kMaxListBytes + 1 << true;
}

void TestFileRules::listsAndSettingsAreCapped() {
    QFETCH(QString, kind);
    QFETCH(qint64, size);
    QFETCH(bool, tooLarge);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("file"));
    // A section the reads find, then filler lines.
    QByteArray bytes = "[Kopix]\r\nDir=x\r\n";
    bytes += QByteArray(size - bytes.size(), 'a');
    writeAll(path, bytes);
    QString error;
    if (kind == QLatin1String("settings")) {
        IniFile ini(path);
        QCOMPARE(
            ini.readString(QStringLiteral("Kopix"), QStringLiteral("Dir"), QStringLiteral("-")),
            tooLarge ? QStringLiteral("-") : QStringLiteral("x"));
        try {
            ini.writeString(QStringLiteral("Kopix"), QStringLiteral("Dir"), QStringLiteral("y"));
        } catch (const Error& e) {
            error = e.text();
        }
    } else {
        try {
            QCOMPARE(LoadNameList(path).size(), 3);
        } catch (const Error& e) {
            error = e.text();
        }
    }
    if (tooLarge) {
        QVERIFY2(error.contains(path) && error.contains(QStringLiteral("Файл слишком велик")),
                 qPrintable(error));
        QCOMPARE(QFileInfo(path).size(), size); // the write was refused, the file kept
    } else {
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
}

void TestFileRules::errorTexts_data() {
    QTest::addColumn<int>("op");
    QTest::addColumn<int>("cause");
    QTest::addColumn<QString>("reason");
    const int w = int(FileOp::Write);
    const int r = int(FileOp::Read);
    QTest::newRow("no space") << w << ENOSPC << "На диске не хватает места.";
    QTest::newRow("quota") << w << EDQUOT << "На диске не хватает места.";
    QTest::newRow("no permission") << w << EACCES << "Нет прав доступа.";
    QTest::newRow("not permitted") << r << EPERM << "Нет прав доступа.";
    QTest::newRow("folder missing")
        << w << ENOENT << "Папка, в которой он должен лежать, не найдена.";
    QTest::newRow("file missing") << r << ENOENT << "Файл не найден.";
    QTest::newRow("read-only disk") << w << EROFS << "Диск доступен только для чтения.";
    QTest::newRow("not a file") << w << kNotRegularFile
                                << "Это не обычный файл, а папка, канал или устройство.";
    QTest::newRow("too large") << r << kFileTooLarge << "Файл слишком велик.";
}

// Qt reports the cause as the system's English text; the user reads Russian, whatever errno
// says by the time the text is made.
void TestFileRules::errorTexts() {
    QFETCH(int, op);
    QFETCH(int, cause);
    QFETCH(QString, reason);
    const QString path = QStringLiteral("/home/маша/Копилакс/data/charges/march.kpx");
    const QString head = op == int(FileOp::Read) ? QStringLiteral("Не удалось прочитать файл")
                                                 : QStringLiteral("Не удалось записать файл");
    const QString expected = head + QStringLiteral(" \"") + path + QStringLiteral("\". ") + reason;
    QCOMPARE(fileErrorText(FileOp(op), path, cause), expected);
    if (cause > 0) {
        const QString qtText =
            QStringLiteral("Cannot create file: ") + QString::fromLocal8Bit(std::strerror(cause));
        QCOMPARE(fileErrorText(FileOp(op), path, qtText, EINTR), expected);
    }
}

void TestFileRules::changedMonthFileIsNotOverwritten() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("march.kpx"));
    TextGrid mine(2, 2);
    mine.setCell(1, 1, QStringLiteral("Сыр"));
    writeAll(path, "2\r\n2\r\n\r\n\r\n\r\nХлеб\r\n");
    TextGrid loaded;
    QCOMPARE(loadLedgerFile(path, loaded), LedgerRead::Loaded);
    QVERIFY(!ledgerChangedOnDisk(path));
    // Another program writes the same size, other bytes.
    const QByteArray theirs("2\r\n2\r\n\r\n\r\n\r\nХлёб\r\n");
    writeAll(path, theirs);
    QVERIFY(ledgerChangedOnDisk(path));
    try {
        writeLedgerFile(path, mine);
        QFAIL("written over");
    } catch (const LedgerChangedError& e) {
        QCOMPARE(e.path(), path);
        QVERIFY(e.text().contains(path));
    }
    QCOMPARE(readAll(path), theirs);
    // Told to, it writes; what it wrote is then its own.
    forgetLedgerStamp(path);
    writeLedgerFile(path, mine);
    QCOMPARE(readAll(path), ledgerBytes(mine));
    QVERIFY(!ledgerChangedOnDisk(path));
    writeLedgerFile(path, mine);
    // A month that had no file when loaded, created elsewhere since.
    const QString april = dir.filePath(QStringLiteral("april.kpx"));
    QCOMPARE(loadLedgerFile(april, loaded), LedgerRead::NoFile);
    writeAll(april, theirs);
    QVERIFY_THROWS_EXCEPTION(LedgerChangedError, writeLedgerFile(april, mine));
    // A file removed since is no conflict: writing it loses nothing.
    QVERIFY(QFile::remove(path));
    writeLedgerFile(path, mine);
    QCOMPARE(readAll(path), ledgerBytes(mine));
}

void TestFileRules::leftoversOfOurOwnOnly() {
    QTemporaryDir dir;
    const QString program = dir.path();
    const QString data = dir.filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(data + QStringLiteral("/charges")));
    QVERIFY(QDir().mkpath(data + QStringLiteral("/incomes")));
    const QStringList ours = {
        program + QStringLiteral("/.settings.ini.kopilax-save-AbCdEf"),
        program + QStringLiteral("/.users.kpx.kopilax-save-k9ZzQ1"),
        program + QStringLiteral("/.list_charges.kpx.kopilax-save-aaaaaa"),
        program + QStringLiteral("/.list_incomes.kpx.kopilax-save-ZZZZZZ"),
        data + QStringLiteral("/charges/.december.kpx.kopilax-save-Qw3rTy"),
        data + QStringLiteral("/incomes/.january.kpx.kopilax-save-xYzAbC"),
    };
    const QStringList theirs = {
        program + QStringLiteral("/settings.ini"),
        // Copies users keep: six letters or digits after a dot are no mark of ours.
        program + QStringLiteral("/users.kpx.backup"),
        program + QStringLiteral("/settings.ini.backup"),
        program + QStringLiteral("/list_charges.kpx.old123"),
        data + QStringLiteral("/charges/march.kpx.Copy01"),
        program + QStringLiteral("/settings.ini.AbCdEf"),
        program + QStringLiteral("/settings.ini.bak"),
        program + QStringLiteral("/.settings.ini.kopilax-save-AbCdE"),   // five
        program + QStringLiteral("/.settings.ini.kopilax-save-AbCdEf1"), // seven
        program + QStringLiteral("/.users.kpx.kopilax-save-abc-ef"),     // not a letter
        program + QStringLiteral("/settings.ini.kopilax-save-AbCdEf"),   // no dot before
        program + QStringLiteral("/.notes.txt.kopilax-save-AbCdEf"),     // not one of ours
        program + QStringLiteral("/.december.kpx.kopilax-save-AbCdEf"),  // not beside them
        data + QStringLiteral("/charges/december.kpx"),
        data + QStringLiteral("/charges/.DECEMBER.KPX.kopilax-save-AbCdEf"),
        data + QStringLiteral("/.december.kpx.kopilax-save-AbCdEf"), // not in a ledger folder
    };
    for (const QString& p : ours + theirs)
        writeAll(p, "x");
    // A link of that name is no temporary of ours: it and what it names stay.
    const QString link = data + QStringLiteral("/charges/.march.kpx.kopilax-save-LiNkEd");
    QVERIFY(QFile::link(program + QStringLiteral("/.notes.txt.kopilax-save-AbCdEf"), link));

    QStringList removed = removeLeftovers(program, data);
    removed.sort();
    QStringList expected = ours;
    expected.sort();
    QCOMPARE(removed, expected);
    for (const QString& p : ours)
        QVERIFY2(!QFileInfo::exists(p), qPrintable(p));
    for (const QString& p : theirs)
        QVERIFY2(QFileInfo::exists(p), qPrintable(p));
    QVERIFY(QFileInfo(link).isSymLink());
    // A missing data folder is no error.
    QCOMPARE(removeLeftovers(program, dir.filePath(QStringLiteral("nothing"))), QStringList());
}

// "10000000\r\n1\r\nx" asks for ten million cells in a 14-byte file; a loaded month of
// that file must not cost a gigabyte, whichever reader loads it.
void TestFileRules::shortFileWithHugeCountsStaysSmall_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reader");
    const QByteArray files[] = {"10000000\r\n1\r\nx", "10000000\r\n1\r\n"};
    for (const QByteArray& file : files) {
        const char* tail = file.endsWith('x') ? "one cell" : "no cell";
        for (const char* reader : {"parse", "read", "load", "preload and take over"})
            QTest::addRow("%s, %s", reader, tail) << file << QString::fromLatin1(reader);
    }
}

void TestFileRules::shortFileWithHugeCountsStaysSmall() {
#ifdef KX_UNDER_ASAN
    QSKIP("the sanitizer's allocator makes the memory figure meaningless");
#endif
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reader);
    const long limitKb = 100 * 1024;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("march.kpx"));
    writeAll(path, bytes);
    int fds[2];
    QVERIFY(::pipe(fds) == 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        rusage before{};
        ::getrusage(RUSAGE_SELF, &before);
        TextGrid g;
        LedgerRead r = LedgerRead::NoFile;
        if (reader == QLatin1String("parse")) {
            r = parseLedger(bytes, g);
        } else if (reader == QLatin1String("read")) {
            r = readLedgerFile(path, g);
        } else if (reader == QLatin1String("load")) {
            r = loadLedgerFile(path, g);
        } else {
            TextGrid ahead;
            FileStamp stamp;
            r = preloadLedgerFile(path, ahead, stamp);
            g.takeLoaded(ahead);
        }
        rusage after{};
        ::getrusage(RUSAGE_SELF, &after);
        const bool whole =
            r == LedgerRead::Loaded && g.colCount() == 10000000 && g.rowCount() == 1 &&
            g.cell(0, 0) == QString::fromLatin1(bytes.mid(13)) && g.isEmpty(9999999, 0);
        const long grown[2] = {after.ru_maxrss - before.ru_maxrss, whole ? 1L : 0L};
        if (::write(fds[1], grown, sizeof grown) < 0)
            _exit(2);
        _exit(0);
    }
    ::close(fds[1]);
    long grown[2] = {-1, 0};
    const ssize_t n = ::read(fds[0], grown, sizeof grown);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    QCOMPARE(n, ssize_t(sizeof grown));
    QVERIFY2(grown[1] == 1, "the file did not load as ten million columns");
    qInfo("the 14-byte ledger grew the peak memory by %ld KiB", grown[0]);
    QVERIFY2(grown[0] < limitKb, qPrintable(QStringLiteral("%1 KiB").arg(grown[0])));
}

QTEST_GUILESS_MAIN(TestFileRules)
#include "tst_filerules.moc"
