#pragma once

#include "app/mainwin.h"

namespace kx::test {

// Builds every window that the main window otherwise builds on first use (after
// createWindows()), for tests that look them up among its children.
inline void buildWindows(TMainWin& w) {
    w.aboutform();
    w.usercont();
    w.primechanie();
    w.list_charges();
    w.list_incomes();
    w.settingsWindow();
    w.enter();
    w.delmenager();
}

} // namespace kx::test
