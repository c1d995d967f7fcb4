#include "dialogs/list_incomeswin.h"

#include "dialogs/mainaccess.h"

Tlist_incomes::Tlist_incomes(kx::MainAccess& main, QWidget* parent) : QDialog(parent), main_(main) {
    setObjectName(QStringLiteral("Tlist_incomes"));
    setWindowTitle(QStringLiteral("Список доходов"));
    setFixedSize(406, 207);
}
