#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

#include "dialogs/services.h"

// The start-up password window. Only a right password sets the accepted flag; every other
// way out leaves it false, and the start-up then ends the program.
class Tenter : public QDialog {
    Q_OBJECT
public:
    explicit Tenter(const kx::Services& services, QWidget* parent = nullptr);

    bool passwordAccepted() const { return accepted_; }

    void Button1Click();
    void Button2Click();
    void Edit1KeyPress();
    void CheckBox1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    kx::Services services_;
    bool accepted_ = false;
    QLabel* image1_;
    QLabel* label1_;
    QLineEdit* edit1_;
    QCheckBox* checkBox1_;
    QPushButton* button1_;
    QPushButton* button2_;
};
