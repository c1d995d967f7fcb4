/*
 * The shared editor kx::SavedOnOkEditor does all the work on the list of income names; here it
 * only receives its window texts, its size and the list file kx::kIncomesList.
 */
#include "dialogs/list_incomeswin.h"

#include "storage/namelist.h"

namespace {

kx::NameListEditor::Look incomesLook() {
    kx::NameListEditor::Look look;
    look.objectName = QStringLiteral("Tlist_incomes");
    look.caption = QStringLiteral("Список доходов");
    look.clientSize = QSize(406, 207);
    look.listGroup = QStringLiteral(" Список доходов ");
    look.addGroup = QStringLiteral(" Добавить новый  ");
    look.notice = QStringLiteral("Пусто");
    return look;
}

} // namespace

Tlist_incomes::Tlist_incomes(const kx::Services& services, QWidget* parent)
    : kx::SavedOnOkEditor(services, incomesLook(), kx::kIncomesList, parent) {}
