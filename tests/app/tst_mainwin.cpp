/*
 * Works a whole main window through its buttons, menus and handlers and checks the model, the
 * controls and the files on disk, from the first layout to closing and restart. A test makes its
 * own fixture, writes the ledgers it needs, calls start() and then acts; files written later are
 * seen only after a reload. Questions, messages and dialogs go to a recording modal object, so
 * answers are queued before the action that asks and the log is compared afterwards, order
 * included. What the handlers share is the model, with its page, selected rows and dirty flag, and
 * the two entry panels, whose open or closed state decides which commands may run.
 */
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

#include "app/aboutwin.h"
#include "app/entrypanels.h"
#include "app/mainwin.h"
#include "app/primechwin.h"
#include "dialogs/delmen.h"
#include "dialogs/enterwin.h"
#include "dialogs/list_chargeswin.h"
#include "dialogs/list_incomeswin.h"
#include "dialogs/namelisteditor.h"
#include "dialogs/settingswin.h"
#include "dialogs/userwin.h"
#include "platform/cp1251.h"
#include "platform/singleinstance.h"
#include "platform/textgrid.h"
#include "platform/version.h"
#include "storage/inifile.h"
#include "storage/ledgerfile.h"
#include "storage/settingskeys.h"
#include "support/mainwinfixture.h"
#include "widgets/clicklabel.h"
#include "widgets/colorpicker.h"
#include "widgets/gridview.h"

#include <functional>
#include <memory>

using kx::LedgerModel;
using kx::TextGrid;
using kx::test::writeLedger;
namespace keys = kx::keys;

namespace {

// The modal log holds one line for each call: "question[caption]: text", "message: text" or
// "modal: object name". These constants are whole lines, so they can be compared with the log
// directly.
const QString kSaveExpenses =
    QStringLiteral("question[Сохранение]: Сохранить изменения в таблице расходов?");
const QString kClosePanel =
    QStringLiteral("message: Необходимо закрыть окно создания/редактирования записей!");

// Seven fields for an eight-column ledger. They fill columns 1 to 7: name, quantity, price, buyer,
// day, time and note; column 0 belongs to the row number. The total counts quantity times price,
// so a quantity of 1 makes the price the amount.
QStringList expense(const QString& name, const QString& qty, const QString& price,
                    const QString& note = {}) {
    return {name, qty, price, QStringLiteral("Маша"), QStringLiteral("3"), QStringLiteral("9:05"),
            note};
}

// Five fields for columns 1 to 5 of a six-column ledger: name, recipient, amount, day and note.
// There is no quantity, so the amount goes into the total as it stands.
QStringList income(const QString& name, const QString& amount, const QString& note = {}) {
    return {name, QStringLiteral("Петя"), amount, QStringLiteral("1"), note};
}

using Main = kx::test::MainWinFixture;

// Every later test may close windows; the test program's own loop must not end for it.
void keepRunning() {
    QApplication::setQuitOnLastWindowClosed(false);
}

} // namespace

// Qt Test runs the private slots in the order declared here, with initTestCase() before the rest.
// A slot ending in _data is not a test: it fills the table for the slot of the same name, which
// then runs once per row.
class TestMainWin : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void clickAfterMonthChangeSelectsHighlightedRow();
    void frame();
    void windowsBuiltOnceWhenFirstNeeded();
    void noWindowsBeforeCreateWindows();
    void controls_data();
    void controls();
    void gridsAndMenus();
    void labelsFollowModel();
    void visibleLedgerButtonDoesNothing();
    void ledgerSwitchAsksThenClosesPanel();
    void ledgerSwitchFailedSaveStays();
    void monthChangeClosesPanelThenAsks();
    void monthChangeSavesTheMonthLeft_data();
    void monthChangeSavesTheMonthLeft();
    void dayRange_data();
    void dayRange();
    void saveCommand();
    void rowCommands();
    void addRecordThroughPanel();
    void panelsLieOnTop_data();
    void panelsLieOnTop();
    void rowCommandsWaitForEditPanel_data();
    void rowCommandsWaitForEditPanel();
    void wizardReloadClosesPanels_data();
    void wizardReloadClosesPanels();
    void popupPressesVisibleButton_data();
    void popupPressesVisibleButton();
    void menusOpenTheirWindows_data();
    void menusOpenTheirWindows();
    void closeWritesSettings();
    void closeAsksAboutVisibleLedger();
    void closeWithFailedSaveStaysOpen();
    void skipCloseHandling();
    void queryEndSession();
    void centre();
    void centredByFrameWhenFirstShown();
    void opacity_data();
    void opacity();
    void noneKeepsAlphaForSettings();
    void stayOnTop();
    void instanceServerFollowsTitle();
    void restart();
    void startupRunsOnceOnFirstShow();
    void lookAndReloads();
    void listEditorOkRefreshesBoxes_data();
    void listEditorOkRefreshesBoxes();
    void settingsSaveAppliesLookAndTotals();
    void settingsFolderChangeRestarts();
    void deletionReloadsMonth();
};

void TestMainWin::initTestCase() {
    keepRunning();
    // Nothing the start-up may register lands in the real home.
    static QTemporaryDir xdg;
    // The folder is static so that it lasts as long as the variable pointing to it, through all
    // the tests and not just this slot.
    qputenv("XDG_DATA_HOME", xdg.path().toUtf8());
}

void TestMainWin::frame() {
    Main m;
    TMainWin& w = m.start();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.objectName(), QStringLiteral("TMainWin"));
    // The client area has a fixed size, while the height of the menu bar depends on style and font
    // and is therefore added as measured.
    QCOMPARE(w.centralWidget()->size(), QSize(666, 330));
    QCOMPARE(w.size(), QSize(666, 330 + w.menuBar()->height()));
    // The drawn size is the smallest; the window grows and maximises.
    QCOMPARE(w.minimumSize(), w.size());
    QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    QCOMPARE(w.font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(w.font().pointSize(), 8);
    QCOMPARE(w.windowTitle(), QStringLiteral("Копилакс 3 Vexlo"));
}

// Only the message window exists after the start; every other window is built on its first
// use, once, hidden, named for screen readers, and the same window comes back each time.
void TestMainWin::windowsBuiltOnceWhenFirstNeeded() {
    Main m;
    TMainWin& w = m.start();
    // Looks at direct children only and keeps their order, which is the order they were built in.
    // A window made too early, twice or out of turn therefore changes the list.
    const auto dialogs = [&w] {
        QStringList names;
        for (QObject* child : w.children())
            if (auto* dialog = qobject_cast<QDialog*>(child))
                names << dialog->objectName();
        return names;
    };
    QCOMPARE(dialogs(), QStringList{QStringLiteral("Terror")});
    QVERIFY(w.windows().error);

    // The getters are kept as functions and not called here, since the call is what builds the
    // window.
    const QList<std::pair<QString, std::function<QDialog*()>>> getters{
        {QStringLiteral("Taboutform"), [&w] { return w.aboutform(); }},
        {QStringLiteral("Tusercont"), [&w] { return w.usercont(); }},
        {QStringLiteral("Tprimechanie"), [&w] { return w.primechanie(); }},
        {QStringLiteral("Tlist_charges"), [&w] { return w.list_charges(); }},
        {QStringLiteral("Tlist_incomes"), [&w] { return w.list_incomes(); }},
        {QStringLiteral("Tsettings"), [&w] { return w.settingsWindow(); }},
        {QStringLiteral("Tenter"), [&w] { return w.enter(); }},
        {QStringLiteral("Tdelmenager"), [&w] { return w.delmenager(); }}};
    QStringList expected{QStringLiteral("Terror")};
    for (const auto& [name, get] : getters) {
        QDialog* first = get();
        QVERIFY2(first, qPrintable(name));
        QCOMPARE(first->objectName(), name);
        QVERIFY(first->isHidden());
        const QList<QWidget*> controls = first->findChildren<QWidget*>();
        // One named control is enough to pass; this shows that the naming was done for the window,
        // not that each control has a name.
        QVERIFY2(std::any_of(controls.begin(), controls.end(),
                             [](const QWidget* c) { return !c->accessibleName().isEmpty(); }),
                 qPrintable(name));
        QCOMPARE(get(), first);
        expected << name;
        // Compared after each getter, so a getter that builds a second window along the way fails
        // at its own step.
        QCOMPARE(dialogs(), expected);
    }
    w.createWindows(); // a second call makes none
    QCOMPARE(dialogs(), expected);
}

