/*
 * Shows a bank statement's operations before they are imported, lets the user correct them, and
 * asks which column holds what when the headings are unfamiliar. The preview and its table model
 * work on one shared plan, so a tick or a new name typed in the table is at once what the counts
 * and the import button go by. Changes to the persons or the name rules take one path: update
 * rules_, run kx::applyRules over the whole plan, then refresh the model. Nothing is written to a
 * file here: the dialogs end with accept() and leave the choices in their members. The column step
 * is a separate dialog that turns combo box choices into column numbers and back.
 */
#include "dialogs/importwin.h"

#include "storage/months.h"
#include "widgets/controls.h"
#include "widgets/modal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

using kx::ImportRow;
using kx::LedgerKind;

namespace {

QString kindText(LedgerKind kind) {
    return kind == LedgerKind::Expenses ? QStringLiteral("Расходы") : QStringLiteral("Доходы");
}

const QString kNone = QStringLiteral("(нет)");

} // namespace

// ---- the rows

ImportRowsModel::ImportRowsModel(kx::ImportPlan& plan, QObject* parent)
    : QAbstractTableModel(parent), plan_(plan) {}

// Announces new values in the existing rows, which is enough after the rules ran over the plan. A
// change in the number of rows would need a model reset instead. With no rows there is no valid
// last index to name, hence the check.
void ImportRowsModel::refresh() {
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

// The table is flat: a valid parent is a cell, and cells have no children. The count is read from
// the plan each time, so the model keeps no copy that could fall behind.
int ImportRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(plan_.rows.size());
}

int ImportRowsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

// One reason is shown per row, the strongest first: a row held back says why even when it is also
// a transfer or a duplicate, and a transfer hides a duplicate. An ordinary row gives an empty
// text.
QString ImportRowsModel::foundText(const ImportRow& row) {
    if (!row.heldBack.isEmpty())
        return QStringLiteral("отложено: ") + row.heldBack;
    if (row.transfer)
        return QStringLiteral("перевод между своими картами");
    switch (row.duplicate) {
    case ImportRow::SameRecord:
        return QStringLiteral("дубликат: такая запись уже есть");
    case ImportRow::SameBankId:
        return QStringLiteral("дубликат: уже импортирована");
    case ImportRow::NotDuplicate:
        break;
    }
    return {};
}

QVariant ImportRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ImportRow& row = plan_.rows[size_t(index.row())];
    if (role == Qt::CheckStateRole && index.column() == Tick)
        return row.ticked ? Qt::Checked : Qt::Unchecked;
    // Held back rows take the palette's disabled text colour, in step with flags(), which gives
    // them neither a tick nor an editor.
    if (role == Qt::ForegroundRole && !row.heldBack.isEmpty())
        return QPalette().color(QPalette::Disabled, QPalette::Text);
    if (role == Qt::TextAlignmentRole && index.column() == Amount)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    // The three roles share one text: the tooltip lets a description cut off by its column be read
    // in full, and the editor opens with what the cell shows.
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    // The time is added when the statement gave one: 5 March 2024 at 14:07 shows as «05.03.2024
    // 14:07», and without a time as «05.03.2024».
    case Date:
        return row.tx.time.isValid() ? row.tx.date.toString(QStringLiteral("dd.MM.yyyy ")) +
                                           row.tx.time.toString(QStringLiteral("HH:mm"))
                                     : row.tx.date.toString(QStringLiteral("dd.MM.yyyy"));
    case Amount:
        // The direction is kept in inflow, apart from the amount's text, so the sign is put in
        // front here: an outflow of «120,50» shows as «−120,50».
        return (row.tx.inflow ? QStringLiteral("+") : QStringLiteral("−")) + row.tx.amount;
    case Description:
        return row.tx.description;
    case Destination:
        // Month 0 means the row has no destination, and the check also keeps the index below from
        // going under zero. Months count from 1 and the table from 0, so March (3) reads entry 2.
        if (!row.month)
            return QString();
        return kindText(row.kind) + QStringLiteral(", ") +
               kx::monthTable()[size_t(row.month - 1)].name + u' ' + QString::number(row.year);
    case Name:
        // As the month will hold it: what cp1251 lacks shows as its stand-in.
        return kx::cp1251StandIn(row.name);
    case Person:
        return row.person;
    case Found:
        return foundText(row);
    default:
        return {};
    }
}

