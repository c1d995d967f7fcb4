#pragma once

#include <QDialog>
#include <QList>

class QComboBox;
class QLabel;
class QPushButton;

// "Архив...": the year whose months go to the archive, then what moved. Two uses of one
// window: setYears() and the choice, then showSummary() with the outcome.
class Tarchive : public QDialog {
    Q_OBJECT
public:
    explicit Tarchive(QWidget* parent = nullptr);

    // The years the month files hold, newest first; the newest before this year is chosen,
    // else the first.
    void setYears(const QList<int>& years, int thisYear);
    int chosenYear() const;
    // The outcome of the move, with OK alone.
    void showSummary(const QString& text);

    QComboBox* ComboBoxYear = nullptr;
    QLabel* LabelText = nullptr;
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnCancel = nullptr;
};
