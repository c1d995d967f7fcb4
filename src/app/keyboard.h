#pragma once

class TMainWin;

namespace kx {

// Everything of the main window within reach of the keyboard, beside the grid hot keys and
// the buttons' accelerator letters (Д, И, С, П), which it leaves alone (the menu items and
// their shortcuts, Ctrl+1/2/3, Ctrl+S and F1 among them, are built with the menus):
// - Ctrl+Q the close (with its save question);
// - F10, or Alt pressed and released alone, opens the menu bar's first menu;
// - an entry panel that opens puts the focus into its first field, and Escape in it is its
//   "Отмена";
// - the buyer and recipient boxes, outside the tab order, are reached by their labels
//   (Alt+У);
// - the side bar's hints name their keys; the save button's hint, its picture and the
//   status text «Не сохранено» tell whether the visible ledger has unsaved changes.
void installKeyboardAccess(TMainWin& window);

} // namespace kx
