#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QMenu>
#include <QProxyStyle>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include "platform/textgrid.h"
#include "support/peakmemory.h"
#include "widgets/gridmodel.h"
#include "widgets/gridview.h"

using kx::GridView;
using kx::TextGrid;
using kx::TextGridModel;

namespace {

// An expense-shaped grid: headings in row 0, numbers in column 0, `records` records.
void fill(TextGrid& g, int records) {
    g.setColCount(8);
    g.setRowCount(records + 1);
    const char* headings[] = {"№",          "Наименование", "Кол-во", "Цена",
                              "Покупатель", "Дата",         "Время",  "Примечание"};
    for (int c = 0; c < 8; ++c)
        g.setCell(c, 0, QString::fromUtf8(headings[c]));
    for (int r = 1; r <= records; ++r) {
        g.setCell(0, r, QString::number(r));
        for (int c = 1; c < 8; ++c)
            g.setCell(c, r, QStringLiteral("r%1c%2").arg(r).arg(c));
    }
}

QPoint cellCentre(GridView& v, int viewRow, int viewCol) {
    return v.visualRect(v.model()->index(viewRow, viewCol)).center();
}

} // namespace

class TestGridView : public QObject {
    Q_OBJECT
private slots:
    void modelIsConsistentThroughChanges();
    void headersComeFromRowZeroAndColumnZero();
    void headingRowAloneShowsHeaderAndNoRows();
    void cellWritesReachTheRightPlace();
    void deletedRowRefreshesOnlyItsNumber();
    void userMovesReportToTheGrid();
    void clickOnCurrentRowReportsIt_data();
    void clickOnCurrentRowReportsIt();
    void gridMovesTheView();
    void loadingRestoresCurrentWithoutReport();
    void rightClickSelectsNothingAndOpensPopup();
    void widthsSurviveReloadsAndNewColumnsGet80();
    void fixColourPaintsHeaders();
    void headerRepaintsReuseOnePalette();
    void bigLedgerLoadsAsOneReset();
    void longLedgerFitsItsLongestTexts();
    void fittedWidthIsTheWidestTextsInAnyFont_data();
    void fittedWidthIsTheWidestTextsInAnyFont();
    void hugeColumnCountCostsNothing_data();
    void hugeColumnCountCostsNothing();
};

void TestGridView::modelIsConsistentThroughChanges() {
    TextGrid grid(8, 2);
    TextGridModel model;
    model.setGrid(&grid);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    fill(grid, 5);
    grid.setCell(3, 2, QStringLiteral("12,5"));
    grid.setRowCount(3);
    grid.setRowCount(1); // heading row alone
    grid.setRowCount(4);
    grid.setColCount(6);
    grid.beginBulk();
    grid.setRowCount(50);
    grid.setCell(1, 49, QStringLiteral("x"));
    grid.endBulk();
    grid.setColCount(0);
    grid.setRowCount(0);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 0);
}

void TestGridView::headersComeFromRowZeroAndColumnZero() {
    TextGrid grid;
    fill(grid, 3);
    TextGridModel model;
    model.setGrid(&grid);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.columnCount(), 7);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Наименование"));
    QCOMPARE(model.headerData(6, Qt::Horizontal).toString(), QStringLiteral("Примечание"));
    QCOMPARE(model.headerData(0, Qt::Vertical).toString(), QStringLiteral("1"));
    QCOMPARE(model.headerData(2, Qt::Vertical).toString(), QStringLiteral("3"));
    QVERIFY(!model.headerData(7, Qt::Horizontal).isValid());
    QCOMPARE(model.cornerText(), QStringLiteral("№"));
    QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("r1c1"));
    QCOMPARE(model.data(model.index(2, 6)).toString(), QStringLiteral("r3c7"));
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
}

