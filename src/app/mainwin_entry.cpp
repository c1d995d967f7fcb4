#include "app/mainwin.h"

// The add and edit commands of the entry panels; they come with the panels' contents.

void TMainWin::BitBtn1Click() {}

void TMainWin::BitBtn3Click() {}

void TMainWin::BitBtn8Click() {}

void TMainWin::BitBtn9Click() {}
