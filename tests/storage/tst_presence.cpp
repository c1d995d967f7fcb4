/*
 * Checks the mark files by which a running program shows others that it has a data folder open. A
 * Presence writes its mark, refreshes it and removes it on exit; othersOpen() reads the marks in
 * the folder, judgeMark() sorts a mark into fresh, stale, gone or own, and presenceQuestion() puts
 * the found ones into words. The clock, the identity and the test for a running process are handed
 * in, so the tests set ages and process states themselves. Two Presence objects on one folder
 * stand for two programs.
 */
#include "platform/atomicfile.h"
#include "storage/leftovers.h"
#include "storage/presence.h"
#include "support/fakeclock.h"
#include "support/files.h"
#include "support/tempfolder.h"

#include <QtTest>

using kx::MarkState;
using kx::Presence;
using kx::PresenceIdentity;
using kx::PresenceMark;

namespace {

// Process numbers start over with each boot, so a number says something only together with the
// boot it belongs to.
const QString kBoot = QStringLiteral("boot-1");

PresenceIdentity who(const char* computer, const char* user, qint64 pid,
                     const QString& boot = kBoot) {
    // The identity holds the user before the computer, the reverse of this function's parameters.
    return {QString::fromUtf8(user), QString::fromUtf8(computer), pid, boot};
}

// Processes 100 and 200 run; any other is gone.
bool running(qint64 pid) {
    return pid == 100 || pid == 200;
}

const QDateTime kNow(QDate(2024, 3, 15), QTime(14, 30), Qt::UTC);

} // namespace

class TestPresence : public QObject {
    Q_OBJECT

private slots:
    void judge_data() {
        QTest::addColumn<QString>("computer");
        QTest::addColumn<QString>("user");
        QTest::addColumn<qint64>("pid");
        QTest::addColumn<QString>("boot");
        QTest::addColumn<int>("ageSecs");
        QTest::addColumn<MarkState>("state");
        const QString b = kBoot;
        // This program is "home"/"masha"/100.
        QTest::newRow("other computer, just refreshed")
            << "work"
            << "masha" << qint64(999) << "x" << 30 << MarkState::Fresh;
        // The limit is inclusive: 600 seconds are still fresh, 601 are stale. Process 999 does not
        // run here and the boot differs, but neither says anything about another computer, so the
        // age alone decides.
        QTest::newRow("other computer, ten minutes")
            << "work"
            << "masha" << qint64(999) << "x" << 600 << MarkState::Fresh;
        QTest::newRow("other computer, past ten minutes")
            << "work"
            << "masha" << qint64(999) << "x" << 601 << MarkState::Stale;
        // The negative age puts the refresh five minutes into the future, as when the other
        // computer's clock runs ahead. Such a mark counts as fresh.
        QTest::newRow("other computer, a clock ahead")
            << "work"
            << "masha" << qint64(999) << "x" << -300 << MarkState::Fresh;
        QTest::newRow("other user here, running")
            << "home"
            << "petya" << qint64(200) << b << 30 << MarkState::Fresh;
        // On the same computer the process can be looked up, so a mark only 30 seconds old is gone
        // once its process is.
        QTest::newRow("other user here, process gone")
            << "home"
            << "petya" << qint64(300) << b << 30 << MarkState::Gone;
        // Process 200 runs, but under the present boot; the one that wrote the mark ended with the
        // earlier boot.
        QTest::newRow("other user here, earlier boot")
            << "home"
            << "petya" << qint64(200) << "boot-0" << 30 << MarkState::Gone;
        // A running process does not keep a mark fresh: after 700 seconds without a refresh it is
        // stale.
        QTest::newRow("other user here, stale")
            << "home"
            << "petya" << qint64(200) << b << 700 << MarkState::Stale;
        // Computer and user make a mark one's own, whatever its process number; otherwise this row
        // would be gone.
        QTest::newRow("own file, process gone")
            << "home"
            << "masha" << qint64(300) << b << 30 << MarkState::Own;
        QTest::newRow("own file, this process")
            << "home"
            << "masha" << qint64(100) << b << 30 << MarkState::Own;
    }
    void judge() {
        QFETCH(QString, computer);
        QFETCH(QString, user);
        QFETCH(qint64, pid);
        QFETCH(QString, boot);
        QFETCH(int, ageSecs);
        QFETCH(MarkState, state);
        PresenceMark mark;
        mark.who = {user, computer, pid, boot};
        mark.refreshed = kNow.addSecs(-ageSecs);
        mark.since = mark.refreshed.addSecs(-3600);
        QCOMPARE(kx::judgeMark(mark, who("home", "masha", 100), kNow, running), state);
    }

