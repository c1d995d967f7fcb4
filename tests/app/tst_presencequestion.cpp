/*
 * Checks how the main window behaves when another user's presence mark already stands in the data
 * folder at start. Accounts lays out settings, one March ledger and such a mark, and its start()
 * queues the scripted answers, then shows and activates the window. The tests then look at the
 * logged question, the model's read-only state and the window's own mark. Several of them list the
 * whole folder before the start and compare it afterwards, so a stray write anywhere fails them.
 * The fixture's clock, not the system's, dates the marks.
 */
#include "app/errorwin.h"
#include "app/realmodal.h"
#include "ledgers/ledgermodel.h"
#include "ledgers/monthrecords.h"
#include "platform/error.h"
#include "storage/presence.h"
#include "support/ledgerbuilder.h"
#include "support/mainwinfixture.h"

#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <climits>

using kx::test::MainWinFixture;

namespace {

// The first three values are button positions in the question, left to right, so they must follow
// the order of its labels. Escape is a value for the scripted modal alone: the real box answers 2
// for that key, as realQuestion shows.
enum Choice { LookOnly = 0, WorkBoth = 1, Leave = 2, Escape = -1 };

// Every file under the folder with its bytes: what a run wrote.
QMap<QString, QByteArray> listing(const QString& root) {
    // Keyed by path and therefore sorted, so two listings compare equal whatever order the
    // directory iterator used.
    QMap<QString, QByteArray> out;
    // Hidden entries have to be included: presence marks begin with a dot, and a mark written by
    // mistake would otherwise go unnoticed.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        // Folders get a placeholder, so a newly created empty folder also counts as a difference.
        // Only names and bytes are compared; a changed file time does not show.
        out.insert(path.mid(root.size()), it.fileInfo().isDir()         ? QByteArray("<folder>")
                                          : f.open(QIODevice::ReadOnly) ? f.readAll()
                                                                        : QByteArray("?"));
    }
    return out;
}

// Marks hold UTC in whole seconds, while the fixture's clock is local time.
QString utc(const QDateTime& local) {
    return local.toUTC().toString(Qt::ISODate);
}

// Accounts with one March purchase that Петя has had open on «work» since 8:00, his program
// having refreshed its mark `age` ago.
struct Accounts {
    // Must stay declared before data, whose initializer already uses the fixture's folder.
    MainWinFixture f;
    QString data = f.folder.file(QStringLiteral("data"));

    // The defaults describe a live mark from another computer, one that makes the program ask.
    // deadMarksAskNothing varies the three values to make the mark count as dead.
    explicit Accounts(int ageSecs = 30, const QByteArray& computer = "work", qint64 pid = 4242) {
        f.folder.write(QStringLiteral("settings.ini"), "[Options]\r\n");
        f.folder.write(
            QStringLiteral("data/charges/march.kpx"),
            kx::test::LedgerBuilder(8)
                .record({QStringLiteral("хлеб"), QStringLiteral("1"), QStringLiteral("40")})
                .bytes());
        const QDateTime now(f.clock.date, f.clock.time);
        // The mark is one key=value pair per line. It carries the current boot id, so when the
        // computer is this one too, only the process number tells that its owner is gone. With the
        // clock at 14:30, an age of 30 gives a refresh at 14:29:30 local time, and 11 * 60 gives
        // 14:19.
        f.folder.write(QStringLiteral("data/.kopilax-open-") + QString::fromLatin1(computer) +
                           QStringLiteral("-petya"),
                       "user=Петя\ncomputer=" + computer + "\npid=" + QByteArray::number(pid) +
                           "\nboot=" + kx::PresenceIdentity::current().boot.toLatin1() +
                           "\nsince=" + utc(QDateTime(f.clock.date, QTime(8, 0))).toLatin1() +
                           "\nrefreshed=" + utc(now.addSecs(-ageSecs)).toLatin1() + "\n");
    }

    // Answers are queued before the window is shown and activated, so a question raised on the way
    // finds one. Pass an empty list where no question is expected. The returned window belongs to
    // the fixture and is valid until f.w is reset.
    TMainWin& start(QList<int> choices) {
        f.make();
        f.modal.choices = choices;
        f.w->show();
        f.w->FormActivate();
        return *f.w;
    }
    // Builds a temporary Presence just to learn the path. The tests that expect no mark rely on
    // this construction creating no file.
    QString ownMark() const { return kx::Presence(data, f.clock).path(); }
};

} // namespace

