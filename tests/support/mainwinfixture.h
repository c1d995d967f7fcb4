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

// A main window in a temporary program folder (users Маша and Петя unless the test names
// others, empty ledger folders), brought into its working state the way the start-up does it
// (without the start-up's other duties), on 15 March 2024 at 14:30 unless the test picks
// another day.
struct MainWinFixture {
    TempProgramFolder folder;
    ScriptedModal modal;
    FakeClock clock;
    FakeShell shell;
    FakeFolderChooser chooser;
    std::unique_ptr<TMainWin> w;

    explicit MainWinFixture(QDate today = QDate(2024, 3, 15), QTime time = QTime(14, 30),
                            const QStringList& users = {QStringLiteral("Маша"),
                                                        QStringLiteral("Петя")});
    ~MainWinFixture();
    MainWinFixture(const MainWinFixture&) = delete;
    MainWinFixture& operator=(const MainWinFixture&) = delete;

    QString charges(const char* file) const;
    QString incomes(const char* file) const;

    // Builds the window and its windows, nothing loaded yet: for a start-up run
    // (FormActivate) or a look at the windows themselves.
    TMainWin& make();
    // Builds the window over this month's files; the modal log starts empty.
    TMainWin& start();
    // The same up to the loaded and compacted month, before its totals are made (for ledgers
    // whose amounts a count would refuse); the modal log is left as the load made it.
    TMainWin& load();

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
