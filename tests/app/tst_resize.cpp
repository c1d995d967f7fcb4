/*
 * Checks the main window away from its drawn size, place and font: which controls move or widen,
 * what a close stores and the next start restores, and whether texts still fit. Control places are
 * taken as snapshots keyed by object name, before and after a change, and compared. The window
 * system may apply a new size or state late, so the tests wait for exposure before measuring a
 * shown window and poll such results with the QTRY macros.
 */
#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTableWidget>
#include <QtTest>

#include "app/framecentring.h"
#include "app/mainwin.h"
#include "app/reportspage.h"
#include "dialogs/statisticspanel.h"
#include "platform/cp1251.h"
#include "storage/settings.h"
#include "support/mainwinfixture.h"
#include "widgets/gridview.h"

using kx::LedgerModel;
using kx::test::MainWinFixture;

namespace {

// Every control's place in the client area, by name.
QHash<QString, QRect> places(TMainWin& w) {
    // Positions are mapped to the central widget, so controls nested in different panels can be
    // compared. Unnamed widgets and separate windows are left out, as they have no key or no place
    // in the client area.
    QHash<QString, QRect> at;
    QWidget* client = w.centralWidget();
    const QWidget* side = kx::ReportsPage::sideArea(w);
    const auto all = client->findChildren<QWidget*>();
    for (QWidget* c : all) {
        // What the side area holds is laid out by it, not placed on the drawn form.
        if (side && side->isAncestorOf(c))
            continue;
        if (!c->objectName().isEmpty() && !c->isWindow())
            at.insert(c->objectName(), QRect(c->mapTo(client, QPoint(0, 0)), c->size()));
    }
    return at;
}

// The families the settings offer (only names settings.ini can hold), the default among them.
QStringList offeredFamilies() {
    // The default goes in first, so it is tested even where the font database does not list it.
    QStringList names{kx::keys::kDefaultFont};
    for (const QString& f : QFontDatabase::families()) {
        if (!f.isEmpty() && kx::cp1251::canEncode(f))
            names.append(f);
    }
    return names;
}

} // namespace

// Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each row
// added there, so the two must be renamed together.
class TestResize : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void growsAndComesBackToTheDrawnPlaces();
    void maximises();
    void placeAndSizeStored_data();
    void placeAndSizeStored();
    void earlierSettingsReadTheSame();
    void pulledOntoTheScreen_data();
    void pulledOntoTheScreen();
    void textsFitEveryOfferedFont_data();
    void textsFitEveryOfferedFont();
    void dialogTextsFit_data();
    void dialogTextsFit();
    void incomesInTheFilterShowNoBlankColumns();
    void thirdPageSideArea();
};

