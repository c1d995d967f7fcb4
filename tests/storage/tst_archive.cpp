/*
 * Exercises the move of month files from a data folder into year folders under "Архив", the choice
 * of the year a file belongs to and the offer to make that move. Each test builds a temporary
 * program folder, sets bytes and change times, calls the functions with a fixed "today" and
 * compares their answer with what lies on disk. Bytes are written before times, since writing
 * renews the time, and a year recorded with the data outranks it. The recurring rule: an original
 * goes only when an equal copy stands in the archive.
 */
#include <QtTest>

#include "platform/atomicfile.h"
#include "platform/error.h"
#include "storage/archive.h"
#include "storage/months.h"
#include "storage/monthyears.h"
#include "storage/settings.h"
#include "support/files.h"
#include "support/tempfolder.h"

using kx::Archive;
using kx::ArchiveOutcome;
using kx::LedgerKind;
using kx::test::TempProgramFolder;

namespace {

// A file has to be open for its time to be set, and ReadWrite opens it without emptying it. A
// failing QVERIFY leaves only this helper: the test is marked failed but runs on.
void setModified(const QString& path, const QDateTime& when) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
}

// Noon keeps the date clear of both ends of the day.
QDateTime at(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(12, 0));
}

// A program folder with data/charges and data/incomes and the three name lists.
struct Folder {
    TempProgramFolder dir;
    // The .keep files make both ledger folders exist without a month in them. Each name list has
    // its own text, so an archived list can be told from the others.
    Folder() {
        dir.write(QStringLiteral("data/charges/.keep"), {});
        dir.write(QStringLiteral("data/incomes/.keep"), {});
        dir.write(QStringLiteral("users.kpx"), "Mama\r\n");
        dir.write(QStringLiteral("list_charges.kpx"), "Bread\r\n");
        dir.write(QStringLiteral("list_incomes.kpx"), "Pay\r\n");
    }
    QString data() const { return dir.file(QStringLiteral("data")); }
    // Only builds the path; the file need not exist, which lets tests ask about missing months.
    QString ledger(const char* kind, const char* file) const {
        return dir.file(QStringLiteral("data/%1/%2").arg(QLatin1String(kind), QLatin1String(file)));
    }
    // A month file with its bytes, last changed at `when`.
    void month(const char* kind, const char* file, const QByteArray& bytes, const QDateTime& when) {
        // The time is set last, because writing the bytes would replace it with the present
        // moment.
        const QString p = ledger(kind, file);
        kx::test::writeAll(p, bytes);
        setModified(p, when);
    }
    // The year is filled in by a call of its own, as the form of arg with several arguments takes
    // strings only.
    QString archived(int year, const char* kind, const char* file) const {
        return dir.file(QStringLiteral("Архив/%1/%2/%3")
                            .arg(year)
                            .arg(QLatin1String(kind), QLatin1String(file)));
    }
    // Makes a new Archive on each call. A test that replaces writeCopy keeps one in a variable, or
    // the replacement would be lost.
    Archive archive() const { return Archive(dir.path(), data()); }
};

// One record each: a name in row 1.
const QByteArray kJanExpenses =
    "8\r\n2\r\nN\r\n1\r\nname\r\nbread\r\n" + QByteArray("\r\n").repeated(12);
// The first number is the columns, the second the rows, and the cells follow column by column.
// With 6 and 2, the first column is "N", "1", the second "name", "pay", and the other four columns
// of two rows give 8 empty lines. The expenses above have 8 columns, hence 12.
const QByteArray kJanIncomes =
    "6\r\n2\r\nN\r\n1\r\nname\r\npay\r\n" + QByteArray("\r\n").repeated(8);
// The headings alone: a month without records.
const QByteArray kNoRecords = "8\r\n1\r\nN\r\nname\r\n" + QByteArray("\r\n").repeated(6);

} // namespace

class TestArchive : public QObject {
    Q_OBJECT
private slots:
    void recordsYear_data();
    void recordsYear();
    void monthOfFileName_data();
    void monthOfFileName();
    void offer_data();
    void offer();
    void shownYear();
    void declinedUntilFilesChange();

    void monthMovesBothFilesWithLists();
    void listsOnlyWithANewYearFolder();
    void existingArchiveFileNeverReplaced();
    void equalArchiveFileFinishesAnEarlierMove();
    void failingCopyKeepsOriginals_data();
    void failingCopyKeepsOriginals();
    void blockedArchiveFolderKeepsOriginals();
    void monthFileAlreadyInTheArchiveStays_data();
    void monthFileAlreadyInTheArchiveStays();
    void currentMonthStays();
    void yearMovesItsMonthsOnly();
    void listing();
    void contains_data();
    void contains();
    void yearKeptWithTheData_data();
    void yearKeptWithTheData();
    void yearFileTravelsAndIsNoMonth();
    void emptyMonthIsNotOffered();
    void holdsRecords_data();
    void holdsRecords();
    void holdsRecordsSeesARewriteWithItsTimePutBack();
    void noMoveBetweenArchiveYears();
};

