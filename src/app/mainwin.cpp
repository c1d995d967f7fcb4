/*
 * Builds the main window, lays its controls out at fixed coordinates, and joins them to the ledger
 * model. The constructor creates the controls first, then anchors them, then adds the menus and
 * the model connections, because each of those steps uses pointers set by the one before. Clicks
 * and menu choices reach their handlers through run(); the model's signals come back to switch the
 * page and refresh pictures and totals. The first show or activation queues the start-up sequence
 * once, and the entry panels are built after the frame that follows it, so their pointers are null
 * until then. The ordinary place and size are recorded as the window moves, for use while it is
 * maximised or minimised.
 */
#include "app/mainwin.h"
#include "app/framecentring.h"
#include "app/keyboard.h"

#include "app/aboutwin.h"
#include "app/entrypanels.h"
#include "app/errorwin.h"
#include "app/primechwin.h"
#include "dialogs/delmen.h"
#include "dialogs/enterwin.h"
#include "dialogs/list_chargeswin.h"
#include "dialogs/list_incomeswin.h"
#include "dialogs/settingswin.h"
#include "dialogs/userwin.h"
#include "platform/singleinstance.h"
#include "storage/months.h"
#include "storage/settings.h"
#include "widgets/accessibility.h"
#include "widgets/anchors.h"
#include "widgets/artwork.h"
#include "widgets/clicklabel.h"
#include "widgets/colorvalue.h"
#include "widgets/controls.h"
#include "widgets/fontmerging.h"
#include "widgets/gridview.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <utility>

namespace {

// The colour of the total labels (stored as 12950411).
const QColor kTotalColor(139, 155, 197);

using kx::named;

// The label has its own font, sized in pixels, so a later change of the window's font does not
// reach its text size. The colour goes in through the palette, which is how updateLabels() can
// later turn the balance label red and back.
QLabel* totalLabel(QWidget* parent, const char* name, QRect geometry, const QString& text) {
    auto* l = named(new QLabel(text, parent), name);
    l->setGeometry(geometry);
    QFont f(QStringLiteral("Verdana"));
    f.setPixelSize(11);
    f.setBold(true);
    l->setFont(kx::withFontMergingAsNeeded(f));
    l->setAlignment(Qt::AlignRight | Qt::AlignTop);
    l->setWordWrap(true);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, kTotalColor);
    l->setPalette(p);
    return l;
}

// With no hint the tool tip is an empty string, which Qt shows as no tip at all. StrongFocus lets
// both the Tab key and a click give the button the focus.
QPushButton* button(QWidget* parent, const char* name, QRect geometry, const QString& text,
                    const QString& hint = {}) {
    auto* b = kx::pushButton(parent, QString::fromLatin1(name), geometry, text);
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

} // namespace

// The order of the calls matters twice over. Siblings stack in the order they are created, and the
// later steps dereference what the earlier ones made: anchorControls() needs the pages, header and
// empty-state panel, buildMenus() needs the side buttons and grids, and connectModel() writes to
// the labels and pictures at once.
TMainWin::TMainWin(kx::Modal& modal, kx::Clock& clock, kx::Shell& shell, kx::FolderChooser& chooser,
                   QWidget* parent)
    : QMainWindow(parent), modal_(modal), clock_(clock), shell_(shell), chooser_(chooser),
      formColor_(kx::keys::kButtonFace), fixColor1_(kx::keys::kButtonFace) {
    setObjectName(QStringLiteral("TMainWin"));
    setWindowTitle(QStringLiteral("Копилакс 3 Vexlo"));
    setWindowIcon(kx::art::windowIcon());
    // CustomizeWindowHint switches off the default title bar features, so each one the window
    // should have is named here. A button left out of the list would disappear from the title bar.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(kx::withFontMergingAsNeeded(QFont(kx::keys::kDefaultFont, kx::keys::kDefaultFontSize)));
    // A starting value only: setProgramFolder() may replace it, and settings() and programFolder()
    // read the member afresh at each call.
    programFolder_ = QDir::currentPath();

    // The coordinates in the build methods are relative to this widget, not to the window, so the
    // menu bar's height plays no part in them. Its minimum size keeps the layout from shrinking
    // below the size it was drawn for.
    auto* client = named(new QWidget(this), "client");
    client->setMinimumSize(kDrawnSize);
    client->resize(kDrawnSize);
    setCentralWidget(client);

    // Later siblings lie above earlier ones: the header strip hides the page control's top,
    // the panels lie over the pages.
    buildPages(client);
    buildHeader(client);
    buildSideBar(client);
    buildPanels(client);
    anchorControls(client);
    buildMenus();
    // The day range reads the month from the model, which follows the selector from here on.
    model_.setMonthText(ComboBox6->currentText());

    // The views are given pointers to the model's own grids, so they show the model's data
    // directly. The pairing is by page: grid 1 has the expenses, grid 3 the incomes, grid 2 the
    // filter result.
    StringGrid1->setGrid(&model_.expenses());
    StringGrid3->setGrid(&model_.incomes());
    StringGrid2->setGrid(&model_.filter());
    // Incomes fill only some columns of the filter's layout.
    StringGrid2->setHidesBlankColumns(true);
    // Built-in heading colours: button face for expenses and the filter, the light end of
    // the active title bar's gradient for incomes. The palette has no role for the latter,
    // so it is the highlight colour taken most of the way towards the window colour, the
    // light blue that colour always was.
    const QPalette pal = QGuiApplication::palette();
    const QColor hi = pal.color(QPalette::Active, QPalette::Highlight);
    const QColor base = pal.color(QPalette::Active, QPalette::Base);
    // A weighted mean per channel, 35 parts highlight to 65 parts base, with the fraction dropped.
    // A highlight of 0, 120, 215 on a base of 255, 255, 255 gives 165, 207, 241.
    const QColor caption((hi.red() * 35 + base.red() * 65) / 100,
                         (hi.green() * 35 + base.green() * 65) / 100,
                         (hi.blue() * 35 + base.blue() * 65) / 100);
    StringGrid1->setFixColor(kx::colorFromValue(fixColor1_));
    StringGrid2->setFixColor(kx::colorFromValue(fixColor1_));
    StringGrid3->setFixColor(caption);
    // This reads the model's present state into the labels, pictures and empty-state panel, so it
    // has to follow the methods that create them.
    connectModel();
    buildReports();

    installHotKeys();
    installYears();
    installHistory();
    installSync();
    // The backup and statement import commands belong to the Инструменты menu, so these install
    // calls have to come after buildMenus().
    installBackups();
    kx::installKeyboardAccess(*this);
    installUndo();
    installImport();

    adjustSize();
    // Recorded here so that windowPlace() has a valid size to give even if the window is maximised
    // before any ordinary resize.
    normalSize_ = size();
    N20Click(); // centred at first; the start-up moves it to the stored place
    kx::recentreWhenFramed(this);
}

