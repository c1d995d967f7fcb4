/*
 * Feeds hand-made records to the statistics panel and reads its tables back as text, so the sums,
 * the counts and the order of the rows are compared together. The first test groups the same
 * records by name, person and month and expects one closing total in all three; the second sorts
 * the sum column. Each test builds its own panel, so neither depends on the other.
 */
#include <QTableWidget>
#include <QtTest>

#include "dialogs/statisticspanel.h"
#include "ledgers/amount.h"

// The third page's totals: the same numbers as the records, exactly, per name, person and month.

namespace {

// Takes the numbers as typed, with a decimal comma. Unless both parse, valid is false and no sum
// is computed; a price of 1,2,3 gives such a record.
kx::FilterRecord record(int month, const QString& name, const QString& quantity,
                        const QString& price, const QString& buyer) {
    kx::FilterRecord r;
    r.year = 2026;
    r.month = month;
    r.cells[kx::expense::Purchase] = name;
    r.cells[kx::expense::Quantity] = quantity;
    r.cells[kx::expense::Price] = price;
    r.cells[kx::expense::Buyer] = buyer;
    kx::Money q, p;
    r.valid = kx::parseLedgerNumber(quantity, q) && kx::parseLedgerNumber(price, p);
    if (r.valid)
        r.sum = q * p;
    return r;
}

// Joins the first three cells of each row. Each of them must hold an item, since item() gives null
// for an unset cell.
QStringList rows(const QTableWidget* t) {
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r)
        out << t->item(r, 0)->text() + u'|' + t->item(r, 1)->text() + u'|' + t->item(r, 2)->text();
    return out;
}

} // namespace

class TestStatisticsPanel : public QObject {
    Q_OBJECT
private slots:
    void totalsMatchTheRecords();
    void sumColumnSortsByValue();
};

void TestStatisticsPanel::totalsMatchTheRecords() {
    kx::ReportData d;
    // 1913678,465 is 1913678,4649999… as a double: a count in doubles shows ,46.
    d.records = {record(3, QStringLiteral("Холодильник"), QStringLiteral("1"),
                        QStringLiteral("1913678,465"), QStringLiteral("Иван")),
                 record(3, QStringLiteral("Хлеб"), QStringLiteral("3"), QStringLiteral("0,1"),
                        QStringLiteral("Анна")),
                 record(4, QStringLiteral("Хлеб"), QStringLiteral("50"), QStringLiteral("99,99"),
                        QStringLiteral("Анна")),
                 record(4, QStringLiteral("Возврат"), QStringLiteral("1"), QStringLiteral("-100"),
                        QStringLiteral("Иван"))};
    kx::StatisticsPanel panel;
    panel.setData(d);
    // The middle number counts records, not the quantity bought: Хлеб shows 2 for quantities 3 and
    // 50. Its sum is 3 × 0,1 + 50 × 99,99 = 4999,80.
    QCOMPARE(rows(panel.table(kx::StatisticsPanel::ByName)),
             (QStringList{QStringLiteral("Холодильник|1|1 913 678,47 руб."),
                          QStringLiteral("Хлеб|2|4 999,80 руб."),
                          QStringLiteral("Возврат|1|-100,00 руб."),
                          QStringLiteral("Итого|4|1 918 578,27 руб.")}));
    QCOMPARE(rows(panel.table(kx::StatisticsPanel::ByPerson)),
             (QStringList{QStringLiteral("Иван|2|1 913 578,47 руб."),
                          QStringLiteral("Анна|2|4 999,80 руб."),
                          QStringLiteral("Итого|4|1 918 578,27 руб.")}));
    QCOMPARE(rows(panel.table(kx::StatisticsPanel::ByMonth)),
             (QStringList{QStringLiteral("Март 2026|2|1 913 678,77 руб."),
                          QStringLiteral("Апрель 2026|2|4 899,50 руб."),
                          QStringLiteral("Итого|4|1 918 578,27 руб.")}));
    // One chart item for each name, the negative sum included and the closing total left out.
    QCOMPARE(panel.chart(kx::StatisticsPanel::ByName)->itemCount(), 3);

    // A record that is no number stops the count where the page's total stops.
    d.records.insert(d.records.begin() + 1,
                     record(3, QStringLiteral("Сок"), QStringLiteral("1"), QStringLiteral("1,2,3"),
                            QStringLiteral("Анна")));
    // Filling the same panel again must replace the earlier totals, not add to them. Stopping at
    // the second record leaves a count of 1; merely skipping it would show 4.
    panel.setData(d);
    QCOMPARE(rows(panel.table(kx::StatisticsPanel::ByMonth)).constLast(),
             QStringLiteral("Итого|1|1 913 678,47 руб."));
}

void TestStatisticsPanel::sumColumnSortsByValue() {
    kx::ReportData d;
    d.records = {record(1, QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("900"),
                        QStringLiteral("x")),
                 record(1, QStringLiteral("b"), QStringLiteral("1"), QStringLiteral("1000"),
                        QStringLiteral("x")),
                 record(1, QStringLiteral("c"), QStringLiteral("1"), QStringLiteral("95"),
                        QStringLiteral("x"))};
    kx::StatisticsPanel panel;
    panel.setData(d);
    QTableWidget* t = panel.table(kx::StatisticsPanel::ByName);
    t->setRowCount(3); // the closing total aside
    // As text the sums would sort 1 000,00, 900,00, 95,00, the reverse of their values, so c first
    // and b last hold only for a numeric sort.
    t->sortItems(2, Qt::AscendingOrder);
    QCOMPARE(t->item(0, 0)->text(), QStringLiteral("c"));
    QCOMPARE(t->item(2, 0)->text(), QStringLiteral("b"));
}

QTEST_MAIN(TestStatisticsPanel)
#include "tst_statisticspanel.moc"
