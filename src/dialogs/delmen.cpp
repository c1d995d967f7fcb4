#include "dialogs/delmen.h"

#include "dialogs/mainaccess.h"

Tdelmenager::Tdelmenager(kx::MainAccess& main, QWidget* parent) : QDialog(parent), main_(main) {
    setObjectName(QStringLiteral("Tdelmenager"));
    setWindowTitle(QStringLiteral("Удаление данных"));
    setFixedSize(378, 313);
}