TMainWin::~TMainWin() = default;

// Each side button is a pair: a tool button for the frame and a clickable picture on top of it.
// Both are connected to the same action, so it makes no difference which of the two takes the
// click. The pictures of the active ledger are created later at the same spots and so cover them.
void TMainWin::buildSideBar(QWidget* client) {
    // The two pointer members are references to the window's own fields, so assigning through an
    // item in the loop below fills in SpeedButton1, Image10 and the rest, even though the items
    // are const.
    struct Item {
        QToolButton*& frame;
        const char* frameName;
        kx::ClickLabel*& picture;
        const char* pictureName;
        int y;
        kx::art::SideButton kind;
        QString hint;
    };
    const Item items[] = {
        {SpeedButton1, "SpeedButton1", Image10, "Image10", 10, kx::art::SideButton::Expenses,
         QStringLiteral("Расходы")},
        {SpeedButton2, "SpeedButton2", Image6, "Image6", 56, kx::art::SideButton::Incomes,
         QStringLiteral("Доходы")},
        {SpeedButton5, "SpeedButton5", Image8, "Image8", 102, kx::art::SideButton::Save,
         QStringLiteral("Сохранить")},
        {SpeedButton6, "SpeedButton6", Image12, "Image12", 276, kx::art::SideButton::Settings,
         QStringLiteral("Настройки")},
    };
    for (const Item& it : items) {
        it.frame = named(new QToolButton(client), it.frameName);
        // The frame stands out two pixels round its picture on every side. For y = 10 the button
        // is at (6, 8) and 45 pixels square, the picture at (8, 10) and 41 pixels square.
        it.frame->setGeometry(6, it.y - 2, 45, 45);
        it.frame->setFocusPolicy(Qt::NoFocus);
        it.frame->setToolTip(it.hint);
        it.picture = named(new kx::ClickLabel(client), it.pictureName);
        it.picture->setGeometry(8, it.y, 41, 41);
        it.picture->setPixmap(kx::art::sideButton(it.kind));
        it.picture->setToolTip(it.hint);
        it.picture->setCursor(Qt::PointingHandCursor);
    }
    auto* decoration = named(new QLabel(client), "sideBarPicture");
    decoration->setGeometry(8, 152, 41, 116);
    decoration->setPixmap(kx::art::sideBarDecoration(116));

    // The visible ledger's picture lies over its button and takes its clicks for nothing.
    Image5 = named(new QLabel(client), "Image5");
    Image5->setGeometry(8, 10, 41, 41);
    Image5->setPixmap(kx::art::sideButton(kx::art::SideButton::Expenses, true));
    Image5->setToolTip(QStringLiteral("Расходы"));
    // Hidden only until connectModel() runs updateIcons(), which sets the visibility of both
    // active pictures from the model.
    Image5->hide();
    Image7 = named(new QLabel(client), "Image7");
    Image7->setGeometry(8, 56, 41, 41);
    Image7->setPixmap(kx::art::sideButton(kx::art::SideButton::Incomes, true));
    Image7->setToolTip(QStringLiteral("Доходы"));
    Image7->hide();

    // A hidden button still answers click() called from code, which sends the refresh through the
    // same guarded path as a real click.
    Button1 = button(client, "Button1", QRect(8, 320, 17, 17), QStringLiteral("update"));
    Button1->hide();

    // A ledger button works only while its active picture is not over it.
    auto expenses = [this] {
        // The covering picture alone would not be enough. The button's two-pixel rim stays free,
        // and the menu items with Ctrl+1 and Ctrl+2 call click() on the button directly, so the
        // model is asked each time whether this ledger is already the active one.
        if (!model_.expenseIconShown())
            run([this] { Image10Click(); });
    };
    auto incomes = [this] {
        if (!model_.incomeIconShown())
            run([this] { Image6Click(); });
    };
    connect(Image10, &kx::ClickLabel::clicked, this, expenses);
    connect(SpeedButton1, &QToolButton::clicked, this, expenses);
    connect(Image6, &kx::ClickLabel::clicked, this, incomes);
    connect(SpeedButton2, &QToolButton::clicked, this, incomes);
    auto save = [this] { run([this] { Image8Click(); }); };
    connect(Image8, &kx::ClickLabel::clicked, this, save);
    connect(SpeedButton5, &QToolButton::clicked, this, save);
    auto settings = [this] { run([this] { Image12Click(); }); };
    connect(Image12, &kx::ClickLabel::clicked, this, settings);
    connect(SpeedButton6, &QToolButton::clicked, this, settings);
    connect(Button1, &QPushButton::clicked, this, [this] { run([this] { Button1Click(); }); });
}