// Before createWindows() no window is built, whatever asks for one.
void TestMainWin::noWindowsBeforeCreateWindows() {
    Main m;
    // Made by hand because m.start() would also call createWindows(). Until then the getters have
    // to give null and must not build anything.
    m.w = std::make_unique<TMainWin>(m.modal, m.clock, m.shell, m.chooser);
    TMainWin& w = *m.w;
    QVERIFY(!w.settingsWindow());
    QVERIFY(!w.primechanie());
    QVERIFY(!w.windows().error);
    QVERIFY(w.findChildren<QDialog*>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
}

void TestMainWin::controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry"); // in the client area
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hint");
    // An empty text column means that controls() does not look at the text. The hint is different:
    // it is compared in every row, so a row without one demands an empty tooltip.
    auto row = [](const char* name, QRect r, const QString& text = {}, const QString& hint = {}) {
        QTest::newRow(name) << QString::fromLatin1(name) << r << text << hint;
    };
    row("Panel5", {56, 0, 609, 33});
    row("PageControl1", {56, -7, 609, 352});
    // The three grids share one rectangle because each lies on a page of its own and only one page
    // shows at a time.
    row("StringGrid1", {60, 37, 593, 256});
    row("StringGrid3", {60, 37, 593, 256});
    row("StringGrid2", {60, 37, 593, 256});
    row("Panel3", {60, 37, 593, 259}, QStringLiteral("Нет загруженных данных"));
    row("Panel1", {120, 56, 465, 201});
    row("Panel4", {120, 56, 465, 201});
    // Each ledger has two pictures in one place. Image5 and Image7 mark the ledger now shown;
    // Image10 and Image6 are the ones seen while the other ledger is open.
    row("Image10", {8, 10, 41, 41}, {}, QStringLiteral("Расходы (Ctrl+1)"));
    row("Image5", {8, 10, 41, 41}, {}, QStringLiteral("Расходы (Ctrl+1)"));
    row("Image6", {8, 56, 41, 41}, {}, QStringLiteral("Доходы (Ctrl+2)"));
    row("Image7", {8, 56, 41, 41}, {}, QStringLiteral("Доходы (Ctrl+2)"));
    row("Image8", {8, 102, 41, 41}, {}, QStringLiteral("Сохранить (Ctrl+S)"));
    row("Image12", {8, 276, 41, 41}, {}, QStringLiteral("Настройки (Ctrl+3)"));
    row("Button1", {8, 320, 17, 17}, QStringLiteral("update"));
    row("Label15", {360, 11, 293, 17}, QStringLiteral("Баланс: 0 руб."),
        QStringLiteral("Баланс выбранного месяца"));
    row("Label11", {500, 304, 154, 29}, QStringLiteral("Всего: 0 руб."));
    row("Label16", {500, 304, 153, 45}, QStringLiteral("Всего: 0 руб."));
    row("Label12", {445, 304, 209, 20}, QStringLiteral("Всего: 0 руб."));
    // Every expense button has an income twin in the same place on the other page: BitBtn1 and 8,
    // 3 and 9, 2 and 10, 6 and 11, 18 and 20, 17 and 19. A change to one row usually needs the
    // same change in its twin.
    row("BitBtn1", {60, 300, 81, 22}, QStringLiteral("&Добавить"),
        QStringLiteral("Добавить новую запись (расход)"));
    row("BitBtn3", {148, 300, 85, 22}, QStringLiteral("&Изменить"),
        QStringLiteral("Изменить выбранную запись"));
    row("BitBtn2", {239, 300, 85, 22}, QStringLiteral(" &Стереть"),
        QStringLiteral("Удалить выбранную запись"));
    row("BitBtn6", {330, 300, 100, 22}, QStringLiteral(" &Примечание"),
        QStringLiteral("Просмотр \"Примечания\" выбранной строки"));
    row("BitBtn18", {440, 300, 21, 22}, {}, QStringLiteral("Переместить выбранную запись вверх."));
    row("BitBtn17", {467, 300, 21, 22}, {}, QStringLiteral("Переместить выбранную запись вниз."));
    row("BitBtn8", {60, 300, 81, 22}, QStringLiteral("&Добавить"),
        QStringLiteral("Добавить новую запись (доход)"));
    row("BitBtn9", {148, 300, 85, 22}, QStringLiteral("&Изменить"),
        QStringLiteral("Изменить выбранную запись"));
    row("BitBtn10", {239, 300, 85, 22}, QStringLiteral(" &Стереть"),
        QStringLiteral("Удалить выбранную запись"));
    row("BitBtn11", {330, 300, 100, 22}, QStringLiteral(" &Примечание"),
        QStringLiteral("Просмотр \"Примечания\" выбранной строки"));
    row("BitBtn20", {440, 300, 21, 22}, {}, QStringLiteral("Переместить выбранную запись вверх."));
    row("BitBtn19", {467, 300, 21, 22}, {}, QStringLiteral("Переместить выбранную запись вниз."));
    row("ComboBox2", {68, 300, 81, 22}, QStringLiteral("Расходы"));
    row("BitBtn16", {156, 300, 145, 21}, QStringLiteral("Условия фильтрации"));
    row("BitBtn15", {308, 300, 65, 23}, QStringLiteral("Отчет"), QStringLiteral("Создание отчета"));
}

void TestMainWin::controls() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(QString, hint);
    Main m;
    TMainWin& w = m.start();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* c = w.findChild<QWidget*>(name);
    QVERIFY2(c, qPrintable(name));
    QWidget* client = w.centralWidget();
    // Controls on a page or panel have positions relative to that parent. mapTo() turns them into
    // client coordinates, the ones the table uses.
    QCOMPARE(QRect(c->mapTo(client, QPoint(0, 0)), c->size()), geometry);
    if (!text.isEmpty()) {
        // Stays empty for a control that is neither label, button nor combo box, so giving such a
        // control a text in the table makes the comparison fail.
        QString shown;
        if (auto* l = qobject_cast<QLabel*>(c))
            shown = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(c))
            shown = b->text();
        else if (auto* box = qobject_cast<QComboBox*>(c))
            shown = box->currentText();
        QCOMPARE(shown, text);
    }
    QCOMPARE(c->toolTip(), hint);
}

