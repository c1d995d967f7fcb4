#include "platform/textgrid.h"

#include <QSignalSpy>
#include <QTest>

using namespace kx;

class TestTextGrid : public QObject {
    Q_OBJECT

private slots:
    void cellOutsideReadsEmpty() {
        TextGrid g(2, 2);
        g.setCell(1, 1, QStringLiteral("x"));
        QCOMPARE(g.cell(1, 1), QStringLiteral("x"));
        for (auto [c, r] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}, {100, 100}})
            QVERIFY(g.cell(c, r).isEmpty());
        QSignalSpy changed(&g, &TextGrid::cellChanged);
        g.setCell(2, 0, QStringLiteral("dropped"));
        g.setCell(0, -1, QStringLiteral("dropped"));
        QCOMPARE(changed.count(), 0);
        QVERIFY(g.cell(2, 0).isEmpty());
    }

    void cutRowsAreGone() {
        TextGrid g(2, 4);
        for (int r = 0; r < 4; ++r)
            g.setCell(1, r, QString::number(r));
        g.setRowCount(2);
        QCOMPARE(g.rowCount(), 2);
        QVERIFY(g.cell(1, 2).isEmpty());
        g.setRowCount(4);
        QCOMPARE(g.cell(1, 1), QStringLiteral("1"));
        QVERIFY(g.cell(1, 2).isEmpty());
        QVERIFY(g.cell(1, 3).isEmpty());
    }

    void columnsKeepTheirPlaces() {
        TextGrid g(3, 2);
        g.setCell(0, 1, QStringLiteral("a"));
        g.setCell(2, 1, QStringLiteral("c"));
        g.setColCount(2);
        g.setColCount(4);
        QCOMPARE(g.cell(0, 1), QStringLiteral("a"));
        QVERIFY(g.cell(2, 1).isEmpty());
        QCOMPARE(g.cell(3, 1), QString());
        // A column added while rows exist has a cell for each of them.
        g.setCell(3, 1, QStringLiteral("d"));
        QCOMPARE(g.cell(3, 1), QStringLiteral("d"));
    }

    void currentRowPulledUpWhenRowsAreCut() {
        TextGrid g(2, 6);
        QVERIFY(g.setCurrentRow(5));
        QSignalSpy moved(&g, &TextGrid::currentRowMoved);
        g.setRowCount(3);
        QCOMPARE(g.currentRow(), 2);
        QCOMPARE(moved.count(), 1);
        QCOMPARE(moved.at(0).at(0).toInt(), 2);

        // Cutting rows below the current one moves nothing.
        QVERIFY(g.setCurrentRow(1));
        moved.clear();
        g.setRowCount(2);
        QCOMPARE(g.currentRow(), 1);
        QCOMPARE(moved.count(), 0);
    }

    void headingRowAloneReportsNothing() {
        TextGrid g(2, 3);
        QVERIFY(g.setCurrentRow(2));
        QSignalSpy moved(&g, &TextGrid::currentRowMoved);
        g.setRowCount(1);
        QCOMPARE(moved.count(), 0);
        QCOMPARE(g.currentRow(), 0);
        QCOMPARE(g.fixedRows(), 0);
        QCOMPARE(g.fixedCols(), 0);
        // Growing again stands on the first data row, without a report.
        g.setRowCount(3);
        QCOMPARE(g.currentRow(), 1);
        QCOMPARE(moved.count(), 0);
    }

    void setCurrentRowOnlyOnDataRows() {
        TextGrid g(2, 3);
        QSignalSpy moved(&g, &TextGrid::currentRowMoved);
        QVERIFY(!g.setCurrentRow(0));
        QVERIFY(!g.setCurrentRow(3));
        QVERIFY(!g.setCurrentRow(-1));
        QCOMPARE(moved.count(), 0);
        QVERIFY(g.setCurrentRow(2));
        QCOMPARE(moved.count(), 1);
        QCOMPARE(g.currentRow(), 2);
    }

    void fixedRowsAndColumns_data() {
        QTest::addColumn<int>("cols");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("fixedRows");
        QTest::addColumn<int>("fixedCols");
        QTest::newRow("empty") << 0 << 0 << 0 << 0;
        QTest::newRow("heading row alone") << 8 << 1 << 0 << 0;
        QTest::newRow("one data row") << 8 << 2 << 1 << 1;
        QTest::newRow("number column alone") << 1 << 3 << 1 << 0;
    }

    void fixedRowsAndColumns() {
        QFETCH(int, cols);
        QFETCH(int, rows);
        QFETCH(int, fixedRows);
        QFETCH(int, fixedCols);
        TextGrid g(cols, rows);
        QCOMPARE(g.fixedRows(), fixedRows);
        QCOMPARE(g.fixedCols(), fixedCols);
    }

    void bulkSendsOneReset() {
        TextGrid g(2, 2);
        QSignalSpy changed(&g, &TextGrid::cellChanged);
        QSignalSpy shape(&g, &TextGrid::shapeChanged);
        QSignalSpy reset(&g, &TextGrid::reset);
        g.beginBulk();
        g.setRowCount(3);
        g.setCell(1, 2, QStringLiteral("z"));
        g.setCell(0, 2, QStringLiteral("y"));
        QCOMPARE(reset.count(), 0);
        g.endBulk();
        QCOMPARE(changed.count(), 0);
        QCOMPARE(shape.count(), 0);
        QCOMPARE(reset.count(), 1);
        QCOMPARE(g.cell(1, 2), QStringLiteral("z"));
        g.endBulk(); // unbalanced: ignored
        QCOMPARE(reset.count(), 1);
        g.setCell(0, 0, QStringLiteral("h"));
        QCOMPARE(changed.count(), 1);
    }

    void swapCells() {
        TextGrid g(2, 3);
        g.setCell(1, 1, QStringLiteral("a"));
        g.setCell(1, 2, QStringLiteral("b"));
        g.swapCells(1, 1, 2);
        QCOMPARE(g.cell(1, 1), QStringLiteral("b"));
        QCOMPARE(g.cell(1, 2), QStringLiteral("a"));
        g.swapCells(1, 2, 3); // outside: nothing
        QCOMPARE(g.cell(1, 2), QStringLiteral("a"));
    }
};

QTEST_GUILESS_MAIN(TestTextGrid)
#include "tst_textgrid.moc"