// The strip covers the upper 33 pixels of the client area, where the page control also lies. It
// fills its own background; without that the pages beneath would show through.
void TMainWin::buildHeader(QWidget* client) {
    Panel5 = named(new QFrame(client), "Panel5");
    Panel5->setGeometry(56, 0, 609, 33);
    Panel5->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel5->setLineWidth(1);
    Panel5->setAutoFillBackground(true);

    auto* picture = named(new QLabel(Panel5), "headerPicture");
    picture->setGeometry(5, 4, 25, 25);
    picture->setPixmap(kx::art::piggyBank(25));

    ComboBox6 = named(new QComboBox(Panel5), "ComboBox6");
    ComboBox6->setAccessibleName(QStringLiteral("Месяц"));
    ComboBox6->setGeometry(36, 6, 105, 21);
    ComboBox6->setEditable(false);
    for (const kx::MonthInfo& m : kx::monthTable())
        ComboBox6->addItem(m.name);
    // Chosen before the connections below are made, so it triggers neither of them; the
    // constructor hands the month to the model itself.
    ComboBox6->setCurrentIndex(0);
    ComboBox6->setMaxVisibleItems(12);

    Label21 = named(new QLabel(QStringLiteral("Таблица расходов"), Panel5), "Label21");
    Label21->setGeometry(152, 9, 150, 17);
    applyHeadingFont();

    Label15 = totalLabel(Panel5, "Label15", QRect(304, 11, 293, 17), QStringLiteral("Баланс: 0"));
    Label15->setToolTip(QStringLiteral("Баланс выбранного месяца"));

    // The selector's text is the month the model loads; picking an item runs the change.
    connect(ComboBox6, &QComboBox::currentIndexChanged, this,
            [this] { model_.setMonthText(ComboBox6->currentText()); });
    // Two signals with different reach: currentIndexChanged also fires when code sets the index,
    // activated only when the user picks an item. That lets setMonthSelector() move the selector
    // without running the month change. On a user's pick the index signal comes first, so the
    // model already has the new month when ComboBox6Change() runs.
    connect(ComboBox6, &QComboBox::activated, this, [this] { run([this] { ComboBox6Change(); }); });
}

