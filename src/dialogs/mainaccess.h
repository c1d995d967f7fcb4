#pragma once

#include <QString>

class QWidget;

namespace kx {

class LedgerModel;
class Modal;
class Clock;
class Shell;
class FolderChooser;

// What the dialogs may see and change of the main window. TMainWin implements it; the
// dialogs get it at construction and never reach for a global.
class MainAccess {
public:
    virtual ~MainAccess() = default;

    virtual LedgerModel& model() = 0;
    virtual Modal& modal() = 0;
    virtual Clock& clock() = 0;
    virtual Shell& shell() = 0;
    virtual FolderChooser& folderChooser() = 0;
    virtual QWidget* mainWidget() = 0;
    // The program folder (the working folder at start).
    virtual QString programFolder() const = 0;
    virtual QString programFile(const QString& name) const = 0; // programFolder + "/" + name

    // Reload the entry panels' boxes from their list files.
    virtual void refreshUserBoxes() = 0;  // ComboBox3, ComboBox5
    virtual void refreshChargesBox() = 0; // ComboBox1
    virtual void refreshIncomesBox() = 0; // ComboBox4

    // The main window's look: colours are stored colour values (0x00BBGGRR, system colours
    // as 0xFF000000 + index, none as 0x1FFFFFFF).
    virtual int formColor() const = 0;
    virtual void setFormColor(int color) = 0;
    virtual QString fontFamily() const = 0;
    virtual int fontSize() const = 0;
    virtual void setMainFont(const QString& family, int pointSize) = 0;
    virtual int fixColor() const = 0;        // heading colour of StringGrid1
    virtual void setFixColor(int color) = 0; // StringGrid1, StringGrid2, StringGrid3

    // Currency text of the model and the labels Label5 and Label20.
    virtual void setCurrencyText(const QString& currency) = 0;
    // The hidden "update" button: refresh all totals.
    virtual void clickButton1() = 0;
    // After the deletion wizard: reload the month and recompute, expense page visible.
    virtual void reloadAfterDeletion() = 0;
    // Close the main window (its close handler runs) and start the program again once this
    // instance has gone; a refused close leaves everything as it is.
    virtual void restartProgram() = 0;
};

} // namespace kx
