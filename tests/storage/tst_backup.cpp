/*
 * Exercises writing, checking, listing, pruning and restoring gzip-compressed tar backups of an
 * accounts folder, against real files in temporary folders. The usual path is to build an Accounts
 * fixture, write a backup of it with a fixed time, then check it or restore it elsewhere and
 * compare the two trees line by line. Archives with forbidden content are put together entry by
 * entry through libarchive, and truncated ones are cut from a good backup. Tests that change
 * something outside their own folders, such as the locale or a mount, undo it before their checks,
 * because a failed check returns at once.
 */
#include <QtTest>

#include "platform/cp1251.h"
#include "platform/error.h"
#include "platform/textgrid.h"
#include "storage/backup.h"
#include "storage/ledgerfile.h"
#include "storage/namelist.h"
#include "support/files.h"
#include "support/ledgerbuilder.h"
#include "support/unprivileged.h"

#include <archive.h>
#include <archive_entry.h>

#include <QRandomGenerator>

#include <clocale>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using kx::test::readAll;
using kx::test::writeAll;

namespace {

QString under(const QString& root, const QString& relative) {
    return root + u'/' + relative;
}

// Writes one fixture file, making its parent folders first. QVERIFY returns from this helper
// alone: when the folder cannot be made the file is not written and the test is marked failed, but
// the caller runs on.
void put(const QString& root, const QString& relative, const QByteArray& bytes) {
    const QString path = under(root, relative);
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    writeAll(path, bytes);
}

// Sets access and modification time alike, to the nanosecond, which the QFile calls cannot
// promise. Call it after the last write to the path, since a write moves the modification time to
// now. A symbolic link would get the time itself, not its target.
void setTime(const QString& path, qint64 sec, long nsec) {
    const timespec times[2] = {{sec, nsec}, {sec, nsec}};
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times,
                        AT_SYMLINK_NOFOLLOW) == 0);
}

// Gives a month file with numbered records: ledger("Хлеб ", 3) holds "Хлеб 1", "Хлеб 2" and "Хлеб
// 3". A different count therefore gives different content, which the tests use to make a file
// change.
QByteArray ledger(const QString& what, int records) {
    kx::test::LedgerBuilder b(8);
    b.firstHeadings();
    for (int r = 1; r <= records; ++r)
        b.record({what + QString::number(r), QStringLiteral("1"), QStringLiteral("12,50"),
                  QStringLiteral("Мама")});
    return b.bytes();
}

// Ends each name with CRLF, the last one too. In cp1251 a letter is one byte, so names({"Мама",
// "Папа"}) is 4 + 2 + 4 + 2 = 12 bytes; an empty list gives an empty file.
QByteArray names(const QStringList& entries) {
    QByteArray out;
    for (const QString& e : entries)
        out += kx::cp1251::encode(e) + "\r\n";
    return out;
}

// Every byte 0..255, 0x98 among them: what a cp1251 file can hold.
QByteArray allBytes() {
    QByteArray b;
    for (int i = 0; i < 256; ++i)
        b.append(char(i));
    return b;
}

// An accounts folder as the program leaves it, with what a backup must leave out beside it.
struct Accounts {
    // Deletes the whole folder when the fixture goes out of scope, so paths taken from it are good
    // only while the Accounts object lives.
    QTemporaryDir dir;
    QString path() const { return dir.path(); }

