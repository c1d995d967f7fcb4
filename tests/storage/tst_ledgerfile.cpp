/*
 * Checks the ledger file format in both directions between bytes and a TextGrid. A file holds the
 * column count, the row count and then one cell per line, column by column, in cp1251. parseLedger
 * and ledgerBytes are tested on bytes in memory, readLedgerFile and writeLedgerFile on a file in a
 * temporary folder, and ledgerColumn against the result of a full parse. The table in parse_data
 * serves two tests, so a new row there has to hold for both. The failure tests fix what stays
 * unchanged: the grid, or the old file.
 */
#include "platform/error.h"
#include "platform/textgrid.h"
#include "storage/ledgerfile.h"
#include "support/files.h"
#include "support/unprivileged.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace kx;

namespace {

using kx::test::readAll;
using kx::test::writeAll;

// The position in the list is the grid column, and kRecord below uses the same order, so the two
// lists must stay equally long.
const QStringList kExpenseHeadings = {QStringLiteral("№"),          QStringLiteral("Наименование"),
                                      QStringLiteral("Кол-во"),     QStringLiteral("Цена"),
                                      QStringLiteral("Покупатель"), QStringLiteral("Дата"),
                                      QStringLiteral("Время"),      QStringLiteral("Примечание")};
const QStringList kRecord = {QStringLiteral("1"),     QStringLiteral("Хлеб"),
                             QStringLiteral("2"),     QStringLiteral("35,50"),
                             QStringLiteral("Мама"),  QStringLiteral("03.01.2024"),
                             QStringLiteral("12:30"), QString()};

// A grid whose every cell says where it is, to see which cells a load leaves alone.
void fillOld(TextGrid& g) {
    // Column first, then row: the cell in column 1, row 2 becomes "old12". With single digits each
    // text belongs to one cell only, which holds for the small grids used here.
    for (int c = 0; c < g.colCount(); ++c)
        for (int r = 0; r < g.rowCount(); ++r)
            g.setCell(c, r, QStringLiteral("old%1%2").arg(c).arg(r));
}

// The grid's cells column by column, "|" between them.
QString dump(const TextGrid& g) {
    QStringList cells;
    for (int c = 0; c < g.colCount(); ++c)
        for (int r = 0; r < g.rowCount(); ++r)
            cells << g.cell(c, r);
    // The size in front is needed because different shapes can join to the same text: "1x2:a|b"
    // and "2x1:a|b" differ only there.
    return QStringLiteral("%1x%2:").arg(g.colCount()).arg(g.rowCount()) +
           cells.join(QLatin1Char('|'));
}

} // namespace

class TestLedgerFile : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString path() const { return dir_.filePath(QStringLiteral("january.kpx")); }