void TestMainWin::gridsAndMenus() {
    Main m;
    TMainWin& w = m.start();
    // Pages and their captions; the visible page is the model's.
    QCOMPARE(w.PageControl1->count(), 3);
    // The object names do not follow the index: page 1 is TabSheet3 with the incomes and page 2 is
    // TabSheet2 with the filter. Code should go by the model's page constants, not by the number
    // in the name.
    QCOMPARE(w.PageControl1->widget(0)->objectName(), QStringLiteral("TabSheet1"));
    QCOMPARE(w.PageControl1->widget(0)->windowTitle(), QStringLiteral("1. Расходы"));
    QCOMPARE(w.PageControl1->widget(1)->objectName(), QStringLiteral("TabSheet3"));
    QCOMPARE(w.PageControl1->widget(1)->windowTitle(), QStringLiteral("2. Доходы"));
    QCOMPARE(w.PageControl1->widget(2)->objectName(), QStringLiteral("TabSheet2"));
    QCOMPARE(w.PageControl1->widget(2)->windowTitle(), QStringLiteral("3. Сортировка"));
    w.model().setPage(LedgerModel::IncomePage);
    // Only the model was told to change; the visible page has to follow it.
    QCOMPARE(w.PageControl1->currentIndex(), 1);
    w.model().setPage(LedgerModel::ExpensePage);

    // These widths count the row-number column as column 0, 28 pixels wide, so the name is column
    // 1 with 169. The Qt model starts at the name: its column 0 is «Наименование», and the row
    // number comes from the vertical header.
    const QList<int> expense{28, 169, 42, 56, 80, 34, 41, 113};
    const QList<int> incomeWidths{28, 169, 79, 58, 36, 195};
    for (int c = 0; c < expense.size(); ++c) {
        QCOMPARE(w.StringGrid1->gridColumnWidth(c), expense[c]);
        // The report grid shows both kinds of record but has the column widths of the expense
        // grid.
        QCOMPARE(w.StringGrid2->gridColumnWidth(c), expense[c]);
    }
    for (int c = 0; c < incomeWidths.size(); ++c)
        QCOMPARE(w.StringGrid3->gridColumnWidth(c), incomeWidths[c]);
    QCOMPARE(w.StringGrid1->model()->headerData(0, Qt::Horizontal).toString(),
             QStringLiteral("Наименование"));
    QCOMPARE(w.StringGrid3->model()->headerData(1, Qt::Horizontal).toString(),
             QStringLiteral("Получатель"));
    QCOMPARE(w.StringGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(w.StringGrid1->selectionBehavior(), QAbstractItemView::SelectRows);

    // The month selector: the twelve months, a list to pick from.
    QCOMPARE(w.ComboBox6->count(), 12);
    QCOMPARE(w.ComboBox6->itemText(0), QStringLiteral("Январь"));
    QCOMPARE(w.ComboBox6->itemText(11), QStringLiteral("Декабрь"));
    QVERIFY(!w.ComboBox6->isEditable());
    // The month of the fixture's date, not of the computer's clock.
    QCOMPARE(w.ComboBox6->currentText(), QStringLiteral("Март"));
    QCOMPARE(w.ComboBox2->count(), 2);
    QCOMPARE(w.ComboBox2->itemText(1), QStringLiteral("Доходы"));
    w.ComboBox2->setCurrentIndex(1);
    // The choice in the box reaches the model as its index: 0 for expenses, 1 for incomes.
    QCOMPARE(w.model().filterKind(), 1);

    // The total labels.
    for (QLabel* l : {w.Label11, w.Label16, w.Label12, w.Label15}) {
        QCOMPARE(l->font().family(), QStringLiteral("Verdana"));
        QCOMPARE(l->font().pixelSize(), 11);
        QVERIFY(l->font().bold());
        QVERIFY(l->wordWrap());
        QVERIFY(l->alignment() & Qt::AlignRight);
        // The ordinary colour of the totals. The balance leaves it for red when it is negative,
        // which labelsFollowModel() checks.
        QCOMPARE(l->palette().color(QPalette::WindowText), QColor(139, 155, 197));
    }

    // Menu bar, in order.
    QStringList menus;
    for (QAction* a : w.MainMenu1->actions())
        menus << a->text();
    QCOMPARE(menus, (QStringList{QStringLiteral("Инс&трументы"), QStringLiteral("Пр&авка"),
                                 QStringLiteral("Спис&ки"), QStringLiteral("&Вид"),
                                 QStringLiteral("По&мощь")}));
    // Turns a menu into "name=text" lines with "-" for a separator, so that one comparison covers
    // order, object names, captions and mnemonics.
    auto items = [](QMenu* menu) {
        QStringList out;
        for (QAction* a : menu->actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->objectName() + u'=' + a->text());
        return out;
    };
    QMenu* view = w.MainMenu1->actions().at(3)->menu();
    QCOMPARE(
        items(w.MainMenu1->actions().at(0)->menu()),
        (QStringList{QStringLiteral("N3=&Мастер удаления"), QStringLiteral("NSave=&Сохранить"),
                     QStringLiteral("NSettings=&Настройки..."),
                     QStringLiteral("NArchive=&Архив..."), QStringLiteral("NHistory=&История..."),
                     QStringLiteral("NBackup=&Резервная копия..."),
                     QStringLiteral("NRestoreBackup=&Восстановить из копии..."),
                     QStringLiteral("NImport=Им&порт выписки...")}));
    QCOMPARE(items(w.MainMenu1->actions().at(1)->menu()),
             (QStringList{QStringLiteral("NUndo=&Отменить"), QStringLiteral("NRedo=&Повторить")}));
    QCOMPARE(items(w.MainMenu1->actions().at(2)->menu()),
             (QStringList{QStringLiteral("N16=Список &имен"), QStringLiteral("N6=Список &доходов"),
                          QStringLiteral("N7=Список &расходов")}));
    // The view menu is compared in two pieces around its third item. That item is the opacity
    // submenu, of which only the caption is checked here and the contents further down.
    QCOMPARE(items(view).mid(0, 2), (QStringList{QStringLiteral("N20=Окно по &центру"),
                                                 QStringLiteral("N4=П&оверх всех окон")}));
    QCOMPARE(view->actions().at(2)->text(), QStringLiteral("Про&зрачность"));
    QCOMPARE(
        items(view).mid(3),
        (QStringList{QStringLiteral("NReports=&Сортировка и отчеты"), QStringLiteral("-"),
                     QStringLiteral("NExpenses=&Расходы"), QStringLiteral("NIncomes=&Доходы")}));
    QCOMPARE(items(view->actions().at(2)->menu()),
             (QStringList{QStringLiteral("N22=&Нет"), QStringLiteral("N201=&20%"),
                          QStringLiteral("N301=&30%"), QStringLiteral("N401=&40%"),
                          QStringLiteral("N501=&50%")}));
    QCOMPARE(items(w.MainMenu1->actions().at(4)->menu()),
             (QStringList{QStringLiteral("N17=&Сайт программы"),
                          QStringLiteral("N28=Сайт &разработчика"), QStringLiteral("-"),
                          QStringLiteral("N14=&О программе ...")}));
    const QString sep = QStringLiteral("-");
    QCOMPARE(items(w.PopupMenu1),
             (QStringList{sep, QStringLiteral("N11=&Добавить"), sep,
                          QStringLiteral("N25=&Изменить"), sep, QStringLiteral("N26=&Стереть"), sep,
                          QStringLiteral("N27=&Примечание"), sep}));
    QCOMPARE(w.StringGrid1->popupMenu(), w.PopupMenu1);
    QCOMPARE(w.StringGrid3->popupMenu(), w.PopupMenu1);
    // The context menu holds commands that change a ledger row, so the report grid goes without
    // it.
    QVERIFY(!w.StringGrid2->popupMenu());
}

void TestMainWin::labelsFollowModel() {
    Main m;
    // An expense of 2 × 125 = 250 against an income of 100 gives a balance of 100 − 250 = −150,
    // which is shown in red.
    writeLedger(m.charges("march.kpx"), 8,
                {expense(QStringLiteral("Хлеб"), QStringLiteral("2"), QStringLiteral("125"))});
    writeLedger(m.incomes("march.kpx"), 6,
                {income(QStringLiteral("Зарплата"), QStringLiteral("100"))});
    TMainWin& w = m.start();
    QCOMPARE(w.Label11->text(), QStringLiteral("Всего: 250 руб."));
    QCOMPARE(w.Label16->text(), QStringLiteral("Всего: 100 руб."));
    QCOMPARE(w.Label15->text(), QStringLiteral("Баланс: -150 руб."));
    QCOMPARE(w.Label15->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QVERIFY(w.Panel3->isHidden());
    QVERIFY(!w.Image5->isHidden());
    QVERIFY(w.Image7->isHidden());

    // A new currency shows everywhere once the hidden button is clicked.
    w.setCurrencyText(QStringLiteral("$"));
    QCOMPARE(w.model().currency(), QStringLiteral("$"));
    // The currency beside the panels' price and amount fields changes at once; the totals keep the
    // old one until clickButton1() has them worked out anew.
    QCOMPARE(m.find<QLabel>("Label5")->text(), QStringLiteral("$"));
    QCOMPARE(m.find<QLabel>("Label20")->text(), QStringLiteral("$"));
    w.clickButton1();
    QCOMPARE(w.Label11->text(), QStringLiteral("Всего: 250 $"));
    QCOMPARE(w.Label12->text(), QStringLiteral("Всего: 0 $"));
    QCOMPARE(w.Label15->text(), QStringLiteral("Баланс: -150 $"));

    // Deleting the expense record: balance positive and back in its own colour, the empty
    // panel over the grid.
    w.BitBtn2->click();
    // With the only expense gone the balance is 100 − 0, and the colour has to go back along with
    // the sign.
    QCOMPARE(w.Label15->text(), QStringLiteral("Баланс: 100 $"));
    QCOMPARE(w.Label15->palette().color(QPalette::WindowText), QColor(139, 155, 197));
    QVERIFY(!w.Panel3->isHidden());
}

void TestMainWin::visibleLedgerButtonDoesNothing() {
    Main m;
    writeLedger(m.charges("march.kpx"), 8,
                {expense(QStringLiteral("Хлеб"), QStringLiteral("1"), QStringLiteral("10"))});
    TMainWin& w = m.start();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // An edit made only in memory. A reload would bring Хлеб back and a switch would ask about
    // saving, so either would be noticed.
    w.model().expenses().setCell(1, 1, QStringLiteral("Изменено"));
    w.model().setDirty(true);
    // The active picture lies over the expense button and takes the click.
    QCOMPARE(w.centralWidget()->childAt(28, 30), w.Image5);
    QTest::mouseClick(w.Image5, Qt::LeftButton);
    // The button is pressed directly as well, since its own handler must ignore the click just as
    // the picture does.
    w.SpeedButton1->click();
    QVERIFY(m.modal.log.isEmpty());
    QCOMPARE(w.model().expenses().cell(1, 1), QStringLiteral("Изменено"));
    QVERIFY(w.model().dirty());
    // The other ledger's button works.
    m.modal.answer(false);
    QTest::mouseClick(w.Image6, Qt::LeftButton);
    // One question and no more: the clicks on the ledger already shown have left nothing behind in
    // the log.
    QCOMPARE(m.modal.log, QStringList{kSaveExpenses});
    QCOMPARE(w.model().page(), int(LedgerModel::IncomePage));
}

void TestMainWin::ledgerSwitchAsksThenClosesPanel() {
    Main m;
    writeLedger(m.charges("march.kpx"), 8,
                {expense(QStringLiteral("Хлеб"), QStringLiteral("1"), QStringLiteral("10"))});
    writeLedger(m.incomes("march.kpx"), 6, {});
    // The purchase and the income typed below are listed here, one name to a line in code page
    // 1251, so adding the records brings no question about new names.
    m.folder.write(QStringLiteral("list_charges.kpx"),
                   kx::cp1251::encode(QStringLiteral("Сыр\r\n")));
    m.folder.write(QStringLiteral("list_incomes.kpx"),
                   kx::cp1251::encode(QStringLiteral("Премия\r\n")));
    TMainWin& w = m.start();
    // A record added with "several" ticked: the ledger is changed, the panel stays open.
    w.BitBtn1->click();
    m.setText("ComboBox1", QStringLiteral("Сыр"));
    m.setText("ComboBox3", QStringLiteral("Маша"));
    m.setText("Edit3", QStringLiteral("20"));
    m.find<QCheckBox>("CheckBox3")->setChecked(true);
    m.click("BitBtn4");
    QVERIFY(w.model().dirty());
    QVERIFY(!w.Panel1->isHidden());
    // Ticking the box only keeps the panel open for another record; adding must not speak up about
    // the open panel.
    QVERIFY(m.modal.log.isEmpty());
    m.modal.answer(false);
    w.SpeedButton2->click();
    // The order is part of the check: a switch of ledgers asks about saving first and speaks of
    // the open panel second. A month change does it the other way round.
    QCOMPARE(m.modal.log, (QStringList{kSaveExpenses, kClosePanel}));
    QVERIFY(w.Panel1->isHidden());
    QVERIFY(w.Panel4->isHidden());
    QCOMPARE(w.model().page(), int(LedgerModel::IncomePage));
    QCOMPARE(w.PageControl1->currentIndex(), 1);
    QCOMPARE(w.Label21->text(), QStringLiteral("Таблица доходов"));
    QVERIFY(w.Image5->isHidden());
    QVERIFY(!w.Image7->isHidden());
    // Answering No throws the changes away, so the flag is cleared although nothing was written.
    QVERIFY(!w.model().dirty());
    QVERIFY(!w.Panel3->isHidden()); // the income ledger has no record
    // Answered No: the added record is gone and the stored ledger is back.
    QCOMPARE(w.model().expenses().cell(1, 1), QStringLiteral("Хлеб"));
    // Row 0 of the grid is the heading, so two rows are one record.
    QCOMPARE(w.model().expenses().rowCount(), 2);

    // The same from the income ledger, with its own question.
    w.BitBtn8->click();
    m.setText("ComboBox4", QStringLiteral("Премия"));
    m.setText("ComboBox5", QStringLiteral("Петя"));
    m.setText("Edit1", QStringLiteral("5"));
    m.find<QCheckBox>("CheckBox2")->setChecked(true);
    m.click("BitBtn14");
    QVERIFY(!w.Panel4->isHidden());
    // Emptied so that the second switch is compared without the lines of the first.
    m.modal.log.clear();
    m.modal.answer(false);
    w.SpeedButton1->click();
    QCOMPARE(
        m.modal.log,
        (QStringList{QStringLiteral("question[Сохранение]: Сохранить изменения в таблице доходов?"),
                     kClosePanel}));
    QVERIFY(w.Panel4->isHidden());
    QCOMPARE(w.Label21->text(), QStringLiteral("Таблица расходов"));
    // Nothing changed now: the way back asks nothing and shows no panel message.
    m.modal.log.clear();
    w.SpeedButton2->click();
    // The flag was cleared and the panel closed by the last switch, so there is nothing left to
    // ask or to say.
    QVERIFY(m.modal.log.isEmpty());
}

void TestMainWin::ledgerSwitchFailedSaveStays() {
    Main m;
    writeLedger(m.charges("march.kpx"), 8,
                {expense(QStringLiteral("Хлеб"), QStringLiteral("1"), QStringLiteral("10"))});
    TMainWin& w = m.start();
    // The edit goes straight into the model, so the dirty flag has to be set by hand; setCell() is
    // not relied on for it.
    w.model().expenses().setCell(1, 1, QStringLiteral("Изменено"));
    w.model().setDirty(true);
    // The ledger folder has become a file: the save fails.
    QDir(m.folder.file(QStringLiteral("data/charges"))).removeRecursively();
    m.folder.write(QStringLiteral("data/charges"), "x");
    // Yes to saving. The write then fails because a plain file stands where the folder should be,
    // a trick used in several tests that needs no change of permissions.
    m.modal.answer(true);
    w.SpeedButton2->click();
    QCOMPARE(m.modal.errors.size(), 1);
    // A save that failed must stop the switch before anything is reloaded. Page, flag and edited
    // cell all stay, so the user can try again without losing the change.
    QCOMPARE(w.model().page(), int(LedgerModel::ExpensePage));
    QVERIFY(w.model().dirty());
    QCOMPARE(w.model().expenses().cell(1, 1), QStringLiteral("Изменено"));
    QCOMPARE(w.Label21->text(), QStringLiteral("Таблица расходов"));
}

void TestMainWin::monthChangeClosesPanelThenAsks() {
    Main m;
    writeLedger(m.charges("march.kpx"), 8,
                {expense(QStringLiteral("Хлеб"), QStringLiteral("1"), QStringLiteral("10")),
                 expense(QStringLiteral("Сыр"), QStringLiteral("1"), QStringLiteral("20"))});
    writeLedger(m.incomes("march.kpx"), 6,
                {income(QStringLiteral("Зарплата"), QStringLiteral("100"))});
    TMainWin& w = m.start();
    // Selected so that the checks below can tell the two ledgers apart: the month change sets the
    // selected expense row to 0 and leaves the income row at 1.
    QVERIFY(w.model().incomes().setCurrentRow(1));
    // A record moved, then the panel opened for editing it.
    QVERIFY(w.model().expenses().setCurrentRow(2));
    // Moves Сыр above Хлеб, which makes the ledger dirty. It must come before the edit panel
    // opens, because moves are refused while a record is being edited.
    w.BitBtn18->click();
    w.BitBtn3->click();
    QVERIFY(!w.Panel1->isHidden());
    QVERIFY(w.model().dirty());
    m.modal.answer(false);
    m.pickMonth(3); // April
    // The panel goes first here and the question second. Its OK would rewrite a row by number, and
    // after the load that row would belong to another month.
    QCOMPARE(m.modal.log, (QStringList{kClosePanel, kSaveExpenses}));
    QVERIFY(w.Panel1->isHidden());
    QCOMPARE(w.model().monthText(), QStringLiteral("Апрель"));
    // The file is named after the month in English, whatever name the selector shows.
    QVERIFY(w.model().expensePath().endsWith(QStringLiteral("/charges/april.kpx")));
    QCOMPARE(w.model().selectedExpenseRow(), 0);
    QCOMPARE(w.model().selectedIncomeRow(), 1);
    QCOMPARE(w.model().page(), int(LedgerModel::ExpensePage));
    // April has no file, which counts as an empty ledger and not as an error: the empty-state
    // panel comes up and the totals are 0.
    QVERIFY(!w.Panel3->isHidden());
    QCOMPARE(w.Label11->text(), QStringLiteral("Всего: 0 руб."));
    QCOMPARE(w.Label15->text(), QStringLiteral("Баланс: 0 руб."));
    // The page and the heading stay.
    QCOMPARE(w.Label21->text(), QStringLiteral("Таблица расходов"));
    QVERIFY(!w.Image5->isHidden());
    // The panel's OK can no longer reach March: it is closed, and April's day range holds.
    QCOMPARE(w.UpDown1->maximum(), 30);

    // On the income page the income panel is the one closed.
    w.SpeedButton2->click();
    w.BitBtn8->click();
    m.modal.log.clear();
    m.pickMonth(4); // May
    // No question this time, as opening the panel changes no record; only the open panel is
    // reported.
    QCOMPARE(m.modal.log, QStringList{kClosePanel});
    QVERIFY(w.Panel4->isHidden());
}

void TestMainWin::monthChangeSavesTheMonthLeft_data() {
    QTest::addColumn<bool>("emptyIt");
    QTest::newRow("changed ledger is written") << false;
    QTest::newRow("emptied ledger loses its file") << true;
}

void TestMainWin::monthChangeSavesTheMonthLeft() {
    QFETCH(bool, emptyIt);
    Main m;
    writeLedger(m.charges("march.kpx"), 8,
                {expense(QStringLiteral("Хлеб"), QStringLiteral("1"), QStringLiteral("10")),
                 expense(QStringLiteral("Сыр"), QStringLiteral("1"), QStringLiteral("20"))});
    writeLedger(m.charges("april.kpx"), 8,
                {expense(QStringLiteral("Апрельское"), QStringLiteral("1"), QStringLiteral("5"))});
    // Kept byte for byte, to show later that the save went to the month being left and not to the
    // one just picked.
    const QByteArray april = m.folder.read(QStringLiteral("data/charges/april.kpx"));
    TMainWin& w = m.start();
    if (emptyIt) {
        // One press for each of the two records. After the first deletion the other record is
        // selected, so the second press needs no click in the grid.
        w.BitBtn2->click();
        w.BitBtn2->click();
        QVERIFY(!w.Panel3->isHidden());
    } else {
        w.BitBtn17->click(); // Хлеб moves down
    }
    QVERIFY(w.model().dirty());
    m.modal.answer(true);
    m.pickMonth(3);
    // Only the ledger left behind is asked about; loading the new month adds no question of its
    // own.
    QCOMPARE(m.modal.questions.size(), 1);
    if (emptyIt) {
        // An emptied ledger is not kept as a file without records: saving it takes the file away.
        QVERIFY(!QFile::exists(m.charges("march.kpx")));
    } else {
        TextGrid g;
        QCOMPARE(kx::readLedgerFile(m.charges("march.kpx"), g), kx::LedgerRead::Loaded);
        // Moving Хлеб down put Сыр first, and the file must have the order seen in the grid.
        QCOMPARE(g.cell(1, 1), QStringLiteral("Сыр"));
        QCOMPARE(g.cell(1, 2), QStringLiteral("Хлеб"));
    }
    // The month chosen is untouched and shown.
    QCOMPARE(m.folder.read(QStringLiteral("data/charges/april.kpx")), april);
    // The save of March must not end up in the grid either: April's own record is shown.
    QCOMPARE(w.model().expenses().cell(1, 1), QStringLiteral("Апрельское"));
    QVERIFY(w.Panel3->isHidden());
    QVERIFY(!w.model().dirty());
}

void TestMainWin::dayRange_data() {
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("today");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("shown");
    // The day shown is today's, held to the last day of the picked month: 31 in April becomes 30
    // and 29 in February becomes 28, while 15 stays 15. February is expected to have 28 days with
    // the clock in 2024.
    QTest::newRow("February") << 1 << 15 << 28 << 15;
    QTest::newRow("April") << 3 << 15 << 30 << 15;
    QTest::newRow("January") << 0 << 31 << 31 << 31;
    QTest::newRow("31st in April") << 3 << 31 << 30 << 30;
    QTest::newRow("29th in February") << 1 << 29 << 28 << 28;
}

void TestMainWin::dayRange() {
    QFETCH(int, month);
    QFETCH(int, today);
    QFETCH(int, maximum);
    QFETCH(int, shown);
    Main m;
    // Set before start(), which reads the clock to fill the day fields. The date is always in
    // March, which has 31 days, so each day in the table exists.
    m.clock.date = QDate(2024, 3, today);
    TMainWin& w = m.start();
    m.pickMonth(month);
    // One counter for the expense panel and one for the income panel. Both follow the month,
    // whichever page is open.
    for (kx::DayCounter* counter : {w.UpDown1, w.UpDown2}) {
        QCOMPARE(counter->minimum(), 1);
        QCOMPARE(counter->maximum(), maximum);
        QCOMPARE(counter->position(), shown);
    }
    // What the day fields show is what a new record gets.
    QCOMPARE(m.find<QLineEdit>("Edit4")->text(), QString::number(shown));
    QCOMPARE(m.find<QLineEdit>("Edit5")->text(), QString::number(shown));
}

void TestMainWin::saveCommand() {
    Main m;
    writeLedger(m.charges("march.kpx"), 8,
                {expense(QStringLiteral("Хлеб"), QStringLiteral("1"), QStringLiteral("10"))});
    TMainWin& w = m.start();
    // Unchanged, it still writes (over this program's own later write: no outside change; a
    // file gone since the load is another computer's archive move, which takes the records).
    writeLedger(m.charges("march.kpx"), 8,
                {expense(QStringLiteral("Сыр"), QStringLiteral("1"), QStringLiteral("10"))});
    w.SpeedButton5->click();
    TextGrid written;
    QCOMPARE(kx::readLedgerFile(m.charges("march.kpx"), written), kx::LedgerRead::Loaded);
    // The file held Сыр a moment ago, so Хлеб in it shows that the button writes even with a clean
    // flag.
    QCOMPARE(written.cell(1, 1), QStringLiteral("Хлеб"));
    QVERIFY(m.modal.log.isEmpty());
    // On the income page it writes the income ledger and clears the flag.
    w.SpeedButton2->click();
    // The income ledger has no file yet, so its first record is filled in cell by cell: column 1
    // is the name and column 3 the amount.
    w.model().incomes().setCell(1, 1, QStringLiteral("Подарок"));
    w.model().incomes().setCell(3, 1, QStringLiteral("50"));
    w.model().NoSpace();
    w.model().setDirty(true);
    // The picture lies over SpeedButton5, so a click with the mouse meets the picture first and
    // has to save just the same.
    QTest::mouseClick(w.Image8, Qt::LeftButton);
    QVERIFY(!w.model().dirty());
    TextGrid g;
    QCOMPARE(kx::readLedgerFile(m.incomes("march.kpx"), g), kx::LedgerRead::Loaded);
    QCOMPARE(g.cell(1, 1), QStringLiteral("Подарок"));
    // An emptied ledger is written and its file removed again.
    w.BitBtn10->click();
    QVERIFY(!w.Panel3->isHidden());
    w.SpeedButton5->click();
    // The same rule as for a month change: a saved ledger without records leaves no file.
    QVERIFY(!QFile::exists(m.incomes("march.kpx")));
    QVERIFY(!w.model().dirty());
}

void TestMainWin::rowCommands() {
    Main m;
    writeLedger(m.charges("march.kpx"), 8,
                {expense(QStringLiteral("Хлеб"), QStringLiteral("1"), QStringLiteral("10"),
                         QStringLiteral("к чаю")),
                 expense(QStringLiteral("Сыр"), QStringLiteral("1"), QStringLiteral("20"))});
    TMainWin& w = m.start();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // A click on the second row selects it; the note button answers there is none.
    const QRect r = w.StringGrid1->visualRect(w.StringGrid1->model()->index(1, 0));
    // The view counts its rows from 0 without the heading and the ledger from 1, so view row 1 is
    // ledger row 2.
    QTest::mouseClick(w.StringGrid1->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(w.model().selectedExpenseRow(), 2);
    w.BitBtn6->click();
    QCOMPARE(m.modal.log, QStringList{QStringLiteral("message: Примечание отсутствует!")});
    // Moving it up follows it in the view.
    w.BitBtn18->click();
    QCOMPARE(w.model().expenses().cell(1, 1), QStringLiteral("Сыр"));
    // The selection goes along with the record: Сыр rises from row 2 to row 1 and stays the
    // selected one, so pressing the button again would go on moving it.
    QCOMPARE(w.model().selectedExpenseRow(), 1);
    QCOMPARE(w.StringGrid1->currentIndex().row(), 0);
    QVERIFY(w.model().dirty());
    // The note of a record comes in the note view.
    QVERIFY(w.model().expenses().setCurrentRow(2));
    // The move has put Хлеб, the record with the note, in row 2. The note view has to be announced
    // before the button is pressed.
    m.modal.expectModal(QStringLiteral("Tprimechanie"));
    w.BitBtn6->click();
    QCOMPARE(m.modal.log.last(), QStringLiteral("modal: Tprimechanie"));
    // Read only after the click, because the window is built on its first use.
    auto* note = w.windows().primechanie;
    QCOMPARE(note->findChild<QLabel*>(QStringLiteral("Label1"))->text(),
             QStringLiteral("Таблица расходов, строка: 2"));
    QCOMPARE(note->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText(),
             QStringLiteral("к чаю"));
    // Delete through the button.
    w.BitBtn2->click();
    // The ledger counts its heading row and the view does not, so one record left is 2 here and 1
    // there.
    QCOMPARE(w.model().expenses().rowCount(), 2);
    QCOMPARE(w.StringGrid1->model()->rowCount(), 1);
}

// After a month change the expense selected row is 0 and the grid highlights nothing, though
// it still stands on its current row; a click on that row selects it, and the row commands
// then act on it.
void TestMainWin::clickAfterMonthChangeSelectsHighlightedRow() {
    Main m;
    // Both months have two records, so the grid's current row still exists after the change, which
    // is the case to be tested.
    for (const char* month : {"march.kpx", "april.kpx"})
        writeLedger(m.charges(month), 8,
                    {expense(QStringLiteral("Хлеб"), QStringLiteral("1"), QStringLiteral("10")),
                     expense(QStringLiteral("Сыр"), QStringLiteral("1"), QStringLiteral("20"))});
    TMainWin& w = m.start();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    m.pickMonth(3);
    QCOMPARE(w.model().selectedExpenseRow(), 0);
    QCOMPARE(w.StringGrid1->currentIndex().row(), 0);
    m.modal.log.clear();
    const QRect r = w.StringGrid1->visualRect(w.StringGrid1->model()->index(0, 2));
    // The row clicked is already the current one, so no change of the current row is signalled.
    // The selection has to come from the click itself, or the delete below would find no row to
    // work on.
    QTest::mouseClick(w.StringGrid1->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(w.model().selectedExpenseRow(), 1);
    w.BitBtn2->click();
    QCOMPARE(m.modal.log, QStringList());
    // Хлеб stood in the first row; with it gone Сыр moves up, so the click did choose the row that
    // was deleted.
    QCOMPARE(w.model().expenses().cell(1, 1), QStringLiteral("Сыр"));
}

// The road of one record: the add button, the fields, OK, the grid and the totals.
void TestMainWin::addRecordThroughPanel() {
    Main m;
    writeLedger(m.incomes("march.kpx"), 6,
                {income(QStringLiteral("Зарплата"), QStringLiteral("1000"))});
    m.folder.write(QStringLiteral("list_charges.kpx"),
                   kx::cp1251::encode(QStringLiteral("Хлеб\r\n")));
    TMainWin& w = m.start();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(!w.Panel3->isHidden());
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    QVERIFY(!w.Panel1->isHidden());
    QCOMPARE(m.find<QGroupBox>("GroupBox1")->title(), QStringLiteral(" Создание записи "));
    QCOMPARE(m.find<QLineEdit>("Edit4")->text(), QStringLiteral("15"));
    // The blanks around the name are there on purpose: the record must hold it without them, and
    // the trimmed name must be found in the list.
    m.setText("ComboBox1", QStringLiteral(" Хлеб "));
    m.setText("ComboBox3", QStringLiteral("Маша"));
    // Sent key by key, since setText() would pass by the field's filter. The x is refused and
    // 12,50 stays.
    QTest::keyClicks(m.find<QLineEdit>("Edit3"), QStringLiteral("12,50x"));
    // The quantity field is already filled; with its text selected the 2 replaces it instead of
    // being added to it.
    m.find<QLineEdit>("Edit7")->selectAll();
    QTest::keyClicks(m.find<QLineEdit>("Edit7"), QStringLiteral("2"));
    QTest::mouseClick(m.find<QPushButton>("BitBtn4"), Qt::LeftButton);

    QVERIFY(w.Panel1->isHidden());
    QVERIFY(m.modal.log.isEmpty()); // a listed buyer and purchase: no question
    const QAbstractItemModel* view = w.StringGrid1->model();
    QCOMPARE(view->rowCount(), 1);
    QStringList shown;
    // Goes through every column of the view, so a field stored in the wrong place shows up. Day 15
    // and time 14:30 come from the fixture's clock, and the note was left empty.
    for (int c = 0; c < view->columnCount(); ++c)
        shown << view->index(0, c).data().toString();
    QCOMPARE(shown, (QStringList{QStringLiteral("Хлеб"), QStringLiteral("2"),
                                 QStringLiteral("12,50"), QStringLiteral("Маша"),
                                 QStringLiteral("15"), QStringLiteral("14:30"), QString()}));
    QCOMPARE(view->headerData(0, Qt::Vertical).toString(), QStringLiteral("1"));
    // 2 × 12,50 = 25, with the comma read as the decimal sign; the balance is then 1000 − 25 =
    // 975.
    QCOMPARE(w.Label11->text(), QStringLiteral("Всего: 25 руб."));
    QCOMPARE(w.Label15->text(), QStringLiteral("Баланс: 975 руб."));
    QVERIFY(w.Panel3->isHidden());
    QVERIFY(w.model().dirty());
    // Saved, it is in the month's file.
    w.SpeedButton5->click();
    TextGrid g;
    QCOMPARE(kx::readLedgerFile(m.charges("march.kpx"), g), kx::LedgerRead::Loaded);
    QCOMPARE(g.cell(1, 1), QStringLiteral("Хлеб"));
}

void TestMainWin::panelsLieOnTop_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("empty");
    QTest::newRow("expense panel over the empty-state panel") << 0 << true;
    QTest::newRow("expense panel over the grid") << 0 << false;
    QTest::newRow("income panel over the empty-state panel") << 1 << true;
    QTest::newRow("income panel over the grid") << 1 << false;
}

void TestMainWin::panelsLieOnTop() {
    QFETCH(int, page);
    QFETCH(bool, empty);
    Main m;
    if (!empty) {
        // Without files both ledgers are empty and the empty-state panel covers the grid, so the
        // entry panel has either that panel or the grid beneath it.
        writeLedger(m.charges("march.kpx"), 8,
                    {expense(QStringLiteral("Хлеб"), QStringLiteral("1"), QStringLiteral("10"))});
        writeLedger(m.incomes("march.kpx"), 6,
                    {income(QStringLiteral("Зарплата"), QStringLiteral("100"))});
    }
    TMainWin& w = m.start();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    if (page == 1)
        w.SpeedButton2->click();
    QCOMPARE(!w.Panel3->isHidden(), empty);
    (page == 0 ? w.BitBtn1 : w.BitBtn8)->click();
    QFrame* panel = page == 0 ? w.Panel1 : w.Panel4;
    QVERIFY(!panel->isHidden());
    QWidget* client = w.centralWidget();
    // The middle and two opposite corners, 3 pixels in from the edge, so a panel covered only in
    // part is found as well.
    for (const QPoint& at : {panel->geometry().center(), panel->geometry().topLeft() + QPoint(3, 3),
                             panel->geometry().bottomRight() - QPoint(3, 3)}) {
        QWidget* hit = client->childAt(at);
        // childAt() gives the innermost widget at the point, so a field on the panel is as good as
        // the panel itself.
        QVERIFY2(hit == panel || panel->isAncestorOf(hit),
                 qPrintable(hit ? hit->objectName() : QStringLiteral("nothing")));
    }
}

void TestMainWin::rowCommandsWaitForEditPanel_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("opening");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("refused");
    QTest::newRow("expense delete while editing") << 0 << "BitBtn3"
                                                  << "BitBtn2" << true;
    QTest::newRow("expense move up while editing") << 0 << "BitBtn3"
                                                   << "BitBtn18" << true;
    QTest::newRow("expense move down while editing") << 0 << "BitBtn3"
                                                     << "BitBtn17" << true;
    QTest::newRow("income delete while editing") << 1 << "BitBtn9"
                                                 << "BitBtn10" << true;
    QTest::newRow("income move up while editing") << 1 << "BitBtn9"
                                                  << "BitBtn20" << true;
    QTest::newRow("income move down while editing") << 1 << "BitBtn9"
                                                    << "BitBtn19" << true;
    // These rows are let through: adding appends a record and rewrites none, so moving or deleting
    // rows meanwhile cannot mislead its OK.
    QTest::newRow("expense delete while adding") << 0 << "BitBtn1"
                                                 << "BitBtn2" << false;
    QTest::newRow("income move up while adding") << 1 << "BitBtn8"
                                                 << "BitBtn20" << false;
}

// Delete and move while the panel is open for editing would put another record in the row
// its OK rewrites.
void TestMainWin::rowCommandsWaitForEditPanel() {
    QFETCH(int, page);
    QFETCH(QString, opening);
    QFETCH(QString, command);
    QFETCH(bool, refused);
    Main m;
    writeLedger(m.charges("march.kpx"), 8,
                {expense(QStringLiteral("Хлеб"), QStringLiteral("1"), QStringLiteral("10")),
                 expense(QStringLiteral("Сыр"), QStringLiteral("1"), QStringLiteral("20")),
                 expense(QStringLiteral("Чай"), QStringLiteral("1"), QStringLiteral("30"))});
    writeLedger(m.incomes("march.kpx"), 6,
                {income(QStringLiteral("Зарплата"), QStringLiteral("100")),
                 income(QStringLiteral("Премия"), QStringLiteral("5")),
                 income(QStringLiteral("Подарок"), QStringLiteral("7"))});
    TMainWin& w = m.start();
    if (page == 1)
        w.SpeedButton2->click();
    TextGrid& grid = page == 0 ? w.model().expenses() : w.model().incomes();
    // The middle of three records, where delete, up and down would each change the order. At
    // either end one of the moves would do nothing and the test would pass for the wrong reason.
    QVERIFY(grid.setCurrentRow(2));
    const QStringList before{grid.cell(1, 1), grid.cell(1, 2), grid.cell(1, 3)};
    w.findChild<QPushButton*>(opening)->click();
    QFrame* panel = page == 0 ? w.Panel1 : w.Panel4;
    QVERIFY(!panel->isHidden());
    w.findChild<QPushButton*>(command)->click();
    const QStringList after{grid.cell(1, 1), grid.cell(1, 2), grid.cell(1, 3)};
    if (!refused) {
        QVERIFY(m.modal.log.isEmpty());
        // Not the exact order but the fact of a change is checked; what each command does is
        // covered elsewhere.
        QVERIFY(after != before);
        QVERIFY(w.model().dirty());
        return;
    }
    QCOMPARE(m.modal.log, QStringList{kClosePanel});
    QCOMPARE(after, before);
    QVERIFY(!w.model().dirty());
    // The refusal leaves the panel open with what has been typed in it, unlike a change of month
    // or ledger, which closes it.
    QVERIFY(!panel->isHidden());
    // OK rewrites the record it loaded.
    m.setText(page == 0 ? "ComboBox1" : "ComboBox4", QStringLiteral("Новое"));
    m.click(page == 0 ? "BitBtn4" : "BitBtn14");
    // Row 2 is the one that was loaded. Its neighbours keep their names, so OK wrote to that row
    // alone.
    QCOMPARE(grid.cell(1, 2), QStringLiteral("Новое"));
    QCOMPARE(grid.cell(1, 1), before[0]);
    QCOMPARE(grid.cell(1, 3), before[2]);
    // Closed, the command goes ahead.
    QVERIFY(panel->isHidden());
    w.findChild<QPushButton*>(command)->click();
    QVERIFY((QStringList{grid.cell(1, 1), grid.cell(1, 2), grid.cell(1, 3)}) !=
            (QStringList{before[0], QStringLiteral("Новое"), before[2]}));
    // Still the one message from the refusal: with the panel closed the command ran without
    // another.
    QCOMPARE(m.modal.log.size(), 1);
}

void TestMainWin::wizardReloadClosesPanels_data() {
    QTest::addColumn<int>("page");
    QTest::newRow("expense panel") << 0;
    QTest::newRow("income panel") << 1;
}

void TestMainWin::wizardReloadClosesPanels() {
    QFETCH(int, page);
    Main m;
    writeLedger(m.charges("march.kpx"), 8,
                {expense(QStringLiteral("Хлеб"), QStringLiteral("1"), QStringLiteral("10")),
                 expense(QStringLiteral("Сыр"), QStringLiteral("1"), QStringLiteral("20"))});
    writeLedger(m.incomes("march.kpx"), 6,
                {income(QStringLiteral("Зарплата"), QStringLiteral("100")),
                 income(QStringLiteral("Премия"), QStringLiteral("5"))});
    TMainWin& w = m.start();
    // The page decides which panel is open while the wizard works; the test makes sure that either
    // one is closed by the reload.
    if (page == 1)
        w.SpeedButton2->click();
    (page == 0 ? w.model().expenses() : w.model().incomes()).setCurrentRow(2);
    (page == 0 ? w.BitBtn3 : w.BitBtn9)->click();
    QVERIFY(!(page == 0 ? w.Panel1 : w.Panel4)->isHidden());
    // The wizard deletes the month's ledger of that page.
    m.modal.onModal = [page](QObject* window) {
        // Runs inside the modal call and plays the user's part: tick the month, then press the
        // button. Months count from 0, so index 2 is March.
        auto* wizard = qobject_cast<Tdelmenager*>(window);
        QVERIFY(wizard);
        (page == 0 ? wizard->expenseMonths : wizard->incomeMonths)[2]->setChecked(true);
        wizard->Button1->click();
    };
    // The wizard asks before it deletes; this Yes is used up inside the modal call.
    m.modal.answer(true);
    w.N3->trigger();
    QCOMPARE(m.modal.log.size(), 2);
    QCOMPARE(m.modal.log[0], QStringLiteral("modal: Tdelmenager"));
    QVERIFY(
        m.modal.log[1].startsWith(QStringLiteral("question[Удаление данных]: Будут удалены: ")));
    QVERIFY(w.Panel1->isHidden());
    QVERIFY(w.Panel4->isHidden());
    // The reload ends on the expense page even when the wizard was opened from the incomes.
    QCOMPARE(w.model().page(), int(LedgerModel::ExpensePage));
    TextGrid& grid = page == 0 ? w.model().expenses() : w.model().incomes();
    QCOMPARE(grid.cell(1, 1), QString());
    // The empty-state panel goes by the ledger in view, which is now the expenses. They are empty
    // only when it was their month that was deleted; in the income row they still have two
    // records.
    QCOMPARE(!w.Panel3->isHidden(), page == 0);
}

void TestMainWin::popupPressesVisibleButton_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("expenseButton");
    QTest::addColumn<QString>("incomeButton");
    QTest::newRow("Добавить") << "N11"
                              << "BitBtn1"
                              << "BitBtn8";
    QTest::newRow("Изменить") << "N25"
                              << "BitBtn3"
                              << "BitBtn9";
    QTest::newRow("Стереть") << "N26"
                             << "BitBtn2"
                             << "BitBtn10";
    QTest::newRow("Примечание") << "N27"
                                << "BitBtn6"
                                << "BitBtn11";
}

void TestMainWin::popupPressesVisibleButton() {
    QFETCH(QString, item);
    QFETCH(QString, expenseButton);
    QFETCH(QString, incomeButton);
    Main m;
    TMainWin& w = m.start();
    auto* action = w.PopupMenu1->findChild<QAction*>(item);
    QVERIFY(action);
    auto* exp = w.findChild<QPushButton*>(expenseButton);
    auto* inc = w.findChild<QPushButton*>(incomeButton);
    // The clicks are counted and not their effects, since with empty ledgers some of these
    // commands have nothing to work on.
    QSignalSpy expClicks(exp, &QPushButton::clicked);
    QSignalSpy incClicks(inc, &QPushButton::clicked);
    action->trigger();
    QCOMPARE(expClicks.count(), 1);
    QCOMPARE(incClicks.count(), 0);
    w.model().setPage(LedgerModel::IncomePage);
    action->trigger();
    QCOMPARE(expClicks.count(), 1);
    QCOMPARE(incClicks.count(), 1);
    // On the filter page neither set of buttons is in view, so the item must press none of them.
    w.model().setPage(LedgerModel::FilterPage);
    action->trigger();
    QCOMPARE(expClicks.count(), 1);
    QCOMPARE(incClicks.count(), 1);
}

void TestMainWin::menusOpenTheirWindows_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("window");
    QTest::newRow("Мастер удаления") << "N3"
                                     << "Tdelmenager";
    QTest::newRow("Список имен") << "N16"
                                 << "Tusercont";
    QTest::newRow("Список доходов") << "N6"
                                    << "Tlist_incomes";
    QTest::newRow("Список расходов") << "N7"
                                     << "Tlist_charges";
    // An empty item name tells the test to use the side bar's settings button instead of a menu
    // item.
    QTest::newRow("Настройки") << ""
                               << "Tsettings";
}

