/*
 * Asks which year to archive and later shows the outcome in the same window. The constructor lays
 * out the controls and ties the buttons to accept and reject; running the dialog is left to the
 * caller. setYears() prepares the question, chosenYear() reads the answer, and showSummary() hides
 * the year box and the cancel button, which setYears() brings back.
 */
#include "dialogs/archivewin.h"

#include "widgets/controls.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using kx::named;

Tarchive::Tarchive(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Tarchive"));
    setWindowTitle(QStringLiteral("Архив"));
    auto* box = new QVBoxLayout(this);
    LabelText = named(new QLabel(this), "LabelText");
    LabelText->setWordWrap(true);
    LabelText->setMinimumWidth(320);
    ComboBoxYear = named(new QComboBox(this), "ComboBoxYear");
    ComboBoxYear->setAccessibleName(QStringLiteral("Год"));
    LabelText->setBuddy(ComboBoxYear);
    auto* buttons = new QHBoxLayout;
    // Plain buttons: here Enter presses the one that has the focus, else "Перенести".
    BitBtnOk = named(new QPushButton(QStringLiteral("Перенести"), this), "BitBtnOk");
    BitBtnOk->setDefault(true);
    BitBtnCancel = named(new QPushButton(QStringLiteral("Отмена"), this), "BitBtnCancel");
    buttons->addStretch();
    buttons->addWidget(BitBtnOk);
    buttons->addWidget(BitBtnCancel);
    box->addWidget(LabelText);
    box->addWidget(ComboBoxYear);
    box->addLayout(buttons);
    connect(BitBtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void Tarchive::setYears(const QList<int>& years, int thisYear) {
    LabelText->setText(QStringLiteral("Перенести в архив все месяцы года, их записи останутся "
                                      "доступны в папке \"Архив\" и в программе просмотра:"));
    ComboBoxYear->clear();
    int chosen = -1;
    for (int i = 0; i < years.size(); ++i) {
        // The year is stored as item data too, so chosenYear() need not parse the caption.
        ComboBoxYear->addItem(QString::number(years[i]), years[i]);
        // Relies on the newest year coming first: for 2026, 2025, 2024 with thisYear 2026, index 1
        // is chosen.
        if (chosen < 0 && years[i] < thisYear)
            chosen = i;
    }
    if (chosen < 0)
        chosen = 0;
    ComboBoxYear->setCurrentIndex(chosen);
    ComboBoxYear->show();
    BitBtnOk->setText(QStringLiteral("Перенести"));
    BitBtnCancel->show();
}

int Tarchive::chosenYear() const {
    // With no years in the box the data is invalid and the result is 0.
    return ComboBoxYear->currentData().toInt();
}

void Tarchive::showSummary(const QString& text) {
    LabelText->setText(text);
    ComboBoxYear->hide();
    BitBtnOk->setText(QStringLiteral("OK"));
    BitBtnCancel->hide();
    // The hidden controls and the new text need a different window size.
    adjustSize();
}