    // Files come first, then times and permissions, because later writes would undo them. A file
    // or folder added here must also go into backedUpFiles() if a backup keeps it, or into
    // kLeftOut if not, and the counts in the first test must follow.
    Accounts() {
        const QString root = path();
        put(root, QStringLiteral("settings.ini"), "[MainSettings]\r\nCurrency=руб.\r\n");
        put(root, QStringLiteral("users.kpx"),
            names({QStringLiteral("Мама"), QStringLiteral("Папа")}));
        put(root, QStringLiteral("list_charges.kpx"), names({QStringLiteral("Хлеб")}));
        put(root, QStringLiteral("list_incomes.kpx"), names({QStringLiteral("Зарплата")}));
        put(root, QStringLiteral("data/charges/january.kpx"), ledger(QStringLiteral("Хлеб "), 40));
        put(root, QStringLiteral("data/incomes/january.kpx"), ledger(QStringLiteral("Аванс "), 3));
        put(root, QStringLiteral("data/charges/march (2).kpx"), ledger(QStringLiteral("Сыр "), 2));
        put(root, QStringLiteral("Архив/2024/users.kpx"), names({QStringLiteral("Мама")}));
        put(root, QStringLiteral("Архив/2024/list_charges.kpx"), names({QStringLiteral("Соль")}));
        put(root, QStringLiteral("Архив/2024/charges/december.kpx"),
            ledger(QStringLiteral("Ёлка "), 5));
        put(root, QStringLiteral("Архив/2023/incomes/may.kpx"),
            ledger(QStringLiteral("Премия "), 1));
        // Content that is no valid text in UTF-8, under a name with Cyrillic letters and spaces:
        // any conversion of the bytes on the way would show up in the tree comparison.
        put(root, QStringLiteral("Заметки о покупках.txt"), allBytes());
        // A file of zero bytes must come back as a file, not be dropped for having no content.
        put(root, QStringLiteral("data/charges/пустой.txt"), QByteArray());
        // No file path mentions this folder, so it survives only if the backup stores folders as
        // entries of their own.
        QVERIFY(QDir().mkpath(under(root, QStringLiteral("data/Пустая папка"))));
        // Left out: the history, the reports, our temporaries at any depth.
        put(root, QStringLiteral("История/january.kpx"), ledger(QStringLiteral("Старое "), 1));
        put(root, QStringLiteral("Отчеты/Отчет.pdf"), "%PDF");
        put(root, QStringLiteral(".kopilax-save-1234"), "half");
        put(root, QStringLiteral("data/charges/.kopilax-january.kpx.tmp"), "half");

        // Records years are read from the months' times: they must come back to the nanosecond.
        setTime(under(root, QStringLiteral("data/charges/january.kpx")), 1735732800, 123456789);
        setTime(under(root, QStringLiteral("Архив/2024/charges/december.kpx")), 1703980800, 5);
        // Mode 0440 differs from what a newly created file gets, so a restore that forgets modes
        // is noticed. It has to follow the write above, since the file is read-only from here on.
        QVERIFY(QFile::setPermissions(under(root, QStringLiteral("Заметки о покупках.txt")),
                                      QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        // Creating anything inside a folder changes the folder's own time, so this must stay after
        // the puts into Архив/2023. A restore faces the same order: it can match this time only by
        // setting it once the folder is filled.
        setTime(under(root, QStringLiteral("Архив/2023")), 1690000000, 42);
    }

    // Relative paths of the regular files alone. Folders are counted apart in the first test, and
    // the order here means nothing, as the list is sorted before it is compared.
    QStringList backedUpFiles() const {
        return {QStringLiteral("settings.ini"),
                QStringLiteral("users.kpx"),
                QStringLiteral("list_charges.kpx"),
                QStringLiteral("list_incomes.kpx"),
                QStringLiteral("data/charges/january.kpx"),
                QStringLiteral("data/incomes/january.kpx"),
                QStringLiteral("data/charges/march (2).kpx"),
                QStringLiteral("data/charges/пустой.txt"),
                QStringLiteral("Архив/2024/users.kpx"),
                QStringLiteral("Архив/2024/list_charges.kpx"),
                QStringLiteral("Архив/2024/charges/december.kpx"),
                QStringLiteral("Архив/2023/incomes/may.kpx"),
                QStringLiteral("Заметки о покупках.txt")};
    }
};

// Top-level names to pass to tree() as skipTop. The temporary under data/charges is not listed
// because tree() drops nested ones itself, by the "/.kopilax-" in their path; the one at the top
// has no slash before it and must be named here.
const QStringList kLeftOut = {QStringLiteral("История"), QStringLiteral("Отчеты"),
                              QStringLiteral(".kopilax-save-1234")};

// The tree below root as a list of lines: kind, mode, time to the nanosecond, content.
QStringList tree(const QString& root, const QStringList& skipTop = {}) {
    QStringList out;
    // Hidden is needed to see names that start with a dot. The root itself is not visited, so its
    // own mode and time take no part in a comparison.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(root).relativeFilePath(path);
        // Skipping looks at the first part of the path, so "История" also drops
        // "История/january.kpx" and whatever else lies below it.
        if (skipTop.contains(rel.section(u'/', 0, 0)) || rel.contains(QStringLiteral("/.kopilax-")))
            continue;
        // lstat describes a link itself, not its target, so a link restored in place of a file
        // would differ in mode and time.
        struct stat st {};
        ::lstat(QFile::encodeName(path).constData(), &st);
        const bool folder = S_ISDIR(st.st_mode);
        // One entry makes one line, for instance "Заметки о покупках.txt file 440 ..." with the
        // mode in octal. Content is in hex so that line breaks and zero bytes cannot upset it.
        // Nanoseconds are not padded, so 5 ns after 1703980800 reads "1703980800.5"; that is fit
        // for comparing, not for parsing.
        out << QStringLiteral("%1 %2 %3 %4.%5 %6")
                   .arg(rel, folder ? QStringLiteral("folder") : QStringLiteral("file"))
                   .arg(st.st_mode & 07777, 0, 8)
                   .arg(qint64(st.st_mtim.tv_sec))
                   .arg(qint64(st.st_mtim.tv_nsec))
                   .arg(folder ? QString() : QString::fromLatin1(readAll(path).toHex()));
    }
    // QDirIterator promises no order, so two equal trees could list their entries differently
    // without this.
    out.sort();
    return out;
}

// Bare names of the direct children, hidden ones included. That matters to the callers: a
// forgotten temporary starts with a dot and would otherwise go unnoticed.
QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

// A hand-made copy: what a damaged or hostile archive may hold.
struct Crafted {
    QByteArray name;
    int type = AE_IFREG;
    QByteArray bytes;
    QByteArray link; // a symbolic link's target, or the earlier entry of a hard link
    // Decides how link is read: true makes it the name of an earlier entry, false the target of a
    // symbolic link. It is ignored for a symbolic link when link is empty.
    bool hard = false;
};

// Writes the entries in the given order and exactly as described, with no cleaning of names and no
// merging of duplicates, so a test can state paths and links that a normal backup would not
// contain.
void craft(const QString& path, const QList<Crafted>& entries) {
    archive* a = archive_write_new();
    archive_write_add_filter_gzip(a);
    // This format uses plain tar headers and adds pax records where those do not suffice, as for
    // Cyrillic names.
    archive_write_set_format_pax_restricted(a);
    QCOMPARE(archive_write_open_filename(a, QFile::encodeName(path).constData()), ARCHIVE_OK);
    for (const Crafted& c : entries) {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname_utf8(e, c.name.constData());
        archive_entry_set_filetype(e, AE_IFMT & unsigned(c.type));
        archive_entry_set_perm(e, 0644);
        if (c.hard)
            archive_entry_set_hardlink(e, c.link.constData());
        else if (!c.link.isEmpty())
            archive_entry_set_symlink(e, c.link.constData());
        // Tar stores the size in the header, ahead of the data, so it must be right before
        // archive_write_header. A regular file holding "a\r\n" gets 3; folders, pipes and links
        // carry no data and get 0.
        archive_entry_set_size(e, c.type == AE_IFREG && !c.hard ? c.bytes.size() : 0);
        QCOMPARE(archive_write_header(a, e), ARCHIVE_OK);
        if (!c.bytes.isEmpty())
            archive_write_data(a, c.bytes.constData(), size_t(c.bytes.size()));
        archive_entry_free(e);
    }
    // Closing writes the end of the archive and flushes the gzip stream; until then the file on
    // disk is incomplete.
    archive_write_close(a);
    archive_write_free(a);
}

// A local time on a whole minute. Backup names carry no seconds, so a time with seconds could not
// be read back equal from its name.
const QDateTime kWhen(QDate(2026, 12, 31), QTime(15, 30));

} // namespace