private slots:
    // The row "nothing at the path" of noFileLeavesTheGrid_data depends on this.
    void init() { QFile::remove(path()); }

    // Eighteen lines are the two counts plus 8 columns of 2 cells each. Row 0 holds the headings
    // and is stored like any other row.
    void oneRecordIsEighteenLines() {
        TextGrid g(8, 2);
        for (int c = 0; c < 8; ++c) {
            g.setCell(c, 0, kExpenseHeadings[c]);
            g.setCell(c, 1, kRecord[c]);
        }
        // Heading and record of each column in turn, in cp1251: №, Наименование / Хлеб,
        // Кол-во, Цена, Покупатель / Мама, Дата, Время, Примечание / an empty note.
        QByteArray cp = "8\r\n2\r\n";
        cp += "\xB9\r\n1\r\n";
        cp += "\xCD\xE0\xE8\xEC\xE5\xED\xEE\xE2\xE0\xED\xE8\xE5\r\n\xD5\xEB\xE5\xE1\r\n";
        cp += "\xCA\xEE\xEB-\xE2\xEE\r\n2\r\n";
        cp += "\xD6\xE5\xED\xE0\r\n35,50\r\n";
        cp += "\xCF\xEE\xEA\xF3\xEF\xE0\xF2\xE5\xEB\xFC\r\n\xCC\xE0\xEC\xE0\r\n";
        cp += "\xC4\xE0\xF2\xE0\r\n03.01.2024\r\n";
        cp += "\xC2\xF0\xE5\xEC\xFF\r\n12:30\r\n";
        // The empty note is still a line of its own, with nothing before its line end.
        cp += "\xCF\xF0\xE8\xEC\xE5\xF7\xE0\xED\xE8\xE5\r\n\r\n";
        QCOMPARE(ledgerBytes(g), cp);
        QCOMPARE(cp.count("\r\n"), 18);

        writeLedgerFile(path(), g);
        QCOMPARE(readAll(path()), cp);
        // Starts with another size and with old texts, so a load that failed to resize the grid or
        // to replace a cell would show up in the dump.
        TextGrid back(3, 5);
        fillOld(back);
        QCOMPARE(readLedgerFile(path(), back), LedgerRead::Loaded);
        QCOMPARE(dump(back), dump(g));
    }

    // Each row starts from the same 3x3 grid that fillOld has filled, so the expected dump also
    // shows which old texts are still there after a refused file.
    void parse_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("grid"); // what the 3x3 grid of old texts becomes

        const int loaded = int(LedgerRead::Loaded);
        const int bad = int(LedgerRead::BadFormat);
        const QString untouched =
            QStringLiteral("3x3:old00|old01|old02|old10|old11|old12|old20|old21|old22");

        // Only the number at the start of a count line is used; the rest of that line is dropped
        // and does not become a cell.
        QTest::newRow("count line with words")
            << QByteArray("2 columns\r\n1\trow here\r\na\r\nb\r\n") << loaded
            << QStringLiteral("2x1:a|b");
        // Blank lines are skipped while a count is being looked for. After the row count they are
        // cells, as the "empty cells" row shows.
        QTest::newRow("blank lines and spaces before the counts")
            << QByteArray("\r\n\r\n  2\r\n\n\r\n 1\r\na\r\nb\r\n") << loaded
            << QStringLiteral("2x1:a|b");
        QTest::newRow("digits run into text")
            << QByteArray("1x\r\n1;\r\nz\r\n") << loaded << QStringLiteral("1x1:z");
        QTest::newRow("cells column by column")
            << QByteArray("2\r\n3\r\na\r\nb\r\nc\r\nd\r\ne\r\nf\r\n") << loaded
            << QStringLiteral("2x3:a|b|c|d|e|f");
        QTest::newRow("empty cells")
            << QByteArray("2\r\n2\r\n\r\nb\r\n\r\n\r\n") << loaded << QStringLiteral("2x2:|b||");
        QTest::newRow("LF only, last line without line end")
            << QByteArray("2\n1\na\nb") << loaded << QStringLiteral("2x1:a|b");
        // Just one CR directly before the LF belongs to the line end: "c" followed by two CRs and
        // an LF gives "c" with one CR.
        QTest::newRow("CR not before LF stays in the text")
            << QByteArray("1\r\n2\r\na\rb\r\nc\r\r\n") << loaded << QStringLiteral("1x2:a\rb|c\r");
        QTest::newRow("cp1251 cells") << QByteArray("1\r\n1\r\n\xF0\xF3\xE1. \x98\r\n") << loaded
                                      << QStringLiteral("1x1:руб. \u0098");
        // Cells that the file does not reach are emptied; they do not keep the old texts of the
        // grid.
        QTest::newRow("early end: further cells empty")
            << QByteArray("2\r\n2\r\nx\r\n") << loaded << QStringLiteral("2x2:x|||");
        QTest::newRow("only the counts: every cell empty")
            << QByteArray("3\r\n2\r\n") << loaded << QStringLiteral("3x2:|||||");
        // The row count is valid even though the file ends right after it; both cells are then
        // empty.
        QTest::newRow("row count without line end")
            << QByteArray("1\r\n2") << loaded << QStringLiteral("1x2:|");
        QTest::newRow("surplus lines ignored")
            << QByteArray("1\r\n2\r\na\r\nb\r\nc\r\n9\r\n") << loaded << QStringLiteral("1x2:a|b");
        QTest::newRow("one row: headings alone")
            << QByteArray("2\r\n1\r\nh0\r\nh1\r\n") << loaded << QStringLiteral("2x1:h0|h1");
        QTest::newRow("one column: numbers alone")
            << QByteArray("1\r\n3\r\n\xB9\r\n1\r\n2\r\n") << loaded << QStringLiteral("1x3:№|1|2");

        // Damage in the column count leaves the grid as it was.
        QTest::newRow("word for the column count")
            << QByteArray("eight\r\n2\r\n") << bad << untouched;
        QTest::newRow("empty file") << QByteArray() << bad << untouched;
        QTest::newRow("blank file") << QByteArray("\r\n  \r\n") << bad << untouched;
        QTest::newRow("zero columns") << QByteArray("0\r\n2\r\n") << bad << untouched;
        QTest::newRow("negative columns") << QByteArray("-8\r\n2\r\n") << bad << untouched;
        // One more than the largest number of cells, which is 1000 * 10000 = 10000000 as
        // limitItselfIsAccepted shows.
        QTest::newRow("columns over the limit")
            << QByteArray("10000001\r\n1\r\n") << bad << untouched;
        // Too long even for 64 bits: the number has to be refused, not wrapped round to some
        // smaller count.
        QTest::newRow("columns overflow")
            << QByteArray("99999999999999999999999999\r\n1\r\n") << bad << untouched;
        // Damage in the row count: the column count is set, the cells keep their old texts.
        QTest::newRow("word for the row count")
            << QByteArray("2\r\nzwei\r\na\r\n") << bad
            << QStringLiteral("2x3:old00|old01|old02|old10|old11|old12");
        // The column count takes effect before the row count is read. The grid grows to 4 columns,
        // and the three cells of the new one are empty, hence the three bars at the end.
        QTest::newRow("zero rows") << QByteArray("4\r\n0\r\n") << bad
                                   << QStringLiteral("4x3:old00|old01|old02|old10|old11|old12|"
                                                     "old20|old21|old22|||");
        // The column count equals the grid's own, so setting it changes nothing.
        QTest::newRow("negative rows") << QByteArray("3\r\n-2\r\n") << bad << untouched;
        QTest::newRow("missing row count") << QByteArray("3\r\n") << bad << untouched;
        // Each count is within the limit, but 1000 * 10001 = 10001000 cells are not, so the
        // product has to be checked. The width is already set by then: 997 new columns of 3 empty
        // cells add three bars each.
        QTest::newRow("cells over the limit")
            << QByteArray("1000\r\n10001\r\n") << bad
            << QStringLiteral("1000x3:old00|old01|old02|old10|old11|old12|old20|old21|old22") +
                   QStringLiteral("|||").repeated(997);
    }

    void parse() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, result);
        QFETCH(QString, grid);
        // The size has to stay 3x3, because the expected dumps in the table are built on it.
        TextGrid g(3, 3);
        fillOld(g);
        QCOMPARE(int(parseLedger(bytes, g)), result);
        QCOMPARE(dump(g), grid);
    }

    // One column read alone says what a whole parse says, cell for cell.
    void columnAgreesWithParse_data() { parse_data(); }
    void columnAgreesWithParse() {
        QFETCH(QByteArray, bytes);
        TextGrid g;
        const LedgerRead whole = parseLedger(bytes, g);
        // Tries at most the first four columns, to keep the 1000-column row short. Column 0 is
        // tried whatever the grid's width, so a refused file is checked at least once.
        for (int col = 0; col < std::min(g.colCount(), 4) || col == 0; ++col) {
            // The leftover entry shows that ledgerColumn clears the vector itself, also when it
            // refuses the file.
            std::vector<QByteArrayView> cells{QByteArrayView("stale")};
            QCOMPARE(kx::ledgerColumn(bytes, col, cells), whole);
            if (whole != LedgerRead::Loaded) {
                QVERIFY(cells.empty());
                continue;
            }
            // The list may be shorter than the row count when the file ends early. Rows past its
            // end count as empty, which the full parse has to confirm.
            QVERIFY(cells.size() <= size_t(g.rowCount()));
            for (int row = 0; row < g.rowCount(); ++row) {
                QByteArrayView expected;
                QVERIFY(g.cellBytes(col, row, expected));
                const QByteArrayView got =
                    size_t(row) < cells.size() ? cells[size_t(row)] : QByteArrayView();
                QCOMPARE(got.toByteArray(), expected.toByteArray());
            }
        }
    }

    // The counts alone are enough, since missing cells are read as empty. Together with the "cells
    // over the limit" row this fixes the limit as inclusive.
    void limitItselfIsAccepted() {
        TextGrid g;
        QCOMPARE(parseLedger("1000\r\n10000\r\n", g), LedgerRead::Loaded);
        QCOMPARE(qint64(g.colCount()) * g.rowCount(), kMaxLedgerCells);
    }

    // A load is one reset, not a signal per cell.
    void loadSendsOneReset() {
        TextGrid g(2, 2);
        QSignalSpy cells(&g, &TextGrid::cellChanged);
        QSignalSpy resets(&g, &TextGrid::reset);
        QCOMPARE(parseLedger("2\r\n3\r\na\r\nb\r\nc\r\nd\r\ne\r\nf\r\n", g), LedgerRead::Loaded);
        QCOMPARE(cells.count(), 0);
        QCOMPARE(resets.count(), 1);
        // A refused file sends one reset too, so the total goes from 1 to 2.
        QCOMPARE(parseLedger("x\r\n", g), LedgerRead::BadFormat);
        QCOMPARE(resets.count(), 2);
    }

    void noFileLeavesTheGrid_data() {
        QTest::addColumn<bool>("folder");
        QTest::newRow("nothing at the path") << false;
        QTest::newRow("a folder at the path") << true;
    }

    // A folder at the path is reported as NoFile, just like nothing at all, and the grid keeps
    // both size and texts. A file that exists but may not be read is an error instead; see
    // unreadableFileThrows.
    void noFileLeavesTheGrid() {
        QFETCH(bool, folder);
        if (folder)
            QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("january.kpx")));
        TextGrid g(2, 2);
        fillOld(g);
        const QString before = dump(g);
        QCOMPARE(readLedgerFile(path(), g), LedgerRead::NoFile);
        QCOMPARE(dump(g), before);
        // QFile::remove in init() does not delete folders, so the test has to clear the path
        // itself.
        if (folder)
            QVERIFY(QDir(dir_.path()).rmdir(QStringLiteral("january.kpx")));
    }

    void unreadableFileThrows() {
        writeAll(path(), "1\r\n1\r\nx\r\n");
        // The owner keeps only the write right: the file is there but cannot be opened for
        // reading, and that must not be mistaken for NoFile.
        QVERIFY(QFile::setPermissions(path(), QFile::WriteOwner));
        QVERIFY(kx::test::handOver(dir_.path()));
        QVERIFY(kx::test::runUnprivileged([&] {
            TextGrid g;
            try {
                readLedgerFile(path(), g);
                QFAIL("no error");
            } catch (const Error& e) {
                QVERIFY2(
                    e.text().startsWith(QStringLiteral("Не удалось прочитать файл \"") + path()),
                    qPrintable(e.text()));
            }
        }));
    }

    void roundTripKeepsEveryByte() {
        // Every byte but LF, each in a cell of its own; a CR inside or at the end of a cell
        // comes back as it was.
        QByteArray file = "1\r\n259\r\n\r\n";
        // The 259 rows are one empty cell, 256 cells for the byte values and the two added after
        // the loop. The count in the header has to follow any change here.
        for (int b = 0; b < 256; ++b) {
            // LF cannot be part of a cell because it ends the line. Its turn still writes an empty
            // line, so the row count holds.
            if (b != '\n')
                file += char(b);
            file += "\r\n";
        }
        file += "a\rb\r\n\r\r\n";
        TextGrid back;
        QCOMPARE(parseLedger(file, back), LedgerRead::Loaded);
        QCOMPARE(ledgerBytes(back), file);
    }

    void refusedCellKeepsTheOldFile_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("not in cp1251") << QStringLiteral("中");
        // A line break inside a cell would be read back as two cells and shift all cells after it
        // by one.
        QTest::newRow("line break") << QStringLiteral("two\nlines");
    }

    void refusedCellKeepsTheOldFile() {
        QFETCH(QString, text);
        const QByteArray before("1\r\n1\r\nold\r\n");
        writeAll(path(), before);
        TextGrid g(2, 2);
        // This is the last cell in file order. All cells before it can be stored, so a writer that
        // wrote as it went would already have damaged the old file.
        g.setCell(1, 1, text);
        QVERIFY_THROWS_EXCEPTION(Error, writeLedgerFile(path(), g));
        QCOMPARE(readAll(path()), before);
    }

    void failedWriteNamesTheFile() {
        // The folder "charges" is never created, so the write has nowhere to go. The error must
        // carry the full path directly after the opening text.
        const QString p = dir_.filePath(QStringLiteral("charges/january.kpx"));
        TextGrid g(8, 2);
        try {
            writeLedgerFile(p, g);
            QFAIL("no error");
        } catch (const Error& e) {
            QVERIFY2(e.text().startsWith(QStringLiteral("Не удалось записать файл \"") + p),
                     qPrintable(e.text()));
        }
    }

    void readOnlyFolderKeepsTheOldFile() {
        QTemporaryDir ro;
        const QString p = ro.filePath(QStringLiteral("january.kpx"));
        const QByteArray before("1\r\n1\r\nold\r\n");
        writeAll(p, before);
        QVERIFY(kx::test::handOver(ro.path()));
        QVERIFY(QFile::setPermissions(ro.path(), QFile::ReadOwner | QFile::ExeOwner));
        const bool threw = kx::test::runUnprivileged([&] {
            TextGrid g(8, 2);
            try {
                writeLedgerFile(p, g);
                QFAIL("no error");
            } catch (const Error& e) {
                QVERIFY2(e.text().contains(p), qPrintable(e.text()));
            }
        });
        // The rights come back before the first check, so that the temporary folder can be deleted
        // even when the test fails.
        QFile::setPermissions(ro.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(threw);
        QCOMPARE(readAll(p), before);
    }
};

QTEST_GUILESS_MAIN(TestLedgerFile)
#include "tst_ledgerfile.moc"
