#include "dialogs/userwin.h"

#include "dialogs/mainaccess.h"

Tusercont::Tusercont(kx::MainAccess& main, QWidget* parent) : QDialog(parent), main_(main) {
    setObjectName(QStringLiteral("Tusercont"));
    setWindowTitle(QStringLiteral("Список пользователей"));
    setFixedSize(425, 241);
}