// Creates the three pages with their grids, buttons and totals, and connects the buttons of the
// two ledger pages. Positions on a page are relative to that page.
void TMainWin::buildPages(QWidget* client) {
    PageControl1 = named(new QStackedWidget(client), "PageControl1");
    // With the frame rectangle set below, a page starts at (4, 27) inside the control, which is
    // (60, 20) in the client area. A grid 17 pixels down its page therefore starts at y = 37, just
    // under the 33-pixel header strip.
    PageControl1->setGeometry(56, -7, 609, 352);
    // The page area begins below the (never shown) tab row, as it always did.
    PageControl1->setFrameRect(QRect(4, 27, 601, 321));

    auto page = [this](const char* name, const QString& caption) {
        auto* p = named(new QWidget(PageControl1), name);
        p->setWindowTitle(caption);
        PageControl1->addWidget(p);
        p->setGeometry(PageControl1->contentsRect()); // hidden pages have their place too
        return p;
    };
    // The order of creation fixes the page indexes: expenses 0, incomes 1, filter 2.
    // connectModel() passes the model's page value straight to setCurrentIndex(), so the order
    // must match the model's numbering and not the numbers in the widget names.
    TabSheet1 = page("TabSheet1", QStringLiteral("1. Расходы"));
    TabSheet3 = page("TabSheet3", QStringLiteral("2. Доходы"));
    TabSheet2 = page("TabSheet2", QStringLiteral("3. Сортировка"));

    auto grid = [](QWidget* parent, const char* name, const QList<int>& widths) {
        auto* g = named(new kx::GridView(parent), name);
        g->setGeometry(0, 17, 593, 256);
        g->setColumnWidths(widths);
        return g;
    };
    // One width per column, in the column order of the model's grids. The expense widths add up to
    // 563 and the income widths to 565, both within the grid's 593 pixels; a wider column uses up
    // that reserve.
    const QList<int> expenseWidths{28, 169, 42, 56, 80, 34, 41, 113};
    const QList<int> incomeWidths{28, 169, 79, 58, 36, 195};
    StringGrid1 = grid(TabSheet1, "StringGrid1", expenseWidths);
    StringGrid3 = grid(TabSheet3, "StringGrid3", incomeWidths);
    // The filter page has the expense layout for both kinds of record, which is why the
    // constructor tells this grid to hide blank columns.
    StringGrid2 = grid(TabSheet2, "StringGrid2", expenseWidths);

    // The ampersand marks the accelerator letter. The two ledger pages use the same captions and
    // letters; Qt lets only visible widgets take a shortcut, so the hidden page does not compete
    // for them.
    const QString add = QStringLiteral("&Добавить");
    const QString edit = QStringLiteral("&Изменить");
    const QString erase = QStringLiteral(" &Стереть");
    const QString note = QStringLiteral(" &Примечание");
    const QString editHint = QStringLiteral("Изменить выбранную запись");
    const QString eraseHint = QStringLiteral("Удалить выбранную запись");
    const QString noteHint = QStringLiteral("Просмотр \"Примечания\" выбранной строки");
    const QString upHint = QStringLiteral("Переместить выбранную запись вверх.");
    const QString downHint = QStringLiteral("Переместить выбранную запись вниз.");
    using kx::art::ButtonGlyph;

    Label11 =
        totalLabel(TabSheet1, "Label11", QRect(440, 284, 154, 29), QStringLiteral("Всего: 0"));
    BitBtn1 = button(TabSheet1, "BitBtn1", QRect(0, 280, 81, 22), add,
                     QStringLiteral("Добавить новую запись (расход)"));
    BitBtn3 = button(TabSheet1, "BitBtn3", QRect(88, 280, 85, 22), edit, editHint);
    BitBtn2 = button(TabSheet1, "BitBtn2", QRect(179, 280, 85, 22), erase, eraseHint);
    BitBtn6 = button(TabSheet1, "BitBtn6", QRect(270, 280, 100, 22), note, noteHint);
    BitBtn18 = button(TabSheet1, "BitBtn18", QRect(380, 280, 21, 22), {}, upHint);
    BitBtn17 = button(TabSheet1, "BitBtn17", QRect(407, 280, 21, 22), {}, downHint);

    Label16 =
        totalLabel(TabSheet3, "Label16", QRect(440, 284, 153, 45), QStringLiteral("Всего: 0"));
    BitBtn8 = button(TabSheet3, "BitBtn8", QRect(0, 280, 81, 22), add,
                     QStringLiteral("Добавить новую запись (доход)"));
    BitBtn9 = button(TabSheet3, "BitBtn9", QRect(88, 280, 85, 22), edit, editHint);
    BitBtn10 = button(TabSheet3, "BitBtn10", QRect(179, 280, 85, 22), erase, eraseHint);
    BitBtn11 = button(TabSheet3, "BitBtn11", QRect(270, 280, 100, 22), note, noteHint);
    BitBtn20 = button(TabSheet3, "BitBtn20", QRect(380, 280, 21, 22), {}, upHint);
    BitBtn19 = button(TabSheet3, "BitBtn19", QRect(407, 280, 21, 22), {}, downHint);

    for (QPushButton* b : {BitBtn1, BitBtn8})
        b->setIcon(kx::art::buttonIcon(ButtonGlyph::Add));
    for (QPushButton* b : {BitBtn3, BitBtn9})
        b->setIcon(kx::art::buttonIcon(ButtonGlyph::Edit));
    for (QPushButton* b : {BitBtn2, BitBtn10})
        b->setIcon(kx::art::buttonIcon(ButtonGlyph::Erase));
    for (QPushButton* b : {BitBtn6, BitBtn11})
        b->setIcon(kx::art::buttonIcon(ButtonGlyph::Note));
    for (QPushButton* b : {BitBtn18, BitBtn20})
        b->setIcon(kx::art::buttonIcon(ButtonGlyph::Up));
    for (QPushButton* b : {BitBtn17, BitBtn19})
        b->setIcon(kx::art::buttonIcon(ButtonGlyph::Down));

    Label12 =
        totalLabel(TabSheet2, "Label12", QRect(385, 284, 209, 20), QStringLiteral("Всего: 0"));
    ComboBox2 = named(new QComboBox(TabSheet2), "ComboBox2");
    ComboBox2->setGeometry(8, 280, 81, 22);
    // The order carries meaning: the index goes unchanged to setFilterKind(), so 0 stands for
    // expenses and 1 for incomes.
    ComboBox2->addItems({QStringLiteral("Расходы"), QStringLiteral("Доходы")});
    ComboBox2->setCurrentIndex(0);
    BitBtn16 = button(TabSheet2, "BitBtn16", QRect(96, 280, 145, 21),
                      QStringLiteral("Условия фильтрации"));
    BitBtn15 = button(TabSheet2, "BitBtn15", QRect(248, 280, 65, 23), QStringLiteral("Отчет"),
                      QStringLiteral("Создание отчета"));
    connect(ComboBox2, &QComboBox::currentIndexChanged, this,
            [this](int index) { model_.setFilterKind(index); });

    // Pairs a button with a member function, so that one loop can connect the ledger buttons, each
    // through the guard.
    struct Wire {
        QPushButton* b;
        void (TMainWin::*handler)();
    };
    const Wire wires[] = {
        {BitBtn1, &TMainWin::BitBtn1Click},   {BitBtn3, &TMainWin::BitBtn3Click},
        {BitBtn2, &TMainWin::BitBtn2Click},   {BitBtn6, &TMainWin::BitBtn6Click},
        {BitBtn18, &TMainWin::BitBtn18Click}, {BitBtn17, &TMainWin::BitBtn17Click},
        {BitBtn8, &TMainWin::BitBtn8Click},   {BitBtn9, &TMainWin::BitBtn9Click},
        {BitBtn10, &TMainWin::BitBtn10Click}, {BitBtn11, &TMainWin::BitBtn11Click},
        {BitBtn20, &TMainWin::BitBtn20Click}, {BitBtn19, &TMainWin::BitBtn19Click},
    };
    for (const Wire& w : wires) {
        // Copied out of the table because the connection outlives it: the table is local to this
        // method, while the click comes later. The inner lambda may capture by reference, since
        // run() calls it before returning.
        const auto handler = w.handler;
        connect(w.b, &QPushButton::clicked, this,
                [this, handler] { run([&] { (this->*handler)(); }); });
    }
}

