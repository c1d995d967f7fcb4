#include "platform/textgrid.h"

#include <QSignalSpy>
#include <QTest>

using namespace kx;

class TestTextGrid : public QObject {
    Q_OBJECT

private slots:
    // Texts cp1251 cannot hold stay as they were; cp1251 texts come back from their bytes.
    void cellsKeepTheirTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("inCp1251");
        QTest::newRow("cyrillic") << QStringLiteral("Хлеб ржаной") << true;
        QTest::newRow("0x98 and the euro") << QStringLiteral("\u0098 €") << true;
        QTest::newRow("CR inside") << QStringLiteral("a\rb") << true;
        QTest::newRow("not in cp1251") << QStringLiteral("中文") << false;
        QTest::newRow("mixed") << QStringLiteral("руб. 中") << false;
    }
    void cellsKeepTheirTexts() {
        QFETCH(QString, text);
        QFETCH(bool, inCp1251);
        TextGrid g(2, 3);
        g.setCell(1, 2, text);
        QCOMPARE(g.cell(1, 2), text);
        QVERIFY(!g.isEmpty(1, 2));
        QByteArrayView bytes;
        QCOMPARE(g.cellBytes(1, 2, bytes), inCp1251);
        QCOMPARE(bytes.size(), inCp1251 ? text.size() : 0);
        // Written over by an empty text, then by a cp1251 one.
        QSignalSpy changed(&g, &TextGrid::cellChanged);
        g.setCell(1, 2, text);
        QCOMPARE(changed.count(), 0); // unchanged
        g.setCell(1, 2, QString());
        QVERIFY(g.isEmpty(1, 2));
        g.setCell(1, 2, QStringLiteral("x"));
        QCOMPARE(g.cell(1, 2), QStringLiteral("x"));
        QCOMPARE(changed.count(), 2);
    }

    // Many writes over the same cells pack the written bytes again and again; every cell
    // must still read what was last written to it.
    void manyWritesKeepEveryCell() {
        TextGrid g(3, 200);
        for (int round = 0; round < 60; ++round)
            for (int r = 0; r < 200; ++r)
                for (int c = 0; c < 3; ++c)
                    if ((r + c + round) % 3 != 0)
                        g.setCell(c, r, QStringLiteral("ячейка %1 %2 %3").arg(c).arg(r).arg(round));
        for (int r = 0; r < 200; ++r)
            for (int c = 0; c < 3; ++c) {
                int last = 59;
                while ((r + c + last) % 3 == 0)
                    --last;
                QCOMPARE(g.cell(c, r), QStringLiteral("ячейка %1 %2 %3").arg(c).arg(r).arg(last));
            }
        g.setRowCount(10);
        g.setRowCount(200);
        QVERIFY(g.isEmpty(1, 150));
        QCOMPARE(g.cell(2, 9), QStringLiteral("ячейка 2 9 59"));
    }

    void shiftUpAndRenumber() {
        TextGrid g(3, 5);
        for (int r = 1; r < 5; ++r) {
            g.setCell(0, r, QString::number(r * 10));
            g.setCell(1, r, QStringLiteral("n%1").arg(r));
            g.setCell(2, r, r == 3 ? QStringLiteral("中") : QStringLiteral("w%1").arg(r));
        }
        QSignalSpy reset(&g, &TextGrid::reset);
        g.shiftUp(1, 2, 2);
        QCOMPARE(reset.count(), 1);
        const QStringList names{g.cell(1, 1), g.cell(1, 2), g.cell(1, 3), g.cell(1, 4)};
        QCOMPARE(names, QStringList({QStringLiteral("n1"), QStringLiteral("n3"),
                                     QStringLiteral("n4"), QStringLiteral("")}));
        QCOMPARE(g.cell(2, 2), QStringLiteral("中"));
        QVERIFY(g.isEmpty(2, 4));
        QCOMPARE(g.cell(0, 2), QStringLiteral("20")); // column 0 stays
        QSignalSpy changed(&g, &TextGrid::cellChanged);
        g.renumber(0, 1, 4);
        QCOMPARE(changed.count(), 4);
        QCOMPARE(g.cell(0, 3), QStringLiteral("3"));
        g.renumber(0, 1, 4);
        QCOMPARE(changed.count(), 4); // numbers already there: nothing written
    }

    // Opening a row moves every column but the number column down in one pass and numbers
    // the rows again; the view hears the new row count, then one reset for what moved.
    void openRow_data() {
        QTest::addColumn<int>("row");
        QTest::newRow("first") << 1;
        QTest::newRow("middle") << 3;
        QTest::newRow("past the last") << 5;
    }
    void openRow() {
        QFETCH(int, row);
        TextGrid g(100000, 5);
        g.setCell(1, 0, QStringLiteral("head"));
        for (int r = 1; r < 5; ++r) {
            g.setCell(0, r, QString::number(r));
            g.setCell(1, r, QStringLiteral("n%1").arg(r));
            g.setCell(3, r, r == 2 ? QStringLiteral("中") : QStringLiteral("w%1").arg(r));
        }
        g.setCell(99998, 4, QStringLiteral("far")); // a column far past the others
        g.setCell(2, 1, QStringLiteral("short"));   // a column that ends above most rows
        QVERIFY(g.setCurrentRow(2));
        QSignalSpy changed(&g, &TextGrid::cellChanged);
        QSignalSpy resized(&g, &TextGrid::rowsResized);
        QSignalSpy reset(&g, &TextGrid::reset);
        QSignalSpy moved(&g, &TextGrid::currentRowMoved);
        int firstCol = -1, lastCol = -1, firstRow = -1, firstNumber = -1, lastNumber = -1;
        bool touched = false, numbered = false;
        connect(&g, &TextGrid::reset, this, [&] {
            QCOMPARE(resized.count(), 1); // the row count came first
            touched = g.bulkTouched(firstCol, lastCol, firstRow);
            numbered = g.bulkTouchedNumbers(firstNumber, lastNumber);
        });

        QVERIFY(g.openRow(row));
        QCOMPARE(g.rowCount(), 6);
        QCOMPARE(resized.count(), 1);
        QCOMPARE(resized.at(0), QVariantList({5, 6}));
        QCOMPARE(reset.count(), 1);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(moved.count(), 0);
        QCOMPARE(g.currentRow(), 2);

        // What each row held before, the new one empty.
        const auto was = [row](int r) { return r < row ? r : r == row ? 0 : r - 1; };
        for (int r = 1; r < 6; ++r) {
            QCOMPARE(g.cell(0, r), QString::number(r));
            const int old = was(r);
            QCOMPARE(g.cell(1, r), old ? QStringLiteral("n%1").arg(old) : QString());
            QCOMPARE(g.cell(2, r), old == 1 ? QStringLiteral("short") : QString());
            QCOMPARE(g.cell(3, r), old == 2   ? QStringLiteral("中")
                                   : old != 0 ? QStringLiteral("w%1").arg(old)
                                              : QString());
            QCOMPARE(g.cell(99998, r), old == 4 ? QStringLiteral("far") : QString());
            QVERIFY(g.isEmpty(99999, r));
            QVERIFY(g.isEmpty(50000, r));
        }
        QCOMPARE(g.cell(1, 0), QStringLiteral("head"));
        QCOMPARE(g.filledColCount(), 99999);

        QVERIFY(touched);
        QCOMPARE(firstRow, row);
        QCOMPARE(firstCol, 0);
        QCOMPARE(lastCol, row == 5 ? 0 : 99998); // past the last row only the number is new
        QVERIFY(numbered);
        QCOMPARE(firstNumber, 5); // rows that read their number already are not written
        QCOMPARE(lastNumber, 5);
    }

    void openRowRefusesOutsideTheDataRows_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("row");
        QTest::newRow("heading row") << 3 << 0;
        QTest::newRow("two past the last") << 3 << 4;
        QTest::newRow("no heading row") << 0 << 1;
    }
    void openRowRefusesOutsideTheDataRows() {
        QFETCH(int, rows);
        QFETCH(int, row);
        TextGrid g(2, rows);
        if (rows > 1)
            g.setCell(1, 1, QStringLiteral("a"));
        QSignalSpy shape(&g, &TextGrid::shapeChanged);
        QSignalSpy reset(&g, &TextGrid::reset);
        QVERIFY(!g.openRow(row));
        QCOMPARE(g.rowCount(), rows);
        QCOMPARE(shape.count() + reset.count(), 0);
        if (rows > 1)
            QCOMPARE(g.cell(1, 1), QStringLiteral("a"));
    }

    // The heading row alone: the first data row opens, and the grid stands on it unreported.
    void openRowUnderTheHeadings() {
        TextGrid g(3, 1);
        g.setCell(1, 0, QStringLiteral("head"));
        QSignalSpy moved(&g, &TextGrid::currentRowMoved);
        QVERIFY(g.openRow(1));
        QCOMPARE(g.rowCount(), 2);
        QCOMPARE(g.cell(0, 1), QStringLiteral("1"));
        QVERIFY(g.isEmpty(1, 1));
        QCOMPARE(g.cell(1, 0), QStringLiteral("head"));
        QCOMPARE(g.currentRow(), 1);
        QCOMPARE(moved.count(), 0);
    }

    // The counted-up digits stay right across every carry, and only wrong numbers are written.
    void renumberCarries() {
        TextGrid g(1, 1002);
        for (int r = 1; r < 1002; ++r)
            g.setCell(0, r, QString::number(r));
        g.setCell(0, 9, QStringLiteral("x"));
        g.setCell(0, 100, QString());
        g.setCell(0, 1000, QStringLiteral("1000 "));
        QSignalSpy changed(&g, &TextGrid::cellChanged);
        g.renumber(0, 7, 5000); // past the table: cut at its last row
        QCOMPARE(changed.count(), 3);
        for (int r = 1; r < 1002; ++r)
            QCOMPARE(g.cell(0, r), QString::number(r));
        g.renumber(0, 0, 0);
        QCOMPARE(g.cell(0, 0), QStringLiteral("0"));
    }

    // Renumbering again after any later write to the number column mends exactly the rows that
    // write spoiled, wherever it lands in the rows numbered before; the bytes read right too.
    void renumberAfterWrites_data() {
        QTest::addColumn<QString>("write");
        QTest::addColumn<int>("row");
        for (const int row : {1, 2, 50, 998, 999}) {
            for (const char* w : {"setCell", "setCellBytes", "swap", "shift", "load", "cut"})
                QTest::addRow("%s %d", w, row) << QString::fromLatin1(w) << row;
        }
    }
    void renumberAfterWrites() {
        QFETCH(QString, write);
        QFETCH(int, row);
        TextGrid g(2, 1000);
        for (int r = 1; r < 1000; ++r)
            g.setCell(1, r, QStringLiteral("x"));
        g.renumber(0, 1, 999);
        g.setCell(0, 5, QStringLiteral("5")); // the same text: nothing written
        const QByteArray file("7\r\n");
        if (write == QLatin1String("setCell"))
            g.setCell(0, row, QStringLiteral("中"));
        else if (write == QLatin1String("setCellBytes"))
            g.setCellBytes(0, row, "12");
        else if (write == QLatin1String("swap"))
            g.swapCells(0, row, row == 999 ? 1 : 999);
        else if (write == QLatin1String("shift"))
            g.shiftUp(0, 0, row);
        else if (write == QLatin1String("load"))
            g.loadColumn(0, file, 0, {{0, 1}});
        else
            g.setRowCount(row); // rows from row on are cut, then come back empty
        g.setRowCount(1000);
        QVERIFY(g.cell(0, row) != QString::number(row));
        g.renumber(0, 1, 999);
        for (int r = 1; r < 1000; ++r) {
            QByteArrayView bytes;
            QVERIFY(g.cellBytes(0, r, bytes));
            QCOMPARE(bytes, QByteArray::number(r));
            QCOMPARE(g.cell(0, r), QString::number(r));
        }
        QSignalSpy changed(&g, &TextGrid::cellChanged);
        g.renumber(0, 1, 999);
        g.renumber(0, 400, 600);
        QCOMPARE(changed.count(), 0);
    }

    // The first empty cell of a column from a row on: a blanked cell, one past the filled
    // ones, or the row count when every row is filled.
    void firstEmptyRow_data() {
        QTest::addColumn<int>("blank");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("expected");
        QTest::newRow("blank below") << 4 << 1 << 4;
        QTest::newRow("blank is the start") << 4 << 4 << 4;
        QTest::newRow("blank above") << 2 << 3 << 6;
        QTest::newRow("filled to the end") << -1 << 1 << 8;
        QTest::newRow("past the table") << -1 << 12 << 8;
    }
    void firstEmptyRow() {
        QFETCH(int, blank);
        QFETCH(int, from);
        QFETCH(int, expected);
        TextGrid g(2, 8);
        for (int r = 1; r < 6; ++r)
            g.setCell(1, r, r == 3 ? QStringLiteral("中") : QStringLiteral("a"));
        if (expected == 8) {
            g.setCell(1, 6, QStringLiteral("b"));
            g.setCell(1, 7, QStringLiteral("中"));
        }
        g.setCell(1, blank, QString());
        QCOMPARE(g.firstEmptyRow(1, from), expected);
    }

    // A bulk update tells which rows of the number column it wrote, apart from the others.
    void bulkTellsWhichNumbersItWrote() {
        TextGrid g(3, 100);
        for (int r = 1; r < 100; ++r)
            g.setCell(0, r, QString::number(r));
        int first = 0, last = 0;
        bool touched = true;
        connect(&g, &TextGrid::reset, this, [&] { touched = g.bulkTouchedNumbers(first, last); });
        g.beginBulk();
        g.setCell(1, 3, QStringLiteral("a"));
        g.shiftUp(1, 2, 5);
        g.endBulk();
        QVERIFY(!touched); // data columns only
        g.beginBulk();
        g.setCell(0, 40, QString());
        g.renumber(0, 30, 99);
        g.swapCells(0, 60, 70);
        g.endBulk();
        QVERIFY(touched);
        QCOMPARE(first, 40);
        QCOMPARE(last, 70);
        g.beginBulk();
        g.shiftUp(0, 0, 80);
        g.endBulk();
        QCOMPARE(first, 80);
        QVERIFY(last >= 99); // everything below moved
    }

    // A loaded column points into the file's bytes; writing one cell leaves the others.
    void loadedColumnsShareTheBuffer() {
        const QByteArray file("a\r\nbc\r\n\xF0\r\n");
        TextGrid g(2, 4);
        g.setCell(1, 3, QStringLiteral("old"));
        g.loadColumn(1, file, 0, {{0, 1}, {3, 2}, {7, 1}});
        QCOMPARE(g.cell(1, 0), QStringLiteral("a"));
        QCOMPARE(g.cell(1, 2), QStringLiteral("р"));
        QVERIFY(g.isEmpty(1, 3)); // past the spans
        g.setCell(1, 1, QStringLiteral("новое"));
        QCOMPARE(g.cell(1, 0), QStringLiteral("a"));
        QCOMPARE(g.cell(1, 1), QStringLiteral("новое"));
        QCOMPARE(g.cell(1, 2), QStringLiteral("р"));
    }

    void bulkTellsWhatItWrote() {
        TextGrid g(4, 10);
        g.setCell(3, 5, QStringLiteral("a"));
        int firstCol = 0, lastCol = 0, firstRow = 0;
        bool touched = true;
        connect(&g, &TextGrid::reset, this,
                [&] { touched = g.bulkTouched(firstCol, lastCol, firstRow); });
        g.beginBulk();
        g.endBulk();
        QVERIFY(!touched);
        g.beginBulk();
        g.setCell(2, 7, QStringLiteral("x"));
        g.swapCells(3, 5, 6);
        g.setCell(1, 9, QString()); // empty already: no write
        g.endBulk();
        QVERIFY(touched);
        QCOMPARE(firstCol, 2);
        QCOMPARE(lastCol, 3);
        QCOMPARE(firstRow, 5);
    }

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

    // Columns past the last filled one cost nothing; every way into or out of them must still
    // read as if each had its cells.
    void columnsPastTheFilledOnes_data() {
        QTest::addColumn<QString>("how");
        for (const char* how : {"write", "bytes", "renumber", "swap", "load", "take over"})
            QTest::newRow(how) << QString::fromLatin1(how);
    }
    void columnsPastTheFilledOnes() {
        QFETCH(QString, how);
        TextGrid g(100000, 3);
        g.setCell(1, 1, QStringLiteral("a"));
        QVERIFY(g.isEmpty(99999, 2));
        QCOMPARE(g.firstEmptyRow(50000, 1), 1);
        g.swapCells(50000, 1, 2); // two empty cells: nothing to do
        g.shiftUp(0, 99999, 1);
        QVERIFY(g.isEmpty(1, 1));
        QCOMPARE(g.cell(1, 1), QString());
        const int col = 99998;
        if (how == QLatin1String("write")) {
            g.setCell(col, 2, QStringLiteral("Хлеб"));
        } else if (how == QLatin1String("bytes")) {
            g.setCellBytes(col, 2, "\xD5\xEB\xE5\xE1");
        } else if (how == QLatin1String("renumber")) {
            g.renumber(col, 2, 2);
        } else if (how == QLatin1String("swap")) {
            g.setCell(col, 1, QStringLiteral("Хлеб"));
            g.swapCells(col, 1, 2);
        } else {
            const QByteArray file = "\xD5\xEB\xE5\xE1";
            TextGrid loaded(g.colCount(), g.rowCount());
            TextGrid& into = how == QLatin1String("load") ? g : loaded;
            into.loadColumn(col, file, 0, {{0, 0}, {0, 0}, {0, 4}});
            into.loadColumn(col - 1, file, 0, {{0, 0}}); // an empty column stays empty
            if (&into != &g) {
                g.setCell(5, 1, QStringLiteral("gone")); // taking over replaces every column
                g.takeLoaded(loaded);
            }
        }
        const QString want =
            how == QLatin1String("renumber") ? QStringLiteral("2") : QStringLiteral("Хлеб");
        QCOMPARE(g.cell(col, 2), want);
        QCOMPARE(g.firstEmptyRow(col, 2), 3);
        QVERIFY(g.isEmpty(col, 1));
        QVERIFY(g.isEmpty(col - 1, 2));
        QVERIFY(g.isEmpty(col + 1, 2));
        QVERIFY(g.isEmpty(5, 1));
        // Cut below that column and grown again, it reads empty.
        g.setColCount(col);
        g.setColCount(col + 2);
        QVERIFY(g.isEmpty(col, 2));
        QCOMPARE(g.colCount(), col + 2);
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