// Qt Test runs the private slots in the order declared, and calls a test once for each row of the
// slot with the same name and "_data". Every test makes its own temporary folders, so none relies
// on what an earlier one left.
class Backup : public QObject {
    Q_OBJECT
private slots:
    void holdsTheAccountsFolderWithoutHistoryReportsOrTemporaries();
    void restoreGivesBackEveryByteModeAndTime_data();
    void restoreGivesBackEveryByteModeAndTime();
    void namesAreLocaleFree();
    void backupNames_data();
    void backupNames();
    void pruneKeepsTheNewestOfOursOnly_data();
    void pruneKeepsTheNewestOfOursOnly();
    void todaysCopyIsKnown();
    void refusedTargetKeepsTheLastGoodBackup_data();
    void refusedTargetKeepsTheLastGoodBackup();
    void fullDiskKeepsTheLastGoodBackup();
    void leftOverTemporaryIsRemovedLiveOneKept();
    void damagedOrHostileCopyIsRefusedAndRestoresNothing_data();
    void damagedOrHostileCopyIsRefusedAndRestoresNothing();
    void cutOrForeignFileIsRefused_data();
    void cutOrForeignFileIsRefused();
    void restoreNeedsAnEmptyFolder();
    void restoreChangesListsWhatWouldBeReplaced();
};

void Backup::holdsTheAccountsFolderWithoutHistoryReportsOrTemporaries() {
    Accounts acc;
    QTemporaryDir target;
    const QString path = kx::writeBackup(acc.path(), target.path(), kWhen);
    QCOMPARE(path, target.path() + QStringLiteral("/Копилакс 2026-12-31 15-30.tar.gz"));
    // The finished copy must be the sole entry: entriesOf() sees hidden names, so a temporary left
    // by the writer would fail here.
    QCOMPARE(entriesOf(target.path()), QStringList{QFileInfo(path).fileName()});

    const kx::BackupCheck check = kx::checkBackup(path);
    QVERIFY2(check.ok(), qPrintable(check.refusal));
    QStringList found = check.found.paths;
    QStringList expected = acc.backedUpFiles();
    found.sort();
    expected.sort();
    QCOMPARE(found, expected);
    QCOMPARE(check.found.files, expected.size());
    // Two january files, "march (2)", december and may: a number in brackets does not stop a file
    // from counting as a ledger, and archived years count too.
    QCOMPARE(check.found.ledgers, 5);
    // users and the two lists at the top, plus users and list_charges in Архив/2024.
    QCOMPARE(check.found.nameLists, 5);
    // Compared without sorting, so the years must come in ascending order although the fixture
    // creates 2024 first.
    QCOMPARE(check.found.archivedYears, (QList<int>{2023, 2024}));
    // data, its two ledger folders and the empty one, Архив and its two years and 2024/charges,
    // 2023/incomes
    QCOMPARE(check.found.folders, 9);
}

