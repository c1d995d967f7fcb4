/*
 * Builds a window for editing a list of names and, on top of it, a variant that keeps the names in
 * a file. NameListEditor lays out the window, offers helpers over the list box and routes clicks
 * to handlers; SavedOnOkEditor supplies what showing the window and each button do. The names
 * being edited live in ListBox1: showing the window fills it from the file, adding and removing a
 * name change just the box, and OK writes it back. Deleting all is the exception, as it acts on
 * the file straight away.
 */
#include "dialogs/namelisteditor.h"

#include "dialogs/dialogsupport.h"
#include "ledgers/ledgermodel.h"
#include "storage/namelist.h"
#include "widgets/controls.h"
#include "widgets/modal.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace kx {

// The look decides the texts, the size and two optional parts, the explanation and the name label.
// The window flags ask for a title bar without a close button.
NameListEditor::NameListEditor(const Services& services, const Look& look, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      services_(services) {
    setObjectName(look.objectName);
    setWindowTitle(look.caption);
    setFixedSize(look.clientSize);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(8, 6, 8, 8);
    root->setSpacing(6);

    if (!look.explanation.isEmpty()) {
        auto* top = named(new QGroupBox(this), "GroupBox4");
        auto* topLayout = new QHBoxLayout(top);
        topLayout->setContentsMargins(8, 4, 8, 4);
        Label2 = named(new QLabel(look.explanation, top), "Label2");
        Label2->setWordWrap(true);
        Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        topLayout->addWidget(Label2);
        root->addWidget(top);
    }

    auto* body = new QHBoxLayout;
    body->setSpacing(8);
    root->addLayout(body, 1);

    // The list, with the empty-list notice lying over it.
    auto* listGroup = named(new QGroupBox(look.listGroup, this), "GroupBox1");
    auto* listLayout = new QGridLayout(listGroup);
    listLayout->setContentsMargins(6, 4, 6, 6);
    ListBox1 = named(new QListWidget(listGroup), "ListBox1");
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setFrameShape(QFrame::NoFrame);
    QPalette face = ListBox1->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    ListBox1->setPalette(face);
    // List and notice share grid cell 0, 0, and the filled background keeps the list from showing
    // through.
    Panel1 = named(new QLabel(look.notice, listGroup), "Panel1");
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setAutoFillBackground(true);
    Panel1->setPalette(face);
    Panel1->hide();
    listLayout->addWidget(ListBox1, 0, 0);
    listLayout->addWidget(Panel1, 0, 0);
    body->addWidget(listGroup, 1);

    auto* side = new QVBoxLayout;
    side->setSpacing(6);
    body->addLayout(side);

    auto* addGroup = named(new QGroupBox(look.addGroup, this), "GroupBox2");
    auto* addLayout = new QGridLayout(addGroup);
    addLayout->setContentsMargins(8, 4, 8, 8);
    Edit1 = named(new QLineEdit(addGroup), "Edit1");
    restrictToCp1251(Edit1);
    BitBtn2 = pushButton(addGroup, QStringLiteral("BitBtn2"), QStringLiteral("Добавить"));
    if (!look.nameLabel.isEmpty()) {
        auto* label = named(new QLabel(look.nameLabel, addGroup), "Label1");
        label->setBuddy(Edit1);
        addLayout->addWidget(label, 0, 0);
        addLayout->addWidget(Edit1, 0, 1);
    } else {
        // Without a label the edit spans both columns, so the button below still has column 1.
        addLayout->addWidget(Edit1, 0, 0, 1, 2);
    }
    addLayout->addWidget(BitBtn2, 1, 1, Qt::AlignRight);
    side->addWidget(addGroup);

    auto* delGroup = named(new QGroupBox(QStringLiteral(" Удалить "), this), "GroupBox3");
    auto* delLayout = new QHBoxLayout(delGroup);
    delLayout->setContentsMargins(8, 4, 8, 8);
    BitBtn3 = pushButton(delGroup, QStringLiteral("BitBtn3"), QStringLiteral("Выбранное"));
    BitBtn1 = pushButton(delGroup, QStringLiteral("BitBtn1"), QStringLiteral("Все"));
    delLayout->addWidget(BitBtn3);
    delLayout->addWidget(BitBtn1);
    side->addWidget(delGroup);
    side->addStretch(1);

    Button1 = pushButton(this, QStringLiteral("Button1"), QStringLiteral("OK"));
    side->addWidget(Button1, 0, Qt::AlignRight);

    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

QStringList NameListEditor::entries() const {
    QStringList out;
    out.reserve(ListBox1->count());
    for (int i = 0; i < ListBox1->count(); ++i)
        out.append(ListBox1->item(i)->text());
    return out;
}

// Goes by the selection, not by the current row, which can remain set when nothing is selected.
// Gives -1 for no selection.
int NameListEditor::selectedRow() const {
    const auto selected = ListBox1->selectedItems();
    return selected.isEmpty() ? -1 : ListBox1->row(selected.first());
}

void NameListEditor::setEntries(const QStringList& names) {
    ListBox1->clear();
    ListBox1->addItems(names);
}

bool NameListEditor::removeSelected() {
    const int row = selectedRow();
    if (row < 0)
        return false;
    // takeItem() hands the item over to the caller, so it has to be deleted here.
    delete ListBox1->takeItem(row);
    // Nothing stays selected, so a second click does not take the next entry unasked.
    ListBox1->clearSelection();
    ListBox1->setCurrentRow(-1);
    return true;
}

void NameListEditor::setNoticeShown(bool shown) {
    Panel1->setVisible(shown);
    if (shown)
        Panel1->raise();
}

void NameListEditor::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimised window is restored.
    // Running FormActivate() then would reload the list and drop names not yet saved.
    if (event->spontaneous())
        return;
    centreOver(this, services_.mainWindow);
    FormActivate();
}

void NameListEditor::keyPressEvent(QKeyEvent* event) {
    // OK is the only way out.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The window manager's close (Alt+F4) is the OK button, the only way out: the main window's
// boxes are refreshed and, where OK saves, the list is saved. A failed OK keeps it open.
void NameListEditor::closeEvent(QCloseEvent* event) {
    // Ignoring the event leaves the window open unless the OK handler succeeds and hides it
    // through accept().
    event->ignore();
    Button1Click();
}

SavedOnOkEditor::SavedOnOkEditor(const Services& services, const Look& look, QString listFile,
                                 QWidget* parent)
    : NameListEditor(services, look, parent), listFile_(std::move(listFile)) {}

QString SavedOnOkEditor::listPath() const {
    return services_.paths.file(listFile_);
}

void SavedOnOkEditor::FormActivate() {
    guarded(services_.modal, [this] {
        // The file is read before the box is cleared, so a load that throws leaves the box as it
        // was.
        setEntries(LoadNameList(listPath()));
        Edit1->clear();
        setNoticeShown(ListBox1->count() == 0);
    });
}

void SavedOnOkEditor::BitBtn2Click() {
    guarded(services_.modal, [this] {
        const QString name = LedgerModel::trimmed(Edit1->text());
        // Whitespace alone counts as empty after trimming. The early return leaves only the
        // lambda, with the typed text still in Edit1.
        if (name.isEmpty()) {
            services_.modal.showMessage(QStringLiteral("Невозможно добавить пустую строку!"));
            return;
        }
        ListBox1->addItem(name);
        Edit1->clear();
        setNoticeShown(false);
    });
}

void SavedOnOkEditor::BitBtn3Click() {
    guarded(services_.modal, [this] {
        removeSelected();
        setNoticeShown(ListBox1->count() == 0);
    });
}

// Clears the list file at once, without waiting for OK, and then shows what the file holds. Names
// added but not yet saved go too.
void SavedOnOkEditor::BitBtn1Click() {
    guarded(services_.modal, [this] {
        ClearNameList(listPath());
        setEntries(LoadNameList(listPath()));
        setNoticeShown(ListBox1->count() == 0);
    });
}

void SavedOnOkEditor::Button1Click() {
    guarded(services_.modal, [this] {
        // The order matters: a save that throws skips accept(), so the window stays open, and
        // listSaved() goes out only after the save, ready for a listener that reads the file.
        SaveNameList(listPath(), entries());
        accept();
        emit listSaved();
    });
}

} // namespace kx