void TestMainWin::menusOpenTheirWindows() {
    QFETCH(QString, item);
    QFETCH(QString, window);
    Main m;
    TMainWin& w = m.start();
    m.modal.expectModal(window);
    if (item.isEmpty()) {
        w.SpeedButton6->click();
    } else {
        auto* action = w.findChild<QAction*>(item);
        QVERIFY(action);
        action->trigger();
    }
    // Opened modally and nothing more: no reload, no recomputation, no question.
    QCOMPARE(m.modal.log, QStringList{QStringLiteral("modal: ") + window});
}

void TestMainWin::closeWritesSettings() {
    Main m;
    TMainWin& w = m.start();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.move(40, 30);
    // The 30% item, which stands for an alpha value of 200; this is the number found in the
    // settings file below.
    w.N301Click();
    QVERIFY(w.close());
    QVERIFY(m.modal.log.isEmpty());
    const kx::IniFile ini = m.ini();
    // Compared with the window's own position and not with 40 and 30, since a window manager may
    // place it a little differently.
    QCOMPARE(ini.readInteger(keys::Position, keys::X, -1), w.x());
    QCOMPARE(ini.readInteger(keys::Position, keys::Y, -1), w.y());
    QCOMPARE(ini.readBool(keys::Style, keys::AlphaBlend, false), true);
    QCOMPARE(ini.readInteger(keys::Style, keys::AlphaBlendValue, -1), 200);
}