void TestGridView::headingRowAloneShowsHeaderAndNoRows() {
    TextGrid grid;
    fill(grid, 2);
    GridView view;
    view.setGrid(&grid);
    grid.setRowCount(1);
    QCOMPARE(view.model()->rowCount(), 0);
    QCOMPARE(view.horizontalHeader()->count(), 7);
    QCOMPARE(view.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Кол-во"));
    QVERIFY(!view.currentIndex().isValid());
    // A record again: the heading row is fixed again above it.
    grid.setRowCount(2);
    grid.setCell(1, 1, QStringLiteral("Хлеб"));
    QCOMPARE(view.model()->rowCount(), 1);
    QCOMPARE(view.model()->data(view.model()->index(0, 0)).toString(), QStringLiteral("Хлеб"));
}

void TestGridView::cellWritesReachTheRightPlace() {
    TextGrid grid;
    fill(grid, 3);
    TextGridModel model;
    model.setGrid(&grid);
    QSignalSpy data(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy header(&model, &QAbstractItemModel::headerDataChanged);
    QSignalSpy corner(&model, &TextGridModel::cornerChanged);
    grid.setCell(4, 2, QStringLiteral("Маша"));
    QCOMPARE(data.count(), 1);
    QCOMPARE(data.at(0).at(0).toModelIndex(), model.index(1, 3));
    grid.setCell(2, 0, QStringLiteral("Кол."));
    grid.setCell(0, 3, QStringLiteral("7"));
    QCOMPARE(header.count(), 2);
    QCOMPARE(header.at(0).at(0).value<Qt::Orientation>(), Qt::Horizontal);
    QCOMPARE(header.at(0).at(1).toInt(), 1);
    QCOMPARE(header.at(1).at(0).value<Qt::Orientation>(), Qt::Vertical);
    QCOMPARE(header.at(1).at(1).toInt(), 2);
    grid.setCell(0, 0, QStringLiteral("#"));
    QCOMPARE(corner.count(), 1);
    QCOMPARE(model.cornerText(), QStringLiteral("#"));
}

// A record deleted and the rows below moved up, as the ledger does it in one bulk update: the
// moved cells are refreshed from the row on, the number column only where a number was
// written again.
void TestGridView::deletedRowRefreshesOnlyItsNumber() {
    TextGrid grid;
    fill(grid, 20);
    TextGridModel model;
    model.setGrid(&grid);
    QSignalSpy data(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy header(&model, &QAbstractItemModel::headerDataChanged);
    grid.beginBulk();
    for (int c = 0; c < grid.colCount(); ++c)
        grid.setCell(c, 4, QString());
    grid.shiftUp(1, grid.colCount() - 1, 4);
    grid.renumber(0, 4, 20);
    grid.endBulk();
    QCOMPARE(data.count(), 1);
    QCOMPARE(data.at(0).at(0).toModelIndex(), model.index(3, 0));
    QCOMPARE(data.at(0).at(1).toModelIndex(), model.index(19, 6));
    QCOMPARE(header.count(), 1);
    QCOMPARE(header.at(0).at(0).value<Qt::Orientation>(), Qt::Vertical);
    QCOMPARE(header.at(0).at(1).toInt(), 3);
    QCOMPARE(header.at(0).at(2).toInt(), 3);
    QCOMPARE(model.headerData(3, Qt::Vertical).toString(), QStringLiteral("4"));
    QCOMPARE(model.data(model.index(3, 0)).toString(), QStringLiteral("r5c1"));
}

void TestGridView::userMovesReportToTheGrid() {
    TextGrid grid;
    fill(grid, 10);
    GridView view;
    view.resize(593, 256);
    view.setGrid(&grid);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy moved(&grid, &TextGrid::currentRowMoved);

    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cellCentre(view, 3, 2));
    QCOMPARE(grid.currentRow(), 4);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.at(0).at(0).toInt(), 4);
    // Whole rows are selected.
    QCOMPARE(view.selectionModel()->selectedRows().size(), 1);
    QCOMPARE(view.selectionModel()->selectedRows().at(0).row(), 3);

    QTest::keyClick(view.viewport(), Qt::Key_Down);
    QCOMPARE(grid.currentRow(), 5);
    QCOMPARE(moved.last().at(0).toInt(), 5);

    // Shift extends nothing: the row clicked is the current row and the only one highlighted,
    // since the row commands act on it alone.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ShiftModifier, cellCentre(view, 7, 1));
    QCOMPARE(grid.currentRow(), 8);
    QCOMPARE(view.selectionModel()->selectedRows().size(), 1);
    QCOMPARE(view.selectionModel()->selectedRows().at(0).row(), 7);

    // Typed letters do not jump to a row whose text begins with them.
    moved.clear();
    QTest::keyClicks(view.viewport(), QStringLiteral("r1"));
    QCOMPARE(grid.currentRow(), 8);
    QCOMPARE(moved.count(), 0);
}

void TestGridView::clickOnCurrentRowReportsIt_data() {
    QTest::addColumn<int>("viewCol");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("the cell the view stands on") << 0 << Qt::KeyboardModifiers();
    QTest::newRow("another cell of that row") << 5 << Qt::KeyboardModifiers();
    QTest::newRow("with Shift") << 0 << Qt::KeyboardModifiers(Qt::ShiftModifier);
}

// The row the grid stands on is highlighted; a click on it is a selection like any other and
// is reported once, so a selected row that was reset (month change) takes it again.
void TestGridView::clickOnCurrentRowReportsIt() {
    QFETCH(int, viewCol);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    TextGrid grid;
    fill(grid, 10);
    GridView view;
    view.resize(593, 256);
    view.setGrid(&grid);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(grid.setCurrentRow(3));
    QCOMPARE(view.currentIndex().row(), 2);
    QSignalSpy moved(&grid, &TextGrid::currentRowMoved);

    QTest::mouseClick(view.viewport(), Qt::LeftButton, modifiers, cellCentre(view, 2, viewCol));
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.at(0).at(0).toInt(), 3);
    QCOMPARE(grid.currentRow(), 3);

    // Below the last row there is nothing to select.
    moved.clear();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                      QPoint(5, view.viewport()->height() - 2));
    QCOMPARE(moved.count(), 0);
}