void Backup::restoreGivesBackEveryByteModeAndTime_data() {
    QTest::addColumn<bool>("folderExists");
    QTest::newRow("into a missing folder") << false;
    QTest::newRow("into an empty folder") << true;
}

void Backup::restoreGivesBackEveryByteModeAndTime() {
    QFETCH(bool, folderExists);
    Accounts acc;
    QTemporaryDir target;
    QTemporaryDir clean;
    const QString path = kx::writeBackup(acc.path(), target.path(), kWhen);
    // Two levels below an existing folder. In the first row neither level exists, so the restore
    // must create the parent as well.
    const QString restored = clean.filePath(QStringLiteral("Восстановлено/учет"));
    if (folderExists)
        QVERIFY(QDir().mkpath(restored));
    kx::restoreBackup(path, restored);
    QCOMPARE(tree(restored), tree(acc.path(), kLeftOut));
    // Nothing of the work left beside it.
    QCOMPARE(entriesOf(QFileInfo(restored).path()), QStringList{QStringLiteral("учет")});
}

void Backup::namesAreLocaleFree() {
    // The program may run in the C locale; Cyrillic names must survive it both ways.
    Accounts acc;
    QTemporaryDir target;
    QTemporaryDir clean;
    // setlocale returns a pointer to storage that the next call may overwrite, hence the copy into
    // a QByteArray before switching.
    const QByteArray before = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "C");
    QString path;
    kx::BackupCheck check;
    QString error;
    // Errors are kept as text and checked later. Letting one escape, or using a QVERIFY in here,
    // would leave the test before the locale is put back, and the tests that follow would run in
    // "C".
    try {
        path = kx::writeBackup(acc.path(), target.path(), kWhen);
        check = kx::checkBackup(path);
        kx::restoreBackup(path, clean.filePath(QStringLiteral("учет")));
    } catch (const kx::Error& e) {
        error = e.text();
    }
    std::setlocale(LC_ALL, before.constData());
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY2(check.ok(), qPrintable(check.refusal));
    QCOMPARE(tree(clean.filePath(QStringLiteral("учет"))), tree(acc.path(), kLeftOut));
}

void Backup::backupNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QDateTime>("when"); // invalid: not one of ours
    QTest::newRow("ours") << QStringLiteral("Копилакс 2026-12-31 15-30.tar.gz") << kWhen;
    QTest::newRow("midnight") << QStringLiteral("Копилакс 2027-01-01 00-00.tar.gz")
                              << QDateTime(QDate(2027, 1, 1), QTime(0, 0));
    QTest::newRow("a copy of ours")
        << QStringLiteral("Копилакс 2026-12-31 15-30 (1).tar.gz") << QDateTime();
    QTest::newRow("a partial download")
        << QStringLiteral("Копилакс 2026-12-31 15-30.tar.gz.part") << QDateTime();
    QTest::newRow("no such day") << QStringLiteral("Копилакс 2026-02-30 15-30.tar.gz")
                                 << QDateTime();
    QTest::newRow("another program")
        << QStringLiteral("backup 2026-12-31 15-30.tar.gz") << QDateTime();
}

void Backup::backupNames() {
    QFETCH(QString, name);
    QFETCH(QDateTime, when);
    // Two invalid times compare equal, so rows with QDateTime() pass when the name is not
    // recognised.
    QCOMPARE(kx::backupTimeOfName(name), when);
    // For names of ours the conversion must work in both directions; an invalid time has no name
    // to compare with.
    if (when.isValid())
        QCOMPARE(kx::backupFileName(when), name);
}

void Backup::pruneKeepsTheNewestOfOursOnly_data() {
    QTest::addColumn<int>("keep");
    QTest::addColumn<int>("left");
    // The second number is how many of the ten backups remain. Keeping 0 still leaves 1, and
    // keeping 20 leaves all 10.
    QTest::newRow("the usual seven") << 7 << 7;
    QTest::newRow("one") << 1 << 1;
    QTest::newRow("none asked: the newest stays") << 0 << 1;
    QTest::newRow("more than there are") << 20 << 10;
}

