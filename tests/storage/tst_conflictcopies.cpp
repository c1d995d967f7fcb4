/*
 * Checks how sync programs' conflict copies are recognised, first by name alone and then on disk.
 * A table of file names goes through conflictOriginalName, which must give back the name the copy
 * was made from, or an empty string for a name that is no such copy. A second test fills a
 * temporary program folder with real files, look-alikes and misplaced copies, then compares what
 * findConflictCopies returns, including its order, with a fixed list.
 */
#include <QtTest>

#include "storage/archive.h"
#include "storage/conflictcopies.h"
#include "support/tempfolder.h"

using kx::ConflictCopy;
using kx::CopyKind;
using kx::test::TempProgramFolder;

// QtTest runs the private slots as tests and pairs namesOfCopies with namesOfCopies_data by the
// suffix, so the two must be renamed together.
class TestConflictCopies : public QObject {
    Q_OBJECT
private slots:
    void namesOfCopies_data();
    void namesOfCopies();
    void findsOnlyCopiesOfTheProgramsFiles();
};

void TestConflictCopies::namesOfCopies_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("original"); // empty: no copy

    // Values are streamed in the order the columns were added, name first. An empty original means
    // the name must be rejected.
    const auto row = [](const char* tag, const QString& name, const QString& original) {
        QTest::newRow(tag) << name << original;
    };
    row("syncthing month", QStringLiteral("january.sync-conflict-20240315-143000-ABCDEF7.kpx"),
        QStringLiteral("january.kpx"));
    row("syncthing list", QStringLiteral("users.sync-conflict-20240101-000000-Z2Z2Z2Z.kpx"),
        QStringLiteral("users.kpx"));
    row("syncthing settings", QStringLiteral("settings.sync-conflict-20241231-235959-QWERTYU.ini"),
        QStringLiteral("settings.ini"));
    row("nextcloud", QStringLiteral("march (conflicted copy 2024-03-15 143000).kpx"),
        QStringLiteral("march.kpx"));
    row("nextcloud with user",
        QStringLiteral("list_charges (conflicted copy masha 2024-03-15 143000).kpx"),
        QStringLiteral("list_charges.kpx"));
    row("owncloud settings", QStringLiteral("settings (conflicted copy 2024-03-15 090102).ini"),
        QStringLiteral("settings.ini"));
    row("dropbox", QStringLiteral("may (Маша's conflicted copy 2024-05-02).kpx"),
        QStringLiteral("may.kpx"));
    // The owner's name may end in a straight or a curly apostrophe; both forms must be matched.
    row("dropbox typographic apostrophe",
        QStringLiteral("may (Петя’s conflicted copy 2024-05-02).kpx"), QStringLiteral("may.kpx"));
    // The number has its own brackets inside the outer pair, so matching must not end at the first
    // closing bracket.
    row("dropbox numbered", QStringLiteral("june (Pete's conflicted copy 2024-06-01 (1)).kpx"),
        QStringLiteral("june.kpx"));

    // Close, but a user's own names.
    row("plain month", QStringLiteral("january.kpx"), QString());
    row("numbered second copy", QStringLiteral("may (2).kpx"), QString());
    // The device part has seven characters in the accepted rows; ABC has three.
    row("syncthing short device", QStringLiteral("may.sync-conflict-20240315-143000-ABC.kpx"),
        QString());
    row("syncthing lower-case device",
        QStringLiteral("may.sync-conflict-20240315-143000-abcdefg.kpx"), QString());
    row("syncthing no extension", QStringLiteral("may.sync-conflict-20240315-143000-ABCDEFG"),
        QString());
    // The date here has seven digits, 2024031, where accepted names have eight.
    row("syncthing date too short", QStringLiteral("may.sync-conflict-2024031-143000-ABCDEFG.kpx"),
        QString());
    row("nextcloud without time", QStringLiteral("may (conflicted copy 2024-03-15).kpx"),
        QString());
    row("nextcloud no space before", QStringLiteral("may(conflicted copy 2024-03-15 143000).kpx"),
        QString());
    // A date without a time is enough only when an owner is named, as in the dropbox rows above.
    row("dropbox without owner", QStringLiteral("may (conflicted copy 2024-05-02).kpx"), QString());
    row("words only", QStringLiteral("may (my conflicted copy).kpx"), QString());
    // The extension must stay last, after the conflict mark.
    row("extension moved", QStringLiteral("may.kpx (conflicted copy 2024-03-15 143000)"),
        QString());
}

