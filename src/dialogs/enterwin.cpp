#include "dialogs/enterwin.h"

#include "dialogs/mainaccess.h"

Tenter::Tenter(kx::MainAccess& main, QWidget* parent) : QDialog(parent), main_(main) {
    setObjectName(QStringLiteral("Tenter"));
    setWindowTitle(QStringLiteral("Копилакс 3: вход"));
    setFixedSize(314, 104);
}
