#pragma once

#include <QDialog>
#include <QString>

#include <functional>

#include "dialogs/services.h"
#include "storage/settings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TBrowseFolderDlg;

namespace kx {
class ColorPicker;
class LedgerModel;
} // namespace kx

// The settings dialog: currency, data folder, backups at close, the bound of the version
// history (taken at the next start), the main window's look and
// the start-up password. Save writes settings.ini, then asks for a restart when the data folder
// changed and hands the stored look to the main window. The current look comes from `currentLook`
// at each activation.
class Tsettings : public QDialog {
    Q_OBJECT
public:
    Tsettings(kx::LedgerModel& model, const kx::Services& services,
              std::function<kx::MainLook()> currentLook, QWidget* parent = nullptr);

    QTabWidget* PageControl1 = nullptr;
    // "Главные"
    QComboBox* ComboBox3 = nullptr;            // currency
    QLineEdit* Edit2 = nullptr;                // data folder
    QPushButton* Button5 = nullptr;            // "Обзор..."
    QPushButton* Button4 = nullptr;            // "восстан."
    QCheckBox* CheckBoxBackup = nullptr;       // a backup at close, once a day
    QLineEdit* EditBackupFolder = nullptr;     // where backups go
    QPushButton* ButtonBackupFolder = nullptr; // "Обзор..."
    QSpinBox* SpinBoxBackupKeep = nullptr;     // how many are kept there
    QSpinBox* SpinBoxHistoryMB = nullptr;      // what the version history may take, MB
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

    void FormShow();
    void FormActivate();
    void ComboBox1Change();
    void Button3Click();
    void Button4Click();
    void CheckBox2Click();
    void CheckBox3Click();
    void Button5Click();
    void ButtonBackupFolderClick();
    void Button1Click();
    void Button2Click();

signals:
    // In the order Save emits them. The data folder changed: the program must start again.
    void restartRequested();
    // The look as settings.ini now holds it.
    void lookChanged(const kx::MainLook& look);
    void currencyChanged(const QString& currency);
    // The totals are to be recomputed (the main window's hidden "update" button).
    void updateRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    kx::Settings settings() const;

    kx::LedgerModel& model_;
    kx::Services services_;
    std::function<kx::MainLook()> currentLook_;
    QString dataDirAtOpening_;
};