QVariant ImportRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    // Looked up by column number, so the order here must follow the model's column constants. The
    // tick's column comes with an empty heading.
    static const QStringList headings{
        QString(),
        QStringLiteral("Дата"),
        QStringLiteral("Сумма"),
        QStringLiteral("Описание"),
        QStringLiteral("Куда"),
        QStringLiteral("Название"),
        QStringLiteral("Покупатель / получатель"),
        QStringLiteral("Найдено"),
    };
    return section >= 0 && section < headings.size() ? headings[section] : QVariant();
}

Qt::ItemFlags ImportRowsModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid())
        return f;
    // A row held back keeps just the base flags. setData() asks this method before it changes
    // anything, so this is the one place that decides what can be edited.
    const ImportRow& row = plan_.rows[size_t(index.row())];
    if (!row.heldBack.isEmpty())
        return f;
    if (index.column() == Tick)
        f |= Qt::ItemIsUserCheckable;
    if (index.column() == Name)
        f |= Qt::ItemIsEditable;
    return f;
}

// Returns true when the plan was changed. The first check accepts either flag, because each branch
// below tests its own column and role again; a held back row has neither flag and stops here.
bool ImportRowsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || !(flags(index) & (Qt::ItemIsUserCheckable | Qt::ItemIsEditable)))
        return false;
    ImportRow& row = plan_.rows[size_t(index.row())];
    if (index.column() == Tick && role == Qt::CheckStateRole) {
        // Qt hands the state over as a number: Checked (2) ticks the row, and any other value, the
        // partial state included, unticks it.
        row.ticked = value.toInt() == Qt::Checked;
        emit dataChanged(index, index, {Qt::CheckStateRole});
        emit tickChanged();
        return true;
    }
    if (index.column() == Name && role == Qt::EditRole) {
        const QString name = kx::rows::trimmed(value.toString());
        // An empty name or an unchanged one is refused, so closing the editor without a real
        // change neither marks the row as renamed nor brings up the question about a rule.
        if (name.isEmpty() || name == row.name)
            return false;
        row.name = name;
        row.renamed = true;
        emit dataChanged(index, index);
        // Sent last, when the row already holds the new name: onRenamed() reads it from the plan
        // for its question and may then clear the renamed mark set above.
        emit renamed(index.row());
        return true;
    }
    return false;
}

// ---- the preview

