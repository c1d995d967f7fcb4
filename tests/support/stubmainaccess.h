/*
 * Gives a dialog under test a main window made of public fields. The service getters hand out the
 * fakes and the ledger model held here, the refresh, click, reload and restart calls only raise
 * counters, and colours and font are kept as plain values. A test sets the fields beforehand, runs
 * the dialog and then reads the same fields to see what it asked for.
 */
#pragma once

#include "dialogs/mainaccess.h"
#include "ledgers/ledgermodel.h"
#include "support/fakeclock.h"
#include "support/fakefolderchooser.h"
#include "support/fakeshell.h"
#include "support/scriptedmodal.h"

#include <QDir>
#include <QString>

namespace kx::test {

// The main window as a dialog sees it, without the window: scripted modal, fake clock and
// shell, a real ledger model, the working folder as the program folder. Tests that use it
// link kx_ledgers.
class StubMainAccess : public MainAccess {
public:
    LedgerModel& model() override { return ledger; }
    Modal& modal() override { return scripted; }
    Clock& clock() override { return fakeClock; }
    Shell& shell() override { return fakeShell; }
    FolderChooser& folderChooser() override { return chooser; }
    QWidget* mainWidget() override { return window; }
    QString programFolder() const override { return folder; }
    // The path is joined at each call, so a test that changes folder moves every path asked for
    // later.
    QString programFile(const QString& name) const override {
        return folder + QLatin1Char('/') + name;
    }

    void refreshUserBoxes() override { ++userRefreshes; }
    void refreshChargesBox() override { ++chargesRefreshes; }
    void refreshIncomesBox() override { ++incomesRefreshes; }

    int formColor() const override { return color; }
    void setFormColor(int c) override { color = c; }
    QString fontFamily() const override { return family; }
    int fontSize() const override { return size; }
    void setMainFont(const QString& f, int s) override {
        family = f;
        size = s;
    }
    int fixColor() const override { return fix; }
    void setFixColor(int c) override { fix = c; }
    // This goes to the real ledger model, so a test reads the currency from ledger and not from a
    // field here.
    void setCurrencyText(const QString& c) override { ledger.setCurrency(c); }
    void clickButton1() override { ++button1Clicks; }
    void reloadAfterDeletion() override { ++reloads; }
    void restartProgram() override { ++restarts; }

    ScriptedModal scripted;
    FakeClock fakeClock;
    FakeShell fakeShell;
    FakeFolderChooser chooser;
    LedgerModel ledger;
    // Stays null unless the test sets it; the stub does not delete it.
    QWidget* window = nullptr;
    QString folder = QDir::currentPath();
    // Counters rather than flags, so that a test can also notice a refresh made twice.
    int userRefreshes = 0, chargesRefreshes = 0, incomesRefreshes = 0;
    int color = -16777201, fix = -16777201;
    QString family = QStringLiteral("MS Sans Serif");
    int size = 8;
    int button1Clicks = 0, reloads = 0, restarts = 0;
};

} // namespace kx::test