// The rule in numbers: a month later in the year than the month of the change belongs to the year
// before. December changed in January 2026 is 12 > 1, so 2025; June changed in May 2025 is 6 > 5,
// so 2024. An equal or earlier month keeps the year of the change.
void TestArchive::recordsYear_data() {
    QTest::addColumn<int>("month");
    QTest::addColumn<QDate>("modified");
    QTest::addColumn<int>("year");
    QTest::newRow("december entered 2 january") << 12 << QDate(2026, 1, 2) << 2025;
    QTest::newRow("january in january") << 1 << QDate(2026, 1, 31) << 2026;
    QTest::newRow("march changed in december") << 3 << QDate(2025, 12, 1) << 2025;
    QTest::newRow("june changed in may") << 6 << QDate(2025, 5, 30) << 2024;
    QTest::newRow("same month") << 6 << QDate(2025, 6, 1) << 2025;
}

void TestArchive::recordsYear() {
    QFETCH(int, month);
    QFETCH(QDate, modified);
    QFETCH(int, year);
    QCOMPARE(kx::recordsYear(month, modified), year);
}

// 0 means that the name is not a month file's. A number in brackets, as the archive adds to a
// taken name, still leaves it one.
void TestArchive::monthOfFileName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("month");
    QTest::newRow("january") << "january.kpx" << 1;
    QTest::newRow("december") << "december.kpx" << 12;
    QTest::newRow("second copy") << "may (2).kpx" << 5;
    QTest::newRow("not a number") << "may (x).kpx" << 0;
    QTest::newRow("russian name") << "Май.kpx" << 0;
    QTest::newRow("other extension") << "may.txt" << 0;
    QTest::newRow("name list") << "users.kpx" << 0;
}

void TestArchive::monthOfFileName() {
    QFETCH(QString, name);
    QFETCH(int, month);
    QCOMPARE(kx::monthOfFileName(name), month);
}

// Files of a month (expense and income change times, invalid = no file) on a day: the offer.
void TestArchive::offer_data() {
    QTest::addColumn<int>("month");
    QTest::addColumn<QDateTime>("expenses");
    QTest::addColumn<QDateTime>("incomes");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<bool>("offer");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("files");
    const QDateTime none;
    // On 1 January 2026 the current January is that of 2026, so both files of January 2025 are old
    // from the first day of the year.
    QTest::newRow("last january on new year's day")
        << 1 << at(2025, 1, 20) << at(2025, 1, 21) << QDate(2026, 1, 1) << true << 2025 << 2;
    QTest::newRow("this january") << 1 << at(2026, 1, 2) << none << QDate(2026, 1, 3) << false << 0
                                  << 0;
    // Changed on 2 January 2026, it holds December 2025, which on 10 January is still the latest
    // December. The next row, changed a year earlier, holds December 2024 and is offered.
    QTest::newRow("december entered in january, still last year's")
        << 12 << at(2026, 1, 2) << none << QDate(2026, 1, 10) << false << 0 << 0;
    QTest::newRow("december a year older")
        << 12 << at(2025, 1, 2) << none << QDate(2026, 1, 10) << true << 2024 << 1;
    // In March 2026 the latest July is that of 2025, so last year's file is still current; the
    // next row's July 2024 is not.
    QTest::newRow("a later month last year is current")
        << 7 << at(2025, 7, 10) << none << QDate(2026, 3, 1) << false << 0 << 0;
    QTest::newRow("a later month two years back")
        << 7 << at(2024, 7, 10) << none << QDate(2026, 3, 1) << true << 2024 << 1;
    // The two ledgers are judged separately: the expenses of 2026 stay, the incomes of 2025 go, so
    // one file is offered.
    QTest::newRow("only the income file is old")
        << 2 << at(2026, 2, 5) << at(2025, 2, 5) << QDate(2026, 2, 10) << true << 2025 << 1;
    QTest::newRow("no files") << 2 << none << none << QDate(2026, 2, 10) << false << 0 << 0;
    QTest::newRow("a clock set back leaves future files alone")
        << 2 << at(2027, 2, 5) << none << QDate(2026, 2, 10) << false << 0 << 0;
}

void TestArchive::offer() {
    QFETCH(int, month);
    QFETCH(QDateTime, expenses);
    QFETCH(QDateTime, incomes);
    QFETCH(QDate, today);
    Folder f;
    // Months count from 1, the table from 0.
    const QByteArray file = kx::monthTable()[static_cast<size_t>(month - 1)].fileName.toLatin1();
    // An invalid time stands for a file that does not exist, so none is written.
    if (expenses.isValid())
        f.month("charges", file.constData(), kJanExpenses, expenses);
    if (incomes.isValid())
        f.month("incomes", file.constData(), kJanIncomes, incomes);

    const kx::NewYearOffer o = kx::newYearOffer(f.data(), month, today);
    // QTEST compares with the named column of the current data row.
    QTEST(o.offer, "offer");
    QTEST(o.year, "year");
    QTEST(static_cast<int>(o.files.size()), "files");
    // A signature comes with an offer and is empty without one.
    QCOMPARE(o.signature.isEmpty(), !o.offer);
}

void TestArchive::shownYear() {
    Folder f;
    const QDate today(2026, 3, 15);
    // The expenses say 2025 and the incomes 2026, and the later year is shown.
    f.month("charges", "january.kpx", kJanExpenses, at(2025, 1, 3));
    f.month("incomes", "january.kpx", kJanIncomes, at(2026, 1, 3));
    // The newer of the two files; a month without records, the year of its latest occurrence,
    // which a save would give them: last year for a month later in the year than today's.
    QCOMPARE(kx::shownYear(f.data(), 1, today), 2026);
    QCOMPARE(kx::shownYear(f.data(), 3, today), 2026);
    // There is no November file yet. Its latest occurrence before March 2026 is November 2025,
    // whereas March above gives the current year.
    QCOMPARE(kx::shownYear(f.data(), 11, today), 2025);
    // A change in December 2024 makes this November 2024, which replaces the guess of 2025.
    f.month("charges", "november.kpx", kJanExpenses, at(2024, 12, 3));
    QCOMPARE(kx::shownYear(f.data(), 11, today), 2024);
    // Its time would say 2025, but it holds headings only, so the expenses still decide.
    f.month("incomes", "november.kpx", kNoRecords, at(2025, 12, 3));
    QCOMPARE(kx::shownYear(f.data(), 11, today), 2024);
}

