#pragma once

#include <QDialog>
#include <QStringList>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

#include "dialogs/services.h"

namespace kx {

// The window the three name-list editors share: the list with its empty-list notice over it,
// the field for a new name, the delete buttons and OK. The editors add their handlers; OK
// ends with listSaved().
class NameListEditor : public QDialog {
    Q_OBJECT
public:
    struct Look {
        QString objectName;
        QString caption;
        QSize clientSize;
        QString listGroup;
        QString addGroup;
        QString nameLabel;   // empty: none
        QString notice;      // Panel1
        QString explanation; // Label2 in a group at the top; empty: none
    };

    NameListEditor(const Services& services, const Look& look, QWidget* parent);

    QListWidget* ListBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* BitBtn1 = nullptr; // "Все"
    QPushButton* BitBtn2 = nullptr; // "Добавить"
    QPushButton* BitBtn3 = nullptr; // "Выбранное"
    QPushButton* Button1 = nullptr; // "OK"
    QLabel* Panel1 = nullptr;
    QLabel* Label2 = nullptr;

    // The entries of the list box, in order.
    QStringList entries() const;
    // The row of the selected entry, -1 when none is selected.
    int selectedRow() const;

    virtual void FormActivate() = 0;
    virtual void BitBtn2Click() = 0;
    virtual void BitBtn3Click() = 0;
    virtual void BitBtn1Click() = 0;
    virtual void Button1Click() = 0;

signals:
    // OK closed the editor with the list file as the list box shows it (the main window
    // reloads its box of this list).
    void listSaved();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    void setEntries(const QStringList& names);
    // Removes the selected entry; false when none was selected.
    bool removeSelected();
    void setNoticeShown(bool shown);

    Services services_;
};

// The expense and income names editors: changes stay in the list box until OK saves them,
// except "Все", which empties the file at once.
class SavedOnOkEditor : public NameListEditor {
    Q_OBJECT
public:
    SavedOnOkEditor(const Services& services, const Look& look, QString listFile, QWidget* parent);

    void FormActivate() override;
    void BitBtn2Click() override; // "Добавить"
    void BitBtn3Click() override; // "Выбранное"
    void BitBtn1Click() override; // "Все"
    void Button1Click() override; // "OK"

private:
    QString listPath() const;
    QString listFile_;
};

} // namespace kx
