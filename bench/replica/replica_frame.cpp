// Written by generate.py from frame.json: regenerate, do not edit.
#include "replica_frame.h"

#include <QtWidgets>

// Outside any namespace, as the resource's initialiser is.
static void initResources() {
    Q_INIT_RESOURCE(replica);
}

namespace replica {

namespace {

[[maybe_unused]] QFont font(const QString& text) {
    QFont f;
    f.fromString(text);
    return f;
}

const char* const kPalette0[] = {
    "#ff000000", "#ffefefef", "#ffffffff", "#ffcacaca", "#ff9f9f9f", "#ffb8b8b8", "#ff000000",
    "#ffffffff", "#ff000000", "#ffffffff", "#ffefefef", "#ff767676", "#ff308cc6", "#ffffffff",
    "#ff0000ff", "#ffff00ff", "#fff7f7f7", "#ff000000", "#ffffffdc", "#ff000000", "#80000000",
    "#ffbebebe", "#ffefefef", "#ffffffff", "#ffcacaca", "#ffbebebe", "#ffb8b8b8", "#ffbebebe",
    "#ffffffff", "#ffbebebe", "#ffefefef", "#ffefefef", "#ffb1b1b1", "#ff919191", "#ffffffff",
    "#ff0000ff", "#ffff00ff", "#fff7f7f7", "#ff000000", "#ffffffdc", "#ff000000", "#80000000",
    "#ff000000", "#ffefefef", "#ffffffff", "#ffcacaca", "#ff9f9f9f", "#ffb8b8b8", "#ff000000",
    "#ffffffff", "#ff000000", "#ffffffff", "#ffefefef", "#ff767676", "#ff308cc6", "#ffffffff",
    "#ff0000ff", "#ffff00ff", "#fff7f7f7", "#ff000000", "#ffffffdc", "#ff000000", "#80000000"};
const char* const kPalette1[] = {
    "#ff000000", "#ffffffff", "#ffffffff", "#ffcacaca", "#ff9f9f9f", "#ffb8b8b8", "#ff000000",
    "#ffffffff", "#ff000000", "#ffffffff", "#ffffffff", "#ff767676", "#ff308cc6", "#ffffffff",
    "#ff0000ff", "#ffff00ff", "#fff7f7f7", "#ff000000", "#ffffffdc", "#ff000000", "#80000000",
    "#ffbebebe", "#ffffffff", "#ffffffff", "#ffcacaca", "#ffbebebe", "#ffb8b8b8", "#ffbebebe",
    "#ffffffff", "#ffbebebe", "#ffefefef", "#ffffffff", "#ffb1b1b1", "#ff919191", "#ffffffff",
    "#ff0000ff", "#ffff00ff", "#fff7f7f7", "#ff000000", "#ffffffdc", "#ff000000", "#80000000",
    "#ff000000", "#ffffffff", "#ffffffff", "#ffcacaca", "#ff9f9f9f", "#ffb8b8b8", "#ff000000",
    "#ffffffff", "#ff000000", "#ffffffff", "#ffffffff", "#ff767676", "#ff308cc6", "#ffffffff",
    "#ff0000ff", "#ffff00ff", "#fff7f7f7", "#ff000000", "#ffffffdc", "#ff000000", "#80000000"};
const char* const kPalette2[] = {
    "#ff8b9bc5", "#ffefefef", "#ffffffff", "#ffcacaca", "#ff9f9f9f", "#ffb8b8b8", "#ff000000",
    "#ffffffff", "#ff000000", "#ffffffff", "#ffefefef", "#ff767676", "#ff308cc6", "#ffffffff",
    "#ff0000ff", "#ffff00ff", "#fff7f7f7", "#ff000000", "#ffffffdc", "#ff000000", "#80000000",
    "#ff8b9bc5", "#ffefefef", "#ffffffff", "#ffcacaca", "#ffbebebe", "#ffb8b8b8", "#ffbebebe",
    "#ffffffff", "#ffbebebe", "#ffefefef", "#ffefefef", "#ffb1b1b1", "#ff919191", "#ffffffff",
    "#ff0000ff", "#ffff00ff", "#fff7f7f7", "#ff000000", "#ffffffdc", "#ff000000", "#80000000",
    "#ff8b9bc5", "#ffefefef", "#ffffffff", "#ffcacaca", "#ff9f9f9f", "#ffb8b8b8", "#ff000000",
    "#ffffffff", "#ff000000", "#ffffffff", "#ffefefef", "#ff767676", "#ff308cc6", "#ffffffff",
    "#ff0000ff", "#ffff00ff", "#fff7f7f7", "#ff000000", "#ffffffdc", "#ff000000", "#80000000"};
const char* const kPalette3[] = {
    "#ffff0000", "#ffefefef", "#ffffffff", "#ffcacaca", "#ff9f9f9f", "#ffb8b8b8", "#ff000000",
    "#ffffffff", "#ff000000", "#ffffffff", "#ffefefef", "#ff767676", "#ff308cc6", "#ffffffff",
    "#ff0000ff", "#ffff00ff", "#fff7f7f7", "#ff000000", "#ffffffdc", "#ff000000", "#80000000",
    "#ffff0000", "#ffefefef", "#ffffffff", "#ffcacaca", "#ffbebebe", "#ffb8b8b8", "#ffbebebe",
    "#ffffffff", "#ffbebebe", "#ffefefef", "#ffefefef", "#ffb1b1b1", "#ff919191", "#ffffffff",
    "#ff0000ff", "#ffff00ff", "#fff7f7f7", "#ff000000", "#ffffffdc", "#ff000000", "#80000000",
    "#ffff0000", "#ffefefef", "#ffffffff", "#ffcacaca", "#ff9f9f9f", "#ffb8b8b8", "#ff000000",
    "#ffffffff", "#ff000000", "#ffffffff", "#ffefefef", "#ff767676", "#ff308cc6", "#ffffffff",
    "#ff0000ff", "#ffff00ff", "#fff7f7f7", "#ff000000", "#ffffffdc", "#ff000000", "#80000000"};

template <std::size_t N> QPalette palette(const char* const (&colors)[N]) {
    QPalette p;
    std::size_t i = 0;
    for (int g = 0; g < 3; ++g)
        for (int r = 0; r < QPalette::NColorRoles && i < N; ++r)
            p.setColor(QPalette::ColorGroup(g), QPalette::ColorRole(r),
                       QColor(QLatin1String(colors[i++])));
    return p;
}

struct Texts {
    const char* const* at;
    std::size_t size;
};
struct Table {
    int rows, columns, firstRow;
    Texts cells; // the rows on screen, row by row
    Texts hText, vText;
    const char* headerBackground;
};

template <std::size_t N> constexpr Texts texts(const char* const (&a)[N]) {
    return {a, N};
}

const char* const kCells0[] = {
    "Молоко пастеризованное", "1,01",  "1,01",  "Маша", "2",  "1:01",  "примечание к записи 1",
    "Зарплата за месяц",      "2,02",  "2,02",  "Маша", "3",  "2:02",  "примечание к записи 2",
    "Молоко пастеризованное", "3,03",  "3,03",  "Маша", "4",  "3:03",  "примечание к записи 3",
    "Зарплата за месяц",      "4,04",  "4,04",  "Маша", "5",  "4:04",  "примечание к записи 4",
    "Молоко пастеризованное", "5,05",  "5,05",  "Маша", "6",  "5:05",  "примечание к записи 5",
    "Зарплата за месяц",      "6,06",  "6,06",  "Маша", "7",  "6:06",  "примечание к записи 6",
    "Молоко пастеризованное", "7,07",  "7,07",  "Маша", "8",  "7:07",  "примечание к записи 7",
    "Зарплата за месяц",      "8,08",  "8,08",  "Маша", "9",  "8:08",  "примечание к записи 8",
    "Молоко пастеризованное", "9,09",  "9,09",  "Маша", "10", "9:09",  "примечание к записи 9",
    "Зарплата за месяц",      "10,10", "10,10", "Маша", "11", "10:10", "примечание к записи 10",
    "Молоко пастеризованное", "11,11", "11,11", "Маша", "12", "11:11", "примечание к записи 11",
    "Зарплата за месяц",      "12,12", "12,12", "Маша", "13", "12:12", "примечание к записи 12",
    "Молоко пастеризованное", "13,13", "13,13", "Маша", "14", "13:13", "примечание к записи 13",
    "Зарплата за месяц",      "14,14", "14,14", "Маша", "15", "14:14", "примечание к записи 14"};
const char* const kHText0[] = {"Наименование", "Кол-во", "Цена",      "Покупатель",
                               "Дата",         "Время",  "Примечание"};
const char* const kVText0[] = {"1", "2", "3",  "4",  "5",  "6",  "7",
                               "8", "9", "10", "11", "12", "13", "14"};
const Table kModel0 = {1000, 7, 0, texts(kCells0), texts(kHText0), texts(kVText0), "#ffefefef"};

// The rows on screen hold their texts; the others are blank but counted, so the scroll bar
// is the program's.
class StaticModel : public QAbstractTableModel {
public:
    StaticModel(const Table& t, QObject* parent) : QAbstractTableModel(parent), t_(t) {}
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : t_.rows;
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : t_.columns;
    }
    QVariant data(const QModelIndex& i, int role) const override {
        if (role != Qt::DisplayRole)
            return {};
        const std::size_t at =
            std::size_t(i.row() - t_.firstRow) * std::size_t(t_.columns) + std::size_t(i.column());
        if (i.row() < t_.firstRow || at >= t_.cells.size)
            return {};
        return QString::fromUtf8(t_.cells.at[at]);
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (role == Qt::BackgroundRole && t_.headerBackground)
            return QBrush(QColor(QLatin1String(t_.headerBackground)));
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        if (role != Qt::DisplayRole)
            return {};
        if (o == Qt::Horizontal)
            return std::size_t(section) < t_.hText.size ? QString::fromUtf8(t_.hText.at[section])
                                                        : QString();
        const std::size_t at = std::size_t(section - t_.firstRow);
        return section >= t_.firstRow && at < t_.vText.size ? QString::fromUtf8(t_.vText.at[at])
                                                            : QString();
    }
    Qt::ItemFlags flags(const QModelIndex&) const override {
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    }

private:
    const Table& t_;
};

// The corner button painted as the program's was.
class CornerPicture : public QObject {
public:
    CornerPicture(const QPixmap& picture, QObject* parent) : QObject(parent), picture_(picture) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint)
            return false;
        QPainter(static_cast<QWidget*>(watched)).drawPixmap(0, 0, picture_);
        return true;
    }