class TestPresenceQuestion : public QObject {
    Q_OBJECT

private slots:
    // The column "stays" is whether the window remains visible, and "writes" covers both the
    // window's own mark and any difference in the folder. Escape must end exactly as the exit
    // button does.
    void answers_data() {
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("stays");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("writes");
        QTest::newRow("Только просмотр") << int(LookOnly) << true << true << false;
        QTest::newRow("Открыть") << int(WorkBoth) << true << false << true;
        QTest::newRow("Выход") << int(Leave) << false << false << false;
        QTest::newRow("Escape") << int(Escape) << false << false << false;
    }
    // The question names who, where and since when; each answer does what it says.
    void answers() {
        QFETCH(int, choice);
        QFETCH(bool, stays);
        QFETCH(bool, readOnly);
        QFETCH(bool, writes);
        Accounts a;
        // Taken before the start, so whatever the start itself writes counts as a change.
        const auto before = listing(a.f.folder.path());
        TMainWin& w = a.start({choice});

        QCOMPARE(a.f.modal.questions.size(), 1);
        const QString asked = a.f.modal.log.first();
        // Matching the labels in sequence also pins the positions that Choice relies on.
        QVERIFY2(
            asked.startsWith(QStringLiteral("choice[Копилакс] &Только просмотр|&Открыть|&Выход:")),
            qPrintable(asked));
        // The mark stores the start in UTC, so finding 08:00 here shows that it was turned back
        // into local time.
        for (const QString& part :
             {QStringLiteral("Петя"), QStringLiteral("work"), QStringLiteral("15.03.2024 08:00")})
            QVERIFY2(asked.contains(part), qPrintable(asked));

        QCOMPARE(w.isVisible(), stays);
        QCOMPARE(w.model().readOnly(), readOnly);
        QCOMPARE(QFileInfo::exists(a.ownMark()), writes);
        QCOMPARE(listing(a.f.folder.path()) != before, writes);
        if (stays) // both ways the month is shown
            QCOMPARE(w.model().expenses().cell(1, 1), QStringLiteral("хлеб"));
        // The label pointer may be null when the window is not read-only, hence the test before
        // isVisible().
        QCOMPARE(w.LabelReadOnly && w.LabelReadOnly->isVisible(), readOnly);
        if (readOnly)
            QCOMPARE(w.LabelReadOnly->text(), QStringLiteral("Только просмотр"));
    }

    // Only looking: the writing commands are off or refused with one line, and neither they
    // nor the close write a byte.
    void lookingOnlyWritesNothing() {
        Accounts a;
        // Last year's March: working, the start and each return to March would offer to move
        // it to the archive.
        QFile march(a.f.charges("march.kpx"));
        // QFile sets a file time only on an open file, so it is opened here although no bytes are
        // written.
        QVERIFY(march.open(QIODevice::ReadWrite));
        QVERIFY(march.setFileTime(QDateTime(QDate(2023, 3, 20), QTime(12, 0)),
                                  QFileDevice::FileModificationTime));
        march.close();
        const auto before = listing(a.f.folder.path());
        // A single answer is queued: an offer to archive March would be a second question, and the
        // count of one near the end rules it out.
        TMainWin& w = a.start({LookOnly});
        for (const char* name : {"Image8", "Image12", "SpeedButton5", "BitBtn1", "BitBtn2",
                                 "BitBtn3", "BitBtn8", "BitBtn18"})
            QVERIFY2(!a.f.find(name)->isEnabled(), name);
        for (const char* name : {"N3", "N16", "N6", "N7", "N11", "N26"})
            QVERIFY2(!a.f.find<QAction>(name)->isEnabled(), name);
        QVERIFY(!w.NArchive->isEnabled());
        QVERIFY(!w.NRestoreBackup->isEnabled());
        QVERIFY(!w.NHistory->isEnabled());

        // What still reaches the handlers (a hot key, an undo) is refused.
        a.f.modal.log.clear();
        // With a record selected the commands have something to act on, so the refusal is not owed
        // to an empty selection.
        w.model().setSelectedExpenseRow(1);
        kx::guarded(a.f.modal, [&] { w.Image8Click(); });
        // Called bare, unlike its neighbours: this handler reports the refusal itself as a message
        // and must let no exception out, whereas the other two calls reach the log as errors
        // through guarded().
        w.BitBtn2Click();
        kx::guarded(a.f.modal, [&] {
            kx::ExpenseFields milk;
            milk.purchase = QStringLiteral("молоко");
            milk.price = QStringLiteral("80");
            w.model().addExpense(milk);
        });
        // The whole log is compared, so an extra message, or the same three in another order,
        // fails too.
        QCOMPARE(a.f.modal.log, QStringList({QStringLiteral("error: ") + kx::kReadOnlyRefusal,
                                             QStringLiteral("message: ") + kx::kReadOnlyRefusal,
                                             QStringLiteral("error: ") + kx::kReadOnlyRefusal}));
        QCOMPARE(w.model().expenses().cell(1, 1), QStringLiteral("хлеб"));
        QVERIFY(!w.model().dirty());
        // Months count from zero: this goes to February and the next line returns to March.
        a.f.pickMonth(1);
        a.f.pickMonth(2);
        QCOMPARE(w.model().expenses().cell(1, 1), QStringLiteral("хлеб"));
        QCOMPARE(a.f.modal.questions.size(), 1); // the presence question alone

        QVERIFY(w.close());
        // Compared only after the close, so that a save on closing would be caught.
        QCOMPARE(listing(a.f.folder.path()), before);
    }

