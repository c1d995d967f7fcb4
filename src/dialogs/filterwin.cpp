/*
 * Shows the filter conditions as a form and turns them into a FilterConditions value and back. The
 * widgets are the only store: setConditions writes them, readConditions reads them, and
 * conditions() reads them once more after the dialog has closed. setChoices should run before
 * setConditions when years matter, because a year can be picked only from those already offered.
 * OK closes the dialog only if readConditions succeeds.
 */
#include "dialogs/filterwin.h"

#include "ledgers/amount.h"
#include "storage/months.h"
#include "widgets/controls.h"
#include "widgets/modal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <utility>

namespace {

using kx::named;

// The item index is the month number less one; setConditions and readConditions convert by that,
// so March is index 2 and month 3. Nothing may be put before the months.
QComboBox* monthBox(QWidget* parent, const char* name) {
    auto* b = named(new QComboBox(parent), name);
    for (const kx::MonthInfo& m : kx::monthTable())
        b->addItem(m.name);
    return b;
}

QSpinBox* dayBox(QWidget* parent, const char* name) {
    auto* s = named(new QSpinBox(parent), name);
    // The range has to begin at 0, because a spin box shows its special text only at its minimum.
    s->setRange(0, 31);
    s->setSpecialValueText(QStringLiteral("—")); // 0: no bound
    return s;
}

// An empty field is no bound; anything else must be a ledger number.
bool readAmount(const QLineEdit* edit, std::optional<double>& out) {
    const QString text = edit->text().trimmed();
    // Cleared before parsing, so neither an empty nor a rejected field leaves an earlier amount in
    // out.
    out.reset();
    if (text.isEmpty())
        return true;
    double v = 0;
    if (!kx::parseLedgerNumber(text, v))
        return false;
    out = v;
    return true;
}

} // namespace

Tfilter::Tfilter(const kx::Services& services, QWidget* parent)
    : QDialog(parent), services_(services) {
    setObjectName(QStringLiteral("Tfilter"));
    setWindowTitle(QStringLiteral("Условия фильтрации"));

    auto* form = new QFormLayout;
    KindBox = named(new QComboBox(this), "KindBox");
    KindBox->addItems({QStringLiteral("Расходы"), QStringLiteral("Доходы")});
    form->addRow(QStringLiteral("Таблица:"), KindBox);

    YearsBox = named(new QCheckBox(QStringLiteral("По годам, с архивом"), this), "YearsBox");
    form->addRow(QString(), YearsBox);
    FromMonth = monthBox(this, "FromMonth");
    FromYear = named(new QComboBox(this), "FromYear");
    ToMonth = monthBox(this, "ToMonth");
    ToYear = named(new QComboBox(this), "ToYear");
    auto* from = new QHBoxLayout;
    from->addWidget(FromMonth);
    from->addWidget(FromYear);
    auto* to = new QHBoxLayout;
    to->addWidget(ToMonth);
    to->addWidget(ToYear);
    form->addRow(QStringLiteral("С месяца:"), from);
    form->addRow(QStringLiteral("По месяц:"), to);

    NameEdit = named(new QLineEdit(this), "NameEdit");
    form->addRow(QStringLiteral("Наименование содержит:"), NameEdit);
    PersonBox = named(new QComboBox(this), "PersonBox");
    PersonBox->setEditable(true);
    form->addRow(QStringLiteral("Покупатель / получатель:"), PersonBox);
    DayFrom = dayBox(this, "DayFrom");
    DayTo = dayBox(this, "DayTo");
    auto* days = new QHBoxLayout;
    days->addWidget(DayFrom);
    days->addWidget(new QLabel(QStringLiteral("по"), this));
    days->addWidget(DayTo);
    form->addRow(QStringLiteral("Дни месяца с:"), days);
    AmountFrom = named(new QLineEdit(this), "AmountFrom");
    AmountTo = named(new QLineEdit(this), "AmountTo");
    auto* amounts = new QHBoxLayout;
    amounts->addWidget(AmountFrom);
    amounts->addWidget(new QLabel(QStringLiteral("до"), this));
    amounts->addWidget(AmountTo);
    form->addRow(QStringLiteral("Сумма от:"), amounts);
    NoteEdit = named(new QLineEdit(this), "NoteEdit");
    form->addRow(QStringLiteral("Примечание содержит:"), NoteEdit);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* reset = named(
        buttons->addButton(QStringLiteral("Сбросить"), QDialogButtonBox::ResetRole), "ResetButton");
    connect(reset, &QPushButton::clicked, this, &Tfilter::resetFields);
    connect(buttons, &QDialogButtonBox::accepted, this, &Tfilter::okClicked);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(YearsBox, &QCheckBox::toggled, this, &Tfilter::updateYears);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Runs last: it writes to the fields built above.
    resetFields();
}