void TestMainWin::closeAsksAboutVisibleLedger() {
    Main m;
    writeLedger(m.incomes("march.kpx"), 6,
                {income(QStringLiteral("Зарплата"), QStringLiteral("100")),
                 income(QStringLiteral("Премия"), QStringLiteral("5"))});
    TMainWin& w = m.start();
    w.SpeedButton2->click();
    // Only the visible ledger is changed and asked about; the expenses have not been touched.
    w.BitBtn10->click(); // delete Зарплата
    m.modal.answer(true);
    w.show();
    QVERIFY(w.close());
    QCOMPARE(m.modal.log, QStringList{QStringLiteral(
                              "question[Сохранение]: Сохранить изменения в таблице доходов?")});
    QVERIFY(!w.model().dirty());
    TextGrid g;
    QCOMPARE(kx::readLedgerFile(m.incomes("march.kpx"), g), kx::LedgerRead::Loaded);
    // The heading and the one record left.
    QCOMPARE(g.rowCount(), 2);
    QCOMPARE(g.cell(1, 1), QStringLiteral("Премия"));
}

void TestMainWin::closeWithFailedSaveStaysOpen() {
    Main m;
    writeLedger(m.charges("march.kpx"), 8,
                {expense(QStringLiteral("Хлеб"), QStringLiteral("1"), QStringLiteral("10"))});
    TMainWin& w = m.start();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.model().expenses().setCell(1, 1, QStringLiteral("Изменено"));
    w.model().setDirty(true);
    QDir(m.folder.file(QStringLiteral("data/charges"))).removeRecursively();
    m.folder.write(QStringLiteral("data/charges"), "x");
    m.modal.answer(true);
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    QCOMPARE(m.modal.questions,
             QStringList{QStringLiteral("Сохранить изменения в таблице покупок?")});
    QCOMPARE(m.modal.errors.size(), 1);
    QVERIFY(w.model().dirty());
    QCOMPARE(w.model().expenses().cell(1, 1), QStringLiteral("Изменено"));
    // The ledger is saved before the settings are written. When the save fails the closing stops
    // there, so no settings file appears.
    QVERIFY(!m.folder.exists(keys::kSettingsFile));

    // A settings file that cannot be written keeps it open as well.
    QDir(m.folder.file(QStringLiteral("data/charges"))).removeRecursively();
    // The plain file is removed and the real folder made again, so the ledger can be saved this
    // time and only the settings file is left to fail.
    QFile::remove(m.folder.file(QStringLiteral("data/charges")));
    QDir().mkpath(m.folder.file(QStringLiteral("data/charges")));
    QDir().mkpath(m.folder.file(keys::kSettingsFile)); // a folder where the file should be
    m.modal.answer(true);
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    // One more than before: the settings error is reported as well and does not pass in silence.
    QCOMPARE(m.modal.errors.size(), 2);
}

