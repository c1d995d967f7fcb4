/*
 * Checks the filter dialog as a converter between widgets and FilterConditions: conditions put in
 * come out unchanged, typed amounts become numbers or an error, and a period picked backwards is
 * put in order. The dialogs are never shown; the tests set the widgets directly and read the
 * result with conditions() or readConditions(), or click OK and look at the dialog result and the
 * caught messages. Each test builds its own dialog, so no widget state passes from one to the
 * next.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include "dialogs/filterwin.h"
#include "support/fakeservices.h"

using kx::FilterConditions;
using kx::test::FakeServices;

// Lets the struct travel in a QVariant, which is how a test data column hands it from
// roundTrip_data to roundTrip.
Q_DECLARE_METATYPE(FilterConditions)

class TestFilterWin : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void amounts_data();
    void amounts();
    void yearsOnlyWhenAsked();
    void resetKeepsTheLedger();
    void okRefusesAnAmountThatIsNoNumber_data();
    void okRefusesAnAmountThatIsNoNumber();

private:
    FakeServices fakes_;
};

void TestFilterWin::roundTrip_data() {
    QTest::addColumn<FilterConditions>("c");
    QTest::newRow("none") << FilterConditions{};
    FilterConditions all;
    all.kind = kx::FilterIncomes;
    // November 2024 to February 2026: the first month number is the larger one, so ordering the
    // period by month alone would fail this row.
    all.fromMonth = 11;
    all.fromYear = 2024;
    all.toMonth = 2;
    all.toYear = 2026;
    all.name = QStringLiteral("хлеб");
    all.person = QStringLiteral("Иван");
    all.dayFrom = 3;
    all.dayTo = 17;
    all.amountFrom = 0.5;
    all.amountTo = 1500;
    all.note = QStringLiteral("к чаю");
    QTest::newRow("every condition") << all;
    FilterConditions months;
    months.fromMonth = 3;
    months.toMonth = 5;
    QTest::newRow("months without years") << months;
}

// What the dialog is given is what it gives back after OK.
void TestFilterWin::roundTrip() {
    QFETCH(FilterConditions, c);
    Tfilter d(fakes_.services());
    // The choices come first, so that the years and the person used by the rows are in the lists
    // when the conditions are set.
    d.setChoices({2024, 2025, 2026}, {QStringLiteral("Иван"), QStringLiteral("Мария")});
    d.setConditions(c);
    QVERIFY(d.conditions() == c);
}

void TestFilterWin::amounts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    // -1 marks an accepted text without a bound: amounts() then expects amountFrom to hold no
    // value. The 0 in the refused rows is never compared.
    QTest::newRow("empty: no bound") << "" << true << -1.0;
    QTest::newRow("decimal comma") << "99,5" << true << 99.5;
    QTest::newRow("blanks around") << "  10 " << true << 10.0;
    QTest::newRow("point is no ledger number") << "99.5" << false << 0.0;
    QTest::newRow("letters") << "сто" << false << 0.0;
}

void TestFilterWin::amounts() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    Tfilter d(fakes_.services());
    d.AmountFrom->setText(text);
    FilterConditions c;
    QString error;
    QCOMPARE(d.readConditions(c, &error), ok);
    // The error text must be filled exactly when the amount is refused, and stay empty otherwise.
    QCOMPARE(error.isEmpty(), ok);
    if (ok && value >= 0)
        QCOMPARE(*c.amountFrom, value);
    if (ok && value < 0)
        QVERIFY(!c.amountFrom);
}

void TestFilterWin::yearsOnlyWhenAsked() {
    Tfilter d(fakes_.services());
    d.setChoices({2024, 2026}, {});
    QVERIFY(!d.FromYear->isEnabled());
    QCOMPARE(d.conditions().fromYear, 0); // the data folder's months only
    d.YearsBox->setChecked(true);
    QVERIFY(d.FromYear->isEnabled());
    d.FromYear->setCurrentText(QStringLiteral("2026"));
    QCOMPARE(d.conditions().fromYear, 2026);
    QCOMPARE(d.conditions().toYear, 2026); // the last year by default
    // A period picked backwards is the same period.
    d.FromYear->setCurrentText(QStringLiteral("2026"));
    // Index 4 is May and index 1 is February, as the lists count from 0. May 2026 to February 2024
    // comes back as 2.2024 to 5.2026, month and year swapped together.
    d.FromMonth->setCurrentIndex(4);
    d.ToYear->setCurrentText(QStringLiteral("2024"));
    d.ToMonth->setCurrentIndex(1);
    const FilterConditions back = d.conditions();
    QCOMPARE(QList<int>({back.fromMonth, back.fromYear, back.toMonth, back.toYear}),
             QList<int>({2, 2024, 5, 2026}));
    // No year known: asking for years is asking for nothing more.
    Tfilter empty(fakes_.services());
    empty.YearsBox->setChecked(true);
    QCOMPARE(empty.conditions().fromYear, 0);
}

void TestFilterWin::resetKeepsTheLedger() {
    Tfilter d(fakes_.services());
    FilterConditions c;
    c.kind = kx::FilterIncomes;
    c.name = QStringLiteral("x");
    d.setConditions(c);
    d.findChild<QPushButton*>(QStringLiteral("ResetButton"))->click();
    // Only the kind survives the reset; the name falls back to its default with the rest.
    FilterConditions expected;
    expected.kind = kx::FilterIncomes;
    QVERIFY(d.conditions() == expected);
}

void TestFilterWin::okRefusesAnAmountThatIsNoNumber_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("no bounds") << ""
                               << "" << true;
    QTest::newRow("both numbers") << "10"
                                  << "99,5" << true;
    QTest::newRow("lower bound no number") << "сто"
                                           << "" << false;
    // The lower bound is valid here, so the refusal shows that the upper one is checked too.
    QTest::newRow("upper bound no number") << "10"
                                           << "99.5" << false;
}

// A wrong amount is told through the modal seam and the dialog stays for the user to mend it.
void TestFilterWin::okRefusesAnAmountThatIsNoNumber() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, accepted);
    // Its own fakes instead of fakes_, so that messages and log hold only what this row caused.
    FakeServices fakes;
    Tfilter d(fakes.services());
    d.AmountFrom->setText(from);
    d.AmountTo->setText(to);
    // The dialog is never executed, so this sets a known start: Accepted can then come only from
    // the click on OK.
    d.setResult(QDialog::Rejected);
    d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(d.result() == QDialog::Accepted, accepted);
    const QStringList expected =
        accepted ? QStringList()
                 : QStringList{QStringLiteral("Сумма должна быть числом, например 150 или 99,5.")};
    QCOMPARE(fakes.modal.messages, expected);
    QCOMPARE(fakes.modal.log.size(), expected.size()); // a message, no error report
}

QTEST_MAIN(TestFilterWin)
#include "tst_filterwin.moc"