TImportWin::TImportWin(kx::ImportPlan plan, kx::ImportRules rules, const QStringList& users,
                       const QStringList& chargesList, const QStringList& incomesList,
                       const kx::Services& services, QWidget* parent)
    : QDialog(parent), plan_(std::move(plan)), rules_(std::move(rules)), users_(users),
      charges_(chargesList), incomes_(incomesList), services_(services) {
    setObjectName(QStringLiteral("TImportWin"));
    setWindowTitle(QStringLiteral("Импорт выписки"));
    auto* layout = new QVBoxLayout(this);
    Pages = kx::named(new QTabWidget(this), "Pages");
    layout->addWidget(Pages);

    // The operations, with the cards' persons above them.
    auto* rowsPage = new QWidget(Pages);
    auto* rowsLayout = new QVBoxLayout(rowsPage);
    TableCards = kx::named(new QTableWidget(0, 2, rowsPage), "TableCards");
    TableCards->setHorizontalHeaderLabels(
        {QStringLiteral("Карта или счёт"), QStringLiteral("Покупатель / получатель")});
    TableCards->horizontalHeader()->setStretchLastSection(true);
    TableCards->verticalHeader()->hide();
    TableCards->setAccessibleName(QStringLiteral("Карты"));
    // Each account gets one line, in the order of first appearance: operations on A, B, A give the
    // lines A and B. The set answers whether an account was seen, the list keeps the order.
    // Operations without an account share one line of their own.
    QStringList accounts;
    QSet<QString> seen;
    for (const ImportRow& row : plan_.rows)
        if (!seen.contains(row.tx.account)) {
            seen.insert(row.tx.account);
            accounts << row.tx.account;
        }
    TableCards->setRowCount(int(accounts.size()));
    for (int i = 0; i < accounts.size(); ++i) {
        auto* item = new QTableWidgetItem(accounts[i].isEmpty() ? QStringLiteral("(не указана)")
                                                                : accounts[i]);
        item->setFlags(Qt::ItemIsEnabled);
        // The account as the statement has it, since the visible text may be the placeholder for
        // an empty one. The rules' persons are looked up by this value and not by the text shown.
        item->setData(Qt::UserRole, accounts[i]);
        TableCards->setItem(i, 0, item);
        auto* box = new QComboBox(TableCards);
        box->setObjectName(QStringLiteral("ComboPerson%1").arg(i));
        // The blank entry stands for no person; choosing it makes choosePerson() drop the account
        // from the rules.
        box->addItem(QString());
        box->addItems(users_);
        // A person kept in the rules may be absent from the list of users. The box is not
        // editable, so setCurrentText() can select only an entry it has; without the extra item
        // the line would look as if nobody were chosen.
        const QString chosen = rules_.persons.value(accounts[i]);
        if (!chosen.isEmpty() && box->findText(chosen) < 0)
            box->addItem(chosen);
        box->setCurrentText(chosen);
        const QString account = accounts[i];
        // Connected after the box is filled and set, because both change the current text. A
        // signal at that point would reach choosePerson() before model_ is created below. The
        // account is captured by value, as the list it comes from ends with the constructor.
        connect(box, &QComboBox::currentTextChanged, this,
                [this, account](const QString& person) { choosePerson(account, person); });
        TableCards->setCellWidget(i, 1, box);
    }
    // Room for the heading and at most three lines of 30 pixels, so the operations keep the
    // height: two accounts give 60 + 6 under the heading, ten give 90 + 6 and a scroll bar.
    TableCards->setMaximumHeight(TableCards->horizontalHeader()->sizeHint().height() +
                                 std::min(3, int(accounts.size())) * 30 + 6);
    rowsLayout->addWidget(TableCards);

    // The model works on the dialog's own plan and not on a copy, so edits made in the table are
    // seen by fillCounts() and missing() with no step in between.
    model_ = new ImportRowsModel(plan_, this);
    TableRows = kx::named(new QTableView(rowsPage), "TableRows");
    TableRows->setModel(model_);
    TableRows->setAccessibleName(QStringLiteral("Операции выписки"));
    TableRows->setSelectionBehavior(QAbstractItemView::SelectRows);
    TableRows->horizontalHeader()->setStretchLastSection(true);
    TableRows->verticalHeader()->setDefaultSectionSize(22);
    // What was found is the column a user reads first: it gets what is left.
    TableRows->setColumnWidth(ImportRowsModel::Tick, 28);
    TableRows->setColumnWidth(ImportRowsModel::Date, 118);
    TableRows->setColumnWidth(ImportRowsModel::Amount, 86);
    TableRows->setColumnWidth(ImportRowsModel::Description, 200);
    TableRows->setColumnWidth(ImportRowsModel::Destination, 160);
    TableRows->setColumnWidth(ImportRowsModel::Name, 140);
    TableRows->setColumnWidth(ImportRowsModel::Person, 160);
    rowsLayout->addWidget(TableRows, 1);
    connect(model_, &ImportRowsModel::renamed, this, &TImportWin::onRenamed);
    connect(model_, &ImportRowsModel::tickChanged, this, &TImportWin::fillCounts);
    Pages->addTab(rowsPage, QStringLiteral("&Операции"));

    // The rules, as the file keeps them.
    auto* rulesPage = new QWidget(Pages);
    auto* rulesLayout = new QVBoxLayout(rulesPage);
    TableRules = kx::named(new QTableWidget(0, 3, rulesPage), "TableRules");
    TableRules->setHorizontalHeaderLabels({QStringLiteral("Текст в описании"),
                                           QStringLiteral("Таблица"), QStringLiteral("Название")});
    TableRules->horizontalHeader()->setStretchLastSection(true);
    TableRules->setColumnWidth(0, 240);
    TableRules->setAccessibleName(QStringLiteral("Правила названий"));
    rulesLayout->addWidget(TableRules, 1);
    ButtonDeleteRule = kx::named(new QPushButton(QStringLiteral("&Удалить правило"), rulesPage),
                                 "ButtonDeleteRule");
    rulesLayout->addWidget(ButtonDeleteRule, 0, Qt::AlignLeft);
    // setItem() reports a change as well, so fillRules() raises the flag while it works. Without
    // it rulesEdited() would read a half-filled table and replace the very list fillRules() is
    // going through.
    connect(TableRules, &QTableWidget::itemChanged, this, [this] {
        if (!fillingRules_)
            rulesEdited();
    });
    connect(ButtonDeleteRule, &QPushButton::clicked, this, [this] {
        const int row = TableRules->currentRow();
        if (row < 0)
            return;
        // Removing a row does not send itemChanged, so the rules are collected again by hand.
        TableRules->removeRow(row);
        rulesEdited();
    });
    Pages->addTab(rulesPage, QStringLiteral("&Правила"));
    fillRules();

    CheckCategory = kx::named(new QCheckBox(QStringLiteral("&Категорию банка в примечание"), this),
                              "CheckCategory");
    layout->addWidget(CheckCategory);
    auto* bottom = new QHBoxLayout;
    LabelCounts = kx::named(new QLabel(this), "LabelCounts");
    bottom->addWidget(LabelCounts, 1);
    ButtonImport =
        kx::named(new QPushButton(QStringLiteral("&Импортировать"), this), "ButtonImport");
    ButtonCancel = kx::named(new QPushButton(QStringLiteral("Отмена"), this), "ButtonCancel");
    ButtonImport->setDefault(true);
    bottom->addWidget(ButtonImport);
    bottom->addWidget(ButtonCancel);
    layout->addLayout(bottom);
    connect(ButtonImport, &QPushButton::clicked, this, &TImportWin::importClicked);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Comes after the label and the button exist, since it sets the text of one and enables or
    // disables the other.
    fillCounts();
    resize(1240, 600);
}