// Adds what lies over the pages: the notice for a month without data, and the object that will
// build the entry panels later. That object gets the program folder as a function, so a folder set
// after construction is the one it sees.
void TMainWin::buildPanels(QWidget* client) {
    Panel3 = named(new QLabel(QStringLiteral("Нет загруженных данных"), client), "Panel3");
    // Placed to cover a page's grid: the grid also starts at (60, 37) in client coordinates and is
    // 593 by 256. At 259 pixels high the panel ends at y = 296, above the buttons, which start at
    // y = 300 and stay usable.
    Panel3->setGeometry(60, 37, 593, 259);
    Panel3->setAlignment(Qt::AlignCenter);
    Panel3->setFrameStyle(QFrame::NoFrame);
    // Without a filled background the grid beneath would show through the notice.
    Panel3->setAutoFillBackground(true);
    Panel3->hide();

    // Built after everything else of the client area, so the entry panels lie above it.
    panels_ = new kx::EntryPanels(
        client, model_, modal_, clock_, [this] { return programFolder(); }, this);
    // Connected before anything can ask for the build, so the window receives its pointers to the
    // panels' controls however the build is started.
    connect(panels_, &kx::EntryPanels::built, this, &TMainWin::takePanels);
}

bool TMainWin::panelsBuilt() const {
    return panels_->isBuilt();
}

// startStartup() leads here on two paths, after the first frame and after half a second, so this
// can run twice in one start and build() has to allow for a second call.
void TMainWin::buildPanelsNow() {
    panels_->build();
}

// Runs when the entry panels report that they are built. The controls are looked up by object
// name, so the names here must equal those given in the panels' own build; findChild() returns
// null for a name it cannot find, and the member would then stay null.
void TMainWin::takePanels() {
    Panel1 = panels_->panel1();
    Panel4 = panels_->panel4();
    UpDown1 = Panel1->findChild<kx::DayCounter*>(QStringLiteral("UpDown1"));
    UpDown2 = Panel4->findChild<kx::DayCounter*>(QStringLiteral("UpDown2"));
    ComboBox1 = Panel1->findChild<QComboBox*>(QStringLiteral("ComboBox1"));
    ComboBox3 = Panel1->findChild<QComboBox*>(QStringLiteral("ComboBox3"));
    ComboBox4 = Panel4->findChild<QComboBox*>(QStringLiteral("ComboBox4"));
    ComboBox5 = Panel4->findChild<QComboBox*>(QStringLiteral("ComboBox5"));
    Label5 = Panel1->findChild<QLabel*>(QStringLiteral("Label5"));
    Label20 = Panel4->findChild<QLabel*>(QStringLiteral("Label20"));
    // The entry panels stay in the middle of the page they lie over.
    kx::Anchors* outer = kx::Anchors::of(centralWidget());
    for (QFrame* panel : {Panel1, Panel4}) {
        outer->tie(panel, 0);
        kx::fitLabelWidths(panel);
        // The window's keys reach every control, the panels' too.
        panel->installEventFilter(this);
        // An event filter sees only the events of the object it is installed on, and key presses
        // go to the widget with the focus. So every child needs it, and only children that exist
        // at this moment get it.
        for (QWidget* w : panel->findChildren<QWidget*>())
            w->installEventFilter(this);
    }
    // Sent last, so a receiver finds the pointers, anchors and key filters in place.
    emit entryPanelsBuilt();
}

