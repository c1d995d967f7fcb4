#pragma once

#include <QIcon>
#include <QPixmap>

namespace kx::art {

// The program's pictures, drawn when first asked for and kept (no image files to lose).

// The message window's banner, 385 x 97: red with a raised edge, a stop sign with a raised
// hand at its left end.
QPixmap stopBanner();

enum class SideButton { Expenses, Incomes, Save, Settings };
// 41 x 41 pictures of the side bar buttons; `active` is the picture that stands over the
// button of the ledger already shown.
QPixmap sideButton(SideButton kind, bool active = false);
// The save button's picture while the shown ledger has unsaved changes: a red mark on it.
QPixmap unsavedSaveButton();
// The side bar's decorative picture (41 wide, any height).
QPixmap sideBarDecoration(int height);
// The header strip's picture and the window icon: a piggy bank.
QPixmap piggyBank(int size);
QIcon windowIcon();

// Small arrows of the move buttons, the pictures of the row buttons and of OK and Cancel
// (16 x 16), drawn rather than read from the style's icon files, which is slow at start.
enum class ButtonGlyph { Add, Edit, Erase, Note, Up, Down, Ok, Cancel };
QIcon buttonIcon(ButtonGlyph glyph);

// The entry panels' pictures: a shopping basket (expenses) and money (incomes), drawn to fill
// w x h short of a 16-pixel strip at the right; the 16 x 16 add-user button picture.
QPixmap basket(int w, int h);
QPixmap money(int w, int h);
QIcon addUserIcon();

// The dialogs' pictures: the about window's stack of coins, the note view's notepad and the
// password window's padlock (size x size); the settings window's header strip, 44 high: its
// left end (48 wide, with the gear) and the rest of it.
QPixmap coins(int size);
QPixmap notePad(int size);
QPixmap padlock(int size);
QPixmap settingsHeaderLeft();
QPixmap settingsHeaderRight(int width);

// Starts drawing the pictures of the first windows on a thread of its own; the first picture
// asked for afterwards waits for them, and building the windows then only looks them up.
void startStartupArt();

} // namespace kx::art