// Refills the choosers and keeps what was picked where it is still offered. With years 2020 to
// 2023, a picked 2021 stays; a picked 2019 is gone, so FromYear falls to the first item, 2020, and
// ToYear to the last, 2023.
void Tfilter::setChoices(const QList<int>& years, const QStringList& people) {
    years_ = years;
    for (QComboBox* b : {FromYear, ToYear}) {
        const QString kept = b->currentText();
        b->clear();
        for (int y : years)
            b->addItem(QString::number(y), y);
        if (!kept.isEmpty() && b->findText(kept) >= 0)
            b->setCurrentText(kept);
        else if (b == ToYear && b->count())
            b->setCurrentIndex(b->count() - 1); // a period ends with the newest year
    }
    // Taken before clear() empties the box. The box is editable, so a typed name that is not among
    // the people survives too.
    const QString person = PersonBox->currentText();
    PersonBox->clear();
    PersonBox->addItem(QString());
    PersonBox->addItems(people);
    PersonBox->setCurrentText(person);
    updateYears();
}

void Tfilter::okClicked() {
    kx::FilterConditions c;
    QString error;
    // The conditions read here are dropped; only the verdict on the amounts counts.
    if (!readConditions(c, &error)) {
        services_.modal.showMessage(error);
        return;
    }
    accept();
}

void Tfilter::resetFields() {
    kx::FilterConditions none;
    // The chosen table is kept through a reset. An index of -1, nothing chosen, becomes 0.
    none.kind = std::max(KindBox->currentIndex(), 0);
    setConditions(none);
}

void Tfilter::updateYears() {
    const bool on = YearsBox->isChecked() && !years_.isEmpty();
    FromYear->setEnabled(on);
    ToYear->setEnabled(on);
}

void Tfilter::setConditions(const kx::FilterConditions& c) {
    KindBox->setCurrentIndex(c.kind);
    YearsBox->setChecked(c.usesYears());
    FromMonth->setCurrentIndex(c.fromMonth - 1);
    ToMonth->setCurrentIndex(c.toMonth - 1);
    // A year that is not offered falls back to the widest period: the first year for the start,
    // the last for the end.
    auto pickYear = [](QComboBox* b, int year, bool last) {
        const int i = b->findData(year);
        if (i >= 0)
            b->setCurrentIndex(i);
        else if (b->count())
            b->setCurrentIndex(last ? b->count() - 1 : 0);
    };
    pickYear(FromYear, c.fromYear, false);
    // Without an end year the period is the one start year: from 2022 and to 0 pick 2022 in both
    // boxes.
    pickYear(ToYear, c.toYear > 0 ? c.toYear : c.fromYear, true);
    NameEdit->setText(c.name);
    PersonBox->setCurrentText(c.person);
    DayFrom->setValue(c.dayFrom);
    DayTo->setValue(c.dayTo);
    AmountFrom->setText(c.amountFrom ? kx::formatAmount(*c.amountFrom) : QString());
    AmountTo->setText(c.amountTo ? kx::formatAmount(*c.amountTo) : QString());
    NoteEdit->setText(c.note);
    // Needed although the check box is connected to it: toggled is not sent when setChecked
    // changes nothing.
    updateYears();
}

bool Tfilter::readConditions(kx::FilterConditions& c, QString* error) const {
    c = kx::FilterConditions{};
    c.kind = std::max(KindBox->currentIndex(), 0);
    c.fromMonth = FromMonth->currentIndex() + 1;
    c.toMonth = ToMonth->currentIndex() + 1;
    if (YearsBox->isChecked() && FromYear->count()) {
        c.fromYear = FromYear->currentData().toInt();
        c.toYear = ToYear->currentData().toInt();
        // A period picked the wrong way round means the same months.
        if (c.toYear * 12 + c.toMonth < c.fromYear * 12 + c.fromMonth) {
            // March 2023 to November 2022 compares 24275 with 24279 and is turned round. Year and
            // month move together, or the period would become another one.
            std::swap(c.fromYear, c.toYear);
            std::swap(c.fromMonth, c.toMonth);
        }
    }
    c.name = NameEdit->text().trimmed();
    c.person = PersonBox->currentText().trimmed();
    c.dayFrom = DayFrom->value();
    c.dayTo = DayTo->value();
    c.note = NoteEdit->text().trimmed();
    // Read last, so the other conditions are filled in even when an amount is refused. A refused
    // first amount leaves the second unread.
    if (!readAmount(AmountFrom, c.amountFrom) || !readAmount(AmountTo, c.amountTo)) {
        if (error)
            *error = QStringLiteral("Сумма должна быть числом, например 150 или 99,5.");
        return false;
    }
    return true;
}

// The verdict is ignored: after OK the amounts have passed already, and at other times an
// unreadable amount counts as no bound.
kx::FilterConditions Tfilter::conditions() const {
    kx::FilterConditions c;
    readConditions(c);
    return c;
}