void TestMainWin::skipCloseHandling() {
    Main m;
    TMainWin& w = m.start();
    w.model().setDirty(true);
    w.show();
    // With this flag set, closing asks nothing and writes no settings, even though the ledger is
    // dirty.
    w.skipCloseHandling = true;
    QVERIFY(w.close());
    QVERIFY(m.modal.log.isEmpty());
    QVERIFY(!m.folder.exists(keys::kSettingsFile));
}

void TestMainWin::queryEndSession() {
    Main m;
    writeLedger(m.charges("march.kpx"), 8,
                {expense(QStringLiteral("Хлеб"), QStringLiteral("1"), QStringLiteral("10"))});
    TMainWin& w = m.start();
    // Nothing to save: nothing asked.
    QVERIFY(w.WMQueryEndSession());
    QVERIFY(m.modal.log.isEmpty());
    w.model().expenses().setCell(1, 1, QStringLiteral("Изменено"));
    // Unlike the closing of the window, the end of a session is only answered here: true lets it
    // go on, false holds it back, and the window itself stays open either way.
    w.model().setDirty(true);
    // No: the session may end; nothing written.
    m.modal.answer(false);
    QVERIFY(w.WMQueryEndSession());
    QCOMPARE(m.modal.log, QStringList{QStringLiteral(
                              "question[Завершение работы Windows]: Сохранить изменения в "
                              "таблице покупок?")});
    // Read back from disk, since after a No the edit is still in memory and only the file shows
    // that nothing was written.
    TextGrid g;
    kx::readLedgerFile(m.charges("march.kpx"), g);
    QCOMPARE(g.cell(1, 1), QStringLiteral("Хлеб"));
    // Yes saves; the flag and the settings file stay as they are.
    m.modal.answer(true);
    QVERIFY(w.WMQueryEndSession());
    kx::readLedgerFile(m.charges("march.kpx"), g);
    QCOMPARE(g.cell(1, 1), QStringLiteral("Изменено"));
    QVERIFY(w.model().dirty());
    QVERIFY(!m.folder.exists(keys::kSettingsFile));
    // A failed save: the session must not end.
    QDir(m.folder.file(QStringLiteral("data/charges"))).removeRecursively();
    m.folder.write(QStringLiteral("data/charges"), "x");
    // The dirty flag was left on by the successful save above, so this call asks again without any
    // new edit.
    m.modal.answer(true);
    QVERIFY(!w.WMQueryEndSession());
    QCOMPARE(m.modal.errors.size(), 1);
    // The income page asks about incomes.
    w.model().setPage(LedgerModel::IncomePage);
    // The model is still dirty after the failed save, so the income page brings the question too,
    // now with its own wording.
    m.modal.log.clear();
    m.modal.answer(false);
    QVERIFY(w.WMQueryEndSession());
    QCOMPARE(m.modal.log, QStringList{QStringLiteral(
                              "question[Завершение работы Windows]: Сохранить изменения в "
                              "таблице доходов?")});
}