void TestArchive::declinedUntilFilesChange() {
    Folder f;
    f.month("charges", "january.kpx", kJanExpenses, at(2025, 1, 3));
    kx::Settings settings{kx::ProgramFolder(f.dir.path())};
    f.dir.write(QStringLiteral("settings.ini"), "[Kopix]\r\nVersion=3\r\n");
    // The signature describes the state of the month's files. A refusal is stored with it and
    // holds only while a newly made signature is equal.
    const QString sig = kx::monthSignature(f.data(), 1);
    QVERIFY(!settings.newYearOfferDeclined(1, sig));
    settings.rememberNewYearOfferDeclined(1, sig);
    QVERIFY(settings.newYearOfferDeclined(1, sig));
    // The refusal is kept per month, so January's does not silence February.
    QVERIFY(!settings.newYearOfferDeclined(2, kx::monthSignature(f.data(), 2)));
    // The settings file keeps its own lines; the memory is a section of its own.
    QVERIFY(f.dir.read(QStringLiteral("settings.ini")).startsWith("[Kopix]\r\nVersion=3\r\n"));
    QVERIFY(f.dir.read(QStringLiteral("settings.ini")).contains("[Archive]"));

    // Another change time, another size, a new income file: each is asked again.
    setModified(f.ledger("charges", "january.kpx"), at(2025, 1, 4));
    QVERIFY(!settings.newYearOfferDeclined(1, kx::monthSignature(f.data(), 1)));
    settings.rememberNewYearOfferDeclined(1, kx::monthSignature(f.data(), 1));
    // The time stays as it was and the size grows by three bytes, so the size must be part of the
    // signature.
    f.month("charges", "january.kpx", kJanExpenses + "x\r\n", at(2025, 1, 4));
    QVERIFY(!settings.newYearOfferDeclined(1, kx::monthSignature(f.data(), 1)));
    settings.rememberNewYearOfferDeclined(1, kx::monthSignature(f.data(), 1));
    // The expense file is unchanged; a file appearing in the other ledger has to alter the
    // signature as well.
    f.month("incomes", "january.kpx", kJanIncomes, at(2025, 1, 4));
    QVERIFY(!settings.newYearOfferDeclined(1, kx::monthSignature(f.data(), 1)));
}

void TestArchive::monthMovesBothFilesWithLists() {
    Folder f;
    f.month("charges", "january.kpx", kJanExpenses, at(2025, 1, 20));
    f.month("incomes", "january.kpx", kJanIncomes, at(2025, 1, 21));
    f.month("charges", "february.kpx", kJanExpenses, at(2025, 2, 20));

    Archive a = f.archive();
    // January files of 2025 are due as soon as January 2026 begins.
    const ArchiveOutcome out = a.archiveMonth(1, QDate(2026, 1, 1));
    QVERIFY2(out.ok(), qPrintable(out.errors().join(u'\n')));
    QCOMPARE(out.movedCount(), 2);
    // The year is listed because this move made its folder, which is also when the name lists are
    // copied into it.
    QCOMPARE(out.newYears, QList<int>{2025});
    QCOMPARE(kx::test::readAll(f.archived(2025, "charges", "january.kpx")), kJanExpenses);
    QCOMPARE(kx::test::readAll(f.archived(2025, "incomes", "january.kpx")), kJanIncomes);
    QVERIFY(!QFileInfo::exists(f.ledger("charges", "january.kpx")));
    QVERIFY(!QFileInfo::exists(f.ledger("incomes", "january.kpx")));
    // Other months are not touched.
    QCOMPARE(kx::test::readAll(f.ledger("charges", "february.kpx")), kJanExpenses);
    // The copy keeps the time of its last change, and with it its year.
    QCOMPARE(QFileInfo(f.archived(2025, "charges", "january.kpx")).lastModified(), at(2025, 1, 20));
    QCOMPARE(f.dir.read(QStringLiteral("Архив/2025/users.kpx")), QByteArray("Mama\r\n"));
    QCOMPARE(f.dir.read(QStringLiteral("Архив/2025/list_charges.kpx")), QByteArray("Bread\r\n"));
    QCOMPARE(f.dir.read(QStringLiteral("Архив/2025/list_incomes.kpx")), QByteArray("Pay\r\n"));
    // The summary names month, year and ledger of each file moved.
    QVERIFY(out.summary().contains(QStringLiteral("«Январь» 2025 года, расходы")));
    QVERIFY(out.summary().contains(QStringLiteral("«Январь» 2025 года, доходы")));
}