void TestGridView::gridMovesTheView() {
    TextGrid grid;
    fill(grid, 200);
    GridView view;
    view.resize(593, 256);
    view.setGrid(&grid);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy moved(&grid, &TextGrid::currentRowMoved);

    QVERIFY(grid.setCurrentRow(150));
    QCOMPARE(moved.count(), 1); // the view did not report it back
    QCOMPARE(view.currentIndex().row(), 149);
    QVERIFY(view.viewport()->rect().intersects(view.visualRect(view.currentIndex())));
    QCOMPARE(view.selectionModel()->selectedRows().size(), 1);

    // Rows cut from under the current row: the grid pulls it up and the view follows.
    grid.setRowCount(101);
    QCOMPARE(grid.currentRow(), 100);
    QCOMPARE(view.currentIndex().row(), 99);
    QVERIFY(view.viewport()->rect().intersects(view.visualRect(view.currentIndex())));
}

void TestGridView::loadingRestoresCurrentWithoutReport() {
    TextGrid grid;
    fill(grid, 10);
    GridView view;
    view.setGrid(&grid);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(grid.setCurrentRow(3));
    QSignalSpy moved(&grid, &TextGrid::currentRowMoved);
    // Another month of the same length loads in one bulk pass.
    grid.beginBulk();
    for (int r = 1; r < grid.rowCount(); ++r)
        grid.setCell(1, r, QStringLiteral("new %1").arg(r));
    grid.endBulk();
    QCOMPARE(moved.count(), 0);
    QCOMPARE(view.currentIndex().row(), 2);
    QCOMPARE(view.model()->data(view.model()->index(0, 0)).toString(), QStringLiteral("new 1"));
    // A longer table with the current row kept: nothing moves, nothing reported.
    grid.setRowCount(30);
    QCOMPARE(moved.count(), 0);
    QCOMPARE(view.currentIndex().row(), 2);
}

