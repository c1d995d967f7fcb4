#include "dialogs/list_chargeswin.h"

#include "dialogs/mainaccess.h"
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

Tlist_charges::Tlist_charges(kx::MainAccess& main, QWidget* parent)
    : kx::SavedOnOkEditor(main, chargesLook(), kx::kChargesList, parent) {}

void Tlist_charges::refreshMainBox() {
    main_.refreshChargesBox();
}