void Backup::pruneKeepsTheNewestOfOursOnly() {
    QFETCH(int, keep);
    QFETCH(int, left);
    QTemporaryDir target;
    // Ten of ours, written in an order unlike their times: the name's time decides.
    QList<QDateTime> times;
    // 7 and 10 share no factor, so i * 7 % 10 hits every day offset once, in the order 0, 7, 4, 1,
    // 8, 5, 2, 9, 6, 3. Going by creation order would delete the wrong copies.
    for (int i = 0; i < 10; ++i)
        times << QDateTime(QDate(2026, 1, 1).addDays((i * 7) % 10), QTime(9, 0));
    for (const QDateTime& t : times)
        writeAll(target.filePath(kx::backupFileName(t)), "copy");
    // The two near-miss names carry dates older than any of the ten, so a pruner that took them
    // for backups would delete them first.
    const QStringList others = {QStringLiteral("Копилакс 2020-01-01 10-00.tar.gz.part"),
                                QStringLiteral("Копилакс 2020-01-01 10-00 (1).tar.gz"),
                                QStringLiteral("фото.jpg")};
    for (const QString& o : others)
        writeAll(target.filePath(o), "other");
    // A folder whose name fits a backup exactly, with the oldest date of all. It must be neither
    // deleted nor counted.
    QVERIFY(QDir().mkpath(target.filePath(QStringLiteral("Копилакс 2019-01-01 10-00.tar.gz"))));

    QCOMPARE(kx::pruneBackups(target.path(), keep), 10 - left);
    QStringList expected = others;
    expected << QStringLiteral("Копилакс 2019-01-01 10-00.tar.gz");
    // Offsets run down from 9, the newest. With left = 7 they are 9 to 3, so 4 to 10 January stay
    // and 10 - 7 = 3 copies are removed.
    for (int d = 9; d > 9 - left; --d)
        expected << kx::backupFileName(QDateTime(QDate(2026, 1, 1).addDays(d), QTime(9, 0)));
    expected.sort();
    QStringList now = entriesOf(target.path());
    now.sort();
    QCOMPARE(now, expected);
}

void Backup::todaysCopyIsKnown() {
    Accounts acc;
    QTemporaryDir target;
    const QDate today(2026, 12, 31);
    QVERIFY(!kx::hasBackupOf(target.path(), today));
    // Carries today's date but is no backup name, so a search for the date alone would be fooled.
    writeAll(target.filePath(QStringLiteral("Копилакс 2026-12-31 notes.txt")), "");
    // 23:59 yesterday and 00:01 today are two minutes apart, yet only the second counts: the
    // calendar day decides, not the age of the copy.
    kx::writeBackup(acc.path(), target.path(), QDateTime(today.addDays(-1), QTime(23, 59)));
    QVERIFY(!kx::hasBackupOf(target.path(), today));
    kx::writeBackup(acc.path(), target.path(), QDateTime(today, QTime(0, 1)));
    QVERIFY(kx::hasBackupOf(target.path(), today));
    QVERIFY(!kx::hasBackupOf(target.path(), today.addDays(1)));
}

void Backup::refusedTargetKeepsTheLastGoodBackup_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << QStringLiteral("missing") << QStringLiteral("Папка не найдена.");
    QTest::newRow("a file in its place")
        << QStringLiteral("file") << QStringLiteral("Папка не найдена.");
    QTest::newRow("read-only") << QStringLiteral("read-only")
                               << QStringLiteral("Нет прав доступа.");
    QTest::newRow("inside the accounts folder")
        << QStringLiteral("inside") << QStringLiteral("лежит в самой папке учета");
}

void Backup::refusedTargetKeepsTheLastGoodBackup() {
    QFETCH(QString, how);
    QFETCH(QString, reason);
    Accounts acc;
    QTemporaryDir disk;
    QString target = disk.filePath(QStringLiteral("Копии"));
    QVERIFY(QDir().mkpath(target));
    // Dated a day earlier, so the refused attempt would have a different name, and any trace of it
    // shows up as a second entry in the folder.
    const QString earlier = kx::writeBackup(acc.path(), target, kWhen.addDays(-1));
    const QByteArray earlierBytes = readAll(earlier);
    // Something changed since, so that a new backup would differ.
    put(acc.path(), QStringLiteral("data/charges/may.kpx"), ledger(QStringLiteral("Чай "), 3));

    QString error;
    // Captures by reference, so each case below can change target first and the attempt uses the
    // new value. The message must name the folder as well as the reason.
    const auto refused = [&] {
        try {
            kx::writeBackup(acc.path(), target, kWhen);
            QFAIL("written");
        } catch (const kx::Error& e) {
            error = e.text();
        }
        QVERIFY2(error.contains(QDir::toNativeSeparators(target)), qPrintable(error));
        QVERIFY2(error.contains(reason), qPrintable(error));
    };
    if (how == QLatin1String("missing")) {
        target = disk.filePath(QStringLiteral("Нет такой"));
        refused();
    } else if (how == QLatin1String("file")) {
        target = disk.filePath(QStringLiteral("файл"));
        writeAll(target, "x");
        refused();
    } else if (how == QLatin1String("inside")) {
        target = under(acc.path(), QStringLiteral("Копии"));
        QVERIFY(QDir().mkpath(target));
        refused();
    } else {
        // Root writes anywhere: the attempt runs as an ordinary user.
        QVERIFY(kx::test::handOver(disk.path()));
        QVERIFY(kx::test::handOver(acc.path()));
        // Read and enter, but no write: the folder can be listed while nothing can be created in
        // it.
        QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const bool ran = kx::test::runUnprivileged(refused);
        // Write permission returns before the check of ran, since a failing check would leave the
        // folder read-only, and the temporary folder's clean-up could not delete the backup
        // inside.
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
        QVERIFY(ran);
    }
    // Goes through the path of the earlier copy, not through target, which some cases have pointed
    // elsewhere.
    QCOMPARE(readAll(earlier), earlierBytes);
    QCOMPARE(entriesOf(QFileInfo(earlier).path()), QStringList{QFileInfo(earlier).fileName()});
}

