#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TBrowseFolderDlg;

namespace kx {
class ColorPicker;
class MainAccess;
} // namespace kx

// The settings dialog: currency, data folder, the main window's look and the start-up
// password. Save writes settings.ini, applies the look at once and restarts the program when
// the data folder changed.
class Tsettings : public QDialog {
    Q_OBJECT
public:
    explicit Tsettings(kx::MainAccess& main, QWidget* parent = nullptr);

    QTabWidget* PageControl1 = nullptr;
    // "Главные"
    QComboBox* ComboBox3 = nullptr; // currency
    QLineEdit* Edit2 = nullptr;     // data folder
    QPushButton* Button5 = nullptr; // "Обзор..."
    QPushButton* Button4 = nullptr; // "восстан."
    // "Интерфейс"
    kx::ColorPicker* ColorBox1 = nullptr; // main window colour
    kx::ColorPicker* ColorBox2 = nullptr; // grid heading colour
    QComboBox* ComboBox1 = nullptr;       // font
    QComboBox* ComboBox2 = nullptr;       // font size
    QLabel* Label4 = nullptr;
    QPushButton* Button3 = nullptr; // "восстан."
    // "Защита"
    QCheckBox* CheckBox2 = nullptr; // password protection
    QLineEdit* Edit1 = nullptr;     // password
    QCheckBox* CheckBox3 = nullptr; // "скрывать"

    QPushButton* Button1 = nullptr; // "Сохранить"
    QPushButton* Button2 = nullptr; // "Отмена"
    TBrowseFolderDlg* BrowseFolderDlg1 = nullptr;

    // The data folder as the last activation left Edit2.
    const QString& dataDirAtOpening() const { return dataDirAtOpening_; }

    // Tells that the program restarts for the new data folder; returns when acknowledged.
    // A message box with OK unless replaced.
    std::function<void(QWidget* owner, const QString& text)> restartNotice;

    void FormShow();
    void FormActivate();
    void ComboBox1Change();
    void Button3Click();
    void Button4Click();
    void CheckBox2Click();
    void CheckBox3Click();
    void Button5Click();
    void Button1Click();
    void Button2Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString settingsPath() const;
    QString defaultDataDir() const;

    kx::MainAccess& main_;
    QString dataDirAtOpening_;
};