bool TImportWin::categoryInNote() const {
    return CheckCategory->isChecked();
}

// Adds, replaces or, for a blank person, removes the account's entry, so that no empty names pile
// up in the rules. The rules then run over the whole plan, as one account can have many
// operations.
void TImportWin::choosePerson(const QString& account, const QString& person) {
    if (person.isEmpty())
        rules_.persons.remove(account);
    else
        rules_.persons.insert(account, person);
    kx::applyRules(plan_, rules_);
    model_->refresh();
}

// Rebuilds the table from rules_, the reverse of rulesEdited(). A row that was still half typed is
// not in rules_ and so disappears here.
void TImportWin::fillRules() {
    fillingRules_ = true;
    TableRules->setRowCount(int(rules_.rules.size()));
    for (int i = 0; i < int(rules_.rules.size()); ++i) {
        const kx::NameRule& r = rules_.rules[size_t(i)];
        TableRules->setItem(i, 0, new QTableWidgetItem(r.text));
        auto* kind = new QTableWidgetItem(kindText(r.kind));
        // The kind can be selected but not typed over. Its number is kept beside the text, and
        // rulesEdited() reads that number back, so the wording shown can change freely.
        kind->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        kind->setData(Qt::UserRole, int(r.kind));
        TableRules->setItem(i, 1, kind);
        TableRules->setItem(i, 2, new QTableWidgetItem(r.name));
    }
    fillingRules_ = false;
}

// Collects the whole list anew from the table, in the order of its rows, instead of tracking
// single edits; the operations are then named again by the result.
void TImportWin::rulesEdited() {
    std::vector<kx::NameRule> rules;
    for (int i = 0; i < TableRules->rowCount(); ++i) {
        const auto text = [this, i](int col) {
            // A cell that never got an item gives a null pointer, which counts as an empty text.
            const QTableWidgetItem* item = TableRules->item(i, col);
            return item ? kx::rows::trimmed(item->text()) : QString();
        };
        const QTableWidgetItem* kind = TableRules->item(i, 1);
        if (text(0).isEmpty() || text(2).isEmpty() || !kind)
            continue; // a rule half typed in does nothing yet
        rules.push_back({text(0), LedgerKind(kind->data(Qt::UserRole).toInt()), text(2)});
    }
    rules_.rules = std::move(rules);
    kx::applyRules(plan_, rules_);
    model_->refresh();
}

