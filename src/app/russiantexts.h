#pragma once

class QCoreApplication;

namespace kx {

// Qt's own Russian texts (standard buttons "Да"/"Нет", edit-field context menus, standard
// dialogs), whatever the user's locale: the program speaks Russian only. They come from
// Debian's Qt translations (qt6-translations-l10n); false when those are not installed, and
// Qt's English texts stay.
bool installRussianQtTexts(QCoreApplication& app);

} // namespace kx