void TestArchive::listsOnlyWithANewYearFolder() {
    Folder f;
    f.month("charges", "january.kpx", kJanExpenses, at(2025, 1, 20));
    f.month("charges", "march.kpx", kJanExpenses, at(2025, 3, 20));
    Archive a = f.archive();
    QVERIFY(a.archiveMonth(1, QDate(2026, 1, 5)).ok());
    // The list changes between two moves into the same year. The archived one must stay at "Mama"
    // alone, since the second move finds the year's folder with its lists in place.
    f.dir.write(QStringLiteral("users.kpx"), "Mama\r\nPapa\r\n");
    const ArchiveOutcome out = a.archiveMonth(3, QDate(2026, 3, 5));
    QVERIFY(out.ok());
    QVERIFY(out.newYears.isEmpty());
    QCOMPARE(f.dir.read(QStringLiteral("Архив/2025/users.kpx")), QByteArray("Mama\r\n"));
}

void TestArchive::existingArchiveFileNeverReplaced() {
    Folder f;
    // The plain name and "(2)" are both taken by files with other content, so the move has to go
    // on to "(3)" and leave them as they are.
    f.dir.write(QStringLiteral("Архив/2025/charges/january.kpx"), "older\r\n");
    f.dir.write(QStringLiteral("Архив/2025/charges/january (2).kpx"), "old too\r\n");
    f.month("charges", "january.kpx", kJanExpenses, at(2025, 1, 20));
    const ArchiveOutcome out = f.archive().archiveMonth(1, QDate(2026, 1, 5));
    QVERIFY(out.ok());
    QCOMPARE(out.movedCount(), 1);
    // The outcome and the summary tell the new name, so that the user can find the file.
    QVERIFY(out.files[0].renamed);
    QCOMPARE(f.dir.read(QStringLiteral("Архив/2025/charges/january.kpx")), QByteArray("older\r\n"));
    QCOMPARE(f.dir.read(QStringLiteral("Архив/2025/charges/january (2).kpx")),
             QByteArray("old too\r\n"));
    QCOMPARE(f.dir.read(QStringLiteral("Архив/2025/charges/january (3).kpx")), kJanExpenses);
    QVERIFY(out.summary().contains(QStringLiteral("january (3).kpx")));
    // The year's folder was there without its lists: it gets them now, yet it is no new year.
    QVERIFY(out.newYears.isEmpty());
    QCOMPARE(f.dir.read(QStringLiteral("Архив/2025/users.kpx")), QByteArray("Mama\r\n"));
    QCOMPARE(f.dir.read(QStringLiteral("Архив/2025/list_incomes.kpx")), QByteArray("Pay\r\n"));
}

void TestArchive::equalArchiveFileFinishesAnEarlierMove() {
    Folder f;
    // The same bytes as the month file, as if a move had stopped after the copy and before the
    // original was removed.
    f.dir.write(QStringLiteral("Архив/2025/charges/january.kpx"), kJanExpenses);
    f.month("charges", "january.kpx", kJanExpenses, at(2025, 1, 20));
    const ArchiveOutcome out = f.archive().archiveMonth(1, QDate(2026, 1, 5));
    QVERIFY(out.ok());
    // Counts as moved although no new copy was needed: the original is removed, the name stays and
    // no "(2)" appears.
    QCOMPARE(out.movedCount(), 1);
    QVERIFY(!out.files[0].renamed);
    QVERIFY(!QFileInfo::exists(f.ledger("charges", "january.kpx")));
    QVERIFY(!f.dir.exists(QStringLiteral("Архив/2025/charges/january (2).kpx")));
    // The copy the interrupted move left took the time of that move; it gets the original's.
    QCOMPARE(QFileInfo(f.archived(2025, "charges", "january.kpx")).lastModified(), at(2025, 1, 20));
}

// A disk that refuses the copy, or one that stores it damaged: the originals stay whole and no
// copy is left that could pass for the month.
void TestArchive::failingCopyKeepsOriginals_data() {
    QTest::addColumn<bool>("refuse");
    QTest::newRow("write refused") << true;
    QTest::newRow("copy damaged") << false;
}

void TestArchive::failingCopyKeepsOriginals() {
    QFETCH(bool, refuse);
    Folder f;
    f.month("charges", "january.kpx", kJanExpenses, at(2025, 1, 20));
    f.month("incomes", "january.kpx", kJanIncomes, at(2025, 1, 21));
    Archive a = f.archive();
    int ledgerWrites = 0;
    // Replaces the step that writes copies. The name lists still go through, so what fails is the
    // month files alone.
    a.writeCopy = [&](const QString& path, const QByteArray& bytes) {
        if (!path.endsWith(QStringLiteral("january.kpx"))) {
            kx::writeFileAtomically(path, bytes); // the name lists
            return;
        }
        ++ledgerWrites;
        if (refuse)
            throw kx::Error(QStringLiteral("Нет места на диске"));
        // Stores half the bytes and reports no error. Such damage shows only when the stored copy
        // is compared with the original.
        kx::writeFileAtomically(path, bytes.left(bytes.size() / 2));
    };
    const ArchiveOutcome out = a.archiveMonth(1, QDate(2026, 1, 1));
    // Both files were tried, so the failure of the first does not stop the second; each gives an
    // error of its own.
    QCOMPARE(ledgerWrites, 2);
    QVERIFY(!out.ok());
    QCOMPARE(out.movedCount(), 0);
    QCOMPARE(out.errors().size(), 2);
    QCOMPARE(kx::test::readAll(f.ledger("charges", "january.kpx")), kJanExpenses);
    QCOMPARE(kx::test::readAll(f.ledger("incomes", "january.kpx")), kJanIncomes);
    // A damaged copy has to be taken away again, or a later move would find the name occupied by
    // half a month.
    QVERIFY(!QFileInfo::exists(f.archived(2025, "charges", "january.kpx")));
    QVERIFY(!QFileInfo::exists(f.archived(2025, "incomes", "january.kpx")));
    if (refuse)
        QVERIFY(out.summary().contains(QStringLiteral("Нет места на диске")));

    // Once the disk works again the same month moves.
    a.writeCopy = kx::writeFileAtomically;
    // The failures left nothing behind that hinders a second attempt with the same object.
    QCOMPARE(a.archiveMonth(1, QDate(2026, 1, 1)).movedCount(), 2);
}