// Offers to turn a name typed for one operation into a rule for others like it. When the
// description yields no text for a rule, or the user says no, the name stays in this row with its
// renamed mark and the rules are left as they were.
void TImportWin::onRenamed(int index) {
    ImportRow& row = plan_.rows[size_t(index)];
    const QString text = kx::ruleTextFor(row.tx.description);
    if (text.isEmpty())
        return;
    if (!services_.modal.askYesNo(
            QStringLiteral("Запомнить правило: описание с «%1» — «%2»?").arg(text, row.name),
            QStringLiteral("Правило")))
        return;
    rules_.learn({text, row.kind, row.name});
    // The rows the rule now names take it, this one included.
    row.renamed = false;
    kx::applyRules(plan_, rules_);
    model_->refresh();
    // Brings the learned rule into the table. Otherwise the next edit there would make
    // rulesEdited() rebuild the list without it.
    fillRules();
}

// A row held back never counts as one to import, even if its tick is set: of 10 rows with 2 held
// back and 7 ticked, one of those held back, it shows 10, 6 and 2. With nothing to import the
// button is disabled.
void TImportWin::fillCounts() {
    int ticked = 0, held = 0;
    for (const ImportRow& row : plan_.rows) {
        ticked += row.ticked && row.heldBack.isEmpty();
        held += !row.heldBack.isEmpty();
    }
    QString text = QStringLiteral("Операций: %1, к импорту: %2, отложено: %3")
                       .arg(plan_.rows.size())
                       .arg(ticked)
                       .arg(held);
    if (plan_.notCompleted > 0)
        text += QStringLiteral(", пропущено незавершённых: %1").arg(plan_.notCompleted);
    LabelCounts->setText(text);
    ButtonImport->setEnabled(ticked > 0);
}

// Names of the given kind that the list lacks, taken from the rows that will be imported, in order
// of appearance. A name found is added to the known ones at once, so three operations named alike
// are offered once.
QStringList TImportWin::missing(LedgerKind kind, const QStringList& list) const {
    QStringList out;
    QSet<QString> known(list.cbegin(), list.cend());
    for (const ImportRow& row : plan_.rows) {
        if (row.kind != kind || !row.ticked || !row.heldBack.isEmpty())
            continue;
        // Compared in the form the month will hold, so two spellings that become the same in
        // cp1251 count as one name, and the name offered matches the one in the records.
        const QString name = kx::cp1251StandIn(kx::rows::trimmed(row.name));
        if (!name.isEmpty() && !known.contains(name)) {
            known.insert(name);
            out << name;
        }
    }
    return out;
}

// Asks at most twice, once for each list that has new names, and keeps the agreed names in
// newCharges_ and newIncomes_. A refusal leaves that list empty but does not stop the import:
// accept() follows either way.
void TImportWin::importClicked() {
    const auto offer = [this](const QStringList& names, const QString& list, QStringList& into) {
        if (names.isEmpty())
            return;
        if (services_.modal.askYesNo(QStringLiteral("Новые названия: %1. Сохранить их в «%2»?")
                                         .arg(names.join(QStringLiteral(", ")), list),
                                     QStringLiteral("Новые названия")))
            into = names;
    };
    // Emptied first, because a refused or skipped question does not touch them and names from an
    // earlier click would otherwise stay.
    newCharges_.clear();
    newIncomes_.clear();
    offer(missing(LedgerKind::Expenses, charges_), QStringLiteral("Список расходов"), newCharges_);
    offer(missing(LedgerKind::Incomes, incomes_), QStringLiteral("Список доходов"), newIncomes_);
    accept();
}

// ---- the mapping step

kx::statements::ColumnMapping columnMappingOf(const kx::ImportColumns& c) {
    // Copies field by field between the stored form and the one the statement code uses.
    // importColumnsOf() is the way back, so a field added to one belongs in both.
    kx::statements::ColumnMapping m;
    m.date = c.date;
    m.time = c.time;
    m.amount = c.amount;
    m.inflow = c.inflow;
    m.outflow = c.outflow;
    m.description = c.description;
    m.status = c.status;
    return m;
}

kx::ImportColumns importColumnsOf(const kx::statements::ColumnMapping& m) {
    // Filled by position: the order must match the declaration of kx::ImportColumns. The fields
    // hold plain column numbers, so a swapped pair would compile and quietly mix up two columns.
    return {m.date, m.time, m.amount, m.inflow, m.outflow, m.description, m.status};
}

