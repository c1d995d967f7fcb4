/*
 * Checks how old contents of files are kept in a history folder: which saves make a new version,
 * how versions are named, found and read back, and which of them pruning drops. A test builds a
 * tree in a temporary folder, sets the clock by hand, then repeats the pair a save consists of:
 * keep puts the current content into the history, and writeFileAtomically replaces it. The order
 * matters, since keep sees just what is on disk at that moment. What the history then holds is
 * read through versions and bytes, or straight from the folder.
 */
#include "ledgers/filter.h"
#include "ledgers/filterfixture.h"
#include "platform/atomicfile.h"
#include "platform/error.h"
#include "storage/archive.h"
#include "storage/history.h"
#include "support/fakeclock.h"
#include "support/files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <sys/stat.h>
#include <unistd.h>

using kx::FileVersion;
using kx::History;
using kx::Outcome;
using kx::ProgramFolder;
using kx::test::FakeClock;
using kx::test::readAll;
using kx::test::writeAll;

namespace {

// Gives device, inode and link count, by which a test tells a hard link from a copy. The word
// struct is needed because the function stat hides the type of the same name.
struct stat statOf(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

// Pads to a fixed size, so versions differ in bytes but not in length: content(1) is 11 bytes of
// header, with its line end, and 189 of padding, 200 in all. The size must be at least that of the
// header.
QByteArray content(int i, int size = 200) {
    QByteArray b = "version " + QByteArray::number(i) + "\r\n";
    return b + QByteArray(size - b.size(), 'x');
}

// Hidden names are asked for because the temporaries begin with a dot and QDir would otherwise
// leave them out.
QStringList namesIn(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// Every record the third page would gather, with and without years, for both ledgers.
QStringList filterRecords(const QString& program) {
    // Everything is flattened into strings, so that two gatherings can be compared as one list.
    // The same filter object serves the four rounds: two kinds, each first with both years 0 and
    // then with 2020 to 2030.
    QStringList out;
    kx::RecordFilter f(program, program + QStringLiteral("/data"));
    for (int kind : {kx::FilterExpenses, kx::FilterIncomes})
        for (int fromYear : {0, 2020}) {
            kx::FilterConditions c;
            c.kind = kind;
            c.fromYear = fromYear;
            c.toYear = fromYear ? 2030 : 0;
            f.setConditions(c);
            f.refresh();
            for (const kx::MonthFile& m : f.monthFiles(kind))
                out << QStringLiteral("file %1 %2 %3").arg(m.path).arg(m.year).arg(m.month);
            for (const kx::FilterRecord& r : f.records())
                out << QStringList(r.cells.begin(), r.cells.end()).join(u'|') +
                           QStringLiteral(" %1.%2").arg(r.year).arg(r.month);
            out << f.unreadFiles();
        }
    // Asked once, after the last refresh, since the known years do not go by kind here.
    for (int y : f.knownYears())
        out << QString::number(y);
    return out;
}

// What the archive would offer and list.
QStringList archiveOffers(const QString& program, QDate today) {
    // Offers are asked for each of the twelve months with the day passed in, so the result does
    // not hang on the day the test runs.
    QStringList out;
    const QString data = program + QStringLiteral("/data");
    for (int m = 1; m <= 12; ++m) {
        const kx::NewYearOffer o = kx::newYearOffer(data, m, today);
        out << QStringLiteral("%1 %2 %3 ").arg(m).arg(o.offer).arg(o.year) + o.files.join(u',');
    }
    const kx::Archive archive(program, data);
    for (int y : archive.yearsInDataFolder(today))
        out << QStringLiteral("data year %1").arg(y);
    for (int y : archive.archivedYears()) {
        out << QStringLiteral("archived year %1").arg(y);
        for (const kx::ArchivedMonth& m : archive.archivedMonths(y))
            out << QStringLiteral("%1 %2 ").arg(int(m.kind)).arg(m.month) + m.path;
    }
    return out;
}

} // namespace

// Qt Test calls the private slots one by one. A slot whose name ends in _data fills the table for
// the test of the same name, which then runs once for each row and reads it with QFETCH. Each test
// that touches files makes its own temporary folder, so none relies on what another left behind.
class HistoryTest : public QObject {
    Q_OBJECT
private slots:
    void keptByLinkBeforeReplace_data();
    void keptByLinkBeforeReplace();
    void copiedWhereLinksFail_data();
    void copiedWhereLinksFail();
    void sameContentKeptOnce();
    void versionsOfAnotherProgramSeen();
    void nothingToKeep_data();
    void nothingToKeep();
    void foreignNamesAreNoVersions();
    void computerNames_data();
    void computerNames();
    void bytesOnlyFromHistory();
    void yearOfSavesKeepsTheBounds();
    void sizeBoundDropsTheOldest();
    void killedKeepsLeaveNoTemporaries();
    void historyIsNeverData();
    void dataFolderElsewhereKeepsVersions();
    void movedDataFolderKeepsItsVersions();
};

// The rows span month files two folders deep, files at the top of the program folder and one with
// another suffix, as both the relative path and the suffix go into the version's name.
void HistoryTest::keptByLinkBeforeReplace_data() {
    QTest::addColumn<QString>("relative");
    for (const char* f : {"data/charges/january.kpx", "data/incomes/december.kpx", "users.kpx",
                          "list_charges.kpx", "list_incomes.kpx", "settings.ini"})
        QTest::newRow(f) << QString::fromUtf8(f);
}

void HistoryTest::keptByLinkBeforeReplace() {
    QFETCH(QString, relative);
    QTemporaryDir dir;
    const QString path = dir.filePath(relative);
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    writeAll(path, "old\r\n");
    // Taken before keep, because after the replacement the path leads to another inode.
    const struct stat before = statOf(path);
    FakeClock clock(QDate(2026, 3, 10), QTime(12, 30, 5, 250));
    History h(ProgramFolder(dir.path()), clock);
    h.setComputerName(QStringLiteral("kitchen"));

    // Must come before the write: keep gives the old inode a second name, and the rename inside
    // the atomic write then takes the first one away.
    QCOMPARE(h.keep(path).kind, Outcome::Done);
    kx::writeFileAtomically(path, "new\r\n");

    QCOMPARE(readAll(path), QByteArray("new\r\n"));
    const QList<FileVersion> v = h.versions(path);
    QCOMPARE(v.size(), 1);
    QCOMPARE(v[0].when, QDateTime(clock.date, clock.time));
    QCOMPARE(v[0].computer, QStringLiteral("kitchen"));
    QCOMPARE(v[0].size, qint64(5));
    QCOMPARE(h.bytes(v[0]), QByteArray("old\r\n"));
    // The file's relative path becomes a folder, and the versions lie in it. The name is built
    // from the clock and the computer: 12:30:05 and 250 ms give "12-30-05.250", with dashes for
    // the colons, and the suffix is that of the file.
    QCOMPARE(v[0].file, dir.filePath(QStringLiteral("История/") + relative + u'/' +
                                     QStringLiteral("2026-03-10 12-30-05.250 kitchen.") +
                                     QFileInfo(relative).suffix()));
    // The replaced file's own inode lives on in the history: no bytes were copied.
    const struct stat kept = statOf(v[0].file);
    QCOMPARE(kept.st_ino, before.st_ino);
    // While both names exist the count is 2. One link left shows that the atomic write put a new
    // file at the path instead of writing into the old one, which would have changed the kept
    // version too.
    QCOMPARE(kept.st_nlink, nlink_t(1));
}

void HistoryTest::copiedWhereLinksFail_data() {
    QTest::addColumn<bool>("otherFileSystem");
    QTest::newRow("links refused") << false;
    QTest::newRow("history on another file system") << true;
}

void HistoryTest::copiedWhereLinksFail() {
    QFETCH(bool, otherFileSystem);
    QTemporaryDir dir;
    // A folder in shared memory, usually a file system apart from that of the temporary folder.
    // Where it cannot be made or the device is the same, the row is skipped.
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/kopilax-history-XXXXXX"));
    FakeClock clock;
    History h(ProgramFolder(dir.path()), clock);
    if (otherFileSystem) {
        if (!elsewhere.isValid() || statOf(elsewhere.path()).st_dev == statOf(dir.path()).st_dev)
            QSKIP("no second file system here");
        // The history folder becomes a symbolic link to the other file system before anything is
        // kept. A hard link cannot cross file systems, so keep has to fall back to copying.
        QVERIFY(QFile::link(elsewhere.path(), h.folder()));
    } else {
        h.setLinksAllowed(false);
    }
    const QString path = dir.filePath(QStringLiteral("users.kpx"));
    writeAll(path, content(1, 100000));
    // A date well in the past, so that a copy stamped with the time of copying would be told
    // apart.
    const QDateTime modified(QDate(2025, 7, 1), QTime(8, 0));
    {
        // The block closes the file before keep looks at it; setFileTime needs it open.
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    const struct stat before = statOf(path);

    QCOMPARE(h.keep(path).kind, Outcome::Done);
    const QList<FileVersion> v = h.versions(path);
    QCOMPARE(v.size(), 1);
    // Another inode means the bytes were really copied.
    QVERIFY(statOf(v[0].file).st_ino != before.st_ino);
    QCOMPARE(h.bytes(v[0]), content(1, 100000));
    // The content's own date goes with it: a month's year is told by it.
    QCOMPARE(v[0].modified, modified);
    // The version is alone in its folder, so the copying left no temporary beside it.
    QCOMPARE(namesIn(QFileInfo(v[0].file).path()), QStringList{QFileInfo(v[0].file).fileName()});
}

void HistoryTest::sameContentKeptOnce() {
    QTemporaryDir dir;
    FakeClock clock;
    History h(ProgramFolder(dir.path()), clock);
    const QString path = dir.filePath(QStringLiteral("list_charges.kpx"));
    const QByteArray a = content(1);
    // With equal sizes a comparison by length would take b for a; the bytes themselves have to be
    // read.
    const QByteArray b = content(2); // the same size, other bytes
    writeAll(path, a);
    QCOMPARE(h.keep(path).kind, Outcome::Done);
    QCOMPARE(h.keep(path).kind, Outcome::Unchanged); // a save that failed before its rename
    kx::writeFileAtomically(path, a);
    QCOMPARE(h.keep(path).kind, Outcome::Unchanged); // the same bytes in another file
    kx::writeFileAtomically(path, b);
    QCOMPARE(h.keep(path).kind, Outcome::Done);
    kx::writeFileAtomically(path, a);
    // Only the newest counts: going back to an older content is a new version.
    QCOMPARE(h.keep(path).kind, Outcome::Done);
    QList<QByteArray> kept;
    for (const FileVersion& v : h.versions(path))
        kept << h.bytes(v);
    // The test does not move the clock between these saves, so versions kept at the same moment
    // must not overwrite each other. The expected list reads the same from both ends and says
    // nothing about the order.
    QCOMPARE(kept, (QList<QByteArray>{a, b, a}));
}

// Another computer's program keeps versions in the same folder: the newest is still the one
// compared with.
void HistoryTest::versionsOfAnotherProgramSeen() {
    QTemporaryDir dir;
    FakeClock clock;
    // Two objects over one folder stand for two running programs; they share nothing but the files
    // and the clock.
    History here(ProgramFolder(dir.path()), clock);
    History there(ProgramFolder(dir.path()), clock);
    const QString path = dir.filePath(QStringLiteral("users.kpx"));
    writeAll(path, content(1));
    QCOMPARE(here.keep(path).kind, Outcome::Done);
    kx::writeFileAtomically(path, content(2));
    QCOMPARE(here.keep(path).kind, Outcome::Done);
    kx::writeFileAtomically(path, content(3));
    // The later time makes the other program's version the newest.
    clock.time = clock.time.addSecs(60);
    QCOMPARE(there.keep(path).kind, Outcome::Done);
    // If a History remembered its own last version instead of looking into the folder, it would
    // compare with content(2) here and keep content(3) a second time.
    QCOMPARE(here.keep(path).kind, Outcome::Unchanged);
    QCOMPARE(here.versions(path).size(), 3);
}

// Each row is a path that keep must pass over without an error. The one with ".." stays inside the
// temporary folder, because the program folder is made one level below it.
void HistoryTest::nothingToKeep_data() {
    QTest::addColumn<QString>("relative");
    QTest::newRow("no file") << QStringLiteral("data/charges/may.kpx");
    QTest::newRow("a folder") << QStringLiteral("data/charges");
    QTest::newRow("outside the program folder") << QStringLiteral("../outside.kpx");
    QTest::newRow("in the history itself") << QStringLiteral("История/users.kpx/x.kpx");
    QTest::newRow("the program folder") << QStringLiteral(".");
}

void HistoryTest::nothingToKeep() {
    QFETCH(QString, relative);
    QTemporaryDir base;
    const QString program = base.filePath(QStringLiteral("program"));
    QVERIFY(QDir().mkpath(program + QStringLiteral("/data/charges")));
    QVERIFY(QDir().mkpath(program + QStringLiteral("/История/users.kpx")));
    writeAll(base.filePath(QStringLiteral("outside.kpx")), "x");
    writeAll(program + QStringLiteral("/История/users.kpx/x.kpx"), "x");
    FakeClock clock;
    History h{ProgramFolder(program), clock};
    const QString path = program + u'/' + relative;
    // The whole outcome is compared, not just its kind, so the part beside the kind must be empty
    // as well.
    QCOMPARE(h.keep(path), (Outcome{Outcome::Unchanged, {}}));
    QCOMPARE(h.versions(path), QList<FileVersion>());
    // The one folder prepared above is still alone: a refused path must not leave an empty
    // versions folder behind. Hidden names are listed too.
    QCOMPARE(QDir(program + QStringLiteral("/История"))
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("users.kpx")});
}

void HistoryTest::foreignNamesAreNoVersions() {
    QTemporaryDir dir;
    FakeClock clock(QDate(2026, 1, 2));
    History h(ProgramFolder(dir.path()), clock);
    // With no computer name the version's name ends right after the time, as in
    // "12-00-00.000.kpx", without a blank.
    h.setComputerName(QString());
    const QString path = dir.filePath(QStringLiteral("users.kpx"));
    writeAll(path, "a");
    QCOMPARE(h.keep(path).kind, Outcome::Done);
    const QString folder = h.versionsFolder(path);
    // Each name breaks the pattern in its own way: no date at all, month 13, a colon in the
    // computer's name, a letter right after the milliseconds, a temporary, two blanks before the
    // name.
    for (const char* name : {"notes.txt", "2026-13-01 10-00-00.000.kpx",
                             "2026-01-01 10-00-00.000 bad:name.kpx", "2026-01-01 10-00-00.000x.kpx",
                             ".kopilax-tmp-host-1-abcdef", "2026-01-01 10-00-00.000  two.kpx"})
        writeAll(folder + u'/' + QString::fromUtf8(name), "z");
    // A folder with a perfectly formed name is no version either.
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/2026-01-01 09-00-00.000.kpx")));
    writeAll(folder + QStringLiteral("/2026-01-01 11-00-00.000 laptop.kpx"), "bb");
    const QList<FileVersion> v = h.versions(path);
    QCOMPARE(v.size(), 2);
    // Versions come newest first: the one kept on the second of January stands before the laptop's
    // from the first, though that one was written later.
    QCOMPARE(v[0].file, folder + QStringLiteral("/2026-01-02 12-00-00.000.kpx"));
    QCOMPARE(v[0].computer, QString());
    QCOMPARE(v[1].computer, QStringLiteral("laptop"));
    QCOMPARE(v[1].size, qint64(2));
}

void HistoryTest::computerNames_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("part");
    QTest::newRow("plain") << QStringLiteral("kitchen-pc_2") << QStringLiteral("kitchen-pc_2");
    QTest::newRow("dots and blanks")
        << QStringLiteral("my pc.local") << QStringLiteral("my-pc-local");
    // Six characters, two letters, two slashes and two dots, give six dashes, so the replacement
    // goes by character and not by UTF-8 byte. Without dots and slashes the name cannot lead to
    // another folder or alter the suffix.
    QTest::newRow("slashes and Cyrillic") << QStringLiteral("ПК/../x") << QStringLiteral("------x");
    QTest::newRow("empty") << QString() << QString();
    // 100 letters are cut to 63.
    QTest::newRow("long") << QString(100, u'a') << QString(63, u'a');
}

void HistoryTest::computerNames() {
    QFETCH(QString, host);
    QFETCH(QString, part);
    QCOMPARE(kx::historyComputerName(host), part);
}

void HistoryTest::bytesOnlyFromHistory() {
    QTemporaryDir dir;
    FakeClock clock;
    History h(ProgramFolder(dir.path()), clock);
    const QString path = dir.filePath(QStringLiteral("users.kpx"));
    writeAll(path, "secret");
    FileVersion outside;
    outside.file = path;
    QVERIFY_THROWS_EXCEPTION(kx::Error, h.bytes(outside));
    // This path begins with the history folder, yet leads out of it. Comparing beginnings is not
    // enough; the ".." has to be resolved first.
    outside.file = h.folder() + QStringLiteral("/../users.kpx");
    QVERIFY_THROWS_EXCEPTION(kx::Error, h.bytes(outside));
    QCOMPARE(h.keep(path).kind, Outcome::Done);
    FileVersion gone = h.versions(path).value(0);
    QVERIFY(QFile::remove(gone.file));
    // A version removed after it was listed gives an error, not empty bytes, which could pass for
    // an empty file.
    QVERIFY_THROWS_EXCEPTION(kx::Error, h.bytes(gone));
}

// Four saves a day from the first of January 2025 to the fourth of February 2026.
void HistoryTest::yearOfSavesKeepsTheBounds() {
    QTemporaryDir dir;
    FakeClock clock(QDate(2025, 1, 1));
    History h(ProgramFolder(dir.path()), clock);
    const QString path = dir.filePath(QStringLiteral("data/charges/march.kpx"));
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    writeAll(path, content(0));
    // 400 days with four saves each make 1600 keeps. The last day is chosen so that the bound of a
    // year falls inside February 2025 and not at a month's edge.
    const QDate last(2026, 2, 4);
    int n = 0;
    for (QDate d = clock.date; d <= last; d = d.addDays(1))
        for (int hour : {9, 12, 15, 18}) {
            clock.date = d;
            clock.time = QTime(hour, 0);
            QCOMPARE(h.keep(path).kind, Outcome::Done);
            // Each save writes a new number, so that the next keep finds content unlike the newest
            // version and does not answer Unchanged.
            kx::writeFileAtomically(path, content(++n));
        }
    QCOMPARE(h.prune().kind, Outcome::Unchanged); // keep already held the bounds

    std::map<QDate, QList<int>> byDay;
    // The versions come newest first; prepending puts the hours of a day in rising order, as the
    // expected lists have them.
    for (const FileVersion& v : h.versions(path))
        byDay[v.when.date()].prepend(v.when.time().hour());
    // Thirty days counting the last one: from 6 January 2026 on, all four saves of a day stay.
    const QDate allFrom = last.addDays(-29);
    // From here to 5 January 2026 one version a day stays. Before it one a month: 31 January for
    // January, and 4 February for the part of February that is already older than a year.
    const QDate dailyFrom = QDate(2025, 2, 5);
    for (QDate d(2025, 1, 1); d <= last; d = d.addDays(1)) {
        QList<int> expected;
        if (d >= allFrom)
            expected = {9, 12, 15, 18};
        else if (d >= dailyFrom || d == QDate(2025, 1, 31) || d == QDate(2025, 2, 4))
            expected = {18}; // the day's last; older than a year, the month's last
        // A day without versions gets an empty list from the map, which is what the days thinned
        // out by the month rule expect.
        QVERIFY2(byDay[d] == expected, qPrintable(d.toString(Qt::ISODate)));
    }
    // The newest version holds what the last save replaced.
    QCOMPARE(h.bytes(h.versions(path).first()), content(n - 1));
}

void HistoryTest::sizeBoundDropsTheOldest() {
    QTemporaryDir dir;
    FakeClock clock(QDate(2026, 3, 1), QTime(8, 0));
    // Room for six versions of 1000 bytes; the sizes are round so that the bound falls exactly
    // between two versions.
    const qint64 cap = 6 * 1000;
    History h(ProgramFolder(dir.path()), clock, cap);
    const QString a = dir.filePath(QStringLiteral("users.kpx"));
    const QString b = dir.filePath(QStringLiteral("data/incomes/june.kpx"));
    QVERIFY(QDir().mkpath(QFileInfo(b).path()));
    writeAll(a, content(0, 1000));
    writeAll(b, content(0, 1000));
    // A's saves come first, then B's: the oldest five of A's go, whatever folder they lie in.
    for (int i = 1; i <= 10; ++i) {
        const QString& path = i <= 5 ? a : b;
        clock.time = clock.time.addSecs(60);
        QCOMPARE(h.keep(path).kind, Outcome::Done);
        kx::writeFileAtomically(path, content(i, 1000));
    }
    // Ten versions were kept and six fit, so the four oldest are gone. Of the first file
    // content(4) is left, kept at the fifth step; all five of the second file stay.
    QCOMPARE(h.versions(a).size(), 1);
    QCOMPARE(h.bytes(h.versions(a)[0]), content(4, 1000));
    QCOMPARE(h.versions(b).size(), 5);

    // A smaller bound set later: the next pruning applies it over the whole history.
    History smaller(ProgramFolder(dir.path()), clock, 2 * 1000);
    QCOMPARE(smaller.prune().kind, Outcome::Done);
    QCOMPARE(smaller.versions(a).size(), 0);
    QList<QByteArray> left;
    for (const FileVersion& v : smaller.versions(b))
        left << smaller.bytes(v);
    // 2000 bytes hold the two newest: content(9), kept at the tenth step, and content(8), kept at
    // the ninth.
    QCOMPARE(left, (QList<QByteArray>{content(9, 1000), content(8, 1000)}));
}

void HistoryTest::killedKeepsLeaveNoTemporaries() {
    QTemporaryDir dir;
    FakeClock clock;
    History h(ProgramFolder(dir.path()), clock);
    // The name must match the one in the temporaries below, as it decides whether their process
    // ids can be looked up on this computer.
    h.setComputerName(QStringLiteral("here"));
    const QString path = dir.filePath(QStringLiteral("users.kpx"));
    writeAll(path, "a");
    QCOMPARE(h.keep(path).kind, Outcome::Done);
    const QString folder = h.versionsFolder(path);
    const QString version = namesIn(folder).value(0);
    // A process that has ended: its pid is free.
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    QVERIFY(ended.waitForStarted());
    // Read while the process is known to have started, since QProcess gives 0 once it has
    // finished.
    const qint64 deadPid = ended.processId();
    QVERIFY(ended.waitForFinished());
    const QString dead = QStringLiteral(".kopilax-tmp-here-%1-abcdef").arg(deadPid);
    // The test's own process is certainly running, so this temporary counts as being written at
    // this moment and must stay.
    const QString live = QStringLiteral(".kopilax-tmp-here-%1-abcdef").arg(::getpid());
    // A process id from another computer says nothing here, so age decides: of these two, the one
    // set back three days goes and the fresh one stays.
    const QString otherOld = QStringLiteral(".kopilax-tmp-there-1-abcdef");
    const QString otherNew = QStringLiteral(".kopilax-tmp-there-2-abcdef");
    // Close to the pattern, but without the computer and process parts, so it has to be left
    // alone.
    const QString notOurs = QStringLiteral(".kopilax-tmpfile");
    for (const QString& n : {dead, live, otherOld, otherNew, notOurs})
        writeAll(folder + u'/' + n, "torn");
    {
        QFile f(folder + u'/' + otherOld);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Counted back from the real time and not from the fake clock, as the files beside it were
        // stamped by the system.
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addDays(-3),
                              QFileDevice::FileModificationTime));
    }
    QCOMPARE(h.prune().kind, Outcome::Done);
    QStringList expected{version, live, otherNew, notOurs};
    expected.sort();
    QStringList now = namesIn(folder);
    now.sort();
    QCOMPARE(now, expected);
}

