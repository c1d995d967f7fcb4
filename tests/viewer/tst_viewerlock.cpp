/*
 * Tests how the folder that guards a month file is found and how its password opens it. Each case
 * builds a temporary program folder, writes a settings.ini and a month file into it, and asks the
 * viewer's functions about that file. The unlocking test passes the folders it has found straight
 * to unlockFolders, with a lambda playing the user and a ScriptedModal collecting the messages and
 * errors.
 */
#include "storage/password.h"
#include "support/scriptedmodal.h"
#include "support/tempfolder.h"
#include "viewer/viewerlock.h"

#include <QTest>

using namespace kx;
using kx::test::TempProgramFolder;

// The viewer shows a month of guarded accounts only after their password, found from where
// the month file lies.
class TestViewerLock : public QObject {
    Q_OBJECT
private slots:
    void monthFileFindsItsAccounts_data() {
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("accounts"); // below the folder, empty: none
        QTest::newRow("data folder") << "acc/data/charges/may.kpx"
                                     << "acc";
        // One level deeper than the row above and with no data folder on the way: the search has
        // to climb past incomes, 2023 and Архив to reach acc.
        QTest::newRow("archived year") << "acc/Архив/2023/incomes/may.kpx"
                                       << "acc";
        // The test writes acc/settings.ini in every row, so here it lies in a sibling of loose and
        // must not be taken for a guard.
        QTest::newRow("no settings above") << "loose/charges/may.kpx"
                                           << "";
    }
    void monthFileFindsItsAccounts() {
        QFETCH(QString, month);
        QFETCH(QString, accounts);
        TempProgramFolder folder;
        folder.write(QStringLiteral("acc/settings.ini"), "[Kopix]\r\n");
        folder.write(month, "6\r\n1\r\n");
        // An empty cell is compared as an empty string and not turned into a path, since an
        // unguarded month has no folder to name.
        QCOMPARE(guardingFolder(folder.file(month)),
                 accounts.isEmpty() ? QString() : folder.file(accounts));
    }

    void passwordOpensTheMonth_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QStringList>("typed"); // then the user gives up
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("wrong");
        // The settings hold the scrambled form, while the rows below type the plain "pw".
        const QByteArray stored =
            "[Kopix]\r\nPassword=" + ScramblePassword(QStringLiteral("pw")).toLatin1() + "\r\n";
        // The value nil counts as no password, so the month opens although the user has no answer
        // ready.
        QTest::newRow("no password")
            << QByteArray("[Kopix]\r\nPassword=nil\r\n") << QStringList() << int(Unlock::Open) << 0;
        QTest::newRow("right") << stored << QStringList{QStringLiteral("pw")} << int(Unlock::Open)
                               << 0;
        // "PW" differs from "pw" only in case and must still fail: one message, then a second
        // question.
        QTest::newRow("wrong, then right")
            << stored << QStringList{QStringLiteral("PW"), QStringLiteral("pw")}
            << int(Unlock::Open) << 1;
        QTest::newRow("given up") << stored << QStringList{QStringLiteral("x")}
                                  << int(Unlock::Refused) << 1;
        // 17 MiB of semicolons must be reported as unreadable, not taken for settings without a
        // password, which would open the month.
        QTest::newRow("unreadable settings.ini")
            << QByteArray(17 * 1024 * 1024, ';') << QStringList() << int(Unlock::Unreadable) << 0;
    }
    void passwordOpensTheMonth() {
        QFETCH(QByteArray, settings);
        QFETCH(QStringList, typed);
        QFETCH(int, result);
        QFETCH(int, wrong);
        TempProgramFolder folder;
        folder.write(QStringLiteral("settings.ini"), settings);
        const QString month = folder.file(QStringLiteral("data/charges/may.kpx"));
        folder.write(QStringLiteral("data/charges/may.kpx"), "6\r\n1\r\n");
        // Nothing is created at x or x/data, so the one guard expected comes from where the month
        // file lies.
        const QStringList guards = guardingFolders(month, false, folder.file(QStringLiteral("x")),
                                                   folder.file(QStringLiteral("x/data")));
        QCOMPARE(guards, QStringList{folder.path()});
        kx::test::ScriptedModal modal;
        int asked = 0;
        // Gives the typed answers in order, then nullopt for giving up. In the "given up" row "x"
        // is refused once and the second question ends it.
        const auto ask = [&](const QString&) -> std::optional<QString> {
            if (asked == typed.size())
                return std::nullopt;
            return typed[asked++];
        };
        QCOMPARE(int(unlockFolders(guards, ask, modal)), result);
        // The list holds the same message as many times as wrong says, so 0 demands that none was
        // shown.
        QCOMPARE(modal.messages, QStringList(wrong, QStringLiteral("Введен неверный пароль!")));
        QCOMPARE(modal.errors.size(), result == int(Unlock::Unreadable) ? 1 : 0);
    }
};

QTEST_MAIN(TestViewerLock)
#include "tst_viewerlock.moc"