void TestMainWin::centre() {
    Main m;
    TMainWin& w = m.start();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.move(0, 0);
    w.N20->trigger();
    const QRect s = QGuiApplication::primaryScreen()->geometry();
    const QRect f = w.frameGeometry();
    // Measured on the frame, title bar and borders included, against the whole screen. A frame 700
    // wide on a screen of 1000 starts at 150; on a screen of 600 the result would be −50, and
    // max() holds it at the left edge so the title bar stays in reach.
    QCOMPARE(f.left(), s.left() + std::max(0, (s.width() - f.width()) / 2));
    QCOMPARE(f.top(), s.top() + std::max(0, (s.height() - f.height()) / 2));
}

// The first showing centres the frame, as "Окно по центру" does, not the client area; a
// window the start-up has moved to its stored place stays there.
void TestMainWin::centredByFrameWhenFirstShown() {
    Main m;
    TMainWin& w = m.start();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QRect s = QGuiApplication::primaryScreen()->geometry();
    // Without a frame both ways of centring give the same place and the test would prove nothing,
    // so it fails with a reason instead of passing.
    QVERIFY2(w.frameGeometry() != w.geometry(), "the platform gives no frame");
    const auto centred = [&] {
        const QRect f = w.frameGeometry();
        return f.topLeft() == QPoint(s.left() + std::max(0, (s.width() - f.width()) / 2),
                                     s.top() + std::max(0, (s.height() - f.height()) / 2));
    };
    // Polled because the window manager adds the frame, and its size, only some time after the
    // window is shown.
    QTRY_VERIFY(centred());

    Main stored;
    TMainWin& v = stored.start();
    // Moved before it is shown, as the start-up does with a stored position. The first showing has
    // to respect that and not centre the window over it.
    v.move(40, 30);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    // Time for a centring that comes late to show itself; a check right after the exposure could
    // be too early to see it.
    QTest::qWait(50);
    QCOMPARE(v.pos(), QPoint(40, 30));
}

void TestMainWin::opacity_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("alpha");
    // The value is the alpha out of 255 and not the percentage worked out: the 20% item sets 210,
    // which is an opacity of about 0.82.
    QTest::newRow("20%") << "N201" << 210;
    QTest::newRow("30%") << "N301" << 200;
    QTest::newRow("40%") << "N401" << 150;
    QTest::newRow("50%") << "N501" << 100;
}

void TestMainWin::opacity() {
    QFETCH(QString, item);
    QFETCH(int, alpha);
    Main m;
    TMainWin& w = m.start();
    QCOMPARE(w.windowOpacity(), 1.0);
    w.findChild<QAction*>(item)->trigger();
    QVERIFY(w.alphaBlend());
    QCOMPARE(w.alphaBlendValue(), alpha);
    // Qt keeps a window's opacity in steps of 1/255, so the value read back may differ a little
    // from the one set.
    QVERIFY(qAbs(w.windowOpacity() - alpha / 255.0) < 0.01);
}

void TestMainWin::noneKeepsAlphaForSettings() {
    Main m;
    TMainWin& w = m.start();
    w.N501->trigger();
    w.N22->trigger();
    QCOMPARE(w.windowOpacity(), 1.0);
    QVERIFY(!w.alphaBlend());
    // Turning the transparency off leaves the last value in place. Both go to the settings file
    // separately, so the strength survives while the effect is off.
    QCOMPARE(w.alphaBlendValue(), 100);
    w.show();
    QVERIFY(w.close());
    QCOMPARE(m.ini().readBool(keys::Style, keys::AlphaBlend, true), false);
    QCOMPARE(m.ini().readInteger(keys::Style, keys::AlphaBlendValue, -1), 100);
    // Stored values from outside the range are held to it.
    w.setAlphaBlendValue(300);
    // Held to 0 and 255, the ends of the alpha range: 300 becomes 255 and −5 becomes 0.
    QCOMPARE(w.alphaBlendValue(), 255);
    w.setAlphaBlendValue(-5);
    QCOMPARE(w.alphaBlendValue(), 0);
}

void TestMainWin::stayOnTop() {
    Main m;
    TMainWin& w = m.start();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.move(33, 44);
    // Qt hides a window when its flags change. The command therefore has to show it again and keep
    // it where it was, which the checks after it look for.
    const QPoint at = w.pos();
    QVERIFY(!w.stayOnTop());
    w.N4->trigger();
    QVERIFY(w.stayOnTop());
    QVERIFY(w.isVisible());
    QCOMPARE(w.pos(), at);
    w.N4->trigger();
    QVERIFY(!w.stayOnTop());
    QVERIFY(w.isVisible());
}

void TestMainWin::instanceServerFollowsTitle() {
    Main m;
    TMainWin& w = m.start();
    // The process number in the title keeps this server apart from a running copy of the program
    // and from another run of the tests.
    const QString title =
        kx::mainWindowTitle(QStringLiteral("тест %1").arg(QCoreApplication::applicationPid()));
    kx::SingleInstance server;
    w.setInstanceServer(&server, title);
    // The initial caption is not the main window title: a second start goes ahead.
    QVERIFY(!server.isListening());
    w.setWindowTitle(title);
    // The caption is the switch: the server listens just as long as the window bears the title it
    // was given, and the next change of caption ends it.
    QVERIFY(server.isListening());
    QVERIFY(kx::SingleInstance::contact(title, kx::SingleInstance::Request::Ping, 300));
    w.setWindowTitle(QStringLiteral("Копилакс 3 Vexlo"));
    QVERIFY(!server.isListening());
}

void TestMainWin::restart() {
    Main m;
    TMainWin& w = m.start();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // A refused close keeps everything as it is.
    w.model().setDirty(true);
    QDir(m.folder.file(QStringLiteral("data/charges"))).removeRecursively();
    m.folder.write(QStringLiteral("data/charges"), "x");
    // Yes to saving, with a file in the folder's place: the save fails, the close is refused, and
    // the request for a restart has to be dropped with it.
    m.modal.answer(true);
    w.restartProgram();
    QVERIFY(!w.restartRequested());
    QVERIFY(w.isVisible());
    // An accepted close: the restart is left to the end of the program.
    m.modal.answer(false);
    w.restartProgram();
    QVERIFY(w.restartRequested());
    QVERIFY(!w.isVisible());
    QVERIFY(m.folder.exists(keys::kSettingsFile));
    // The window only records that a restart is wanted and starts no program itself.
    QVERIFY(m.shell.started.isEmpty());
}

void TestMainWin::startupRunsOnceOnFirstShow() {
    Main m;
    m.folder.write(keys::kSettingsFile, "[Kopix]\r\nPassword=nil\r\n");
    // Built without m.start(), so that the first show() sets off the real start-up, the part under
    // test.
    m.w = std::make_unique<TMainWin>(m.modal, m.clock, m.shell, m.chooser);
    TMainWin& w = *m.w;
    w.createWindows();
    // Building the windows is not enough to begin the start-up; it waits for the window to be
    // shown.
    QVERIFY(!w.startupStarted());
    w.show();
    const QString title = kx::mainWindowTitle(kx::shortVersionText(kx::readFileVersion()));
    // The start-up goes on through the event loop after show() has returned, so its last visible
    // sign, the title, is polled for.
    QTRY_COMPARE(w.windowTitle(), title);
    QVERIFY(w.startupStarted());
    QCOMPARE(w.programFolder(), m.folder.path());
    QCOMPARE(w.ComboBox6->currentText(), QStringLiteral("Март"));
    // The entry panels come by themselves once the first frame is out, with today's day.
    QTRY_VERIFY(w.panelsBuilt());
    QCOMPARE(m.find<QLineEdit>("Edit4")->text(), QStringLiteral("15"));
    QCOMPARE(m.find<QLineEdit>("Edit5")->text(), QStringLiteral("15"));
    // Shown and activated again: the start-up does not run again.
    w.setWindowTitle(QStringLiteral("x"));
    // The caption "x" is the marker: a second start-up would put the program's title back.
    w.hide();
    w.show();
    w.activateWindow();
    QTest::qWait(50);
    QCOMPARE(w.windowTitle(), QStringLiteral("x"));
}

