#pragma once

#include "app/mainwin.h"
#include "storage/inifile.h"
#include "support/buildwindows.h"
#include "support/fakeclock.h"
#include "support/fakefolderchooser.h"
#include "support/fakeshell.h"
#include "support/ledgerbuilder.h"
#include "support/scriptedmodal.h"
#include "support/tempfolder.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace kx::test {

// A main window in a temporary program folder (users Маша and Петя, empty ledger folders),
// brought into its working state the way the start-up does it (without the start-up's other
// duties), on 15 March 2024 at 14:30.
struct MainWinFixture {
    TempProgramFolder folder;
    ScriptedModal modal;
    FakeClock clock{QDate(2024, 3, 15), QTime(14, 30)};
    FakeShell shell;
    FakeFolderChooser chooser;
    std::unique_ptr<TMainWin> w;

    MainWinFixture();
    ~MainWinFixture();
    MainWinFixture(const MainWinFixture&) = delete;
    MainWinFixture& operator=(const MainWinFixture&) = delete;

    QString charges(const char* file) const;
    QString incomes(const char* file) const;

    // Builds the window over this month's files; the modal log starts empty.
    TMainWin& start();

    // The user picks a month in the selector.
    void pickMonth(int index);

    IniFile ini() const;

    template <class T = QWidget> T* find(const QString& name) const {
        T* found = w->findChild<T*>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    template <class T = QWidget> T* find(const char* name) const {
        return find<T>(QString::fromLatin1(name));
    }
    void click(const char* button) const;
    // Types into a combo box's edit field or a line edit.
    void setText(const char* name, const QString& text) const;
};

} // namespace kx::test