    // Every command of the model that writes or changes records is refused the same way,
    // records and files untouched.
    void everyModelCommandRefused_data() {
        // Each name must have a branch in the chain of the test below; one without a branch leaves
        // the refusal text unset and fails the comparison.
        QTest::addColumn<QString>("command");
        for (const char* c :
             {"save expenses", "save incomes", "close save", "add expense", "add income",
              "edit expense", "edit income", "delete", "move up", "move down", "undo step"})
            QTest::newRow(c) << QString::fromLatin1(c);
    }
    void everyModelCommandRefused() {
        QFETCH(QString, command);
        Accounts a;
        const auto before = listing(a.f.folder.path());
        kx::LedgerModel& m = a.start({LookOnly}).model();
        m.setSelectedExpenseRow(1);
        kx::ExpenseFields milk;
        milk.purchase = QStringLiteral("молоко");
        milk.price = QStringLiteral("80");
        kx::IncomeFields pay;
        pay.name = QStringLiteral("зарплата");
        pay.amount = QStringLiteral("100");
        kx::RecordChange remove;
        remove.kind = kx::RecordChange::Remove;
        remove.row = 1;
        const auto page = kx::LedgerModel::ExpensePage;

        // Commands refuse in two ways: some throw kx::Error, while deleting, moving and undoing
        // return an Outcome with the message. Both end up in this one string, so a command that
        // goes through without refusing fails the same check.
        QString refusal;
        try {
            kx::Outcome outcome;
            if (command == u"save expenses")
                m.SaveData();
            else if (command == u"save incomes")
                m.SaveData2();
            else if (command == u"close save")
                m.saveOnClose();
            else if (command == u"add expense")
                m.addExpense(milk);
            else if (command == u"add income")
                m.addIncome(pay);
            else if (command == u"edit expense")
                m.editExpense(1, milk);
            else if (command == u"edit income")
                m.editIncome(1, pay);
            else if (command == u"delete")
                outcome = m.deleteRecord(page);
            else if (command == u"move up")
                outcome = m.moveUp(page);
            else if (command == u"move down")
                outcome = m.moveDown(page);
            else if (command == u"undo step")
                outcome = m.applyRecordChange(page, remove);
            refusal = outcome.message;
        } catch (const kx::Error& e) {
            refusal = e.text();
        }
        QCOMPARE(refusal, kx::kReadOnlyRefusal);
        QCOMPARE(m.expenses().cell(1, 1), QStringLiteral("хлеб"));
        // A page without records still has one blank row, so this cell can be read and must be
        // empty.
        QCOMPARE(m.incomes().cell(1, 1), QString());
        QVERIFY(!m.dirty());
        QCOMPARE(listing(a.f.folder.path()), before);
    }