void TestConflictCopies::namesOfCopies() {
    QFETCH(QString, name);
    // Rows with an empty original skip the month check below, since january.kpx among them is a
    // genuine month file.
    QFETCH(QString, original);
    QCOMPARE(kx::conflictOriginalName(name), original);
    // No month reader may take a copy for its month.
    if (!original.isEmpty())
        QCOMPARE(kx::monthOfFileName(name), 0);
}

void TestConflictCopies::findsOnlyCopiesOfTheProgramsFiles() {
    TempProgramFolder dir;
    const QStringList files{
        QStringLiteral("settings.ini"),
        QStringLiteral("settings (conflicted copy 2024-03-15 143000).ini"),
        QStringLiteral("users.kpx"),
        QStringLiteral("users.sync-conflict-20240315-143000-ABCDEFG.kpx"),
        // Not the program's files: left alone.
        QStringLiteral("notes.sync-conflict-20240315-143000-ABCDEFG.txt"),
        QStringLiteral("data/charges/march.kpx"),
        QStringLiteral("data/charges/march.sync-conflict-20240315-143000-ABCDEFG.kpx"),
        QStringLiteral("data/charges/budget (Маша's conflicted copy 2024-03-15).kpx"),
        QStringLiteral("data/incomes/april (Маша's conflicted copy 2024-04-01).kpx"),
        // A month copy belongs under charges/ or incomes/, a list copy in the program folder.
        QStringLiteral("data/march.sync-conflict-20240315-143000-ABCDEFG.kpx"),
        QStringLiteral("data/charges/users.sync-conflict-20240315-143000-ABCDEFG.kpx"),
    };
    for (const QString& f : files)
        dir.write(f, "x");
    // A folder with a perfectly good copy name; it is missing from the expected list because only
    // files count.
    QVERIFY(QDir().mkpath(
        dir.file(QStringLiteral("data/incomes/may.sync-conflict-20240315-143000-ABCDEFG.kpx"))));

    const QList<ConflictCopy> copies =
        kx::findConflictCopies(dir.path(), dir.file(QStringLiteral("data")));
    QStringList found;
    for (const ConflictCopy& c : copies) {
        // The text built below keeps just the file name of the original, so its folder is checked
        // here: a copy must point to a file beside itself.
        QCOMPARE(QFileInfo(c.original).path(), QFileInfo(c.path).path());
        found << QStringLiteral("%1 %2 -> %3")
                     .arg(int(c.kind))
                     .arg(QDir(dir.path()).relativeFilePath(c.path),
                          QFileInfo(c.original).fileName());
    }
    // The leading number is the CopyKind value: 0 for a month, 1 for a name list, 2 for settings.
    // Order matters in the comparison: the program folder comes first, with the list before the
    // settings, then charges, then incomes. The budget copy is absent because budget is no month.
    const QStringList expected{
        QStringLiteral("1 users.sync-conflict-20240315-143000-ABCDEFG.kpx -> users.kpx"),
        QStringLiteral("2 settings (conflicted copy 2024-03-15 143000).ini -> settings.ini"),
        QStringLiteral(
            "0 data/charges/march.sync-conflict-20240315-143000-ABCDEFG.kpx -> march.kpx"),
        QStringLiteral("0 data/incomes/april (Маша's conflicted copy 2024-04-01).kpx -> april.kpx"),
    };
    QCOMPARE(found, expected);
}

QTEST_GUILESS_MAIN(TestConflictCopies)
#include "tst_conflictcopies.moc"
