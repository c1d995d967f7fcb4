#include "app/aboutwin.h"

#include "dialogs/mainaccess.h"

Taboutform::Taboutform(kx::MainAccess& main, QWidget* parent) : QDialog(parent), main_(main) {
    setObjectName(QStringLiteral("Taboutform"));
    setWindowTitle(QStringLiteral("О программе ..."));
    setFixedSize(385, 264);
}