void Backup::fullDiskKeepsTheLastGoodBackup() {
    if (geteuid() != 0)
        QSKIP("a full disk needs a small tmpfs, which only root may mount");
    QTemporaryDir disk;
    const QByteArray mountPoint = QFile::encodeName(disk.path());
    if (::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=256k") != 0)
        QSKIP(qPrintable(QStringLiteral("cannot mount a tmpfs here (%1)")
                             .arg(QString::fromLocal8Bit(strerror(errno)))));
    Accounts acc;
    const QString earlier = kx::writeBackup(acc.path(), disk.path(), kWhen.addDays(-1));
    const QByteArray earlierBytes = readAll(earlier);
    // Bytes that do not compress: the next backup cannot fit.
    QByteArray noise(400 * 1024, Qt::Uninitialized);
    // A fixed seed gives the same noise on each run. The 409600 bytes are filled as 102400 numbers
    // of four bytes, and exceed the 262144 bytes of the whole tmpfs even before the earlier copy
    // is counted.
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    put(acc.path(), QStringLiteral("Сканы чеков.bin"), noise);
    QString error;
    try {
        kx::writeBackup(acc.path(), disk.path(), kWhen);
    } catch (const kx::Error& e) {
        error = e.text();
    }
    // The results are read before unmounting, because the contents of a tmpfs vanish with it. The
    // checks wait until after it, so that a failure cannot leave the mount behind and keep the
    // temporary folder from being removed.
    const QByteArray after = readAll(earlier);
    const QStringList left = entriesOf(disk.path());
    ::umount(mountPoint.constData());
    QVERIFY2(error.contains(disk.path()), qPrintable(error));
    QVERIFY2(error.endsWith(QStringLiteral("На диске не хватает места.")), qPrintable(error));
    QCOMPARE(after, earlierBytes);
    QCOMPARE(left, QStringList{QFileInfo(earlier).fileName()});
}

void Backup::leftOverTemporaryIsRemovedLiveOneKept() {
    Accounts acc;
    QTemporaryDir target;
    // Each of the four differs from a removable leftover in at most one way. stale is old,
    // unlocked and named as a backup temporary; live is locked; fresh is new; foreign has another
    // name.
    const QString stale = target.filePath(QStringLiteral(".kopilax-backup-AAAAAA"));
    const QString live = target.filePath(QStringLiteral(".kopilax-backup-BBBBBB"));
    const QString fresh = target.filePath(QStringLiteral(".kopilax-backup-CCCCCC"));
    const QString foreign = target.filePath(QStringLiteral(".kopilax-другое"));
    for (const QString& p : {stale, live, fresh, foreign}) {
        // Writing comes before setTime, which puts the file an hour back; the other way round all
        // four would look new.
        writeAll(p, "torn");
        if (p != fresh)
            setTime(p, QDateTime::currentSecsSinceEpoch() - 3600, 0);
    }
    // Another backup still writing holds its temporary locked.
    const int holder = ::open(QFile::encodeName(live).constData(), O_RDWR | O_CLOEXEC);
    QVERIFY(holder >= 0);
    QVERIFY(::flock(holder, LOCK_EX) == 0);
    kx::writeBackup(acc.path(), target.path(), kWhen);
    ::close(holder);
    QVERIFY(!QFile::exists(stale));
    QVERIFY(QFile::exists(live));
    QVERIFY(QFile::exists(fresh)); // a backup that has only just begun
    QVERIFY(QFile::exists(foreign));
}

void Backup::damagedOrHostileCopyIsRefusedAndRestoresNothing_data() {
    QTest::addColumn<QList<Crafted>>("entries");
    QTest::addColumn<QString>("reason");
    // Put in front of the entries of each row built by with(), so that the refusal is due to the
    // added entries and not to a missing settings.ini.
    const Crafted settings{"settings.ini", AE_IFREG, "[MainSettings]\r\n", {}, false};
    const auto with = [&](std::initializer_list<Crafted> more) {
        QList<Crafted> all{settings};
        all.append(more);
        return all;
    };
    QTest::newRow("absolute path")
        << with({{"/tmp/kopilax-escape", AE_IFREG, "x", {}, false}})
        << QStringLiteral("«/tmp/kopilax-escape» указывает за пределы папки");
    // "data/.." leads back to the root and the next ".." above it, so the file would land beside
    // the restored folder.
    QTest::newRow("up and out") << with({{"data/../../escape", AE_IFREG, "x", {}, false}})
                                << QStringLiteral("«data/../../escape» указывает за пределы");
    QTest::newRow("dot-dot alone")
        << with({{"..", AE_IFDIR, {}, {}, false}}) << QStringLiteral("«..» указывает за пределы");
    QTest::newRow("link out") << with({{"data", AE_IFLNK, {}, "/etc", false}})
                              << QStringLiteral("«data» — ссылка");
    // Even a link that stays within the copy is refused, so the target makes no difference.
    QTest::newRow("link inside") << with({{"users.kpx", AE_IFLNK, {}, "settings.ini", false}})
                                 << QStringLiteral("«users.kpx» — ссылка");
    QTest::newRow("hard link") << with({{"list_charges.kpx", AE_IFREG, {}, "settings.ini", true}})
                               << QStringLiteral("«list_charges.kpx» — ссылка");
    QTest::newRow("a pipe") << with({{"data/fifo", AE_IFIFO, {}, {}, false}})
                            << QStringLiteral("«data/fifo» — не файл и не папка");
    QTest::newRow("the same name twice") << with({{"users.kpx", AE_IFREG, "a\r\n", {}, false},
                                                  {"users.kpx", AE_IFREG, "b\r\n", {}, false}})
                                         << QStringLiteral("«users.kpx» встречается дважды");
    QTest::newRow("a file and a folder")
        << with({{"data", AE_IFREG, "x", {}, false}, {"data/charges", AE_IFDIR, {}, {}, false}})
        << QStringLiteral("«data» — и файл, и папка");
    QTest::newRow("damaged month file")
        << with({{"data/charges/january.kpx", AE_IFREG, "8\r\nмного\r\n", {}, false}})
        << QStringLiteral("«data/charges/january.kpx»: Неверный формат файла данных!");
    QTest::newRow("damaged archived month")
        << with({{"Архив/2024/incomes/june.kpx", AE_IFREG, "0\r\n0\r\n", {}, false}})
        << QStringLiteral("«Архив/2024/incomes/june.kpx»: Неверный формат");
    // 16 MiB plus one byte, 16777217 in all. One repeated letter compresses well, so the archive
    // stays small: the unpacked size is what counts.
    QTest::newRow("name list too large")
        << with({{"users.kpx", AE_IFREG, QByteArray(16 * 1024 * 1024 + 1, 'a'), {}, false}})
        << QStringLiteral("«users.kpx» слишком велик");
    QTest::newRow("no settings.ini")
        << QList<Crafted>{{"users.kpx", AE_IFREG, "Мама\r\n", {}, false}}
        << QStringLiteral("нет файла settings.ini");
}

void Backup::damagedOrHostileCopyIsRefusedAndRestoresNothing() {
    QFETCH(QList<Crafted>, entries);
    QFETCH(QString, reason);
    QTemporaryDir disk;
    const QString copy = disk.filePath(QStringLiteral("Копилакс 2026-12-31 15-30.tar.gz"));
    craft(copy, entries);
    const kx::BackupCheck check = kx::checkBackup(copy);
    QVERIFY(!check.ok());
    QVERIFY2(check.refusal.contains(reason), qPrintable(check.refusal));

    QTemporaryDir clean;
    const QString restored = clean.filePath(QStringLiteral("учет"));
    try {
        kx::restoreBackup(copy, restored);
        QFAIL("restored");
    } catch (const kx::Error& e) {
        // Restoring must refuse with the very text that checking gives, so that a user sees one
        // explanation in both places.
        QCOMPARE(e.text(), check.refusal);
    }
    // Not even the target folder may exist after a refusal. With "учет" as the target,
    // "data/../../escape" would also land in this folder and be seen here.
    QCOMPARE(entriesOf(clean.path()), QStringList());
    QVERIFY(!QFile::exists(QStringLiteral("/tmp/kopilax-escape")));
    QVERIFY(!QFile::exists(disk.filePath(QStringLiteral("escape"))));
}

void Backup::cutOrForeignFileIsRefused_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("reason");
    QTest::newRow("cut in the middle") << QStringLiteral("half") << QStringLiteral("повреждена");
    QTest::newRow("cut near its end") << QStringLiteral("tail") << QStringLiteral("повреждена");
    QTest::newRow("not an archive") << QStringLiteral("noise") << QStringLiteral("повреждена");
    QTest::newRow("empty file") << QStringLiteral("empty") << QStringLiteral("повреждена");
    QTest::newRow("no file") << QStringLiteral("missing") << QStringLiteral("не найден");
    QTest::newRow("a folder") << QStringLiteral("folder") << QStringLiteral("не найден");
}