void TestGridView::rightClickSelectsNothingAndOpensPopup() {
    TextGrid grid;
    fill(grid, 10);
    GridView view;
    QMenu menu;
    menu.addAction(QStringLiteral("Добавить"));
    view.setPopupMenu(&menu);
    view.setGrid(&grid);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(grid.setCurrentRow(2));
    QSignalSpy moved(&grid, &TextGrid::currentRowMoved);
    const QPoint at = cellCentre(view, 6, 1);
    QTest::mousePress(view.viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(view.viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
    QApplication::sendEvent(view.viewport(), &e);
    QCOMPARE(moved.count(), 0);
    QCOMPARE(grid.currentRow(), 2);
    QCOMPARE(view.currentIndex().row(), 1);
    QTRY_VERIFY(menu.isVisible());
    menu.hide();
}

void TestGridView::widthsSurviveReloadsAndNewColumnsGet80() {
    TextGrid grid;
    fill(grid, 3);
    GridView view;
    view.setColumnWidths({28, 169, 42, 56, 80, 34, 41, 113});
    view.setGrid(&grid);
    QCOMPARE(view.gridColumnWidth(0), 28);
    QCOMPARE(view.gridColumnWidth(1), 169);
    QCOMPARE(view.gridColumnWidth(7), 113);
    QCOMPARE(view.verticalHeader()->sectionSize(0), GridView::kRowHeight);
    // The user drags a border; a reload of the same shape keeps it.
    view.horizontalHeader()->resizeSection(0, 200);
    grid.beginBulk();
    grid.setRowCount(6);
    grid.endBulk();
    QCOMPARE(view.gridColumnWidth(1), 200);
    // «Кол-во» may need more than 42 in the test's font: then its column is as wide as it.
    QCOMPARE(view.gridColumnWidth(2), std::max(42, view.textWidth(2)));
    // A file with more columns: empty ones are not shown; once one holds something, it and
    // those before it come into view 80 wide.
    grid.setColCount(11);
    QCOMPARE(view.model()->columnCount(), 7);
    QCOMPARE(view.gridColumnWidth(8), 0);
    grid.setCell(9, 2, QString());
    QCOMPARE(view.model()->columnCount(), 7);
    grid.setCell(9, 2, QStringLiteral("x"));
    QCOMPARE(view.model()->columnCount(), 9);
    QCOMPARE(view.model()->index(1, 8).data().toString(), QStringLiteral("x"));
    QCOMPARE(view.gridColumnWidth(1), 200);
    QCOMPARE(view.gridColumnWidth(8), 80);
    QCOMPARE(view.gridColumnWidth(9), 80);
    // A load of that shape shows the same.
    grid.beginBulk();
    grid.setCell(10, 0, QStringLiteral("Доп."));
    grid.endBulk();
    QCOMPARE(view.model()->columnCount(), 10);
    QCOMPARE(view.gridColumnWidth(10), 80);
    QCOMPARE(view.gridColumnWidth(1), 200);
}

void TestGridView::fixColourPaintsHeaders() {
    TextGrid grid;
    fill(grid, 2);
    GridView view;
    view.setGrid(&grid);
    QVERIFY(!view.model()->headerData(0, Qt::Horizontal, Qt::BackgroundRole).isValid());
    view.setFixColor(QColor(10, 20, 30));
    QCOMPARE(view.fixColor(), QColor(10, 20, 30));
    QCOMPARE(
        view.model()->headerData(0, Qt::Horizontal, Qt::BackgroundRole).value<QBrush>().color(),
        QColor(10, 20, 30));
    QCOMPARE(view.model()->headerData(1, Qt::Vertical, Qt::BackgroundRole).value<QBrush>().color(),
             QColor(10, 20, 30));
    // The painted header really carries the colour.
    view.resize(300, 100);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QImage img = view.horizontalHeader()->grab().toImage();
    const QColor px = img.pixelColor(img.width() / 2 > 60 ? 60 : 2, img.height() / 2);
    QVERIFY2(qAbs(px.red() - 10) < 25 && qAbs(px.green() - 20) < 25 && qAbs(px.blue() - 30) < 25,
             qPrintable(px.name()));
}

namespace {
// Records the palette key of every header section the style draws: the style caches a pixmap
// per key, so a new key at each paint is memory that never comes back.
class KeyRecordingStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_Header || element == CE_HeaderSection)
            keys.insert(option->palette.cacheKey());
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    mutable QSet<qint64> keys;
};
} // namespace

