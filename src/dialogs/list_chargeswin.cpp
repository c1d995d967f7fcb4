#include "dialogs/list_chargeswin.h"

#include "dialogs/mainaccess.h"

Tlist_charges::Tlist_charges(kx::MainAccess& main, QWidget* parent) : QDialog(parent), main_(main) {
    setObjectName(QStringLiteral("Tlist_charges"));
    setWindowTitle(QStringLiteral("Список расходов"));
    setFixedSize(407, 209);
}