    // The real question box: a button answers with its index, Escape with the way out.
    void realQuestion_data() {
        // An empty "press" stands for the Escape key; its expected answer, 2, is the index of the
        // last label, the exit.
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("answer");
        QTest::newRow("Только просмотр") << QStringLiteral("Только просмотр") << 0;
        QTest::newRow("Открыть") << QStringLiteral("Открыть") << 1;
        QTest::newRow("Escape") << QString() << 2;
    }
    void realQuestion() {
        QFETCH(QString, press);
        QFETCH(int, answer);
        RealModal modal;
        QTimer poll;
        // askChoice() does not return until the box is answered, so the answer has to come from a
        // timer already running inside the box's event loop. Ticks that come before the box is
        // visible do nothing and the next one looks again.
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            // Stopped before answering, so that a later tick cannot press a second time.
            poll.stop();
            if (press.isEmpty()) {
                QTest::keyClick(box, Qt::Key_Escape);
                // A box that Escape does not close answers something else, and fails.
                QTimer::singleShot(1000, box, [box] { box->buttons().first()->click(); });
                return;
            }
            // The text must equal the label exactly. The labels below carry no ampersand, unlike
            // those the program passes.
            for (QAbstractButton* b : box->buttons())
                if (b->text() == press)
                    b->click();
        });
        poll.start(10);
        QCOMPARE(modal.askChoice(QStringLiteral("?"), QStringLiteral("Копилакс"),
                                 {QStringLiteral("Только просмотр"), QStringLiteral("Открыть"),
                                  QStringLiteral("Выход")}),
                 answer);
    }

    // A mark not refreshed for ten minutes, or left by a process of this computer that is
    // gone, is taken over without a question.
    void deadMarksAskNothing_data() {
        QTest::addColumn<int>("ageSecs");
        QTest::addColumn<QByteArray>("computer");
        QTest::addColumn<qint64>("pid");
        // 660 seconds is past the ten-minute limit of 600. The mark names another computer, so its
        // age alone decides.
        QTest::newRow("stale") << 11 * 60 << QByteArray("work") << qint64(4242);
        // Refreshed only 30 seconds ago, so age does not condemn it; the computer is this one, and
        // the process number is chosen so that no running process has it.
        QTest::newRow("process gone here")
            << 30 << kx::PresenceIdentity::current().computer.toUtf8() << qint64(INT_MAX);
    }
    void deadMarksAskNothing() {
        QFETCH(int, ageSecs);
        QFETCH(QByteArray, computer);
        QFETCH(qint64, pid);
        Accounts a(ageSecs, computer, pid);
        TMainWin& w = a.start({});
        QVERIFY(a.f.modal.questions.isEmpty());
        QVERIFY(!w.model().readOnly());
        QVERIFY(QFileInfo::exists(a.ownMark()));
    }

    // The mark is refreshed every minute with the time of the refresh and goes with the
    // window; Петя's stays.
    void markRefreshedAndRemoved() {
        // A stale mark lets the window open for work without a question, and only then does it
        // keep a mark of its own.
        Accounts a(11 * 60);
        TMainWin& w = a.start({});
        auto* timer = w.findChild<QTimer*>(QStringLiteral("presenceTimer"));
        QVERIFY(timer && timer->isActive());
        // Checked before start(1) below, which replaces the interval.
        QCOMPARE(timer->interval(), 60'000);

        // Moved from 14:30 to 14:35 so that the refresh can be told apart from the mark written at
        // the start.
        a.f.clock.time = a.f.clock.time.addSecs(5 * 60);
        timer->start(1); // the minute, shortened
        const QDateTime refreshed = QDateTime(a.f.clock.date, a.f.clock.time).toUTC();
        // Retried until the timer has fired. A mark that cannot be read yet becomes a blank one,
        // so the comparison fails and is tried again instead of reading an empty optional.
        QTRY_COMPARE(kx::readPresenceMark(a.ownMark()).value_or(kx::PresenceMark{}).refreshed,
                     refreshed);
        const auto mark = kx::readPresenceMark(a.ownMark());
        QVERIFY(mark);
        // The opening time stays at 14:30 while the refresh time moves on.
        QCOMPARE(mark->since, QDateTime(a.f.clock.date, QTime(14, 30)).toUTC());

        const QString own = a.ownMark();
        // Destroys the window without closing it first, so the mark has to go with the object
        // itself.
        a.f.w.reset();
        QVERIFY(!QFileInfo::exists(own));
        QVERIFY(QFileInfo::exists(a.data + QStringLiteral("/.kopilax-open-work-petya")));
    }
};

// The test class with Q_OBJECT is defined in this source file, so the generated moc code has to be
// included after it.
QTEST_MAIN(TestPresenceQuestion)
#include "tst_presencequestion.moc"
