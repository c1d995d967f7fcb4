#pragma once

class TMainWin;

namespace kx {

// Everything of the main window within reach of the keyboard, beside the grid hot keys and
// the buttons' accelerator letters (Д, И, С, П), which it leaves alone:
// - menu mnemonics Alt+Т (Инструменты), Alt+К (Списки), Alt+В (Вид), Alt+М (Помощь);
// - Ctrl+S the save command, Ctrl+Q the close (with its save question), F1 the about window;
// - Ctrl+1, Ctrl+2, Ctrl+3 the side bar's expenses, incomes and settings;
// - an entry panel that opens puts the focus into its first field, and Escape in it is its
//   "Отмена";
// - the buyer and recipient boxes, outside the tab order, are reached by their labels
//   (Alt+У);
// - the save button's hint tells whether the visible ledger has unsaved changes.
void installKeyboardAccess(TMainWin& window);

} // namespace kx
