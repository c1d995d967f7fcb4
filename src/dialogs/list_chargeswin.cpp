/*
 * Gives the shared list editor the captions and size of the expense names window and binds it to
 * the list file kx::kChargesList; loading, editing and saving all run in kx::SavedOnOkEditor.
 */
#include "dialogs/list_chargeswin.h"

#include "storage/namelist.h"

namespace {

kx::NameListEditor::Look chargesLook() {
    kx::NameListEditor::Look look;
    look.objectName = QStringLiteral("Tlist_charges");
    look.caption = QStringLiteral("Список расходов");
    look.clientSize = QSize(407, 209);
    look.listGroup = QStringLiteral(" Список расходов ");
    look.addGroup = QStringLiteral(" Добавить новый  ");
    look.notice = QStringLiteral("Пусто");
    return look;
}

} // namespace

Tlist_charges::Tlist_charges(const kx::Services& services, QWidget* parent)
    : kx::SavedOnOkEditor(services, chargesLook(), kx::kChargesList, parent) {}