private:
    QPixmap picture_;
};

[[maybe_unused]] void paintCorner(QTableView* view, const QPixmap& picture) {
    if (auto* corner = view->findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly))
        corner->installEventFilter(new CornerPicture(picture, corner));
}

// A scroll position holds once the view has its size, at its first show.
[[maybe_unused]] void scrollOnShow(QAbstractScrollArea* view, int h, int v) {
    QTimer::singleShot(0, view, [view, h, v] {
        view->horizontalScrollBar()->setValue(h);
        view->verticalScrollBar()->setValue(v);
    });
}
} // namespace

QWidget* buildFrame() {
    initResources();
    auto* w1 = new QMainWindow();
    w1->setObjectName(QStringLiteral("TMainWin"));
    w1->setGeometry(69, 227, 666, 349);
    w1->setFont(font(QStringLiteral("Liberation Sans,8,-1,5,400,0,0,0,0,0,0,0,0,0,0,32768")));
    w1->setPalette(palette(kPalette0));
    w1->setWindowTitle(QStringLiteral("Копилакс 3,1 Vexlo"));
    auto* w2 = new QMenuBar(w1);
    w2->setObjectName(QStringLiteral("MainMenu1"));
    w2->setGeometry(0, 0, 666, 19);
    w2->setFont(font(QStringLiteral("DejaVu Sans,9,-1,5,400,0,0,0,0,0,0,0,0,0,0,32768")));
    w2->addMenu(QStringLiteral("Инс&трументы"));
    w2->addMenu(QStringLiteral("Пр&авка"));
    w2->addMenu(QStringLiteral("Спис&ки"));
    w2->addMenu(QStringLiteral("&Вид"));
    w2->addMenu(QStringLiteral("По&мощь"));
    w1->setMenuBar(w2);
    auto* w3 = new QWidget(w1);
    w3->setObjectName(QStringLiteral("client"));
    w3->setGeometry(0, 19, 666, 330);
    auto* w4 = new QStackedWidget(w3);
    w4->setObjectName(QStringLiteral("PageControl1"));
    w4->setGeometry(56, -7, 609, 352);
    w4->setFrameShape(QFrame::Shape(0));
    w4->setFrameShadow(QFrame::Shadow(16));
    w4->setLineWidth(1);
    w4->setMidLineWidth(0);
    auto* w5 = new QWidget(w4);
    w5->setObjectName(QStringLiteral("TabSheet1"));
    w5->setGeometry(4, 27, 601, 321);
    auto* w6 = new QTableView(w5);
    w6->setObjectName(QStringLiteral("StringGrid1"));
    w6->setGeometry(0, 17, 593, 256);
    w6->setFrameShape(QFrame::Shape(6));
    w6->setFrameShadow(QFrame::Shadow(48));
    w6->setLineWidth(1);
    w6->setMidLineWidth(0);
    w6->setModel(new StaticModel(kModel0, w6));
    w6->setShowGrid(true);
    w6->setGridStyle(Qt::PenStyle(1));
    w6->setWordWrap(false);
    w6->setTextElideMode(Qt::TextElideMode(3));
    w6->setSelectionBehavior(QAbstractItemView::SelectionBehavior(1));
    w6->setHorizontalScrollBarPolicy(Qt::ScrollBarPolicy(0));
    w6->setVerticalScrollBarPolicy(Qt::ScrollBarPolicy(0));
    w6->setCornerButtonEnabled(false);
    paintCorner(w6, QPixmap(QStringLiteral(":/replica/picture01.png")));
    w6->horizontalHeader()->setFixedHeight(17);
    w6->horizontalHeader()->setMinimumSectionSize(1);
    w6->horizontalHeader()->setDefaultSectionSize(80);
    w6->horizontalHeader()->setDefaultAlignment(Qt::Alignment(129));
    w6->horizontalHeader()->setHighlightSections(false);
    w6->horizontalHeader()->setStretchLastSection(false);
    w6->horizontalHeader()->setPalette(palette(kPalette1));
    w6->horizontalHeader()->resizeSection(0, 169);
    w6->horizontalHeader()->resizeSection(1, 42);
    w6->horizontalHeader()->resizeSection(2, 56);
    w6->horizontalHeader()->resizeSection(4, 34);
    w6->horizontalHeader()->resizeSection(5, 41);
    w6->horizontalHeader()->resizeSection(6, 139);
    w6->verticalHeader()->setFixedWidth(28);
    w6->verticalHeader()->setMinimumSectionSize(1);
    w6->verticalHeader()->setDefaultSectionSize(16);
    w6->verticalHeader()->setDefaultAlignment(Qt::Alignment(129));
    w6->verticalHeader()->setHighlightSections(false);
    w6->verticalHeader()->setStretchLastSection(false);
    w6->verticalHeader()->setPalette(palette(kPalette1));
    w6->selectionModel()->select(w6->model()->index(0, 0),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w6->selectionModel()->setCurrentIndex(w6->model()->index(0, 0), QItemSelectionModel::NoUpdate);
    auto* w7 = new QLabel(w5);
    w7->setObjectName(QStringLiteral("Label11"));
    w7->setGeometry(440, 284, 154, 29);
    w7->setFont(font(QStringLiteral("DejaVu Sans,-1,11,5,700,0,0,0,0,0,0,0,0,0,0,32768")));
    w7->setPalette(palette(kPalette2));
    w7->setFrameShape(QFrame::Shape(0));
    w7->setFrameShadow(QFrame::Shadow(16));
    w7->setLineWidth(1);
    w7->setMidLineWidth(0);
    w7->setTextFormat(Qt::TextFormat(2));
    w7->setAlignment(Qt::Alignment(34));
    w7->setWordWrap(true);
    w7->setMargin(0);
    w7->setIndent(-1);
    w7->setText(QStringLiteral("Всего: 83347498,35 руб."));
    auto* w8 = new QPushButton(w5);
    w8->setObjectName(QStringLiteral("BitBtn1"));
    w8->setGeometry(0, 280, 81, 22);
    w8->setText(QStringLiteral("&Добавить"));
    w8->setIconSize(QSize(16, 16));
    {
        QIcon icon;
        icon.addPixmap(QPixmap(QStringLiteral(":/replica/picture02.png")));
        icon.addPixmap(QPixmap(QStringLiteral(":/replica/picture03.png")), QIcon::Disabled);
        w8->setIcon(icon);
    }
    w8->setFlat(false);
    w8->setAutoDefault(false);
    w8->setDefault(false);
    auto* w9 = new QPushButton(w5);
    w9->setObjectName(QStringLiteral("BitBtn3"));
    w9->setGeometry(88, 280, 85, 22);
    w9->setText(QStringLiteral("&Изменить"));
    w9->setIconSize(QSize(16, 16));
    {
        QIcon icon;
        icon.addPixmap(QPixmap(QStringLiteral(":/replica/picture04.png")));
        icon.addPixmap(QPixmap(QStringLiteral(":/replica/picture05.png")), QIcon::Disabled);
        w9->setIcon(icon);
    }
    w9->setFlat(false);
    w9->setAutoDefault(false);
    w9->setDefault(false);
    auto* w10 = new QPushButton(w5);
    w10->setObjectName(QStringLiteral("BitBtn2"));
    w10->setGeometry(179, 280, 85, 22);
    w10->setText(QStringLiteral(" &Стереть"));
    w10->setIconSize(QSize(16, 16));
    {
        QIcon icon;
        icon.addPixmap(QPixmap(QStringLiteral(":/replica/picture06.png")));
        icon.addPixmap(QPixmap(QStringLiteral(":/replica/picture07.png")), QIcon::Disabled);
        w10->setIcon(icon);
    }
    w10->setFlat(false);
    w10->setAutoDefault(false);
    w10->setDefault(false);
    auto* w11 = new QPushButton(w5);
    w11->setObjectName(QStringLiteral("BitBtn6"));
    w11->setGeometry(270, 280, 100, 22);
    w11->setText(QStringLiteral(" &Примечание"));
    w11->setIconSize(QSize(16, 16));
    {
        QIcon icon;
        icon.addPixmap(QPixmap(QStringLiteral(":/replica/picture08.png")));
        icon.addPixmap(QPixmap(QStringLiteral(":/replica/picture09.png")), QIcon::Disabled);
        w11->setIcon(icon);
    }
    w11->setFlat(false);
    w11->setAutoDefault(false);
    w11->setDefault(false);
    auto* w12 = new QPushButton(w5);
    w12->setObjectName(QStringLiteral("BitBtn18"));
    w12->setGeometry(380, 280, 21, 22);
    w12->setText(QStringLiteral(""));
    w12->setIconSize(QSize(16, 16));
    {
        QIcon icon;
        icon.addPixmap(QPixmap(QStringLiteral(":/replica/picture10.png")));
        icon.addPixmap(QPixmap(QStringLiteral(":/replica/picture11.png")), QIcon::Disabled);
        w12->setIcon(icon);
    }
    w12->setFlat(false);
    w12->setAutoDefault(false);
    w12->setDefault(false);
    auto* w13 = new QPushButton(w5);
    w13->setObjectName(QStringLiteral("BitBtn17"));
    w13->setGeometry(407, 280, 21, 22);
    w13->setText(QStringLiteral(""));
    w13->setIconSize(QSize(16, 16));
    {
        QIcon icon;
        icon.addPixmap(QPixmap(QStringLiteral(":/replica/picture12.png")));
        icon.addPixmap(QPixmap(QStringLiteral(":/replica/picture13.png")), QIcon::Disabled);
        w13->setIcon(icon);
    }
    w13->setFlat(false);
    w13->setAutoDefault(false);
    w13->setDefault(false);
    auto* w14 = new QFrame(w3);
    w14->setObjectName(QStringLiteral("Panel5"));
    w14->setGeometry(56, 0, 609, 33);
    w14->setAutoFillBackground(true);
    w14->setFrameShape(QFrame::Shape(2));
    w14->setFrameShadow(QFrame::Shadow(32));
    w14->setLineWidth(1);
    w14->setMidLineWidth(0);
    auto* w15 = new QLabel(w14);
    w15->setObjectName(QStringLiteral("headerPicture"));
    w15->setGeometry(5, 4, 25, 25);
    w15->setFrameShape(QFrame::Shape(0));
    w15->setFrameShadow(QFrame::Shadow(16));
    w15->setLineWidth(1);
    w15->setMidLineWidth(0);
    w15->setTextFormat(Qt::TextFormat(2));
    w15->setAlignment(Qt::Alignment(129));
    w15->setMargin(0);
    w15->setIndent(-1);
    w15->setPixmap(QPixmap(QStringLiteral(":/replica/picture14.png")));
    auto* w16 = new QComboBox(w14);
    w16->setObjectName(QStringLiteral("ComboBox6"));
    w16->setGeometry(36, 6, 105, 21);
    w16->addItems({QStringLiteral("Январь"), QStringLiteral("Февраль"), QStringLiteral("Март"),
                   QStringLiteral("Апрель"), QStringLiteral("Май"), QStringLiteral("Июнь"),
                   QStringLiteral("Июль"), QStringLiteral("Август"), QStringLiteral("Сентябрь"),
                   QStringLiteral("Октябрь"), QStringLiteral("Ноябрь"), QStringLiteral("Декабрь")});
    w16->setCurrentIndex(2);
    auto* w17 = new QLabel(w14);
    w17->setObjectName(QStringLiteral("Label21"));
    w17->setGeometry(183, 9, 121, 17);
    w17->setFont(font(QStringLiteral("Liberation Sans,8,-1,5,700,0,0,0,0,0,0,0,0,0,0,32768")));
    w17->setFrameShape(QFrame::Shape(0));
    w17->setFrameShadow(QFrame::Shadow(16));
    w17->setLineWidth(1);
    w17->setMidLineWidth(0);
    w17->setTextFormat(Qt::TextFormat(2));
    w17->setAlignment(Qt::Alignment(129));
    w17->setMargin(0);
    w17->setIndent(-1);
    w17->setText(QStringLiteral("Таблица расходов"));
    auto* w18 = new QLabel(w14);
    w18->setObjectName(QStringLiteral("Label15"));
    w18->setGeometry(304, 11, 293, 17);
    w18->setFont(font(QStringLiteral("DejaVu Sans,-1,11,5,700,0,0,0,0,0,0,0,0,0,0,32768")));
    w18->setPalette(palette(kPalette3));
    w18->setFrameShape(QFrame::Shape(0));
    w18->setFrameShadow(QFrame::Shadow(16));
    w18->setLineWidth(1);
    w18->setMidLineWidth(0);
    w18->setTextFormat(Qt::TextFormat(2));
    w18->setAlignment(Qt::Alignment(34));
    w18->setWordWrap(true);
    w18->setMargin(0);
    w18->setIndent(-1);
    w18->setText(QStringLiteral("Баланс: -83097503,35 руб."));
    auto* w19 = new QLabel(w14);
    w19->setObjectName(QStringLiteral("LabelYear"));
    w19->setGeometry(145, 9, 34, 17);
    w19->setFrameShape(QFrame::Shape(0));
    w19->setFrameShadow(QFrame::Shadow(16));
    w19->setLineWidth(1);
    w19->setMidLineWidth(0);
    w19->setTextFormat(Qt::TextFormat(2));
    w19->setAlignment(Qt::Alignment(129));
    w19->setMargin(0);
    w19->setIndent(-1);
    w19->setText(QStringLiteral("2024"));
    auto* w20 = new QToolButton(w3);
    w20->setObjectName(QStringLiteral("SpeedButton1"));
    w20->setGeometry(6, 8, 45, 45);
    w20->setText(QStringLiteral(""));
    w20->setIconSize(QSize(16, 16));
    w20->setAutoRaise(false);
    w20->setToolButtonStyle(Qt::ToolButtonStyle(0));
    w20->setArrowType(Qt::ArrowType(0));
    auto* w21 = new QLabel(w3);
    w21->setObjectName(QStringLiteral("Image10"));
    w21->setGeometry(8, 10, 41, 41);
    w21->setFrameShape(QFrame::Shape(0));
    w21->setFrameShadow(QFrame::Shadow(16));
    w21->setLineWidth(1);
    w21->setMidLineWidth(0);
    w21->setTextFormat(Qt::TextFormat(2));
    w21->setAlignment(Qt::Alignment(129));
    w21->setMargin(0);
    w21->setIndent(-1);
    w21->setPixmap(QPixmap(QStringLiteral(":/replica/picture15.png")));
    auto* w22 = new QToolButton(w3);
    w22->setObjectName(QStringLiteral("SpeedButton2"));
    w22->setGeometry(6, 54, 45, 45);
    w22->setText(QStringLiteral(""));
    w22->setIconSize(QSize(16, 16));
    w22->setAutoRaise(false);
    w22->setToolButtonStyle(Qt::ToolButtonStyle(0));
    w22->setArrowType(Qt::ArrowType(0));
    auto* w23 = new QLabel(w3);
    w23->setObjectName(QStringLiteral("Image6"));
    w23->setGeometry(8, 56, 41, 41);
    w23->setFrameShape(QFrame::Shape(0));
    w23->setFrameShadow(QFrame::Shadow(16));
    w23->setLineWidth(1);
    w23->setMidLineWidth(0);
    w23->setTextFormat(Qt::TextFormat(2));
    w23->setAlignment(Qt::Alignment(129));
    w23->setMargin(0);
    w23->setIndent(-1);
    w23->setPixmap(QPixmap(QStringLiteral(":/replica/picture16.png")));
    auto* w24 = new QToolButton(w3);
    w24->setObjectName(QStringLiteral("SpeedButton5"));
    w24->setGeometry(6, 100, 45, 45);
    w24->setText(QStringLiteral(""));
    w24->setIconSize(QSize(16, 16));
    w24->setAutoRaise(false);
    w24->setToolButtonStyle(Qt::ToolButtonStyle(0));
    w24->setArrowType(Qt::ArrowType(0));
    auto* w25 = new QLabel(w3);
    w25->setObjectName(QStringLiteral("Image8"));
    w25->setGeometry(8, 102, 41, 41);
    w25->setFrameShape(QFrame::Shape(0));
    w25->setFrameShadow(QFrame::Shadow(16));
    w25->setLineWidth(1);
    w25->setMidLineWidth(0);
    w25->setTextFormat(Qt::TextFormat(2));
    w25->setAlignment(Qt::Alignment(129));
    w25->setMargin(0);
    w25->setIndent(-1);
    w25->setPixmap(QPixmap(QStringLiteral(":/replica/picture17.png")));
    auto* w26 = new QToolButton(w3);
    w26->setObjectName(QStringLiteral("SpeedButton6"));
    w26->setGeometry(6, 274, 45, 45);
    w26->setText(QStringLiteral(""));
    w26->setIconSize(QSize(16, 16));
    w26->setAutoRaise(false);
    w26->setToolButtonStyle(Qt::ToolButtonStyle(0));
    w26->setArrowType(Qt::ArrowType(0));
    auto* w27 = new QLabel(w3);
    w27->setObjectName(QStringLiteral("Image12"));
    w27->setGeometry(8, 276, 41, 41);
    w27->setFrameShape(QFrame::Shape(0));
    w27->setFrameShadow(QFrame::Shadow(16));
    w27->setLineWidth(1);
    w27->setMidLineWidth(0);
    w27->setTextFormat(Qt::TextFormat(2));
    w27->setAlignment(Qt::Alignment(129));
    w27->setMargin(0);
    w27->setIndent(-1);
    w27->setPixmap(QPixmap(QStringLiteral(":/replica/picture18.png")));
    auto* w28 = new QLabel(w3);
    w28->setObjectName(QStringLiteral("sideBarPicture"));
    w28->setGeometry(8, 152, 41, 116);
    w28->setFrameShape(QFrame::Shape(0));
    w28->setFrameShadow(QFrame::Shadow(16));
    w28->setLineWidth(1);
    w28->setMidLineWidth(0);
    w28->setTextFormat(Qt::TextFormat(2));
    w28->setAlignment(Qt::Alignment(129));
    w28->setMargin(0);
    w28->setIndent(-1);
    w28->setPixmap(QPixmap(QStringLiteral(":/replica/picture19.png")));
    auto* w29 = new QLabel(w3);
    w29->setObjectName(QStringLiteral("Image5"));
    w29->setGeometry(8, 10, 41, 41);
    w29->setFrameShape(QFrame::Shape(0));
    w29->setFrameShadow(QFrame::Shadow(16));
    w29->setLineWidth(1);
    w29->setMidLineWidth(0);
    w29->setTextFormat(Qt::TextFormat(2));
    w29->setAlignment(Qt::Alignment(129));
    w29->setMargin(0);
    w29->setIndent(-1);
    w29->setPixmap(QPixmap(QStringLiteral(":/replica/picture20.png")));
    w1->setCentralWidget(w3);
    if (auto* f = w1->findChild<QWidget*>(QStringLiteral("StringGrid1")))
        f->setFocus();
    return w1;
}

} // namespace replica