void TestMainWin::lookAndReloads() {
    Main m;
    TMainWin& w = m.start();
    TMainWin& access = w;
    const kx::Services services = w.services();
    // The services handed to the dialogs carry this window and the program folder, so a file asked
    // for through them is the same one programFile() gives.
    QCOMPARE(services.mainWindow, &w);
    QCOMPARE(services.paths.file(QStringLiteral("users.kpx")),
             m.folder.file(QStringLiteral("users.kpx")));
    QCOMPARE(access.programFile(QStringLiteral("users.kpx")),
             m.folder.file(QStringLiteral("users.kpx")));
    QCOMPARE(access.formColor(), keys::kButtonFace);
    QCOMPARE(access.fixColor(), keys::kButtonFace);
    // Income grid headers start in their own colour, then all follow the setting.
    QVERIFY(w.StringGrid3->fixColor() != w.StringGrid1->fixColor());
    access.setFixColor(0x0000FF); // red as stored
    // Colours are kept as numbers with blue in the high byte and red in the low one: 0x0000FF is
    // red, 0x00FF00 green and 0xFF0000 blue. Read as ordinary RGB, red and blue would change
    // places.
    QCOMPARE(access.fixColor(), 0x0000FF);
    for (kx::GridView* g : {w.StringGrid1, w.StringGrid2, w.StringGrid3})
        QCOMPARE(g->fixColor(), QColor(255, 0, 0));
    access.setFormColor(0x00FF00);
    QCOMPARE(access.formColor(), 0x00FF00);
    QCOMPARE(w.palette().color(QPalette::Window), QColor(0, 255, 0));
    access.setMainFont(QStringLiteral("Verdana"), 9);
    QCOMPARE(access.fontFamily(), QStringLiteral("Verdana"));
    QCOMPARE(access.fontSize(), 9);
    QCOMPARE(w.Label21->font().family(), QStringLiteral("Verdana"));
    QCOMPARE(w.Label21->font().pointSize(), 9);
    // The heading takes family and size from the setting but keeps its own weight.
    QVERIFY(w.Label21->font().bold());
    // The totals keep their own font.
    QCOMPARE(w.Label11->font().family(), QStringLiteral("Verdana"));
    // Both fonts are Verdana by now, so the size tells them apart: 11 pixels for the totals
    // against the 9 points just set.
    QCOMPARE(w.Label11->font().pixelSize(), 11);

    // After a list editor's OK the panels' boxes read their lists again.
    m.folder.write(QStringLiteral("users.kpx"), kx::cp1251::encode(QStringLiteral("Оля\r\n")));
    m.folder.write(QStringLiteral("list_charges.kpx"),
                   kx::cp1251::encode(QStringLiteral("Молоко\r\n")));
    m.folder.write(QStringLiteral("list_incomes.kpx"),
                   kx::cp1251::encode(QStringLiteral("Пенсия\r\n")));
    // Each call reads one list file again. The names of people serve both panels, so this one
    // fills two boxes, while the other two calls fill one box each.
    access.refreshUserBoxes();
    access.refreshChargesBox();
    access.refreshIncomesBox();
    for (const char* box : {"ComboBox3", "ComboBox5"})
        QCOMPARE(m.find<QComboBox>(box)->itemText(0), QStringLiteral("Оля"));
    QCOMPARE(m.find<QComboBox>("ComboBox1")->itemText(0), QStringLiteral("Молоко"));
    QCOMPARE(m.find<QComboBox>("ComboBox4")->itemText(0), QStringLiteral("Пенсия"));

    // After the deletion wizard: both ledgers reloaded, the expense page shown.
    writeLedger(m.charges("march.kpx"), 8,
                {expense(QStringLiteral("Хлеб"), QStringLiteral("1"), QStringLiteral("10"))});
    // Goes to the incomes first, so that the return to the expense page is something the reload
    // has to do.
    w.SpeedButton2->click();
    access.reloadAfterDeletion();
    QCOMPARE(w.model().page(), int(LedgerModel::ExpensePage));
    QCOMPARE(w.PageControl1->currentIndex(), 0);
    // The file was written after the start, so this record can only have come from the reload.
    QCOMPARE(w.model().expenses().cell(1, 1), QStringLiteral("Хлеб"));
    QCOMPARE(w.Label11->text(), QStringLiteral("Всего: 10 руб."));
    QVERIFY(!w.Image5->isHidden());
    QVERIFY(w.Image7->isHidden());
    QCOMPARE(w.Label21->text(), QStringLiteral("Таблица доходов")); // not touched
}

// The dialogs' reports, through the windows the main window made and connected.

void TestMainWin::listEditorOkRefreshesBoxes_data() {
    // Names the boxes that show each editor's list. The list of people feeds the buyer's and the
    // recipient's box, the other two lists one box each.
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("users") << QStringLiteral("Tusercont")
                           << QStringList{QStringLiteral("ComboBox3"), QStringLiteral("ComboBox5")};
    QTest::newRow("expense names")
        << QStringLiteral("Tlist_charges") << QStringList{QStringLiteral("ComboBox1")};
    QTest::newRow("income names") << QStringLiteral("Tlist_incomes")
                                  << QStringList{QStringLiteral("ComboBox4")};
}

void TestMainWin::listEditorOkRefreshesBoxes() {
    QFETCH(QString, editor);
    QFETCH(QStringList, boxes);
    Main m;
    TMainWin& w = m.start();
    // Builds the dialogs ahead of use; they are made only when first needed, and findChild() below
    // would otherwise find no editor.
    kx::test::buildWindows(w);
    auto* e = w.findChild<kx::NameListEditor*>(editor);
    QVERIFY(e);
    const QString name = QStringLiteral("Ваня");
    auto boxHas = [&](const QString& box) {
        return w.findChild<QComboBox*>(box)->findText(name) >= 0;
    };
    // Called by hand because the editor is never shown here; this is the handler that prepares it
    // when it is activated.
    e->FormActivate();
    e->Edit1->setText(name);
    e->BitBtn2Click();
    for (const QString& box : boxes)
        QVERIFY2(!boxHas(box), qPrintable(box)); // the users file has it already; OK reloads
    // Adding the name was not enough to change the boxes. They read the list again only when the
    // editor reports its OK to the main window.
    e->Button1Click();
    for (const QString& box : boxes)
        QVERIFY2(boxHas(box), qPrintable(box));
    QVERIFY(m.modal.log.isEmpty());
}

void TestMainWin::settingsSaveAppliesLookAndTotals() {
    Main m;
    writeLedger(m.charges("march.kpx"), 8,
                {expense(QStringLiteral("Хлеб"), QStringLiteral("2"), QStringLiteral("125"))});
    TMainWin& w = m.start();
    // Set before the dialog opens and different from the starting colour, so the dialog must read
    // it from the window to show it.
    w.setFixColor(0x0000FF);
    Tsettings* s = w.settingsWindow();
    // The two handlers that showing the dialog would run, called in the same order without a modal
    // loop.
    s->FormShow();
    s->FormActivate();
    // The dialog opens on the window's look.
    QCOMPARE(s->ColorBox1->value(), w.formColor());
    QCOMPARE(s->ColorBox2->value(), 0x0000FF);
    QCOMPARE(s->ComboBox1->currentText(), w.fontFamily());
    QCOMPARE(s->ComboBox2->currentText(), QString::number(w.fontSize()));
    QCOMPARE(s->ComboBox3->currentText(), QStringLiteral("руб."));

    s->ColorBox1->setValue(0x00FF00);
    // Blue in the stored order of bytes, so the grids must end up with QColor(0, 0, 255).
    s->ColorBox2->setValue(0xFF0000);
    s->ComboBox3->setCurrentIndex(s->ComboBox3->findText(QStringLiteral("$")));
    // Saves the dialog, and from here on the window must follow: colours, currency and totals,
    // without a restart, because the data folder is unchanged.
    s->Button1Click();
    QCOMPARE(w.formColor(), 0x00FF00);
    QCOMPARE(w.palette().color(QPalette::Window), QColor(0, 255, 0));
    QCOMPARE(w.fixColor(), 0xFF0000);
    for (kx::GridView* g : {w.StringGrid1, w.StringGrid2, w.StringGrid3})
        QCOMPARE(g->fixColor(), QColor(0, 0, 255));
    QCOMPARE(w.model().currency(), QStringLiteral("$"));
    QCOMPARE(m.find<QLabel>("Label5")->text(), QStringLiteral("$"));
    // The totals were recomputed in the new currency.
    QCOMPARE(w.Label11->text(), QStringLiteral("Всего: 250 $"));
    QVERIFY(!w.restartRequested());
    QVERIFY(m.modal.log.isEmpty());
}

void TestMainWin::settingsFolderChangeRestarts() {
    Main m;
    TMainWin& w = m.start();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    Tsettings* s = w.settingsWindow();
    // Starts as true so that the test fails as well when no notice is shown: only the callback
    // below can turn it to false.
    bool restartedAtNotice = true;
    // Runs while the notice is up and notes whether the restart has already been asked for, which
    // proves the order of the two.
    m.modal.onShown = [&](const QString&) { restartedAtNotice = w.restartRequested(); };
    s->FormShow();
    s->FormActivate();
    const QString chosen = m.folder.file(QStringLiteral("Счета"));
    QVERIFY(QDir().mkpath(chosen));
    // The folder the chooser will hand back when Button5Click() asks for one, in place of a real
    // folder dialog.
    m.chooser.next = chosen;
    s->Button5Click();
    s->Button1Click();
    // The notice first, then the window closes for the restart; the look still follows.
    QVERIFY(!restartedAtNotice);
    QVERIFY(w.restartRequested());
    QVERIFY(!w.isVisible());
    // The new folder must be in the settings file before the window goes, since the restarted
    // program learns of it from there.
    QCOMPARE(m.ini().readString(keys::MainSettings, keys::DataDir, {}), chosen);
}

void TestMainWin::deletionReloadsMonth() {
    Main m;
    writeLedger(m.charges("march.kpx"), 8,
                {expense(QStringLiteral("Хлеб"), QStringLiteral("2"), QStringLiteral("125"))});
    writeLedger(m.incomes("march.kpx"), 6,
                {income(QStringLiteral("Зарплата"), QStringLiteral("100"))});
    TMainWin& w = m.start();
    // Starts from the income page to show that the deletion leads back to the expenses.
    w.SpeedButton2->click();
    // Both totals are kept up to date whichever page is shown, so the expense total can be read
    // from here.
    QCOMPARE(w.Label11->text(), QStringLiteral("Всего: 250 руб."));
    Tdelmenager* d = w.delmenager();
    d->expenseMonths[2]->setChecked(true);
    // Queued for the confirmation that Button1Click() asks for before it deletes anything.
    m.modal.answer(true);
    d->Button1Click();
    QVERIFY(!QFileInfo::exists(m.charges("march.kpx")));
    QCOMPARE(w.model().page(), int(LedgerModel::ExpensePage));
    QCOMPARE(w.PageControl1->currentIndex(), 0);
    QCOMPARE(w.Label11->text(), QStringLiteral("Всего: 0 руб."));
    // Only the expense month was ticked, so the income ledger is read again from its file with its
    // 100 intact.
    QCOMPARE(w.Label16->text(), QStringLiteral("Всего: 100 руб."));
    // The confirmation is the only question: the reload after it does not ask about saving.
    QCOMPARE(m.modal.questions.size(), 1);
}

QTEST_MAIN(TestMainWin)
#include "tst_mainwin.moc"