// Must run while every control still stands at its drawn position, since the sizes given here are
// the reference for later growth. The anchors are nested: the client moves the page control, that
// moves its pages, and each page its own controls. If the client becomes 100 pixels wider, so do
// the page control, the page and its grid, while the total moves 100 pixels to the right.
void TMainWin::anchorControls(QWidget* client) {
    using kx::Anchors;
    auto* outer = new Anchors(client, kDrawnSize);
    outer->tie(PageControl1, Anchors::All);
    outer->tie(Panel5, Anchors::Left | Anchors::Top | Anchors::Right);
    outer->tie(Panel3, Anchors::All);

    auto* header = new Anchors(Panel5, Panel5->size());
    header->tie(Label15, Anchors::Left | Anchors::Top | Anchors::Right);

    // At the drawn size this is (4, 27) with 601 by 321 pixels. Each page is set to it before
    // being tied, so that its real size agrees with the reference size given to its own anchors
    // below.
    const QRect page = PageControl1->contentsRect();
    auto* pages = new Anchors(PageControl1, PageControl1->size());
    for (QWidget* p : {TabSheet1, TabSheet3, TabSheet2}) {
        p->setGeometry(page);
        pages->tie(p, Anchors::All);
    }
    // The grids take the room; the buttons stay below them, the totals in the corner.
    const auto ledgerPage = [&page](QWidget* sheet, QWidget* grid, QWidget* total,
                                    std::initializer_list<QWidget*> buttons) {
        auto* a = new Anchors(sheet, page.size());
        a->tie(grid, Anchors::All);
        a->tie(total, Anchors::Right | Anchors::Bottom);
        for (QWidget* b : buttons)
            a->tie(b, Anchors::Left | Anchors::Bottom);
    };
    ledgerPage(TabSheet1, StringGrid1, Label11,
               {BitBtn1, BitBtn3, BitBtn2, BitBtn6, BitBtn18, BitBtn17});
    ledgerPage(TabSheet3, StringGrid3, Label16,
               {BitBtn8, BitBtn9, BitBtn10, BitBtn11, BitBtn20, BitBtn19});
    ledgerPage(TabSheet2, StringGrid2, Label12, {ComboBox2, BitBtn16, BitBtn15});
    // Room beside the third page's records, none until something sums them up there.
    auto* side = named(new QWidget(TabSheet2), "ReportsSide");
    // Starts at the grid's right edge with the grid's top and height but no width, so it takes no
    // room until it is widened.
    side->setGeometry(593, 17, 0, 256);
    side->hide();
    // Looks up the anchors that ledgerPage() made for this page a few lines above, so it has to
    // come after that call.
    kx::Anchors::of(TabSheet2)->tie(side, Anchors::Top | Anchors::Right | Anchors::Bottom);
}

// Needs the side bar and the pages built first: some items press side buttons, and the row popup
// is handed to both ledger grids.
void TMainWin::buildMenus() {
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    // The menu bar keeps the desktop's menu font whatever font the window is given.
    MainMenu1->setFont(QApplication::font(MainMenu1));

    // The usual kind of item: it runs a window method through the guard. The object name lets the
    // action be found by name later.
    auto item = [this](QMenu* menu, const char* name, const QString& text,
                       void (TMainWin::*handler)()) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this,
                [this, handler] { run([&] { (this->*handler)(); }); });
        return a;
    };

    // Presses a side bar button, as a click on it would: its own guards decide.
    auto pressing = [this](QMenu* menu, const char* name, const QString& text,
                           const QKeySequence& keys, QToolButton* button) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(keys);
        // No run() here, because the button's own connection already goes through the guard. A
        // disabled button ignores click(), so disabling the side button also stops its menu item
        // and shortcut.
        connect(a, &QAction::triggered, button, &QToolButton::click);
        return a;
    };

    QMenu* tools = MainMenu1->addMenu(QStringLiteral("Инс&трументы"));
    tools->setObjectName(QStringLiteral("N1"));
    N3 = item(tools, "N3", QStringLiteral("&Мастер удаления"), &TMainWin::N3Click);
    pressing(tools, "NSave", QStringLiteral("&Сохранить"), QKeySequence::Save, SpeedButton5);
    pressing(tools, "NSettings", QStringLiteral("&Настройки..."),
             QKeySequence(Qt::CTRL | Qt::Key_3), SpeedButton6);

    QMenu* lists = MainMenu1->addMenu(QStringLiteral("Спис&ки"));
    lists->setObjectName(QStringLiteral("N5"));
    N16 = item(lists, "N16", QStringLiteral("Список &имен"), &TMainWin::N16Click);
    N6 = item(lists, "N6", QStringLiteral("Список &доходов"), &TMainWin::N6Click);
    N7 = item(lists, "N7", QStringLiteral("Список &расходов"), &TMainWin::N7Click);

    QMenu* view = MainMenu1->addMenu(QStringLiteral("&Вид"));
    view->setObjectName(QStringLiteral("N2"));
    N20 = item(view, "N20", QStringLiteral("Окно по &центру"), &TMainWin::N20Click);
    N4 = item(view, "N4", QStringLiteral("П&оверх всех окон"), &TMainWin::N4Click);
    QMenu* blend = view->addMenu(QStringLiteral("Про&зрачность"));
    blend->setObjectName(QStringLiteral("N21"));
    N22 = item(blend, "N22", QStringLiteral("&Нет"), &TMainWin::N22Click);
    N201 = item(blend, "N201", QStringLiteral("&20%"), &TMainWin::N201Click);
    N301 = item(blend, "N301", QStringLiteral("&30%"), &TMainWin::N301Click);
    N401 = item(blend, "N401", QStringLiteral("&40%"), &TMainWin::N401Click);
    N501 = item(blend, "N501", QStringLiteral("&50%"), &TMainWin::N501Click);
    NReports =
        item(view, "NReports", QStringLiteral("&Сортировка и отчеты"), &TMainWin::NReportsClick);
    view->addSeparator();
    pressing(view, "NExpenses", QStringLiteral("&Расходы"), QKeySequence(Qt::CTRL | Qt::Key_1),
             SpeedButton1);
    pressing(view, "NIncomes", QStringLiteral("&Доходы"), QKeySequence(Qt::CTRL | Qt::Key_2),
             SpeedButton2);

    QMenu* help = MainMenu1->addMenu(QStringLiteral("По&мощь"));
    help->setObjectName(QStringLiteral("N15"));
    N17 = item(help, "N17", QStringLiteral("&Сайт программы"), &TMainWin::N17Click);
    N28 = item(help, "N28", QStringLiteral("Сайт &разработчика"), &TMainWin::N28Click);
    help->addSeparator();
    N14 = item(help, "N14", QStringLiteral("&О программе ..."), &TMainWin::N14Click);
    N14->setShortcut(QKeySequence(Qt::Key_F1));

    // The row popup of both ledger grids, every item between separator lines.
    PopupMenu1 = named(new QMenu(this), "PopupMenu1");
    // A menu may otherwise merge neighbouring separators and hide those at its start and end, and
    // the first and last lines here would be lost.
    PopupMenu1->setSeparatorsCollapsible(false);
    PopupMenu1->addSeparator();
    N11 = item(PopupMenu1, "N11", QStringLiteral("&Добавить"), &TMainWin::N11Click);
    PopupMenu1->addSeparator();
    N25 = item(PopupMenu1, "N25", QStringLiteral("&Изменить"), &TMainWin::N25Click);
    PopupMenu1->addSeparator();
    N26 = item(PopupMenu1, "N26", QStringLiteral("&Стереть"), &TMainWin::N26Click);
    PopupMenu1->addSeparator();
    N27 = item(PopupMenu1, "N27", QStringLiteral("&Примечание"), &TMainWin::N27Click);
    PopupMenu1->addSeparator();
    // Both grids share one menu, so its handlers cannot tell from the action which grid was
    // clicked; they go by the visible ledger.
    StringGrid1->setPopupMenu(PopupMenu1);
    StringGrid3->setPopupMenu(PopupMenu1);
}

