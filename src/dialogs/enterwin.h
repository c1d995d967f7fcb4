#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kx {
class MainAccess;
}

// The start-up password window. Only a right password sets the accepted flag; every other
// way out leaves it false, and the start-up then ends the program.
class Tenter : public QDialog {
    Q_OBJECT
public:
    explicit Tenter(kx::MainAccess& main, QWidget* parent = nullptr);

    bool passwordAccepted() const { return accepted_; }

    void Button1Click();
    void Button2Click();
    void Edit1KeyPress();
    void CheckBox1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    kx::MainAccess& main_;
    bool accepted_ = false;
    QLabel* image1_;
    QLabel* label1_;
    QLineEdit* edit1_;
    QCheckBox* checkBox1_;
    QPushButton* button1_;
    QPushButton* button2_;
};