void Backup::cutOrForeignFileIsRefused() {
    QFETCH(QString, what);
    QFETCH(QString, reason);
    Accounts acc;
    // Big enough that the compressed copy spans many blocks.
    put(acc.path(), QStringLiteral("data/charges/june.kpx"),
        ledger(QStringLiteral("Кефир "), 3000));
    QTemporaryDir target;
    const QString path = kx::writeBackup(acc.path(), target.path(), kWhen);
    const QByteArray whole = readAll(path);
    // Shows that the copy was good before it was spoilt, so the refusal further down is due to the
    // damage alone.
    QVERIFY(kx::checkBackup(path).ok());
    // The path must be free before the cases below reuse it: "folder" could not create a folder
    // over a file, and "missing" matches no branch and relies on this removal.
    QFile::remove(path);
    if (what == QLatin1String("half"))
        writeAll(path, whole.first(whole.size() / 2));
    else if (what == QLatin1String("tail"))
        writeAll(path, whole.first(whole.size() * 9 / 10));
    else if (what == QLatin1String("noise"))
        writeAll(path, QByteArray(4096, '\x1f'));
    else if (what == QLatin1String("empty"))
        writeAll(path, QByteArray());
    else if (what == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
    const kx::BackupCheck check = kx::checkBackup(path);
    QVERIFY(!check.ok());
    QVERIFY2(check.refusal.contains(path) && check.refusal.contains(reason),
             qPrintable(check.refusal));
    QTemporaryDir clean;
    QVERIFY_THROWS_EXCEPTION(kx::Error,
                             kx::restoreBackup(path, clean.filePath(QStringLiteral("учет"))));
    // A cut copy may begin with entries that unpack well; none of them may remain.
    QCOMPARE(entriesOf(clean.path()), QStringList());
}

void Backup::restoreNeedsAnEmptyFolder() {
    Accounts acc;
    QTemporaryDir target;
    const QString path = kx::writeBackup(acc.path(), target.path(), kWhen);
    // Restoring over the folder itself, or over any folder with something in it, is refused.
    for (const QString& folder : {acc.path(), QString(target.path())}) {
        // The tree holds times and modes too, so even a file rewritten with the same bytes would
        // be noticed. The second folder is occupied by nothing more than the backup itself.
        const QStringList before = tree(folder);
        try {
            kx::restoreBackup(path, folder);
            QFAIL("restored over a folder with files");
        } catch (const kx::Error& e) {
            QVERIFY2(e.text().contains(folder) && e.text().contains(QStringLiteral("не пуста")),
                     qPrintable(e.text()));
        }
        QCOMPARE(tree(folder), before);
    }
}

void Backup::restoreChangesListsWhatWouldBeReplaced() {
    Accounts acc;
    QTemporaryDir target;
    const QString path = kx::writeBackup(acc.path(), target.path(), kWhen);
    const kx::RestoreChanges none = kx::restoreChanges(path, acc.path());
    // Joins the three lists, so one comparison shows that a folder unchanged since its backup has
    // nothing to replace, add or remove.
    QCOMPARE(none.replaced + none.added + none.removed, QStringList());

    // 41 records where the backup has 40: the path is in both places with different content, which
    // makes it "replaced".
    put(acc.path(), QStringLiteral("data/charges/january.kpx"),
        ledger(QStringLiteral("Хлеб "), 41));
    put(acc.path(), QStringLiteral("data/incomes/april.kpx"), ledger(QStringLiteral("Долг "), 1));
    QVERIFY(QFile::remove(under(acc.path(), QStringLiteral("Архив/2023/incomes/may.kpx"))));
    // Touched but the same, and the parts a backup leaves out: no change to restore.
    setTime(under(acc.path(), QStringLiteral("users.kpx")), 1600000000, 0);
    put(acc.path(), QStringLiteral("История/february.kpx"), "new");
    put(acc.path(), QStringLiteral("Отчеты/Новый.pdf"), "new");

    const kx::RestoreChanges changes = kx::restoreChanges(path, acc.path());
    // The lists are seen from the restore's side: added is what the copy has and the folder lacks,
    // removed is what the folder has and the copy lacks. users.kpx is in none of them, as a new
    // time with equal bytes is no change.
    QCOMPARE(changes.replaced, QStringList{QStringLiteral("data/charges/january.kpx")});
    QCOMPARE(changes.added, QStringList{QStringLiteral("Архив/2023/incomes/may.kpx")});
    QCOMPARE(changes.removed, QStringList{QStringLiteral("data/incomes/april.kpx")});
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(Backup)
#include "tst_backup.moc"