// The signals report changes only, so after connecting, the current page, empty state, pictures
// and labels are also read once. Without that the window would show its built-in defaults until
// the first change.
void TMainWin::connectModel() {
    connect(&model_, &kx::LedgerModel::pageChanged, PageControl1, &QStackedWidget::setCurrentIndex);
    connect(&model_, &kx::LedgerModel::emptyChanged, Panel3, &QWidget::setVisible);
    connect(&model_, &kx::LedgerModel::iconsChanged, this, &TMainWin::updateIcons);
    connect(&model_, &kx::LedgerModel::labelsChanged, this, &TMainWin::updateLabels);
    PageControl1->setCurrentIndex(model_.page());
    Panel3->setVisible(model_.emptyShown());
    updateIcons();
    updateLabels();
}

// The heading label is the window's font in bold; it follows every change of that font.
void TMainWin::applyHeadingFont() {
    QFont f = font();
    f.setBold(true);
    Label21->setFont(f);
}

// Only the active pictures are switched. The ordinary picture and its button stay visible
// underneath and are merely covered.
void TMainWin::updateIcons() {
    Image5->setVisible(model_.expenseIconShown());
    Image7->setVisible(model_.incomeIconShown());
}

void TMainWin::updateLabels() {
    Label11->setText(model_.expenseLabel());
    Label16->setText(model_.incomeLabel());
    Label12->setText(model_.filterLabel());
    Label15->setText(model_.balanceLabel());
    QPalette p = Label15->palette();
    // The colour is set on both outcomes, so the label goes back to its normal colour once the
    // balance is no longer negative.
    p.setColor(QPalette::WindowText, model_.balanceNegative() ? QColor(255, 0, 0) : kTotalColor);
    Label15->setPalette(p);
    // A month change may bring a wider year or total than the labels were drawn for.
    fitTexts();
}

// Makes a new object on every call from the program folder as it is now, so callers should not
// expect two calls to share state.
kx::Settings TMainWin::settings() const {
    return kx::Settings(programFiles());
}

// An index outside the list, such as -1, changes nothing. Otherwise the month text is given to the
// model explicitly as well, because setCurrentIndex() sends no signal when the index is already
// the current one. The user-only signal is not sent, so no month change runs.
void TMainWin::setMonthSelector(int index) {
    if (index < 0 || index >= ComboBox6->count())
        return;
    ComboBox6->setCurrentIndex(index);
    model_.setMonthText(ComboBox6->currentText());
    shownMonth_ = index;
}

void TMainWin::showSelectedRows() {
    const std::pair<kx::LedgerModel::Page, kx::GridView*> ledgers[] = {
        {kx::LedgerModel::ExpensePage, StringGrid1}, {kx::LedgerModel::IncomePage, StringGrid3}};
    for (const auto& [page, view] : ledgers) {
        // Row 0 means that nothing is selected, and the grid is then not moved. With row 5
        // selected and the grid on row 3, the grid is asked to move to 5: if it can, the row is
        // highlighted; if it refuses, the highlight is dropped, so that no other row looks
        // selected.
        const int row = model_.selectedRow(page);
        // A selected row the grid does not stand on: the grid moves there and reports it.
        if (row == 0 ||
            !(row == model_.grid(page)->currentRow() || model_.grid(page)->setCurrentRow(row)))
            view->dropHighlight();
        else
            view->highlightCurrentRow();
    }
}

