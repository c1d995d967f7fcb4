#include "app/mainwin.h"

#include "app/entrypanels.h"

// The add and edit commands of the entry panels. The panels guard their own handlers.

void TMainWin::BitBtn1Click() {
    panels_->BitBtn1Click();
}

void TMainWin::BitBtn3Click() {
    panels_->BitBtn3Click();
}

void TMainWin::BitBtn8Click() {
    panels_->BitBtn8Click();
}

void TMainWin::BitBtn9Click() {
    panels_->BitBtn9Click();
}
