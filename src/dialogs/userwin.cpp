/*
 * Edits the list of user names on top of NameListEditor, which gets its texts from usersLook and
 * its file from listPath. The handlers run inside kx::guarded with the modal service. Adding and
 * clearing write the file first and then reload the list from it, while removing changes the list
 * first and saves what remains. Closing accepts the dialog and emits listSaved().
 */
#include "dialogs/userwin.h"

#include "dialogs/dialogsupport.h"
#include "ledgers/ledgermodel.h"
#include "storage/namelist.h"
#include "widgets/modal.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

kx::NameListEditor::Look usersLook() {
    kx::NameListEditor::Look look;
    look.objectName = QStringLiteral("Tusercont");
    look.caption = QStringLiteral("Список пользователей");
    look.clientSize = QSize(425, 241);
    look.listGroup = QStringLiteral(" Пользователи ");
    look.addGroup = QStringLiteral(" Добавить пользователя ");
    look.nameLabel = QStringLiteral("Имя:");
    look.notice = QStringLiteral("Нет пользователей");
    look.explanation = QStringLiteral("Список пользователей облегчает ввод \"покупателя\" и "
                                      "\"получателя\" при добавлении новых записей!");
    return look;
}

} // namespace

Tusercont::Tusercont(const kx::Services& services, QWidget* parent)
    : kx::NameListEditor(services, usersLook(), parent) {}

QString Tusercont::listPath() const {
    return services_.paths.file(kx::kUsersList);
}

void Tusercont::FormActivate() {
    kx::guarded(services_.modal, [this] {
        setEntries(kx::LoadNameList(listPath()));
        setNoticeShown(ListBox1->count() == 0);
    });
}

void Tusercont::BitBtn2Click() {
    kx::guarded(services_.modal, [this] {
        // The check follows the trimming, so text that trims to nothing is refused before the file
        // is touched, and Edit1 keeps it.
        const QString name = kx::LedgerModel::trimmed(Edit1->text());
        if (name.isEmpty()) {
            services_.modal.showMessage(
                QStringLiteral("Необходимо ввести имя нового пользователя!"));
            return;
        }
        kx::AppendName(listPath(), name);
        Edit1->clear();
        // Reloading, instead of adding a row by hand, shows the names as the file now gives them.
        setEntries(kx::LoadNameList(listPath()));
        setNoticeShown(false);
    });
}

void Tusercont::BitBtn3Click() {
    kx::guarded(services_.modal, [this] {
        // entries() must be read after the removal, for it is what gets saved; the other way round
        // the removed names would be written back.
        removeSelected();
        kx::SaveNameList(listPath(), entries());
        if (ListBox1->count() == 0)
            setNoticeShown(true);
    });
}

void Tusercont::BitBtn1Click() {
    kx::guarded(services_.modal, [this] {
        kx::ClearNameList(listPath());
        setEntries(kx::LoadNameList(listPath()));
        setNoticeShown(true);
    });
}

void Tusercont::Button1Click() {
    kx::guarded(services_.modal, [this] {
        // Accepting comes first, so slots on listSaved() run when the dialog has already been
        // accepted.
        accept();
        emit listSaved();
    });
}

// OK only closes here and the list is on disk already, so Escape loses nothing by being OK.
void Tusercont::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (event->key() == Qt::Key_Escape || (enter && focusWidget() == Edit1)) {
        event->accept();
        Button1Click();
        return;
    }
    // Enter presses the button that has the focus, not the dialog's default one. With neither a
    // button nor Edit1 focused, the key goes on to the base class.
    if (auto* button = qobject_cast<QPushButton*>(focusWidget()); enter && button) {
        event->accept();
        button->click();
        return;
    }
    kx::NameListEditor::keyPressEvent(event);
}
