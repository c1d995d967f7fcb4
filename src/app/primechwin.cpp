#include "app/primechwin.h"

#include "dialogs/mainaccess.h"

Tprimechanie::Tprimechanie(kx::MainAccess& main, QWidget* parent) : QDialog(parent), main_(main) {
    setObjectName(QStringLiteral("Tprimechanie"));
    setWindowTitle(QStringLiteral("Просмотр примечания"));
    setFixedSize(425, 102);
}