void TestResize::initTestCase() {
    // A close may leave the test without windows; the test's own loop must not end for it.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestResize::growsAndComesBackToTheDrawnPlaces() {
    MainWinFixture m;
    TMainWin& w = m.start();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Taken before the resize: everything below is measured against this snapshot.
    const QHash<QString, QRect> drawn = places(w);
    const QSize grow(300, 200);
    w.resize(w.size() + grow);
    QTRY_COMPARE(w.centralWidget()->size(), TMainWin::kDrawnSize + grow);
    const QHash<QString, QRect> now = places(w);
    // The rectangle returned is no place but a pair of differences: its top left is how far the
    // control moved, its size how much it grew. A control that did neither gives 0,0 with size
    // 0x0, which equals QRect().
    const auto moved = [&](const char* name) {
        const QString n = QString::fromLatin1(name);
        return QRect(now[n].topLeft() - drawn[n].topLeft(), now[n].size() - drawn[n].size());
    };
    // The grids take the room, every page's, shown or not.
    for (const char* grid : {"StringGrid1", "StringGrid3", "StringGrid2"})
        QCOMPARE(moved(grid), QRect(QPoint(0, 0), grow));
    // The buttons stay below the grid at the left, the totals in the corner.
    for (const char* b : {"BitBtn1", "BitBtn17", "BitBtn8", "BitBtn19", "ComboBox2", "BitBtn15"})
        QCOMPARE(moved(b), QRect(QPoint(0, grow.height()), QSize(0, 0)));
    for (const char* total : {"Label11", "Label16", "Label12"})
        QCOMPARE(moved(total), QRect(QPoint(grow.width(), grow.height()), QSize(0, 0)));
    // The side bar and the month selector stay; the header strip and balance widen.
    for (const char* fixed : {"Image10", "Image12", "SpeedButton6", "ComboBox6", "Label21"})
        QCOMPARE(moved(fixed), QRect());
    // Widened by the full 300 pixels with the height kept.
    QCOMPARE(moved("Panel5"), QRect(QPoint(0, 0), QSize(grow.width(), 0)));
    QCOMPARE(moved("Label15"), QRect(QPoint(0, 0), QSize(grow.width(), 0)));
    // The entry panel stays in the middle of the page.
    QCOMPARE(moved("Panel1"), QRect(QPoint(grow.width() / 2, grow.height() / 2), QSize(0, 0)));

    // The third page, once shown, keeps its own places in the bigger window; the room it
    // gained is shared with the statistics beside the records.
    w.model().setPage(LedgerModel::FilterPage);
    // The conditions' line changes the grid's height on this page, so it is checked that the grid
    // still ends above the buttons.
    QVERIFY(w.StringGrid2->geometry().bottom() < w.BitBtn15->geometry().top());
    const QWidget* side = kx::ReportsPage::sideArea(w);
    QVERIFY(side->isVisible());
    // Grid, a gap of 4 pixels and side area must fill the row exactly: 593 + 300 = 893 pixels in
    // all.
    QCOMPARE(w.StringGrid2->width() + 4 + side->width(), 593 + grow.width());

    // Back at the drawn size, every control stands where it was built.
    w.model().setPage(LedgerModel::ExpensePage);
    // The minimum size doubles as the drawn size, which the next line confirms for the client
    // area.
    w.resize(w.minimumSize());
    QTRY_COMPARE(w.centralWidget()->size(), TMainWin::kDrawnSize);
    const QHash<QString, QRect> back = places(w);
    // The walk follows the first snapshot, so a control that has since gone reads as an empty
    // rectangle and is reported by its name.
    for (auto it = drawn.cbegin(); it != drawn.cend(); ++it) {
        if (it.key() == QLatin1String("StringGrid2") || it.key() == QLatin1String("Panel3") ||
            it.key() == QLatin1String("ReportsSide"))
            continue; // the third page moved them for its line of conditions
        QVERIFY2(back[it.key()] == it.value(), qPrintable(it.key()));
    }
}

void TestResize::maximises() {
    MainWinFixture m;
    TMainWin& w = m.start();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Noted before maximising, because these are the values windowPlace must still give
    // afterwards.
    const QPoint at = w.pos();
    const QSize normal = w.size();
    w.showMaximized();
    // The state and the new width may arrive at different moments, so each is waited for.
    QTRY_VERIFY(w.isMaximized());
    QTRY_VERIFY(w.width() > normal.width());
    QVERIFY(w.StringGrid1->width() > 593);
    // What the close stores is the window to come back to.
    const kx::WindowPlace place = w.windowPlace();
    QCOMPARE(place.maximised, true);
    QCOMPARE(place.size, normal);
    QCOMPARE(place.at, at);
}

void TestResize::placeAndSizeStored_data() {
    // An invalid QSize() means that the window is not resized; a size of 0x0 would count as valid.
    QTest::addColumn<QSize>("grow");
    QTest::addColumn<bool>("maximised");
    QTest::addColumn<QStringList>("keys"); // [Position] as the close leaves it
    QTest::newRow("as drawn") << QSize() << false << QStringLiteral("X Y").split(u' ');
    // Width and Height are expected only after a resize, and Maximized only for a maximised
    // window. The names stand in the order in which the file must hold them, as the lists are
    // compared item by item.
    QTest::newRow("resized") << QSize(40, 30) << false
                             << QStringLiteral("X Y Width Height").split(u' ');
    QTest::newRow("maximised") << QSize() << true << QStringLiteral("X Y Maximized").split(u' ');
}