// A null server is accepted and leaves nothing to update. UniqueConnection keeps a second call
// with the same server from raising the window twice per request. The title is checked at once,
// since it may already match and then no title change would follow.
void TMainWin::setInstanceServer(kx::SingleInstance* server, const QString& title) {
    server_ = server;
    instanceTitle_ = title;
    if (server_)
        connect(server_, &kx::SingleInstance::raiseRequested, this, &TMainWin::bringToFront,
                Qt::UniqueConnection);
    updateInstanceServer();
}

// Found by title, as the running instance always was: the server answers only while the
// window carries the main window title.
void TMainWin::updateInstanceServer() {
    if (!server_)
        return;
    // An empty title never matches, so the server is closed until a real one is given. This runs
    // on every title change, so listen() or close() may be called again in a state the server
    // already has.
    if (!instanceTitle_.isEmpty() && windowTitle() == instanceTitle_)
        server_->listen(instanceTitle_);
    else
        server_->close();
}

void TMainWin::bringToFront() {
    raise();
    activateWindow();
}

// While the window is maximised or minimised, pos() and size() do not describe its ordinary place,
// so the last recorded values are returned. Minimised is not reported as a state of its own: such
// a window is stored with its ordinary place.
kx::WindowPlace TMainWin::windowPlace() const {
    const bool maximised = isMaximized();
    return kx::WindowPlace{maximised || isMinimized() ? normalAt_ : pos(),
                           maximised || isMinimized() ? normalSize_ : size(), maximised};
}

// The size comes before the move, so that the screen fitting works with the final size. An invalid
// size leaves the present one. A stored size is raised to the minimum in each direction
// separately: 600 by 500 with a minimum of 700 by 400 becomes 700 by 500.
void TMainWin::setWindowPlace(const kx::WindowPlace& place) {
    if (place.size.isValid())
        resize(place.size.expandedTo(minimumSize()));
    kx::moveFrameTo(this, place.at);
    kx::keepOnScreenWhenFramed(this);
    // Recorded before maximising, so that restoring or storing the window later still has its
    // ordinary place. The maximised flag is added to the present state, leaving other flags as
    // they are.
    normalAt_ = pos();
    normalSize_ = size();
    if (place.maximised)
        setWindowState(windowState() | Qt::WindowMaximized);
}

bool TMainWin::event(QEvent* event) {
    // Geometry that belongs to a maximised, minimised or full-screen window is left out, or it
    // would overwrite the ordinary place that windowPlace() has to return.
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))) {
        normalAt_ = pos();
        normalSize_ = size();
    }
    // Whichever comes first, the show or the activation, starts the sequence; startupStarted_
    // holds back the other. The call only queues work, so this event is still handled normally
    // below.
    if (startupOnActivate_ && !startupStarted_ &&
        (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show))
        startStartup();
    return QMainWindow::event(event);
}

// The start-up runs once, after the event that started it has been handled, so its modal
// windows do not run inside the activation.
namespace {

// Runs `then` once the window's next frame has been painted and flushed.
class FrameWatch : public QObject {
public:
    // The filter sits on the application because paint events go to the individual widgets, and
    // any child of the window may be painted first. The window is the parent, so the watcher goes
    // with it if no paint ever comes, and Qt drops the filter of a destroyed object.
    FrameWatch(QWidget* window, std::function<void()> then)
        : QObject(window), window_(window), then_(std::move(then)) {
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The type is tested before the cast, since an application filter sees events of objects
        // that are not widgets. Comparing window() lets paints in dialogs and other windows pass.
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == window_) {
            // Removed at the first match, so a frame that paints many widgets queues the callback
            // only once.
            qApp->removeEventFilter(this);
            // Queued: runs once the whole frame has been painted and flushed.
            QTimer::singleShot(0, this, [this] {
                then_();
                deleteLater();
            });
        }
        // The event is only observed: returning true would swallow it and the widget would not be
        // painted.
        return false;
    }

private:
    QWidget* window_;
    std::function<void()> then_;
};

} // namespace

void TMainWin::startStartup() {
    // Set before the timer is queued, because the second of the show and activation events may
    // arrive before the queued call runs.
    startupStarted_ = true;
    QTimer::singleShot(0, this, [this] {
        run([this] { FormActivate(); });
        // Set once FormActivate() has come back, whatever run() returned, so it means that the
        // sequence has ended and not that it succeeded.
        startupFinished_ = true;
        // What only a later command needs is built once the first frame is on the screen, or
        // half a second after the start-up at the latest, should nothing be painted.
        const auto buildRest = [this] { run([this] { buildPanelsNow(); }); };
        // Created only after FormActivate() has returned, so paints during the start-up's own
        // dialogs are not taken for the first full frame. The panels are built one event loop turn
        // after the signal, so its direct receivers finish first.
        new FrameWatch(this, [this, buildRest] {
            emit firstFrameShown();
            QTimer::singleShot(0, this, buildRest);
        });
        // Not cancelled when the frame does arrive, so the build is usually asked for twice.
        // Having this window as its context, the timer is dropped if the window is destroyed
        // first.
        QTimer::singleShot(500, this, buildRest);
    });
}

void TMainWin::changeEvent(QEvent* event) {
    // Catches a title change from whatever place it is made, so code that sets the title need not
    // know about the instance server.
    if (event->type() == QEvent::WindowTitleChange)
        updateInstanceServer();
    QMainWindow::changeEvent(event);
}