TImportMapWin::TImportMapWin(const QStringList& headers, const kx::Services& services,
                             QWidget* parent)
    : QDialog(parent), services_(services) {
    setObjectName(QStringLiteral("TImportMapWin"));
    setWindowTitle(QStringLiteral("Столбцы выписки"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("Заголовки этой выписки незнакомы. Укажите, в каком столбце что:"), this));
    auto* form = new QFormLayout;
    // Makes one box and its label and stores the box in the member passed by reference. Each entry
    // carries its column number as data, as the place in the list is one off: «(нет)» is entry 0
    // with -1, column 0 is entry 1. A column with an empty heading is named by its number from 1,
    // so index 2 becomes «Столбец 3».
    const auto combo = [&](QComboBox*& slot, const char* name, const QString& label) {
        slot = kx::named(new QComboBox(this), name);
        slot->addItem(kNone, -1);
        for (int i = 0; i < headers.size(); ++i)
            slot->addItem(
                headers[i].isEmpty() ? QStringLiteral("Столбец %1").arg(i + 1) : headers[i], i);
        // The ampersand marks the label's shortcut letter and is dropped from the name read aloud.
        // The buddy makes that shortcut move the focus to the box.
        slot->setAccessibleName(QString(label).remove(u'&'));
        auto* l = new QLabel(label, this);
        l->setBuddy(slot);
        form->addRow(l, slot);
    };
    combo(ComboDate, "ComboDate", QStringLiteral("&Дата:"));
    combo(ComboTime, "ComboTime", QStringLiteral("&Время (если есть):"));
    combo(ComboAmount, "ComboAmount", QStringLiteral("&Сумма (со знаком):"));
    combo(ComboInflow, "ComboInflow", QStringLiteral("&Поступление:"));
    combo(ComboOutflow, "ComboOutflow", QStringLiteral("Спис&ание:"));
    combo(ComboDescription, "ComboDescription", QStringLiteral("&Описание:"));
    combo(ComboStatus, "ComboStatus", QStringLiteral("Стат&ус (если есть):"));
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ButtonOk = kx::named(new QPushButton(QStringLiteral("OK"), this), "ButtonOk");
    ButtonCancel = kx::named(new QPushButton(QStringLiteral("Отмена"), this), "ButtonCancel");
    ButtonOk->setDefault(true);
    buttons->addWidget(ButtonOk);
    buttons->addWidget(ButtonCancel);
    layout->addLayout(buttons);
    connect(ButtonOk, &QPushButton::clicked, this, &TImportMapWin::okClicked);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Reads the column numbers stored with the entries; -1 means the statement has no such column. The
// result may be incomplete: okClicked() is where it is checked.
kx::statements::ColumnMapping TImportMapWin::mapping() const {
    kx::statements::ColumnMapping m;
    m.date = ComboDate->currentData().toInt();
    m.time = ComboTime->currentData().toInt();
    m.amount = ComboAmount->currentData().toInt();
    m.inflow = ComboInflow->currentData().toInt();
    m.outflow = ComboOutflow->currentData().toInt();
    m.description = ComboDescription->currentData().toInt();
    m.status = ComboStatus->currentData().toInt();
    return m;
}

void TImportMapWin::setMapping(const kx::statements::ColumnMapping& m) {
    const auto set = [](QComboBox* box, int column) {
        // A column with no entry, be it -1 or one beyond this statement's headings, ends at
        // «(нет)»: for column 9 of 5 nothing is found, the search gives -1, and max() turns it
        // into entry 0 instead of a blank box.
        box->setCurrentIndex(std::max(0, box->findData(column)));
    };
    set(ComboDate, m.date);
    set(ComboTime, m.time);
    set(ComboAmount, m.amount);
    set(ComboInflow, m.inflow);
    set(ComboOutflow, m.outflow);
    set(ComboDescription, m.description);
    set(ComboStatus, m.status);
}

// The dialog closes as accepted through this button only with a usable mapping. Otherwise it says
// what is needed and stays open with the choices kept.
void TImportMapWin::okClicked() {
    if (!mapping().valid()) {
        services_.modal.showMessage(
            QStringLiteral("Укажите дату, описание и сумму (или поступление и списание)."));
        return;
    }
    accept();
}