// Closes a window with a known place, reads the key names it left in settings.ini, then gives the
// stored place to a second window over the same folder and compares.
void TestResize::placeAndSizeStored() {
    QFETCH(QSize, grow);
    QFETCH(bool, maximised);
    QFETCH(QStringList, keys);
    QSize stored;
    {
        MainWinFixture m;
        TMainWin& w = m.start();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // A fixed point, so that the second window's position can be checked against known numbers
        // at the end.
        w.move(60, 40);
        if (grow.isValid())
            w.resize(w.size() + grow);
        if (maximised) {
            w.showMaximized();
            QTRY_VERIFY(w.isMaximized());
        }
        // Read before the close. For a maximised window this is the size it returns to, not the
        // one it fills.
        stored = w.windowPlace().size;
        QVERIFY(w.close());
        // Latin-1 turns every byte into one character, so Cyrillic values elsewhere in the file
        // cannot upset the search for these ASCII names.
        const QString ini = QString::fromLatin1(m.folder.read(QStringLiteral("settings.ini")));
        const qsizetype from = ini.indexOf(QStringLiteral("[Position]"));
        QVERIFY(from >= 0);
        QStringList found;
        // The text now starts at the section's own heading, which is why the loop skips the first
        // line; it ends at the next heading or an empty line.
        const QStringList lines = ini.mid(from).split(QStringLiteral("\r\n"));
        for (const QString& line : lines.mid(1)) {
            if (line.startsWith(u'[') || line.isEmpty())
                break;
            // Keeps what stands before the first equals sign: "X=60" gives "X". The values are
            // checked through the second window.
            found.append(line.section(u'=', 0, 0));
        }
        QCOMPARE(found, keys);

        // The next start comes back the same.
        kx::Settings settings{kx::ProgramFolder(m.folder.path())};
        // The fixture's pointer now holds the second window, so from here on the test works with
        // again and no longer with w.
        TMainWin& again = *(m.w = std::make_unique<TMainWin>(m.modal, m.clock, m.shell, m.chooser));
        // Start-up on activation is turned off; the test applies the stored place itself below.
        again.setStartupOnActivate(false);
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        // The argument is the fallback for what the file lacks: in the "as drawn" row no size was
        // stored, so the window's present size is used.
        again.setWindowPlace(settings.windowPlace({again.pos(), again.size(), false}));
        QTRY_COMPARE(again.isMaximized(), maximised);
        QCOMPARE(again.windowPlace().size, stored);
        QCOMPARE(again.windowPlace().at, QPoint(60, 40));
    }
}

void TestResize::earlierSettingsReadTheSame() {
    kx::test::TempProgramFolder folder;
    folder.write(QStringLiteral("settings.ini"), "[Position]\r\nX=100\r\nY=50\r\n");
    const kx::Settings s{kx::ProgramFolder(folder.path())};
    // Every fallback value differs from what the file holds, so the result shows where each part
    // came from: the position from the file, the size and the flag from here.
    const kx::WindowPlace fallback{QPoint(1, 2), QSize(700, 400), false};
    QCOMPARE(s.windowPlace(fallback), (kx::WindowPlace{QPoint(100, 50), QSize(700, 400), false}));
    // A size put there by hand that is no size is none.
    folder.write(QStringLiteral("settings.ini"), "[Position]\r\nX=100\r\nWidth=0\r\nHeight=-5\r\n");
    // A width of 0 and a height of -5 are both refused, and the fallback's size is taken.
    QCOMPARE(s.windowPlace(fallback).size, QSize(700, 400));
}

void TestResize::pulledOntoTheScreen_data() {
    // Relative points keep the rows valid on a desktop whose available area does not start at 0,0.
    QTest::addColumn<QPoint>("at"); // relative to the available area's top left
    QTest::addColumn<QSize>("grow");
    QTest::newRow("right of the screen") << QPoint(5000, 10) << QSize();
    QTest::newRow("above and left") << QPoint(-3000, -3000) << QSize();
    QTest::newRow("almost off the bottom") << QPoint(20, 100000) << QSize();
    QTest::newRow("larger than the screen") << QPoint(0, 0) << QSize(20000, 20000);
}

void TestResize::pulledOntoTheScreen() {
    QFETCH(QPoint, at);
    QFETCH(QSize, grow);
    MainWinFixture m;
    TMainWin& w = m.start();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The available area leaves out panels and task bars, so a window pulled into it is not
    // covered by them.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    w.setWindowPlace({area.topLeft() + at, grow.isValid() ? w.size() + grow : w.size(), false});
    // The whole frame with its title bar must lie inside. For the row that adds 20000 to both
    // sides, moving is not enough: the window must shrink too.
    QTRY_VERIFY2(area.contains(w.frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(w.frameGeometry().x())
                                .arg(w.frameGeometry().y())
                                .arg(w.frameGeometry().width())
                                .arg(w.frameGeometry().height())));
}

void TestResize::textsFitEveryOfferedFont_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("page");
    for (const QString& family : offeredFamilies()) {
        // Three sizes on three pages make nine rows for each family. The row's name counts pages
        // from 1, the column from 0.
        for (int size : {7, 8, 9}) {
            for (int page : {0, 1, 2}) {
                const QByteArray tag =
                    QStringLiteral("%1 %2 page %3").arg(family).arg(size).arg(page + 1).toUtf8();
                QTest::newRow(tag.constData()) << family << size << page;
            }
        }
    }
}