void TestGridView::headerRepaintsReuseOnePalette() {
    TextGrid grid;
    fill(grid, 3);
    grid.setCell(0, 0, QStringLiteral("N"));
    KeyRecordingStyle style(QStringLiteral("Fusion"));
    GridView view;
    view.setStyle(&style);
    view.horizontalHeader()->setStyle(&style);
    view.verticalHeader()->setStyle(&style);
    view.setGrid(&grid);
    view.setFixColor(QColor(200, 10, 10));
    view.resize(300, 120);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.repaint();
    QCoreApplication::processEvents();
    const qsizetype first = style.keys.size();
    QVERIFY(first > 0);
    for (int i = 0; i < 10; ++i) {
        view.horizontalHeader()->viewport()->repaint();
        view.verticalHeader()->viewport()->repaint();
        view.repaint();
        QCoreApplication::processEvents();
    }
    QCOMPARE(style.keys.size(), first);
    // The colour still reaches the sections (the style shades it).
    const QImage img = view.horizontalHeader()->grab().toImage();
    const QColor px = img.pixelColor(20, img.height() / 2);
    QVERIFY2(px.red() > px.green() + 60 && qAbs(px.green() - px.blue()) < 10,
             qPrintable(px.name()));
}

// A long ledger is fitted by its longest texts, wherever they stand, not cut by sampling.
void TestGridView::longLedgerFitsItsLongestTexts() {
    TextGrid grid(8, 2);
    GridView view;
    view.setGrid(&grid);
    view.resize(600, 300);
    view.show();
    const QString wide = QStringLiteral("Холодильник двухкамерный с морозильником");
    grid.beginBulk();
    grid.setRowCount(5001);
    for (int r = 1; r <= 5000; ++r) {
        grid.setCell(0, r, QString::number(r));
        grid.setCell(1, r, QStringLiteral("Хлеб %1").arg(r));
    }
    grid.setCell(1, 4999, wide);
    grid.endBulk();
    const int need = view.fontMetrics().boundingRect(wide).width();
    QVERIFY2(view.gridColumnWidth(1) > need,
             qPrintable(QStringLiteral("%1 <= %2").arg(view.gridColumnWidth(1)).arg(need)));
    // A row put in at the top shifts every record: the widths stand.
    const int before = view.gridColumnWidth(1);
    grid.beginBulk();
    grid.setRowCount(5002);
    grid.endBulk();
    QCOMPARE(view.gridColumnWidth(1), before);
}

void TestGridView::fittedWidthIsTheWidestTextsInAnyFont_data() {
    QTest::addColumn<int>("records");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<int>("width"); // of every column before the fit
    QTest::newRow("short ledger") << 200 << false << 9 << 10;
    QTest::newRow("long ledger") << 4000 << false << 9 << 10;
    QTest::newRow("long ledger, big italic") << 4000 << true << 16 << 10;
    // Past 20,000 rows the columns are bounded on threads.
    QTest::newRow("long ledger, most texts fit") << 25000 << false << 9 << 120;
}

