#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

#include "dialogs/services.h"

// The about window: program, version, license.txt and the web links.
class Taboutform : public QDialog {
    Q_OBJECT
public:
    explicit Taboutform(const kx::Services& services, QWidget* parent = nullptr);

    // Runs every time the window is shown: version line and memo are filled afresh.
    void FormActivate();
    void BitBtn1Click();
    void Label2Click();
    void Label9Click();
    void Label3Click();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* makeLink(const QString& name, const QString& text, int x, int y);

    kx::Services services_;
    QLabel* label4_;
    QPlainTextEdit* memo1_;
    QLabel* label2_;
    QLabel* label9_;
    QLabel* label3_;
    QPushButton* bitBtn1_;
};