// No label, grid column or amount field cuts its text, whatever font the settings give.
void TestResize::textsFitEveryOfferedFont() {
    QFETCH(QString, family);
    QFETCH(int, size);
    QFETCH(int, page);
    MainWinFixture m;
    // Both ledgers are written before the window starts, so that it loads records with long
    // amounts for the grids and totals to hold.
    kx::test::writeLedger(
        m.charges("march.kpx"), 8,
        {{QStringLiteral("Хлеб"), QStringLiteral("12"), QStringLiteral("85000,00"),
          QStringLiteral("Покупатель"), QStringLiteral("15"), QStringLiteral("14:30"), QString()}});
    kx::test::writeLedger(m.incomes("march.kpx"), 6,
                          {{QStringLiteral("Зарплата"), QStringLiteral("Покупатель"),
                            QStringLiteral("125000,00"), QStringLiteral("1"), QString()}});
    TMainWin& w = m.start();
    // The font is set before the window is shown, so what is measured below is the layout made for
    // it.
    w.setMainFont(family, size);
    // The number is cast straight to the enumeration, so 0, 1 and 2 in the rows must stay its
    // values for the pages.
    w.model().setPage(static_cast<LedgerModel::Page>(page));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The second page's panel is opened by hand and given a long amount; an empty field would be
    // passed over by the loop over the line edits.
    if (page == 1) {
        w.Panel4->show();
        w.Panel4->findChild<QLineEdit*>(QStringLiteral("Edit1"))
            ->setText(QStringLiteral("125000,00"));
    }
    const auto labels = w.findChildren<QLabel*>();
    for (QLabel* l : labels) {
        // Hidden and empty labels have nothing to cut, pictures have no text, and a wrapped label
        // may be narrower than its text.
        if (!l->isVisibleTo(&w) || l->text().isEmpty() || l->wordWrap() || !l->pixmap().isNull())
            continue;
        // The ampersand marks the shortcut letter and is not drawn, so it must not add to the
        // width. It is removed from a copy; the label keeps its text.
        const int text = l->fontMetrics().horizontalAdvance(l->text().remove(u'&'));
        QVERIFY2(text <= l->contentsRect().width(),
                 qPrintable(QStringLiteral("%1 «%2»: %3 > %4")
                                .arg(l->objectName(), l->text())
                                .arg(text)
                                .arg(l->contentsRect().width())));
    }
    // Widened, the year and the heading beside it do not overlap.
    QVERIFY(!w.LabelYear->geometry().intersects(w.Label21->geometry()));
    // All three grids are measured for every row, whichever page is showing.
    for (kx::GridView* g : {w.StringGrid1, w.StringGrid3, w.StringGrid2}) {
        for (int col = 0; col < g->grid()->colCount(); ++col) {
            // The grid's column 0 has no section in the header, so column 3 is section 2. Hidden
            // columns cut nothing that can be seen.
            if (col > 0 && g->horizontalHeader()->isSectionHidden(col - 1))
                continue;
            QVERIFY2(g->textWidth(col) <= g->gridColumnWidth(col),
                     qPrintable(QStringLiteral("%1 column %2: %3 > %4")
                                    .arg(g->objectName())
                                    .arg(col)
                                    .arg(g->textWidth(col))
                                    .arg(g->gridColumnWidth(col))));
        }
    }
    const auto edits = w.findChildren<QLineEdit*>();
    for (QLineEdit* e : edits) {
        if (!e->isVisibleTo(&w) || e->text().isEmpty())
            continue;
        // The line edit's text margins: two on each side.
        QVERIFY2(e->fontMetrics().horizontalAdvance(e->text()) <= e->contentsRect().width() - 4,
                 qPrintable(e->objectName()));
    }
}