// A real refusal, also for root: a file stands where the year's folder would be made.
void TestArchive::blockedArchiveFolderKeepsOriginals() {
    Folder f;
    // A plain file under the year's name makes it impossible to create a folder there, whatever
    // rights the user has.
    f.dir.write(QStringLiteral("Архив/2025"), "not a folder");
    f.month("charges", "january.kpx", kJanExpenses, at(2025, 1, 20));
    f.month("incomes", "january.kpx", kJanIncomes, at(2025, 1, 21));
    const ArchiveOutcome out = f.archive().archiveMonth(1, QDate(2026, 1, 1));
    QCOMPARE(out.movedCount(), 0);
    QCOMPARE(out.errors().size(), 2);
    // A year whose folder could not be made is not reported as new.
    QVERIFY(out.newYears.isEmpty());
    QCOMPARE(kx::test::readAll(f.ledger("charges", "january.kpx")), kJanExpenses);
    QCOMPARE(kx::test::readAll(f.ledger("incomes", "january.kpx")), kJanIncomes);
    // The file in the way is neither replaced nor removed.
    QCOMPARE(f.dir.read(QStringLiteral("Архив/2025")), QByteArray("not a folder"));
}

// The month file and its place in the archive are one file: a data folder chosen inside the
// archive, or a year's ledger folder linked to the data folder. It must not pass for its own
// copy, which would remove the only one.
void TestArchive::monthFileAlreadyInTheArchiveStays_data() {
    QTest::addColumn<bool>("linked");
    QTest::newRow("data folder is an archived year") << false;
    QTest::newRow("archive folder links to the data") << true;
}

void TestArchive::monthFileAlreadyInTheArchiveStays() {
    QFETCH(bool, linked);
    Folder f;
    // Either the data folder itself is the archive's 2025 folder, or it stays in its usual place
    // and the archive reaches it through a link.
    const QString data = linked ? f.data() : f.dir.file(QStringLiteral("Архив/2025"));
    if (linked) {
        QVERIFY(QDir().mkpath(f.dir.file(QStringLiteral("Архив/2025"))));
        // The first argument is the folder that exists, the second the link to be made. Afterwards
        // Архив/2025/charges/january.kpx and the month file are two paths to one file, so
        // comparing paths as text would not show it.
        QVERIFY(QFile::link(f.dir.file(QStringLiteral("data/charges")),
                            f.dir.file(QStringLiteral("Архив/2025/charges"))));
    }
    // The folder helper takes paths relative to the program folder, hence the conversion.
    f.dir.write(QDir(f.dir.path()).relativeFilePath(data) + QStringLiteral("/charges/january.kpx"),
                kJanExpenses);
    const QString month = data + QStringLiteral("/charges/january.kpx");
    setModified(month, at(2025, 1, 20));

    Archive a(f.dir.path(), data);
    // Both moves run, month first and then year, before the loop body starts. The checks therefore
    // see the folder after both, and each outcome must report one error and no move.
    for (const ArchiveOutcome& out :
         {a.archiveMonth(1, QDate(2026, 1, 5)), a.archiveYear(2025, QDate(2026, 1, 5))}) {
        QCOMPARE(out.movedCount(), 0);
        QCOMPARE(out.errors().size(), 1);
        QCOMPARE(kx::test::readAll(month), kJanExpenses);
        QVERIFY(!f.dir.exists(QStringLiteral("Архив/2025/charges/january (2).kpx")));
    }
}

void TestArchive::currentMonthStays() {
    Folder f;
    f.month("charges", "january.kpx", kJanExpenses, at(2026, 1, 2));
    const ArchiveOutcome out = f.archive().archiveMonth(1, QDate(2026, 1, 5));
    // Having nothing to move is no error: the outcome lists no files and the summary says so.
    QVERIFY(out.files.isEmpty());
    QCOMPARE(out.summary(), QStringLiteral("Нет файлов для переноса в архив."));
    QVERIFY(QFileInfo::exists(f.ledger("charges", "january.kpx")));
    // No empty year folder may be left behind either.
    QVERIFY(!f.dir.exists(QStringLiteral("Архив/2026")));
}