// The widths come from bounds computed off the stored bytes; the bound must never be below a
// text's ink, nor the column much wider than its widest text. Wide letters beat more narrow
// ones, trailing blanks and kerning pairs count as Qt draws them.
void TestGridView::fittedWidthIsTheWidestTextsInAnyFont() {
    QFETCH(int, records);
    QFETCH(bool, italic);
    QFETCH(int, pointSize);
    QFETCH(int, width);
    const QStringList texts = {
        QStringLiteral("iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii"),
        QStringLiteral("ШЖЩМЮШЖЩМЮШЖ"),
        QStringLiteral("AVAVAVAVAVAV To Wa"),
        QStringLiteral("Молоко 3,2% \"\u2014\" 1 л  "),
        QStringLiteral("1 234 567,89"),
        QStringLiteral("ffl fi «ёлка» №7 …"),
        QStringLiteral("a\tb\tc\td\te\tf"),
    };
    for (int col = 1; col < 8; ++col) {
        TextGrid grid;
        fill(grid, records);
        for (int r = 1; r <= records; ++r)
            grid.setCell(col, r, texts[(r * 7 + col) % texts.size()].left(4 + r % 30));
        GridView view;
        QFont font = view.font();
        font.setItalic(italic);
        font.setPointSize(pointSize);
        view.setFont(font);
        view.setColumnWidths({28, width, width, width, width, width, width, width});
        view.setGrid(&grid);
        const int need = view.textWidth(col);
        const int shown = view.gridColumnWidth(col);
        // Up to a few hundred texts that may not fit are measured one by one: the column is
        // exactly as wide as its widest text. Beyond those, a text may widen it to its bound
        // (kerning pairs make that a few letters at most).
        const int most = std::max(records <= 256 ? need : need + 12 + need / 10, width);
        QVERIFY2(
            need <= shown && shown <= most,
            qPrintable(
                QStringLiteral("column %1: shown %2, needs %3").arg(col).arg(shown).arg(need)));
    }
}

void TestGridView::bigLedgerLoadsAsOneReset() {
    TextGrid grid(8, 2);
    GridView view;
    view.setGrid(&grid);
    view.show();
    QSignalSpy resets(view.model(), &QAbstractItemModel::modelReset);
    QSignalSpy inserts(view.model(), &QAbstractItemModel::rowsInserted);
    grid.beginBulk();
    grid.setRowCount(100001);
    for (int c = 0; c < 8; ++c)
        for (int r = 1; r < grid.rowCount(); ++r)
            grid.setCell(c, r, QString::number(r));
    grid.endBulk();
    QCOMPARE(resets.count(), 1);
    QCOMPARE(inserts.count(), 0);
    QCOMPARE(view.model()->rowCount(), 100000);
    view.scrollToBottom();
    QVERIFY(grid.setCurrentRow(100000));
    QCOMPARE(view.currentIndex().row(), 99999);
}

// A 14-byte month file may claim ten million columns ("10000000\r\n1\r\n"); shown, it must
// cost what the same records cost in an honest file, not a header section per column.
void TestGridView::hugeColumnCountCostsNothing_data() {
    QTest::addColumn<int>("records"); // -1: no cell at all, 0: the heading row alone
    QTest::newRow("no cell") << -1;
    QTest::newRow("headings") << 0;
    QTest::newRow("three records") << 3;
}

void TestGridView::hugeColumnCountCostsNothing() {
#ifdef KX_PEAK_MEMORY_MEANINGLESS
    QSKIP("the sanitizer's allocator makes the memory figure meaningless");
#endif
    QFETCH(int, records);
    if (const QString claimed = kx::test::measuring(); !claimed.isEmpty()) {
        TextGrid grid;
        if (records >= 0)
            fill(grid, records);
        grid.setColCount(claimed.toInt());
        grid.setRowCount(std::max(records, 0) + 1);
        GridView view;
        view.setColumnWidths({28, 169, 42, 56, 80, 34, 41, 113});
        view.setGrid(&grid);
        view.resize(860, 420);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
        QCoreApplication::processEvents();
        kx::test::reportPeak(view.model()->columnCount() == (records >= 0 ? 7 : 0));
        return;
    }
    const kx::test::PeakMemory honest = kx::test::peakMemoryOf(QStringLiteral("8"));
    const kx::test::PeakMemory huge = kx::test::peakMemoryOf(QStringLiteral("10000000"));
    QVERIFY(honest.ran);
    QVERIFY2(huge.ran, "the view did not show the filled columns alone");
    qInfo("ten million columns: %ld KiB at the peak, eight: %ld KiB", huge.peakKb, honest.peakKb);
    QVERIFY2(huge.peakKb - honest.peakKb < 8 * 1024, qPrintable(QString::number(huge.peakKb)));
    QVERIFY2(huge.peakKb < 100 * 1024, qPrintable(QString::number(huge.peakKb)));
}

QTEST_MAIN(TestGridView)
#include "tst_gridview.moc"
