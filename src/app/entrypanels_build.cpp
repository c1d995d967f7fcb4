#include "app/entrypanels.h"

#include "dialogs/dialogsupport.h"
#include "widgets/artwork.h"
#include "widgets/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

#include <algorithm>
#include <array>

// The two entry panels' controls, built from one form.

namespace kx {

namespace {

const QString kAddUserHint = QStringLiteral("Добавить нового пользователя");
const QString kCommaHint = QStringLiteral("Разделение дробной части - запятой.");
const QColor kRequiredColor(139, 155, 197);

// ---- controls

QLabel* makeRequiredLabel(QWidget* parent, const QString& name, const QString& text, int x, int y,
                          int w, int h) {
    auto* label = named(new QLabel(text, parent), name);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, kRequiredColor);
    label->setPalette(pal);
    // A font wider than the one the layout was drawn for may take the room up to the
    // several-records box (at 360), and a second line below that.
    const int room = 352 - x;
    const int width = std::clamp(label->sizeHint().width(), w, room);
    int height = label->sizeHint().height();
    if (label->sizeHint().width() > width) {
        label->setWordWrap(true);
        height = label->heightForWidth(width);
    }
    label->setGeometry(x, y, width, std::max(h, height));
    return label;
}

// Editable, with the list as suggestions only: Enter never adds the typed text to the list.
QComboBox* makeBox(QWidget* parent, const QString& name, const QRect& r) {
    auto* box = named(new QComboBox(parent), name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxVisibleItems(8);
    box->setGeometry(r);
    box->setValidator(new Cp1251Validator(false, box));
    return box;
}

QLineEdit* makeEdit(QWidget* parent, const QString& name, const QRect& r,
                    const QString& text = QString()) {
    auto* edit = placed(new QLineEdit(text, parent), name, r);
    restrictToCp1251(edit);
    return edit;
}

// The price and the amount: cp1251 like every field, and a dot, typed or pasted, becomes the
// decimal comma, the only one a ledger number knows; a dropped dot would turn 120.50 into
// 12050.
class AmountValidator : public Cp1251Validator {
public:
    using Cp1251Validator::Cp1251Validator;
    State validate(QString& input, int& pos) const override {
        const State state = Cp1251Validator::validate(input, pos);
        input.replace(QLatin1Char('.'), QLatin1Char(','));
        return state;
    }
};

QLineEdit* makeAmountEdit(QWidget* parent, const QString& name, const QRect& r) {
    auto* edit = placed(new QLineEdit(parent), name, r);
    edit->setValidator(new AmountValidator(false, edit));
    return edit;
}

QFrame* makePanel(QWidget* area, const QString& name) {
    auto* panel = named(new QFrame(area), name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(2);
    panel->setGeometry(120, 56, 465, 201);
    panel->setAutoFillBackground(true); // it covers the grid under it
    panel->hide();
    return panel;
}

// Where each field of a panel stands. The two panels share one form: the record's name and
// person boxes, the add-user button, the amount with its currency, the note, the day counter,
// the several-records box and the buttons; only the expense panel has a quantity and a time.
struct PanelForm {
    LedgerKind kind;
    const char* panel;
    const char* group;
    const char* picture;
    std::array<const char*, 4> labelNames; // name, person, amount, note
    std::array<QString, 4> labelTexts;
    std::array<QPoint, 4> labelAt;
    const char* nameBox;
    const char* personBox;
    const char* addUser;
    const char* amount;
    QRect amountAt;
    const char* currency;
    const char* note;
    QRect noteAt;
    const char* lower;
    const char* required;
    QString requiredText;
    int requiredWidth;
    const char* dayLabel;
    const char* day;
    const char* counter;
    const char* several;
    const char* cancel;
    const char* ok;
};

const PanelForm& formOf(LedgerKind kind) {
    static const PanelForm expenses{
        LedgerKind::Expenses,
        "Panel1",
        "GroupBox1",
        "Image1",
        {"Label1", "Label3", "Label4", "Label8"},
        {QStringLiteral("Покупка:"), QStringLiteral("Покупатель:"), QStringLiteral("Цена:"),
         QStringLiteral("Примечание:")},
        {QPoint(104, 24), QPoint(104, 56), QPoint(328, 56), QPoint(208, 88)},
        "ComboBox1",
        "ComboBox3",
        "BitBtn7",
        "Edit3",
        QRect(360, 48, 49, 21),
        "Label5",
        "Edit6",
        QRect(280, 80, 153, 21),
        "GroupBox2",
        "Label2",
        QStringLiteral("Обязательные поля: покупка, покупатель, цена"),
        288,
        "Label6",
        "Edit4",
        "UpDown1",
        "CheckBox3",
        "BitBtn5",
        "BitBtn4",
    };
    static const PanelForm incomes{
        LedgerKind::Incomes,
        "Panel4",
        "GroupBox4",
        "Image2",
        {"Label17", "Label18", "Label19", "Label22"},
        {QStringLiteral("Доход:"), QStringLiteral("Получатель:"), QStringLiteral("Сумма:"),
         QStringLiteral("Примечание:")},
        {QPoint(104, 24), QPoint(104, 56), QPoint(328, 56), QPoint(104, 88)},
        "ComboBox4",
        "ComboBox5",
        "BitBtn12",
        "Edit1",
        QRect(368, 48, 41, 21),
        "Label20",
        "Edit2",
        QRect(176, 80, 257, 21),
        "GroupBox5",
        "Label25",
        QStringLiteral("Обязательные поля: доход, получатель, сумма"),
        283,
        "Label10",
        "Edit5",
        "UpDown2",
        "CheckBox2",
        "BitBtn13",
        "BitBtn14",
    };
    return kind == LedgerKind::Expenses ? expenses : incomes;
}

QString nameOf(const char* name) {
    return QString::fromLatin1(name);
}

} // namespace

EntryPanels::Panel EntryPanels::buildPanel(QWidget* area, LedgerKind kind) {
    const PanelForm& f = formOf(kind);
    const bool expenses = kind == LedgerKind::Expenses;
    Panel p;
    p.frame = makePanel(area, nameOf(f.panel));

    p.group = placed(new QGroupBox(p.frame), nameOf(f.group), QRect(8, 8, 449, 113));
    QGroupBox* g = p.group;
    pictureLabel(g, nameOf(f.picture), expenses ? art::basket(105, 97) : art::money(105, 105), 8,
                 16)
        ->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const auto label = [&](int i) {
        textLabel(g, nameOf(f.labelNames[i]), f.labelTexts[i], f.labelAt[i].x(), f.labelAt[i].y());
    };
    label(0);
    p.name = makeBox(g, nameOf(f.nameBox), QRect(176, 18, 257, 21));
    label(1);
    p.person = makeBox(g, nameOf(f.personBox), QRect(176, 48, 121, 21));
    p.person->setFocusPolicy(Qt::ClickFocus); // not in the tab order
    p.addUser =
        pushButton(g, nameOf(f.addUser), QRect(301, 48, 21, 21), QString(), art::addUserIcon());
    p.addUser->setToolTip(kAddUserHint);
    label(2);
    p.amount = makeAmountEdit(g, nameOf(f.amount), f.amountAt);
    p.amount->setToolTip(kCommaHint);
    p.currency = textLabel(g, nameOf(f.currency), model_.currency(), 416, 56);
    fitFieldToText(p.amount, {p.currency});
    if (expenses) {
        textLabel(g, QStringLiteral("Label9"), QStringLiteral("Кол-во:"), 104, 88);
        p.quantity =
            makeEdit(g, QStringLiteral("Edit7"), QRect(144, 80, 57, 21), QStringLiteral("1"));
    }
    label(3);
    p.note = makeEdit(g, nameOf(f.note), f.noteAt);

    auto* g2 = placed(new QGroupBox(p.frame), nameOf(f.lower), QRect(8, 128, 449, 65));
    makeRequiredLabel(g2, nameOf(f.required), f.requiredText, 8, 8, f.requiredWidth, 13);
    textLabel(g2, nameOf(f.dayLabel), QStringLiteral("Дата:"), 8, 44);
    p.day = makeEdit(g2, nameOf(f.day), QRect(40, 36, 25, 21));
    p.counter = placed(new DayCounter(p.day, g2), nameOf(f.counter), QRect(65, 36, 16, 21));
    if (expenses) {
        textLabel(g2, QStringLiteral("Label7"), QStringLiteral("Время:"), 88, 44);
        p.time = named(new QTimeEdit(g2), QStringLiteral("DateTimePicker2"));
        p.time->setDisplayFormat(QStringLiteral("H:mm"));
        p.time->setGeometry(128, 36, 57, 21);
    }
    p.several = placed(new QCheckBox(QStringLiteral("несколько"), g2), nameOf(f.several),
                       QRect(360, 9, 81, 17));
    p.cancel = pushButton(g2, nameOf(f.cancel), QRect(304, 32, 73, 25), QStringLiteral("Отмена"),
                          kx::art::buttonIcon(kx::art::ButtonGlyph::Cancel));
    p.ok = pushButton(g2, nameOf(f.ok), QRect(384, 32, 57, 25), QStringLiteral("OK"),
                      kx::art::buttonIcon(kx::art::ButtonGlyph::Ok));

    connect(p.ok, &QPushButton::clicked, this,
            expenses ? &EntryPanels::BitBtn4Click : &EntryPanels::BitBtn14Click);
    connect(p.cancel, &QPushButton::clicked, this,
            expenses ? &EntryPanels::BitBtn5Click : &EntryPanels::BitBtn13Click);
    connect(p.addUser, &QPushButton::clicked, this, &EntryPanels::BitBtn7Click);
    // The amount's filter first, as the controls were always listed; then every other control
    // that takes the focus, for Tab, Shift+Tab and Enter.
    QList<QObject*> filtered{p.amount, p.quantity, p.name, p.person, p.note};
    for (QWidget* c : p.frame->findChildren<QWidget*>())
        if ((c->focusPolicy() & Qt::ClickFocus) && !c->focusProxy() && !filtered.contains(c))
            filtered.append(c);
    for (QObject* o : filtered)
        if (o)
            o->installEventFilter(this);
    return p;
}

} // namespace kx