void TestArchive::yearMovesItsMonthsOnly() {
    Folder f;
    // Five files of three years: this one is 2024, both March files and the December one are 2025,
    // and February is 2026.
    f.month("charges", "january.kpx", kJanExpenses, at(2024, 1, 20));
    f.month("charges", "march.kpx", kJanExpenses, at(2025, 3, 20));
    f.month("incomes", "march.kpx", kJanIncomes, at(2025, 4, 1));
    f.month("charges", "december.kpx", kJanExpenses, at(2026, 1, 2)); // December 2025
    f.month("charges", "february.kpx", kJanExpenses, at(2026, 2, 2));
    Archive a = f.archive();
    const QDate today(2026, 3, 1);
    // Each year appears once, the newest first.
    QCOMPARE(a.yearsInDataFolder(today), (QList<int>{2026, 2025, 2024}));

    const ArchiveOutcome out = a.archiveYear(2025, today);
    QVERIFY(out.ok());
    QCOMPARE(out.movedCount(), 3);
    QVERIFY(QFileInfo::exists(f.archived(2025, "charges", "march.kpx")));
    QVERIFY(QFileInfo::exists(f.archived(2025, "incomes", "march.kpx")));
    QVERIFY(QFileInfo::exists(f.archived(2025, "charges", "december.kpx")));
    QVERIFY(QFileInfo::exists(f.ledger("charges", "january.kpx")));
    QVERIFY(QFileInfo::exists(f.ledger("charges", "february.kpx")));
    QVERIFY(!f.dir.exists(QStringLiteral("Архив/2024")));
    // Once its three files are gone, 2025 disappears from the data folder's years.
    QCOMPARE(a.yearsInDataFolder(today), (QList<int>{2026, 2024}));
    QVERIFY(out.summary().startsWith(QStringLiteral("Перенесено в архив файлов: 3.")));
}

void TestArchive::listing() {
    Folder f;
    f.dir.write(QStringLiteral("Архив/2024/charges/may.kpx"), kJanExpenses);
    f.dir.write(QStringLiteral("Архив/2024/incomes/january.kpx"), kJanIncomes);
    f.dir.write(QStringLiteral("Архив/2024/charges/january.kpx"), kJanExpenses);
    f.dir.write(QStringLiteral("Архив/2024/charges/january (2).kpx"), kJanExpenses);
    // Not a month file's name, so the listing passes it over.
    f.dir.write(QStringLiteral("Архив/2024/charges/notes.txt"), "x");
    // The folder has a name list but no months: 2025 counts among the years and gives an empty
    // list of months.
    f.dir.write(QStringLiteral("Архив/2025/users.kpx"), {});
    // A folder whose name is not a year is left out, even with a month file in it.
    f.dir.write(QStringLiteral("Архив/старое/charges/may.kpx"), kJanExpenses);
    Archive a = f.archive();
    QCOMPARE(a.archivedYears(), (QList<int>{2025, 2024}));
    const QList<kx::ArchivedMonth> months = a.archivedMonths(2024);
    QStringList got;
    for (const kx::ArchivedMonth& m : months)
        got.append(QStringLiteral("%1 %2 %3")
                       .arg(m.month)
                       .arg(kx::ledgerFolderName(m.kind), QFileInfo(m.path).fileName()));
    // The expected order is by month, then charges before incomes, then by file name, where the
    // blank in "january (2).kpx" comes before the dot.
    QCOMPARE(got, (QStringList{QStringLiteral("1 charges january (2).kpx"),
                               QStringLiteral("1 charges january.kpx"),
                               QStringLiteral("1 incomes january.kpx"),
                               QStringLiteral("5 charges may.kpx")}));
    QVERIFY(a.archivedMonths(2025).isEmpty());
}

// inside: the path lies in the archive; made: it would, once its missing folders are made.
void TestArchive::contains_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("inside");
    QTest::addColumn<bool>("made");
    QTest::newRow("the archive") << "Архив" << true << true;
    QTest::newRow("a year") << "Архив/2025" << true << true;
    // The link is followed to the folder it stands for, so a path that does not mention the
    // archive can still lie in it.
    QTest::newRow("a link to a year") << "link" << true << true;
    QTest::newRow("the data folder") << "data" << false << false;
    // The name begins with the archive's, so comparing the beginnings of two paths as plain text
    // would wrongly accept it.
    QTest::newRow("a name that starts alike") << "Архив2025" << false << false;
    QTest::newRow("missing") << "Архив/1999" << false << true;
    // The part that exists, the link, is resolved first; the missing folders would then be made
    // below the archived year.
    QTest::newRow("missing below a link") << "link/new/data" << false << true;
    QTest::newRow("missing elsewhere") << "other/Архив" << false << false;
    // The dots lead back out, so the path is that of the data folder.
    QTest::newRow("dots back out") << "Архив/../data" << false << false;
}

void TestArchive::contains() {
    QFETCH(QString, path);
    QFETCH(bool, inside);
    QFETCH(bool, made);
    Folder f;
    f.dir.write(QStringLiteral("Архив/2025/charges/.keep"), {});
    // This folder exists, so a negative answer for it rests on its name and not on its absence.
    f.dir.write(QStringLiteral("Архив2025/.keep"), {});
    QVERIFY(
        QFile::link(f.dir.file(QStringLiteral("Архив/2025")), f.dir.file(QStringLiteral("link"))));
    // The first question is about the path as it is now, the second about where it would lie once
    // made, so they differ just for the missing paths.
    QCOMPARE(f.archive().contains(f.dir.file(path)), inside);
    QCOMPARE(f.archive().wouldContain(f.dir.file(path)), made);
}

