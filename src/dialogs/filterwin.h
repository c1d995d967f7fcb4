#pragma once

#include <QDialog>

#include "dialogs/services.h"
#include "ledgers/filter.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

// "Условия фильтрации": the conditions of the third page. The caller hands in the current
// conditions and what the choosers offer; after OK, conditions() is what the user set. An
// amount that is no number is told through the modal seam and keeps the dialog open.
class Tfilter : public QDialog {
    Q_OBJECT
public:
    explicit Tfilter(const kx::Services& services, QWidget* parent = nullptr);

    // Years for the period (the archive's and the data folder's), people for the buyer box.
    void setChoices(const QList<int>& years, const QStringList& people);
    void setConditions(const kx::FilterConditions& conditions);
    // False (and the reason in error) when an amount is no ledger number.
    bool readConditions(kx::FilterConditions& out, QString* error = nullptr) const;
    kx::FilterConditions conditions() const;

    // Controls, under their names (each also its objectName).
    QComboBox* KindBox = nullptr;
    QCheckBox* YearsBox = nullptr;
    QComboBox* FromMonth = nullptr;
    QComboBox* FromYear = nullptr;
    QComboBox* ToMonth = nullptr;
    QComboBox* ToYear = nullptr;
    QLineEdit* NameEdit = nullptr;
    QComboBox* PersonBox = nullptr;
    QSpinBox* DayFrom = nullptr;
    QSpinBox* DayTo = nullptr;
    QLineEdit* AmountFrom = nullptr;
    QLineEdit* AmountTo = nullptr;
    QLineEdit* NoteEdit = nullptr;

private:
    void resetFields();
    void updateYears();
    void okClicked();

    kx::Services services_;
    QList<int> years_;
};
