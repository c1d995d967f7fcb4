#pragma once

#include "dialogs/mainaccess.h"
#include "ledgers/ledgermodel.h"
#include "platform/clock.h"
#include "platform/shell.h"
#include "storage/settingskeys.h"
#include "support/scriptedmodal.h"
#include "widgets/folderchooser.h"

#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace kx::test {

class FakeFolderChooser : public FolderChooser {
public:
    QString chooseFolder(const QString& title, QWidget* owner) override {
        titles.append(title);
        owners.append(owner);
        return next;
    }
    QString next;
    QStringList titles;
    QList<QWidget*> owners;
};

class FakeShell : public Shell {
public:
    void openUrl(const QString& address) override { opened.append(address); }
    bool startDetached(const QString& program, const QString&) override {
        started.append(program);
        return true;
    }
    QStringList opened;
    QStringList started;
};

// The main window as the dialogs see it: a real ledger model over a program folder, the look
// in plain fields, and every call recorded in order.
class FakeMain : public MainAccess {
public:
    explicit FakeMain(QString programFolder);

    LedgerModel& model() override { return ledger; }
    Modal& modal() override { return scripted; }
    Clock& clock() override { return systemClock; }
    Shell& shell() override { return fakeShell; }
    FolderChooser& folderChooser() override { return chooser; }
    QWidget* mainWidget() override { return &window; }
    QString programFolder() const override { return folder; }
    QString programFile(const QString& name) const override {
        return folder + QLatin1Char('/') + name;
    }

    // The boxes take the list as the file holds it at the moment of the call.
    void refreshUserBoxes() override;
    void refreshChargesBox() override;
    void refreshIncomesBox() override;

    int formColor() const override { return formColorValue; }
    void setFormColor(int color) override;
    QString fontFamily() const override { return family; }
    int fontSize() const override { return pointSize; }
    void setMainFont(const QString& f, int size) override;
    int fixColor() const override { return fixColorValue; }
    void setFixColor(int color) override;
    void setCurrencyText(const QString& currency) override;
    void clickButton1() override { calls.append(QStringLiteral("clickButton1")); }
    void reloadAfterDeletion() override;
    void restartProgram() override { calls.append(QStringLiteral("restartProgram")); }

    QString folder;
    ScriptedModal scripted;
    SystemClock systemClock;
    FakeShell fakeShell;
    FakeFolderChooser chooser;
    LedgerModel ledger;
    QWidget window;

    int formColorValue = keys::kButtonFace;
    int fixColorValue = keys::kButtonFace;
    QString family = keys::kDefaultFont;
    int pointSize = keys::kDefaultFontSize;

    QStringList calls;
    QStringList userBoxes;
    QStringList chargesBox;
    QStringList incomesBox;
    // Run inside reloadAfterDeletion, to look at the files at that moment.
    std::function<void()> onReload;
};

} // namespace kx::test