    // A mark written on one computer is seen fresh on another while it is refreshed, stale
    // once refreshes stop for ten minutes, and gone after the exit.
    void markSeenFromAnotherComputer() {
        kx::test::TempProgramFolder dir;
        kx::test::FakeClock clock(QDate(2024, 3, 15), QTime(9, 0));
        // Both objects share one clock, so moving it ages the mark for the writer and the reader
        // alike.
        Presence home(dir.path(), clock, who("home", "Маша", 100), running);
        Presence work(dir.path(), clock, who("work", "Петя", 200), running);
        QVERIFY(home.mark());
        QCOMPARE(QFileInfo(home.path()).fileName(), QStringLiteral(".kopilax-open-home-Маша"));
        QVERIFY(home.othersOpen().isEmpty()); // its own mark is no one else

        clock.time = QTime(9, 9);
        QVERIFY(home.refresh());
        // Eighteen minutes after the start but nine after the refresh: the mark is fresh only
        // because its age counts from the last refresh.
        clock.time = QTime(9, 18);
        const QList<PresenceMark> seen = work.othersOpen();
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].who.user, QStringLiteral("Маша"));
        QCOMPARE(seen[0].who.computer, QStringLiteral("home"));
        // The start time survives the refresh at 9:09. It is compared in UTC, while the question
        // below shows it in local time.
        QCOMPARE(seen[0].since, QDateTime(QDate(2024, 3, 15), QTime(9, 0)).toUTC());
        const QString question = kx::presenceQuestion(seen);
        QVERIFY2(question.contains(QStringLiteral("Маша")) &&
                     question.contains(QStringLiteral("home")) &&
                     question.contains(QStringLiteral("15.03.2024 09:00")),
                 qPrintable(question));

        // Eleven minutes after the last refresh, past the limit of ten.
        clock.time = QTime(9, 20);
        QVERIFY(work.othersOpen().isEmpty());

        // A late refresh makes the same mark fresh again, so a stale one is not lost for good.
        QVERIFY(home.refresh());
        QCOMPARE(work.othersOpen().size(), 1);
        home.remove();
        QVERIFY(!QFileInfo::exists(home.path()));
        QVERIFY(work.othersOpen().isEmpty());
    }

    // A later program of this computer and user took the file over: the exit of the earlier
    // one leaves the newer mark.
    void exitLeavesATakenOverMark() {
        kx::test::TempProgramFolder dir;
        kx::test::FakeClock clock;
        Presence earlier(dir.path(), clock, who("home", "masha", 100), running);
        Presence later(dir.path(), clock, who("home", "masha", 200), running);
        // Both objects have the same computer and user and therefore the same file; the second
        // mark() replaces the first. Only the process number, 100 against 200, tells remove() that
        // the file is no longer its own.
        QVERIFY(earlier.mark());
        QVERIFY(later.mark());
        earlier.remove();
        QVERIFY(QFileInfo::exists(later.path()));
    }

    // Damaged or foreign files with the mark's name ask no question; names from outside
    // never leave the data folder.
    void hostileMarks() {
        kx::test::TempProgramFolder dir;
        kx::test::FakeClock clock;
        // One file without any field, one of 100,000 bytes and one whose refresh time is empty:
        // each must be passed over without an error.
        dir.write(QStringLiteral(".kopilax-open-x-y"), "garbage\n\x01\x02");
        dir.write(QStringLiteral(".kopilax-open-big"), QByteArray(100'000, 'a'));
        dir.write(QStringLiteral(".kopilax-open-half"), "user=a\ncomputer=b\nrefreshed=");
        Presence home(dir.path(), clock, who("home", "masha", 100), running);
        QVERIFY(home.othersOpen().isEmpty());

        // A whole mark with odd names: the question shows them as one short line each.
        const QByteArray now =
            QDateTime(clock.date, clock.time).toUTC().toString(Qt::ISODate).toLatin1();
        // The user name carries control characters and is over 500 characters long, and the
        // computer's line ends in CR LF while the others end in LF.
        dir.write(QStringLiteral(".kopilax-open-odd"), "user=a\x1b[2J\x07" + QByteArray(500, 'u') +
                                                           "\ncomputer=work\r\nrefreshed=" + now +
                                                           "\n");
        const QList<PresenceMark> odd = home.othersOpen();
        QCOMPARE(odd.size(), 1);
        // The CR before the line end is not part of the name.
        QCOMPARE(odd[0].who.computer, QStringLiteral("work"));
        // Names are cut to 100 characters, which keeps the question readable.
        QCOMPARE(odd[0].who.user.size(), 100);
        const QString question = kx::presenceQuestion(odd);
        // Line feeds are allowed, as the question itself uses them between its lines.
        QVERIFY(std::none_of(question.begin(), question.end(), [](QChar c) {
            return c.category() == QChar::Other_Control && c != u'\n';
        }));
        QFile::remove(dir.file(QStringLiteral(".kopilax-open-odd")));

        // A slash in either name would turn the file name into a path, so none may remain.
        const QString name = kx::presenceFileName(QStringLiteral("../up"), QStringLiteral("a/b"));
        QVERIFY(!name.contains(u'/'));
        QVERIFY(name.startsWith(kx::kPresencePrefix));
        // The same names once more through a real write: the parent of the file must be the data
        // folder itself.
        Presence up(dir.path(), clock, who("../up", "a/b", 100), running);
        QVERIFY(up.mark());
        QCOMPARE(QFileInfo(up.path()).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    }

    // The mark is no data: its writes keep no version, and the start-up's cleaning leaves
    // another computer's mark where it is.
    void markIsNoData() {
        kx::test::TempProgramFolder dir;
        kx::test::FakeClock clock;
        dir.write(QStringLiteral("data/charges/.keep"), {});
        dir.write(QStringLiteral("data/incomes/.keep"), {});
        const QString data = dir.file(QStringLiteral("data"));
        QStringList kept;
        // The hook is set for the whole process and collects the path of each file about to be
        // replaced; it should see none of the mark's writes.
        kx::setBeforeReplace([&](const QString& path) { kept.append(path); });
        Presence home(data, clock, who("home", "masha", 100), running);
        QVERIFY(home.mark());
        QVERIFY(home.refresh());
        home.remove();
        // The hook refers to the local list, so it has to be taken off before the test ends, or a
        // later write would reach a destroyed object.
        kx::setBeforeReplace({});
        QCOMPARE(kept, QStringList());

        // Process 999 does not run according to running(), yet the cleaning must leave this mark
        // alone, since it comes from another computer.
        Presence work(data, clock, who("work", "petya", 999), running);
        QVERIFY(work.mark());
        kx::removeLeftovers(dir.path(), data);
        QVERIFY(QFileInfo::exists(work.path()));
    }
};

QTEST_GUILESS_MAIN(TestPresence)
#include "tst_presence.moc"
