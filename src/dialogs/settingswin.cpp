#include "dialogs/settingswin.h"

#include "dialogs/mainaccess.h"

Tsettings::Tsettings(kx::MainAccess& main, QWidget* parent) : QDialog(parent), main_(main) {
    setObjectName(QStringLiteral("Tsettings"));
    setWindowTitle(QStringLiteral("Настройки"));
    setFixedSize(425, 318);
}