// The year recorded with the data decides; the file time only stands in for a month that has
// none, and never for a year after today.
void TestArchive::yearKeptWithTheData_data() {
    QTest::addColumn<int>("recorded"); // 0: none
    QTest::addColumn<QDateTime>("modified");
    QTest::addColumn<bool>("resized"); // the file changed outside after the year was recorded
    QTest::addColumn<int>("year");
    QTest::addColumn<bool>("offer");
    // Copying gave the file a time in February 2026, the current February. The record of 2025
    // still makes it an old month that is offered.
    QTest::newRow("recorded beats a copy's new time")
        << 2025 << at(2026, 2, 9) << false << 2025 << true;
    QTest::newRow("recorded this year beats an old time")
        << 2026 << at(2025, 2, 9) << false << 2026 << false;
    QTest::newRow("none: the file time") << 0 << at(2025, 2, 9) << false << 2025 << true;
    // The time lies after today, 10 February 2026, so it cannot tell the year; the latest February
    // up to today does, which is 2026.
    QTest::newRow("none: a future time is this year")
        << 0 << at(2027, 2, 5) << false << 2026 << false;
    QTest::newRow("none: a future time in a later month")
        << 0 << at(2027, 5, 5) << false << 2026 << false;
    // The file has changed size since 2024 was recorded, so the record no longer describes it. The
    // time is used and gives 2026.
    QTest::newRow("a replaced file: the file time")
        << 2024 << at(2026, 2, 9) << true << 2026 << false;
}

void TestArchive::yearKeptWithTheData() {
    QFETCH(int, recorded);
    QFETCH(QDateTime, modified);
    QFETCH(bool, resized);
    const QDate today(2026, 2, 10);
    Folder f;
    const QString path = f.ledger("charges", "february.kpx");
    kx::test::writeAll(path, kJanExpenses);
    // Recorded while the file has its first size. Growing it afterwards makes the record stale,
    // while the later change of time alone does not, as the first two rows show.
    if (recorded)
        kx::recordYear(path, recorded);
    if (resized)
        kx::test::writeAll(path, kJanExpenses + "more\r\n");
    setModified(path, modified);

    // The label, the offer and the archive's list of years must agree with this one answer.
    QTEST(kx::monthFileYear(path, today).value(), "year");
    QTEST(kx::shownYear(f.data(), 2, today), "year");
    QTEST(kx::newYearOffer(f.data(), 2, today).offer, "offer");
    // value(0) gives 0 for an empty list, so a missing year fails the comparison instead of
    // breaking the index.
    QTEST(f.archive().yearsInDataFolder(today).value(0), "year");
    // The month files' bytes stay as they were.
    QCOMPARE(kx::test::readAll(path).left(kJanExpenses.size()), kJanExpenses);
    // A file that does not exist has no year.
    QVERIFY(!kx::monthFileYear(f.ledger("incomes", "february.kpx"), today));
}

// The year file lies beside charges/ and incomes/: no lister of month files takes it for one,
// it goes with a move into the year's folder, and the data folder forgets the moved month.
void TestArchive::yearFileTravelsAndIsNoMonth() {
    Folder f;
    const QString jan = f.ledger("charges", "january.kpx");
    f.month("charges", "january.kpx", kJanExpenses, at(2026, 1, 20)); // a copy without times
    // The time says January 2026, the record 2025. The move below must go by the record.
    kx::recordYear(jan, 2025);
    f.month("charges", "march.kpx", kJanExpenses, at(2026, 3, 2));
    kx::recordYear(f.ledger("charges", "march.kpx"), 2026);
    QVERIFY(f.dir.exists(QStringLiteral("data/") + kx::kYearsFileName));
    // Two month files lie in the folder and the year file beside them does not raise the number.
    QCOMPARE(kx::DataTrue(f.data()), 2);
    QCOMPARE(kx::monthOfFileName(kx::kYearsFileName), 0);

    Archive a = f.archive();
    const QDate today(2026, 3, 5);
    QCOMPARE(a.yearsInDataFolder(today), (QList<int>{2026, 2025}));
    const ArchiveOutcome out = a.archiveYear(2025, today);
    QCOMPARE(out.movedCount(), 1);
    QVERIFY(QFileInfo::exists(f.archived(2025, "charges", "january.kpx")));
    // The record arrives in the archive with the file. Its time would still say 2026, so without
    // the record the archived month would seem to be of another year.
    QCOMPARE(kx::recordedYear(f.archived(2025, "charges", "january.kpx")), 2025);
    QVERIFY(f.dir.exists(QStringLiteral("Архив/2025/") + kx::kYearsFileName));
    QCOMPARE(a.archivedYears(), QList<int>{2025});
    QCOMPARE(a.archivedMonths(2025).size(), 1);
    // A new January is not taken for the moved one.
    f.month("charges", "january.kpx", kJanExpenses, at(2026, 3, 5));
    // The path is the same as the moved file's. If its record had stayed behind, these records of
    // 2026 would be taken for 2025.
    QVERIFY(!kx::recordedYear(jan));
    QCOMPARE(a.yearsInDataFolder(today), QList<int>{2026});
    QCOMPARE(kx::DataTrue(f.data()), 2);
}

// A month whose files hold no records has nothing to move: no offer, nothing moved, and its
// file does not name a year for the other ledger.
void TestArchive::emptyMonthIsNotOffered() {
    Folder f;
    // By its time this file would be January 2025 and due for the archive, but it has headings
    // only.
    f.month("charges", "january.kpx", kNoRecords, at(2025, 1, 20));
    f.month("incomes", "january.kpx", kJanIncomes, at(2026, 1, 3));
    const QDate today(2026, 2, 1);
    const kx::NewYearOffer o = kx::newYearOffer(f.data(), 1, today);
    QVERIFY(!o.offer);
    // 0 stands for a ledger that names no year. The incomes give theirs independently.
    QCOMPARE(o.expenseYear, 0);
    QCOMPARE(o.incomeYear, 2026);
    QVERIFY(f.archive().archiveMonth(1, today).files.isEmpty());
    QVERIFY(QFileInfo::exists(f.ledger("charges", "january.kpx")));
}

