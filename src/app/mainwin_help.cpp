#include "app/mainwin.h"

#include "app/about_constants.h"
#include "app/aboutwin.h"
#include "platform/shell.h"

// The Help menu: the two web links and the about window.

void TMainWin::N17Click() {
    shell_.openUrl(kx::about::kProgramSite);
}

void TMainWin::N28Click() {
    shell_.openUrl(kx::about::kDeveloperSite);
}

void TMainWin::N14Click() {
    openModal(windows_.aboutform);
}