// The readers of month files pass the history by: the third page's records and the archive's
// offers are the same with it as without it.
void HistoryTest::historyIsNeverData() {
    QTemporaryDir dir;
    const QString program = dir.path();
    kx::test::writeFixture(program);
    writeAll(program + QStringLiteral("/users.kpx"), "1\r\n");
    writeAll(program + QStringLiteral("/settings.ini"), "[MainSettings]\r\n");
    const QDate today(2026, 3, 12);
    const QStringList records = filterRecords(program);
    const QStringList offers = archiveOffers(program, today);
    // Guards against comparing two empty lists, which would pass without showing anything.
    QVERIFY(records.size() > 10);

    FakeClock clock(today);
    History linked(ProgramFolder(program), clock);
    History copied(ProgramFolder(program), clock);
    copied.setLinksAllowed(false);
    QStringList files;
    // Archived months are kept as well as current ones, so the history fills with month files of
    // both sorts before the readers are asked again.
    for (const QString& sub : {QStringLiteral("/data"), QStringLiteral("/Архив")})
        for (QDirIterator it(program + sub, {QStringLiteral("*.kpx")}, QDir::Files,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            files << it.next();
    files << program + QStringLiteral("/users.kpx") << program + QStringLiteral("/settings.ini");
    QVERIFY(files.size() > 8);
    for (const QString& f : files) {
        QCOMPARE(linked.keep(f).kind, Outcome::Done);
        // A second version beside the first, as a copy of other bytes would be.
        clock.time = clock.time.addSecs(1);
        QVERIFY(
            QFile::copy(linked.versions(f)[0].file,
                        linked.versionsFolder(f) + QStringLiteral("/2026-01-01 10-00-00.000.kpx")));
        // The newest version already has these bytes, and the one added by hand bears an earlier
        // date, so a History that may not link has nothing to add either.
        QCOMPARE(copied.keep(f).kind, Outcome::Unchanged);
    }
    QCOMPARE(filterRecords(program), records);
    QCOMPARE(archiveOffers(program, today), offers);
}

// A data folder outside the program folder: its files keep versions in the program folder's
// history, apart from the program folder's own files of the same relative path, and the size
// bound counts them with the rest.
void HistoryTest::dataFolderElsewhereKeepsVersions() {
    QTemporaryDir base;
    const QString program = base.filePath(QStringLiteral("program"));
    const QString data = base.filePath(QStringLiteral("elsewhere/data"));
    const QString relative = QStringLiteral("/data/charges/march.kpx");
    const QString outside = base.filePath(QStringLiteral("elsewhere")) + relative;
    const QString own = program + relative;
    QVERIFY(QDir().mkpath(QFileInfo(outside).path()));
    QVERIFY(QDir().mkpath(QFileInfo(own).path()));
    writeAll(outside, content(0, 1000));
    // A number that the loop below does not reach, so a version put under the wrong one of the two
    // files would show in its bytes.
    writeAll(own, content(100, 1000));
    const QString stranger = base.filePath(QStringLiteral("stranger.kpx"));
    writeAll(stranger, "x");
    FakeClock clock(QDate(2026, 3, 1), QTime(8, 0));
    History h(ProgramFolder(program), clock, 4 * 1000);
    // The slash at the end must make no difference to which files count as lying in the data
    // folder.
    h.setDataFolder(data + QStringLiteral("/"));

    for (int i = 1; i <= 6; ++i) {
        clock.time = clock.time.addSecs(60);
        QCOMPARE(h.keep(outside).kind, Outcome::Done);
        kx::writeFileAtomically(outside, content(i, 1000));
    }
    clock.time = clock.time.addSecs(60);
    QCOMPARE(h.keep(own).kind, Outcome::Done);
    // This file lies in neither the program folder nor the data folder, so it is passed over.
    QCOMPARE(h.keep(stranger).kind, Outcome::Unchanged);
    QCOMPARE(h.versions(stranger), QList<FileVersion>());

    // In the history, under a name of its own; the oldest gave way to the bound.
    const QString kept = h.versionsFolder(outside);
    QVERIFY(kept.startsWith(program + QStringLiteral("/История/.kopilax-data/")));
    QVERIFY(kept.endsWith(relative));
    QVERIFY(kept != h.versionsFolder(own));
    QList<QByteArray> left;
    for (const FileVersion& v : h.versions(outside))
        left << h.bytes(v);
    // Six versions, content(0) to content(5), were kept against room for four. The program
    // folder's own file then took one of the four places, which leaves three here.
    QCOMPARE(left, (QList<QByteArray>{content(5, 1000), content(4, 1000), content(3, 1000)}));
    QCOMPARE(h.versions(own).size(), 1);
    QCOMPARE(h.bytes(h.versions(own).first()), content(100, 1000));
    QCOMPARE(h.outsideFiles(), QStringList{QDir::cleanPath(outside)});

    // The age rule too: a year on, the day's last alone stays.
    clock.date = clock.date.addYears(1).addDays(-2);
    // This History is told no data folder and still prunes and finds the outside file's versions,
    // so both must work from what the history itself holds.
    History later(ProgramFolder(program), clock);
    QCOMPARE(later.prune().kind, Outcome::Done);
    // The program folder's own file has a later version on the same day, yet this one stays: the
    // day's last is chosen for each file by itself.
    QCOMPARE(later.versions(outside).size(), 1);
    QCOMPARE(later.bytes(later.versions(outside).first()), content(5, 1000));
}

// A data folder that moved: the files of the old place keep no new versions, but their old
// ones are still found by their paths.
void HistoryTest::movedDataFolderKeepsItsVersions() {
    QTemporaryDir base;
    const QString program = base.filePath(QStringLiteral("program"));
    const QString before = base.filePath(QStringLiteral("before"));
    const QString after = base.filePath(QStringLiteral("after"));
    const QString file = QStringLiteral("/incomes/june.kpx");
    // Both places get the same bytes under the same relative path, so the full path alone tells
    // them apart.
    for (const QString& data : {before, after}) {
        QVERIFY(QDir().mkpath(data + QStringLiteral("/incomes")));
        writeAll(data + file, content(0));
    }
    FakeClock clock(QDate(2026, 6, 1), QTime(8, 0));
    {
        // The block ends the first History, so the second one knows the old place just from what
        // was left on disk.
        History h(ProgramFolder(program), clock);
        h.setDataFolder(before);
        QCOMPARE(h.keep(before + file).kind, Outcome::Done);
    }
    History h(ProgramFolder(program), clock);
    h.setDataFolder(after);
    clock.time = clock.time.addSecs(60);
    QCOMPARE(h.keep(before + file).kind, Outcome::Unchanged);
    QCOMPARE(h.versions(before + file).size(), 1);
    QCOMPARE(h.versions(after + file).size(), 0);
    // Equal bytes kept for the old place do not count: the comparison is with versions of the same
    // path.
    QCOMPARE(h.keep(after + file).kind, Outcome::Done);
    // Both places are listed, though one data folder is set. The old one was kept first and stands
    // second, so the order is not that of keeping.
    QCOMPARE(h.outsideFiles(), (QStringList{after + file, before + file}));
}

// Supplies a main with a QCoreApplication, so no display is needed. The moc file is included after
// it because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_GUILESS_MAIN(HistoryTest)
#include "tst_history.moc"
