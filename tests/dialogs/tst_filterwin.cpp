#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include "dialogs/filterwin.h"

using kx::FilterConditions;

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
};

void TestFilterWin::roundTrip_data() {
    QTest::addColumn<FilterConditions>("c");
    QTest::newRow("none") << FilterConditions{};
    FilterConditions all;
    all.kind = kx::FilterIncomes;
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
    Tfilter d;
    d.setChoices({2024, 2025, 2026}, {QStringLiteral("Иван"), QStringLiteral("Мария")});
    d.setConditions(c);
    QVERIFY(d.conditions() == c);
}

void TestFilterWin::amounts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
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
    Tfilter d;
    d.AmountFrom->setText(text);
    FilterConditions c;
    QString error;
    QCOMPARE(d.readConditions(c, &error), ok);
    QCOMPARE(error.isEmpty(), ok);
    if (ok && value >= 0)
        QCOMPARE(*c.amountFrom, value);
    if (ok && value < 0)
        QVERIFY(!c.amountFrom);
}

void TestFilterWin::yearsOnlyWhenAsked() {
    Tfilter d;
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
    d.FromMonth->setCurrentIndex(4);
    d.ToYear->setCurrentText(QStringLiteral("2024"));
    d.ToMonth->setCurrentIndex(1);
    const FilterConditions back = d.conditions();
    QCOMPARE(QList<int>({back.fromMonth, back.fromYear, back.toMonth, back.toYear}),
             QList<int>({2, 2024, 5, 2026}));
    // No year known: asking for years is asking for nothing more.
    Tfilter empty;
    empty.YearsBox->setChecked(true);
    QCOMPARE(empty.conditions().fromYear, 0);
}

void TestFilterWin::resetKeepsTheLedger() {
    Tfilter d;
    FilterConditions c;
    c.kind = kx::FilterIncomes;
    c.name = QStringLiteral("x");
    d.setConditions(c);
    d.findChild<QPushButton*>(QStringLiteral("ResetButton"))->click();
    FilterConditions expected;
    expected.kind = kx::FilterIncomes;
    QVERIFY(d.conditions() == expected);
}

QTEST_MAIN(TestFilterWin)
#include "tst_filterwin.moc"