void TestArchive::holdsRecords_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("holds");
    const QByteArray blank = "\r\n";
    QTest::newRow("record in row 1") << kJanExpenses << true;
    QTest::newRow("headings only") << kNoRecords << false;
    // Three columns of four rows: the name column is "name", two empty cells and "milk", so the
    // search may not stop at the first empty row.
    QTest::newRow("record after empty rows")
        << QByteArray("3\r\n4\r\nN\r\n1\r\n2\r\n3\r\nname\r\n\r\n\r\nmilk\r\n") + blank.repeated(4)
        << true;
    QTest::newRow("LF only") << QByteArray("2\n2\nN\n1\nname\nmilk\n") << true;
    // The name column alone decides. The 5s stand in the third column and do not make a record.
    QTest::newRow("empty rows, text in another column")
        << QByteArray("3\r\n3\r\nN\r\n1\r\n2\r\nname\r\n\r\n\r\nq\r\n5\r\n5\r\n") << false;
    // The content ends before the name column begins. That counts as empty here, unlike the broken
    // counts further down.
    QTest::newRow("file ends in the numbers") << QByteArray("3\r\n3\r\nN\r\n1\r\n") << false;
    QTest::newRow("one column") << QByteArray("1\r\n3\r\nN\r\n1\r\n2\r\n") << false;
    // Damage counts as records: the archive and the year never take such a file for empty.
    QTest::newRow("no column count") << QByteArray("x\r\n2\r\n") << true;
    QTest::newRow("zero rows") << QByteArray("8\r\n0\r\n") << true;
    QTest::newRow("rows past the limit") << QByteArray("8\r\n99999999999\r\n") << true;
    // Past the first megabyte only the whole file tells.
    const QByteArray numbers = QByteArray("N\r\n") + QByteArray("12345\r\n").repeated(300000);
    QTest::newRow("long file, record at its end")
        << QByteArray("2\r\n300001\r\n") + numbers + "name\r\n" +
               QByteArray("\r\n").repeated(299999) + "milk\r\n"
        << true;
    // The same length of table as in the row before: 300000 cells under the heading, here all
    // empty, there 299999 empty ones and "milk".
    QTest::newRow("long file without records")
        << QByteArray("2\r\n300001\r\n") + numbers + "name\r\n" +
               QByteArray("\r\n").repeated(300000)
        << false;
}

// Whether a month file holds records: the year label and the new-year offer ask it of every
// file they look at, so it is answered without a whole parse where it can be.
void TestArchive::holdsRecords() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, holds);
    Folder f;
    f.month("charges", "may.kpx", bytes, at(2025, 6, 1));
    QCOMPARE(kx::holdsRecords(f.ledger("charges", "may.kpx")), holds);
    // A missing file holds no records; it is not treated as damaged.
    QVERIFY(!kx::holdsRecords(f.ledger("charges", "june.kpx")));
}

// The answer is kept per state of the file; a rewrite of the same size with its time put back
// is another state.
void TestArchive::holdsRecordsSeesARewriteWithItsTimePutBack() {
    Folder f;
    // "milk" and four blanks have the same length, so the size does not reveal the change. A name
    // of blanks alone is no record.
    const QByteArray full = "2\r\n2\r\nN\r\n1\r\nname\r\nmilk\r\n";
    const QByteArray empty = "2\r\n2\r\nN\r\n1\r\nname\r\n    \r\n";
    QCOMPARE(full.size(), empty.size());
    f.month("charges", "may.kpx", full, at(2025, 6, 1));
    const QString path = f.ledger("charges", "may.kpx");
    // The first question makes the answer that is then kept; without it the second would have
    // nothing outdated to return.
    QVERIFY(kx::holdsRecords(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Opened without emptying, the file is overwritten from its start with as many bytes as it
    // had. The blanks now follow the line end instead of preceding it, which keeps the total
    // equal.
    QCOMPARE(file.write("2\r\n2\r\nN\r\n1\r\nname\r\n\r\n    "), qint64(full.size()));
    // Closed before the time is put back, since bytes written out later would renew it.
    file.close();
    setModified(path, at(2025, 6, 1));
    // Size and change time are those of the first state, so an answer remembered by these two
    // alone would still be true.
    QVERIFY(!kx::holdsRecords(path));
}

// A data folder chosen inside the archive: "Архив..." must not carry its months from their
// year's folder into another one.
void TestArchive::noMoveBetweenArchiveYears() {
    Folder f;
    // The data folder is itself the archive's folder of 2024, while the May file in it has a time
    // of June 2025.
    const QString data = f.dir.file(QStringLiteral("Архив/2024"));
    f.dir.write(QStringLiteral("Архив/2024/charges/may.kpx"), kJanExpenses);
    const QString may = data + QStringLiteral("/charges/may.kpx");
    setModified(may, at(2025, 6, 1)); // its time says 2025
    Archive a(f.dir.path(), data);
    const QDate today(2026, 3, 1);
    // By its time the file belongs to 2025, so it is picked for the move and must then be refused
    // with an error.
    const ArchiveOutcome out = a.archiveYear(2025, today);
    QCOMPARE(out.movedCount(), 0);
    QCOMPARE(out.errors().size(), 1);
    QCOMPARE(kx::test::readAll(may), kJanExpenses);
    // The refusal comes before a folder is made for the other year.
    QVERIFY(!f.dir.exists(QStringLiteral("Архив/2025")));
}

QTEST_GUILESS_MAIN(TestArchive)
#include "tst_archive.moc"