void TestResize::dialogTextsFit_data() {
    QTest::addColumn<QString>("window");
    // These are object names, by which the test finds each dialog among the main window's
    // children.
    for (const char* name : {"Taboutform", "Tusercont", "Tprimechanie", "Tlist_charges",
                             "Tlist_incomes", "Tsettings", "Tenter", "Tdelmenager", "Terror"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// The dialogs keep the desktop's font whatever the main window is given: in that font no
// label cuts its text.
void TestResize::dialogTextsFit() {
    QFETCH(QString, window);
    MainWinFixture m;
    TMainWin& w = m.start();
    // Must come before the search below, which finds only dialogs that have been built.
    kx::test::buildWindows(w);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* d = w.findChild<QDialog*>(window);
    QVERIFY(d);
    // Shown without a modal loop, so the test itself goes on and can measure.
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    const auto labels = d->findChildren<QLabel*>();
    for (QLabel* l : labels) {
        // For rich text the font metrics would count the tags as well. A label may also detect the
        // format by itself, hence the second question about the text.
        if (!l->isVisibleTo(d) || l->text().isEmpty() || l->wordWrap() || !l->pixmap().isNull() ||
            l->textFormat() == Qt::RichText || Qt::mightBeRichText(l->text()))
            continue;
        const int text = l->fontMetrics().horizontalAdvance(l->text().remove(u'&'));
        QVERIFY2(text <= l->contentsRect().width(),
                 qPrintable(QStringLiteral("%1 «%2»: %3 > %4")
                                .arg(l->objectName(), l->text())
                                .arg(text)
                                .arg(l->contentsRect().width())));
    }
    d->hide();
}

void TestResize::incomesInTheFilterShowNoBlankColumns() {
    MainWinFixture m;
    TMainWin& w = m.start();
    w.model().setPage(LedgerModel::FilterPage);
    w.ComboBox2->setCurrentIndex(1);
    QHeaderView* h = w.StringGrid2->horizontalHeader();
    for (int s = 0; s < h->count(); ++s) {
        // Row 0 holds the headings, and section s of the header shows grid column s + 1.
        const QString heading = w.model().filter().cell(s + 1, 0);
        QCOMPARE(h->isSectionHidden(s), heading.isEmpty());
    }
    // Without this the loop would also pass with every heading filled and nothing hidden.
    QVERIFY(h->hiddenSectionCount() > 0);
    // Back to expenses every column shows again.
    w.ComboBox2->setCurrentIndex(0);
    QTRY_COMPARE(h->hiddenSectionCount(), 0);
}

// The statistics take the room the window gives beyond the drawn size once their tables fit,
// and show the page's records; at the drawn size the records have the page alone.
void TestResize::thirdPageSideArea() {
    MainWinFixture m;
    // Two records under one name, with different quantities and prices, so that the statistics
    // have something to add up.
    kx::test::writeLedger(m.charges("march.kpx"), 8,
                          {{QStringLiteral("Хлеб"), QStringLiteral("2"), QStringLiteral("30,5"),
                            QStringLiteral("Иван"), QStringLiteral("3"), QString(), QString()},
                           {QStringLiteral("Хлеб"), QStringLiteral("1"), QStringLiteral("19,5"),
                            QStringLiteral("Анна"), QStringLiteral("4"), QString(), QString()}});
    TMainWin& w = m.start();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.NReportsClick();
    QWidget* side = kx::ReportsPage::sideArea(w);
    QVERIFY(side);
    QVERIFY(!side->isVisible());
    // The grid's place at the drawn size, against which all later sizes are measured.
    const QRect records = w.StringGrid2->geometry();

    w.resize(w.size() + QSize(200, 50)); // not yet room for the tables
    QTRY_COMPARE(w.StringGrid2->width(), records.width() + 200);
    QVERIFY(!side->isVisible());

    // Counted from the minimum size and not from the present one, so the window is 700 pixels
    // wider than drawn, not 900.
    w.resize(w.minimumSize() + QSize(700, 50));
    QTRY_VERIFY(side->isVisible());
    QVERIFY(side->width() >= 300);
    // The side area ends where the widened page does, and starts level with the records; its
    // height takes the whole gain of 50.
    QCOMPARE(side->geometry().right(), records.right() + 700);
    QCOMPARE(side->geometry().top(), records.top());
    QCOMPARE(side->height(), records.height() + 50);
    QVERIFY(w.StringGrid2->geometry().right() < side->geometry().left());
    // The side area lives on the added room alone: the records do not get narrower than drawn.
    QVERIFY(w.StringGrid2->width() >= records.width());
    auto* stats = side->findChild<kx::StatisticsPanel*>();
    QVERIFY(stats);
    QTableWidget* byName = stats->table(kx::StatisticsPanel::ByName);
    QCOMPARE(byName->rowCount(), 2); // «Хлеб» and the closing total
    QCOMPARE(byName->item(0, 0)->text(), QStringLiteral("Хлеб"));
    // 2 × 30,5 + 1 × 19,5 = 80,50: quantity times price, summed over both records.
    QCOMPARE(byName->item(0, 2)->text(), QStringLiteral("80,50 ") + w.model().currency());

    // Shrinking must undo it all: the side area goes, and the records get back exactly the
    // rectangle they had before.
    w.resize(w.minimumSize());
    QTRY_VERIFY(!side->isVisible());
    QCOMPARE(w.StringGrid2->geometry(), records);
}

QTEST_MAIN(TestResize)
#include "tst_resize.moc"
