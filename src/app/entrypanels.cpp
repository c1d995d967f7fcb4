#include "app/entrypanels.h"
#include "widgets/artwork.h"
#include "widgets/controls.h"

#include "dialogs/dialogsupport.h"
#include "ledgers/ledgermodel.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "storage/months.h"
#include "storage/namelist.h"
#include "widgets/modal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTimeEdit>

#include <algorithm>

namespace kx {

namespace {

const QString kCreating = QStringLiteral(" Создание записи ");
const QString kChanging = QStringLiteral(" Изменение записи ");
const QString kFillRequired =
    QStringLiteral("Для добавления новой записи необходимо заполнить все обязательные поля");
const QString kEnterNewUser = QStringLiteral("Необходимо ввести имя нового пользователя!");
const QString kClosePanel =
    QStringLiteral("Необходимо закрыть окно создания/редактирования записей!");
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

QFrame* makePanel(QWidget* area, const QString& name) {
    auto* panel = named(new QFrame(area), name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(2);
    panel->setGeometry(120, 56, 465, 201);
    panel->setAutoFillBackground(true); // it covers the grid under it
    panel->hide();
    return panel;
}

void toggle(QWidget* panel) {
    if (panel->isHidden()) {
        panel->show();
        panel->raise();
    } else {
        panel->hide();
    }
}

bool isEnter(const QKeyEvent* e) {
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

// A character the user typed, as the key filters see it: none for keys that type nothing
// (arrows, Delete) and for control characters (Ctrl shortcuts such as paste), which pass.
bool typedChar(const QKeyEvent* e, QChar& c) {
    const QString text = e->text();
    if (text.size() != 1 || text.at(0).unicode() < 0x20 || text.at(0).unicode() == 0x7F)
        return false;
    c = text.at(0);
    return true;
}

QStringList boxEntries(const QComboBox* box) {
    QStringList out;
    out.reserve(box->count());
    for (int i = 0; i < box->count(); ++i)
        out.append(box->itemText(i));
    return out;
}

// Changes a box's list without touching what is typed in it: a box that gets its first item
// would otherwise take that item as its text.
template <class F> void keepingText(QComboBox* box, F change) {
    const QString text = box->currentText();
    change();
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

} // namespace

// ---- EntryPanels

EntryPanels::EntryPanels(QWidget* mainClientArea, LedgerModel& model, Modal& modal, Clock& clock,
                         std::function<QString()> programFolder, QObject* parent)
    : QObject(parent), model_(model), modal_(modal), clock_(clock),
      programFolder_(std::move(programFolder)) {
    buildExpensePanel(mainClientArea);
    buildIncomePanel(mainClientArea);
    setCurrencyText(model_.currency());
}

void EntryPanels::buildExpensePanel(QWidget* area) {
    panel1_ = makePanel(area, QStringLiteral("Panel1"));

    groupBox1_ = placed(new QGroupBox(panel1_), QStringLiteral("GroupBox1"), QRect(8, 8, 449, 113));
    QGroupBox* g = groupBox1_;
    pictureLabel(g, QStringLiteral("Image1"), art::basket(105, 97), 8, 16)
        ->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    textLabel(g, QStringLiteral("Label1"), QStringLiteral("Покупка:"), 104, 24);
    comboBox1_ = makeBox(g, QStringLiteral("ComboBox1"), QRect(176, 18, 257, 21));
    textLabel(g, QStringLiteral("Label3"), QStringLiteral("Покупатель:"), 104, 56);
    comboBox3_ = makeBox(g, QStringLiteral("ComboBox3"), QRect(176, 48, 121, 21));
    comboBox3_->setFocusPolicy(Qt::ClickFocus); // not in the tab order
    bitBtn7_ = pushButton(g, QStringLiteral("BitBtn7"), QRect(301, 48, 21, 21), QString(),
                          art::addUserIcon());
    bitBtn7_->setToolTip(kAddUserHint);
    textLabel(g, QStringLiteral("Label4"), QStringLiteral("Цена:"), 328, 56);
    edit3_ = makeEdit(g, QStringLiteral("Edit3"), QRect(360, 48, 49, 21));
    edit3_->setToolTip(kCommaHint);
    label5_ = textLabel(g, QStringLiteral("Label5"), model_.currency(), 416, 56);
    textLabel(g, QStringLiteral("Label9"), QStringLiteral("Кол-во:"), 104, 88);
    edit7_ = makeEdit(g, QStringLiteral("Edit7"), QRect(144, 80, 57, 21), QStringLiteral("1"));
    textLabel(g, QStringLiteral("Label8"), QStringLiteral("Примечание:"), 208, 88);
    edit6_ = makeEdit(g, QStringLiteral("Edit6"), QRect(280, 80, 153, 21));

    auto* g2 = placed(new QGroupBox(panel1_), QStringLiteral("GroupBox2"), QRect(8, 128, 449, 65));
    makeRequiredLabel(g2, QStringLiteral("Label2"),
                      QStringLiteral("Обязательные поля: покупка, покупатель, цена"), 8, 8, 288,
                      13);
    textLabel(g2, QStringLiteral("Label6"), QStringLiteral("Дата:"), 8, 44);
    edit4_ = makeEdit(g2, QStringLiteral("Edit4"), QRect(40, 36, 25, 21));
    upDown1_ = placed(new DayCounter(edit4_, g2), QStringLiteral("UpDown1"), QRect(65, 36, 16, 21));
    textLabel(g2, QStringLiteral("Label7"), QStringLiteral("Время:"), 88, 44);
    dateTimePicker2_ = named(new QTimeEdit(g2), QStringLiteral("DateTimePicker2"));
    dateTimePicker2_->setDisplayFormat(QStringLiteral("H:mm"));
    dateTimePicker2_->setGeometry(128, 36, 57, 21);
    checkBox3_ = placed(new QCheckBox(QStringLiteral("несколько"), g2), QStringLiteral("CheckBox3"),
                        QRect(360, 9, 81, 17));
    bitBtn5_ =
        pushButton(g2, QStringLiteral("BitBtn5"), QRect(304, 32, 73, 25), QStringLiteral("Отмена"),
                   kx::art::buttonIcon(kx::art::ButtonGlyph::Cancel));
    bitBtn4_ = pushButton(g2, QStringLiteral("BitBtn4"), QRect(384, 32, 57, 25),
                          QStringLiteral("OK"), kx::art::buttonIcon(kx::art::ButtonGlyph::Ok));

    connect(bitBtn4_, &QPushButton::clicked, this, &EntryPanels::BitBtn4Click);
    connect(bitBtn5_, &QPushButton::clicked, this, &EntryPanels::BitBtn5Click);
    connect(bitBtn7_, &QPushButton::clicked, this, &EntryPanels::BitBtn7Click);
    for (QObject* o :
         std::initializer_list<QObject*>{edit3_, edit7_, comboBox1_, comboBox3_, edit6_})
        o->installEventFilter(this);
}

void EntryPanels::buildIncomePanel(QWidget* area) {
    panel4_ = makePanel(area, QStringLiteral("Panel4"));

    groupBox4_ = placed(new QGroupBox(panel4_), QStringLiteral("GroupBox4"), QRect(8, 8, 449, 113));
    QGroupBox* g = groupBox4_;
    pictureLabel(g, QStringLiteral("Image2"), art::money(105, 105), 8, 16)
        ->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    textLabel(g, QStringLiteral("Label17"), QStringLiteral("Доход:"), 104, 24);
    comboBox4_ = makeBox(g, QStringLiteral("ComboBox4"), QRect(176, 18, 257, 21));
    textLabel(g, QStringLiteral("Label18"), QStringLiteral("Получатель:"), 104, 56);
    comboBox5_ = makeBox(g, QStringLiteral("ComboBox5"), QRect(176, 48, 121, 21));
    comboBox5_->setFocusPolicy(Qt::ClickFocus); // not in the tab order
    bitBtn12_ = pushButton(g, QStringLiteral("BitBtn12"), QRect(301, 48, 21, 21), QString(),
                           art::addUserIcon());
    bitBtn12_->setToolTip(kAddUserHint);
    textLabel(g, QStringLiteral("Label19"), QStringLiteral("Сумма:"), 328, 56);
    edit1_ = makeEdit(g, QStringLiteral("Edit1"), QRect(368, 48, 41, 21));
    edit1_->setToolTip(kCommaHint);
    label20_ = textLabel(g, QStringLiteral("Label20"), model_.currency(), 416, 56);
    textLabel(g, QStringLiteral("Label22"), QStringLiteral("Примечание:"), 104, 88);
    edit2_ = makeEdit(g, QStringLiteral("Edit2"), QRect(176, 80, 257, 21));

    auto* g5 = placed(new QGroupBox(panel4_), QStringLiteral("GroupBox5"), QRect(8, 128, 449, 65));
    makeRequiredLabel(g5, QStringLiteral("Label25"),
                      QStringLiteral("Обязательные поля: доход, получатель, сумма"), 8, 8, 283, 13);
    textLabel(g5, QStringLiteral("Label10"), QStringLiteral("Дата:"), 8, 44);
    edit5_ = makeEdit(g5, QStringLiteral("Edit5"), QRect(40, 36, 25, 21));
    upDown2_ = placed(new DayCounter(edit5_, g5), QStringLiteral("UpDown2"), QRect(65, 36, 16, 21));
    checkBox2_ = placed(new QCheckBox(QStringLiteral("несколько"), g5), QStringLiteral("CheckBox2"),
                        QRect(360, 9, 81, 17));
    bitBtn13_ =
        pushButton(g5, QStringLiteral("BitBtn13"), QRect(304, 32, 73, 25), QStringLiteral("Отмена"),
                   kx::art::buttonIcon(kx::art::ButtonGlyph::Cancel));
    bitBtn14_ = pushButton(g5, QStringLiteral("BitBtn14"), QRect(384, 32, 57, 25),
                           QStringLiteral("OK"), kx::art::buttonIcon(kx::art::ButtonGlyph::Ok));

    connect(bitBtn14_, &QPushButton::clicked, this, &EntryPanels::BitBtn14Click);
    connect(bitBtn13_, &QPushButton::clicked, this, &EntryPanels::BitBtn13Click);
    connect(bitBtn12_, &QPushButton::clicked, this, &EntryPanels::BitBtn7Click);
    for (QObject* o : std::initializer_list<QObject*>{edit1_, comboBox4_, comboBox5_, edit2_})
        o->installEventFilter(this);
}

// ---- shared pieces

QString EntryPanels::listPath(const QString& fileName) const {
    return programFolder_() + QLatin1Char('/') + fileName;
}

void EntryPanels::loadBox(QComboBox* box, const QString& fileName) {
    const QStringList entries = LoadNameList(listPath(fileName)); // may throw: box unchanged
    keepingText(box, [&] {
        box->clear();
        box->addItems(entries);
    });
}

void EntryPanels::Data() {
    const int month = monthIndex(model_.monthText());
    if (month >= 0) {
        const int days = monthTable()[static_cast<size_t>(month)].days;
        upDown1_->setMaximum(days);
        upDown2_->setMaximum(days);
    }
    // Set after the maximum and limited by it: the 31st in April shows 30.
    const int today = clock_.today().day();
    upDown1_->setPosition(today);
    upDown2_->setPosition(today);
}

void EntryPanels::setCurrencyText(const QString& currency) {
    for (QLabel* label : {label5_, label20_}) {
        label->setText(currency);
        label->adjustSize();
    }
}

void EntryPanels::refreshUserBoxes() {
    const QStringList entries = LoadNameList(listPath(kUsersList));
    for (QComboBox* box : {comboBox3_, comboBox5_})
        keepingText(box, [&] {
            box->clear();
            box->addItems(entries);
        });
}

void EntryPanels::refreshChargesBox() {
    loadBox(comboBox1_, kChargesList);
}

void EntryPanels::refreshIncomesBox() {
    loadBox(comboBox4_, kIncomesList);
}

bool EntryPanels::expensePanelShown() const {
    return !panel1_->isHidden();
}

bool EntryPanels::incomePanelShown() const {
    return !panel4_->isHidden();
}

void EntryPanels::hideExpensePanel() {
    panel1_->hide();
}

void EntryPanels::hideIncomePanel() {
    panel4_->hide();
}

bool EntryPanels::refuseRowCommand(LedgerModel::Page page) {
    const bool open = (page == LedgerModel::ExpensePage && expensePanelShown()) ||
                      (page == LedgerModel::IncomePage && incomePanelShown());
    if (!open || mode_ != Mode::Edit)
        return false;
    modal_.showMessage(kClosePanel);
    return true;
}

QTime EntryPanels::readTimeCell(const QString& text) {
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (m.hasMatch()) {
        const int h = m.captured(1).toInt();
        const int min = m.captured(2).toInt();
        const int sec = m.hasCaptured(3) ? m.captured(3).toInt() : 0;
        if (h < 24 && min < 60 && sec < 60)
            return QTime(h, min);
    }
    throw Error(QStringLiteral("'%1' is not a valid time").arg(text));
}

void EntryPanels::clickVisibleOk() {
    if (model_.page() == LedgerModel::ExpensePage)
        bitBtn4_->click();
    else if (model_.page() == LedgerModel::IncomePage)
        bitBtn14_->click();
}

void EntryPanels::saveUsers(QComboBox* box) {
    SaveNameList(listPath(kUsersList), boxEntries(box));
}

void EntryPanels::newUserStep(QComboBox* box) {
    const QString typed = box->currentText();
    const QString name = LedgerModel::trimmed(typed);
    if (name.isEmpty()) {
        modal_.showMessage(kEnterNewUser);
        return;
    }
    if (!boxEntries(box).contains(typed, Qt::CaseSensitive) &&
        modal_.askYesNo(QStringLiteral("Новый пользователь. Сохранить имя в списке?"),
                        QStringLiteral("Новый пользователь")))
        keepingText(box, [&] { box->addItem(name); });
    saveUsers(box);
}

// ---- handlers

void EntryPanels::BitBtn1Click() {
    guarded(modal_, [this] { openExpenseForAdd(); });
}

void EntryPanels::BitBtn3Click() {
    guarded(modal_, [this] { openExpenseForEdit(); });
}

void EntryPanels::BitBtn4Click() {
    guarded(modal_, [this] { expenseOk(); });
}

void EntryPanels::BitBtn5Click() {
    guarded(modal_, [this] { panel1_->hide(); });
}

void EntryPanels::BitBtn7Click() {
    guarded(modal_, [this] { addUser(); });
}

void EntryPanels::BitBtn8Click() {
    guarded(modal_, [this] { openIncomeForAdd(); });
}

void EntryPanels::BitBtn9Click() {
    guarded(modal_, [this] { openIncomeForEdit(); });
}

void EntryPanels::BitBtn14Click() {
    guarded(modal_, [this] { incomeOk(); });
}

void EntryPanels::BitBtn13Click() {
    guarded(modal_, [this] { panel4_->hide(); });
}

void EntryPanels::openExpenseForAdd() {
    Data();
    mode_ = Mode::Add;
    checkBox3_->setEnabled(true);
    groupBox1_->setTitle(kCreating);
    loadBox(comboBox1_, kChargesList);
    loadBox(comboBox3_, kUsersList);
    dateTimePicker2_->setTime(clock_.timeOfDay());
    comboBox1_->setEditText(QString());
    comboBox3_->setEditText(QString());
    edit3_->clear();
    edit6_->clear();
    edit7_->setText(QStringLiteral("1"));
    toggle(panel1_);
}

void EntryPanels::openExpenseForEdit() {
    const LedgerModel::RecordToEdit edit = model_.recordToEdit(LedgerModel::ExpensePage);
    if (!edit.outcome.done()) {
        modal_.show(edit.outcome);
        return;
    }
    mode_ = Mode::Edit;
    editedExpense_ = edit.row;
    checkBox3_->setEnabled(false);
    groupBox1_->setTitle(kChanging);
    loadBox(comboBox1_, kChargesList);
    loadBox(comboBox3_, kUsersList);
    toggle(panel1_);
    const ExpenseRecord& r = edit.expense;
    comboBox1_->setEditText(r.purchase);
    edit7_->setText(r.quantity);
    edit3_->setText(r.price);
    comboBox3_->setEditText(r.buyer);
    edit4_->setText(r.day);
    dateTimePicker2_->setTime(readTimeCell(r.time));
    edit6_->setText(r.note);
}

void EntryPanels::expenseOk() {
    const QTime time = dateTimePicker2_->time();
    const bool filled = !edit3_->text().isEmpty() && !comboBox3_->currentText().isEmpty() &&
                        !edit7_->text().isEmpty() &&
                        !LedgerModel::trimmed(comboBox1_->currentText()).isEmpty();
    if (!filled) {
        modal_.showMessage(kFillRequired);
    } else {
        ExpenseFields f;
        f.purchase = comboBox1_->currentText();
        f.quantity = edit7_->text();
        f.price = edit3_->text();
        f.buyer = comboBox3_->currentText();
        f.day = edit4_->text();
        f.hour = time.hour();
        f.minute = time.minute();
        f.note = edit6_->text();
        if (mode_ == Mode::Add) {
            if (!checkBox3_->isChecked())
                panel1_->hide();
            model_.addExpense(f, [this] { newUserStep(comboBox3_); });
        } else {
            panel1_->hide();
            model_.editExpense(editedExpense_, f);
        }
    }
    model_.entryDone();
}

void EntryPanels::openIncomeForAdd() {
    Data();
    mode_ = Mode::Add;
    checkBox2_->setEnabled(true);
    groupBox4_->setTitle(kCreating);
    loadBox(comboBox4_, kIncomesList);
    loadBox(comboBox5_, kUsersList);
    comboBox4_->setEditText(QString());
    comboBox5_->setEditText(QString());
    edit1_->clear();
    edit2_->clear();
    toggle(panel4_);
}

void EntryPanels::openIncomeForEdit() {
    const LedgerModel::RecordToEdit edit = model_.recordToEdit(LedgerModel::IncomePage);
    if (!edit.outcome.done()) {
        modal_.show(edit.outcome);
        return;
    }
    mode_ = Mode::Edit;
    editedIncome_ = edit.row;
    checkBox2_->setEnabled(false);
    groupBox4_->setTitle(kChanging);
    loadBox(comboBox4_, kIncomesList);
    loadBox(comboBox5_, kUsersList);
    toggle(panel4_);
    const IncomeRecord& r = edit.income;
    comboBox4_->setEditText(r.name);
    comboBox5_->setEditText(r.recipient);
    edit1_->setText(r.amount);
    edit5_->setText(r.day);
    edit2_->setText(r.note);
}

void EntryPanels::incomeOk() {
    const bool filled = !edit1_->text().isEmpty() && !comboBox5_->currentText().isEmpty() &&
                        !LedgerModel::trimmed(comboBox4_->currentText()).isEmpty();
    if (!filled) {
        modal_.showMessage(kFillRequired);
    } else {
        IncomeFields f;
        f.name = comboBox4_->currentText();
        f.recipient = comboBox5_->currentText();
        f.amount = edit1_->text();
        f.day = edit5_->text();
        f.note = edit2_->text();
        if (mode_ == Mode::Add) {
            if (!checkBox2_->isChecked())
                panel4_->hide();
            model_.addIncome(f, [this] { newUserStep(comboBox5_); });
        } else {
            panel4_->hide();
            model_.editIncome(editedIncome_, f);
        }
    }
    model_.entryDone();
}

void EntryPanels::addUser() {
    QComboBox* box = model_.page() == LedgerModel::ExpensePage  ? comboBox3_
                     : model_.page() == LedgerModel::IncomePage ? comboBox5_
                                                                : nullptr;
    if (!box)
        return;
    const QString typed = box->currentText();
    const QString name = LedgerModel::trimmed(typed);
    if (name.isEmpty()) {
        modal_.showMessage(kEnterNewUser);
        return;
    }
    if (boxEntries(box).contains(typed, Qt::CaseSensitive))
        return;
    keepingText(box, [&] { box->addItem(name); });
    saveUsers(box);
}

// ---- key filters

bool EntryPanels::Edit3KeyPress(QKeyEvent* e) {
    if (isEnter(e)) {
        clickVisibleOk();
        return true;
    }
    QChar c;
    if (!typedChar(e, c))
        return false; // Backspace, navigation, shortcuts
    return !((c >= u'0' && c <= u'9') || c == u',');
}

bool EntryPanels::Edit7KeyPress(QKeyEvent* e) {
    if (isEnter(e)) {
        bitBtn4_->click();
        return true;
    }
    QChar c;
    if (!typedChar(e, c))
        return false;
    return !(c >= u'0' && c <= u'9');
}

bool EntryPanels::ComboBox4KeyPress(QKeyEvent* e) {
    if (!isEnter(e))
        return false;
    clickVisibleOk();
    return true;
}

bool EntryPanels::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* e = static_cast<QKeyEvent*>(event);
    if (watched == edit3_ || watched == edit1_)
        return Edit3KeyPress(e);
    if (watched == edit7_)
        return Edit7KeyPress(e);
    if (watched == comboBox1_ || watched == comboBox3_ || watched == edit6_ ||
        watched == comboBox4_ || watched == comboBox5_ || watched == edit2_)
        return ComboBox4KeyPress(e);
    return QObject::eventFilter(watched, event);
}

} // namespace kx
