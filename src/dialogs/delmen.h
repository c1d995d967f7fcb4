#pragma once

#include <QDialog>
#include <QStringList>

#include <array>

class QCheckBox;
class QLabel;
class QPushButton;

#include "dialogs/services.h"

namespace kx {
class LedgerModel;
}

// The deletion wizard: names the ticked name lists and month files that are there (months,
// years, records), asks once, then removes them for good and tells that data was deleted
// (the main window reloads the selected month). Every opening starts with no box ticked.
class Tdelmenager : public QDialog {
    Q_OBJECT
public:
    Tdelmenager(kx::LedgerModel& model, const kx::Services& services, QWidget* parent = nullptr);

    QCheckBox* CheckBox1 = nullptr; // users list
    QCheckBox* CheckBox2 = nullptr; // income names list
    QCheckBox* CheckBox3 = nullptr; // expense names list
    // Month boxes by month index 0..11: expenses CheckBox4, 5, 18..27; incomes CheckBox6..17.
    std::array<QCheckBox*, 12> expenseMonths{};
    std::array<QCheckBox*, 12> incomeMonths{};
    QPushButton* Button5 = nullptr; // expenses "выбрать все"
    QPushButton* Button4 = nullptr; // expenses "снять все"
    QPushButton* Button2 = nullptr; // incomes "выбрать все"
    QPushButton* Button3 = nullptr; // incomes "снять все"
    QPushButton* Button1 = nullptr; // "Удалить"
    QLabel* Label1 = nullptr;

    // The number in the name of a month box (month 0 = January).
    static int expenseBoxNumber(int month) { return month < 2 ? 4 + month : 16 + month; }
    static int incomeBoxNumber(int month) { return 6 + month; }

    void Button5Click();
    void Button4Click();
    void Button2Click();
    void Button3Click();
    void Button1Click();

    // The question for what is ticked, "Будут удалены: ..."; paths gets the files it names.
    // Empty when no ticked file is there.
    QString removalText(QStringList& paths) const;

signals:
    // The files are gone and the wizard is closed.
    void dataDeleted();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool keptInHistory(const QStringList& paths) const;

    kx::LedgerModel& model_;
    kx::Services services_;
};
