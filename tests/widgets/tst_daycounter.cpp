/*
 * Tests a counter with two arrows that steps the number in a line edit, its buddy. The counter
 * keeps a position of its own, but a step starts from the text in the buddy and falls back on the
 * position only when that text is no number. The result is limited to the range and written to
 * both. Typing or a new maximum changes neither until the next move.
 */
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

#include "widgets/daycounter.h"

using kx::DayCounter;

namespace {

// Members are built in the order declared, so the parent exists before its children and the buddy
// before the counter that takes it. The parent owns both, hence the plain pointers.
struct Counter {
    QWidget parent;
    QLineEdit* buddy = new QLineEdit(&parent);
    DayCounter* counter = new DayCounter(buddy, &parent);
    // Finds an arrow by its object name, "up" or "down"; for any other name the result is null.
    QToolButton* arrow(const char* name) {
        return counter->findChild<QToolButton*>(QString::fromLatin1(name));
    }
};

} // namespace

class TestDayCounter : public QObject {
    Q_OBJECT
private slots:
    void stepsFromWhatTheBuddyShows_data();
    void stepsFromWhatTheBuddyShows();
    void buddyTextStaysAsTypedUntilAStep();
    void keysInTheBuddy_data();
    void keysInTheBuddy();
    void newMaximumLimitsOnlyTheNextMove();
    void arrowsSplitTheHeight();
};

void TestDayCounter::stepsFromWhatTheBuddyShows_data() {
    QTest::addColumn<int>("position"); // set before the buddy is typed into
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("delta");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a number, up") << 3 << "7" << 1 << "8";
    QTest::newRow("a number with blanks") << 3 << " 7 " << -1 << "6";
    QTest::newRow("a leading zero") << 3 << "07" << 1 << "8";
    // "abc" is no number, so the step starts from the position: 3 + 1 = 4.
    QTest::newRow("no number: from the position") << 3 << "abc" << 1 << "4";
    QTest::newRow("empty: from the position") << 10 << "" << -1 << "9";
    // The limit applies before the step as well: 99 becomes 31, then 30. Limiting only the result
    // would turn 98 into 31.
    QTest::newRow("above the range is taken as the top") << 3 << "99" << -1 << "30";
    // Likewise -5 becomes 1 and then 2, where limiting only the result would leave 1.
    QTest::newRow("below the range is taken as the bottom") << 3 << "-5" << 1 << "2";
    QTest::newRow("stops at the top") << 3 << "31" << 1 << "31";
    QTest::newRow("stops at the bottom") << 3 << "1" << -1 << "1";
    QTest::newRow("far steps are limited") << 15 << "15" << 100 << "31";
}

void TestDayCounter::stepsFromWhatTheBuddyShows() {
    QFETCH(int, position);
    QFETCH(QString, typed);
    QFETCH(int, delta);
    QFETCH(QString, shown);
    Counter c;
    // In most rows the position differs from the typed number, so a step that started from the
    // wrong one would show another result.
    c.counter->setPosition(position);
    QCOMPARE(c.buddy->text(), QString::number(position));
    c.buddy->setText(typed);

    c.counter->stepBy(delta);

    QCOMPARE(c.buddy->text(), shown);
    QCOMPARE(c.counter->position(), shown.toInt());
}

void TestDayCounter::buddyTextStaysAsTypedUntilAStep() {
    Counter c;
    QCOMPARE(c.buddy->text(), QStringLiteral("1"));
    c.counter->setMaximum(28);
    c.buddy->setText(QStringLiteral("05"));
    c.counter->setMaximum(30);
    QCOMPARE(c.buddy->text(), QStringLiteral("05")); // a day cell goes back as it was shown
    QCOMPARE(c.counter->position(), 1);
    // The step reads "05" as 5 and gives 6; from the position, still 1, it would give 2.
    c.arrow("up")->click();
    QCOMPARE(c.buddy->text(), QStringLiteral("6"));
    c.arrow("down")->click();
    c.arrow("down")->click();
    QCOMPARE(c.buddy->text(), QStringLiteral("4"));
}

void TestDayCounter::keysInTheBuddy_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("shown");
    QTest::newRow("Up steps up") << int(Qt::Key_Up) << "11";
    QTest::newRow("Down steps down") << int(Qt::Key_Down) << "9";
    // The digit lands after "10" and makes 105, above the maximum: the counter does not limit what
    // is typed, only its own moves.
    QTest::newRow("a digit is typed") << int(Qt::Key_5) << "105";
    QTest::newRow("Home moves the cursor only") << int(Qt::Key_Home) << "10";
}

void TestDayCounter::keysInTheBuddy() {
    QFETCH(int, key);
    QFETCH(QString, shown);
    Counter c;
    c.counter->setPosition(10);
    // Puts the cursor behind both digits, so that a typed digit is added at the end.
    c.buddy->setCursorPosition(2);
    QTest::keyClick(c.buddy, Qt::Key(key));
    QCOMPARE(c.buddy->text(), shown);
}

void TestDayCounter::newMaximumLimitsOnlyTheNextMove() {
    Counter c;
    QCOMPARE(c.counter->minimum(), 1);
    QCOMPARE(c.counter->maximum(), 31);
    c.counter->setPosition(31);
    c.counter->setMaximum(28);
    QCOMPARE(c.counter->position(), 31);
    QCOMPARE(c.buddy->text(), QStringLiteral("31"));
    // Even a step of 0 is a move: it takes the 31 shown and brings it down to 28.
    c.counter->stepBy(0);
    QCOMPARE(c.counter->position(), 28);
    c.counter->setMaximum(-3); // never below the minimum
    QCOMPARE(c.counter->maximum(), 1);
    // The range is now 1 to 1, so a position of 20 ends up as 1.
    c.counter->setPosition(20);
    QCOMPARE(c.buddy->text(), QStringLiteral("1"));
}

void TestDayCounter::arrowsSplitTheHeight() {
    Counter c;
    c.counter->setGeometry(65, 36, 16, 21);
    c.parent.show(); // a hidden widget gets its resize when shown
    // 21 is odd: the upper arrow gets 10 pixels and the lower the other 11, so no row is left
    // uncovered.
    QCOMPARE(c.arrow("up")->geometry(), QRect(0, 0, 16, 10));
    QCOMPARE(c.arrow("down")->geometry(), QRect(0, 10, 16, 11));
    // Without a focus policy a click on an arrow leaves the keyboard focus in the buddy.
    QCOMPARE(c.arrow("up")->focusPolicy(), Qt::NoFocus);
    QVERIFY(c.arrow("down")->autoRepeat());
}

QTEST_MAIN(TestDayCounter)
#include "tst_daycounter.moc"
