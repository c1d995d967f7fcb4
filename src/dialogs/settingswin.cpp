/*
 * Builds the settings dialog and carries values between its fields, settings.ini and the rest of
 * the program. When the program shows the dialog, showEvent centres it, lets FormShow refill the
 * font list and then FormActivate load the current values, and arranges the first focus. The
 * handlers of the other controls change fields only; nothing is stored until Button1Click has
 * passed its checks. It then writes the settings in one run and reports the outcome through
 * signals. The handler bodies run inside kx::guarded, and Settings objects are made afresh by
 * settings() when needed instead of being kept.
 */
#include "dialogs/settingswin.h"

#include "dialogs/browsefolderdlg.h"
#include "dialogs/dialogsupport.h"
#include "ledgers/ledgermodel.h"
#include "platform/cp1251.h"
#include "platform/privatefiles.h"
#include "storage/archive.h"
#include "storage/password.h"
#include "widgets/artwork.h"
#include "widgets/colorpicker.h"
#include "widgets/controls.h"
#include "widgets/folderchooser.h"
#include "widgets/modal.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The font that has no choice of size: while ComboBox1 shows it, ComboBox2 is disabled. It is also
// the name FormShow adds to the list whatever the system reports, and the one Button3Click goes
// back to.
const QString& kSansSerif = kx::keys::kDefaultFont;
// A terabyte of versions: more than any accounts folder will ever need.
constexpr int kMaxHistoryMB = 1024 * 1024;

// A drop-down whose text changes only by picking an entry, yet can show a text that is no
// entry (a stored font or size the list lacks).
class PickOnlyCombo : public QComboBox {
public:
    // An uneditable combo box can show only its own entries, so the box is made editable and its
    // line edit read-only: setEditText can then show any text, while the user cannot type. The
    // line edit takes the mouse events over the text area, so this object filters them to open the
    // list from there too.
    explicit PickOnlyCombo(QWidget* parent) : QComboBox(parent) {
        setEditable(true);
        setInsertPolicy(QComboBox::NoInsert);
        setCompleter(nullptr);
        lineEdit()->setReadOnly(true);
        lineEdit()->installEventFilter(this);
    }

protected:
    // The list opens on the release: opened on the press, it would get that release outside
    // its rows from the window system and close again at once.
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The press and the double click are swallowed so that the line edit does not act on them,
        // and only the release opens the list. In a disabled box the events go on to the base
        // class and no list opens.
        if (watched == lineEdit() && isEnabled()) {
            if (event->type() == QEvent::MouseButtonPress ||
                event->type() == QEvent::MouseButtonDblClick)
                return true;
            if (event->type() == QEvent::MouseButtonRelease) {
                showPopup();
                return true;
            }
        }
        return QComboBox::eventFilter(watched, event);
    }
};

// Shows text whether or not it is an entry. With the sizes 7, 8 and 9, "8" selects index 1, while
// "10" is not found: index -1 empties the field and setEditText then writes "10" into it. The
// index has to be set first, as setting -1 afterwards would wipe the text.
void setBoxText(QComboBox* box, const QString& text) {
    const int i = box->findText(text);
    box->setCurrentIndex(i);
    if (i < 0)
        box->setEditText(text);
}

QPushButton* smallButton(const QString& text, const QString& name, const QString& hint,
                         QWidget* parent) {
    auto* b = kx::named(new QPushButton(text, parent), name);
    b->setToolTip(hint);
    return b;
}

} // namespace

// Only creates and lays out the controls; the values come later, at each show, through FormShow
// and FormActivate. The model is held by reference and must outlive the dialog. currentLook is
// kept as a function, so that each activation gets the look of that moment.
Tsettings::Tsettings(kx::LedgerModel& model, const kx::Services& services,
                     std::function<kx::MainLook()> currentLook, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      model_(model), services_(services), currentLook_(std::move(currentLook)) {
    setObjectName(QStringLiteral("Tsettings"));
    setWindowTitle(QStringLiteral("Настройки"));
    setFixedSize(425, 318);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 8);
    root->setSpacing(6);

    // The two pictures of the header strip.
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(0);
    header->addWidget(
        kx::pictureLabel(this, QStringLiteral("Image1"), kx::art::settingsHeaderLeft()));
    // The width asked for is the dialog's fixed 425 less 48, so 377. It repeats the number given
    // to setFixedSize, so a change of one needs the other.
    auto* image2 =
        kx::pictureLabel(this, QStringLiteral("Image2"), kx::art::settingsHeaderRight(425 - 48));
    header->addWidget(image2, 1);
    root->addLayout(header);

    PageControl1 = kx::named(new QTabWidget(this), "PageControl1");
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    body->addWidget(PageControl1, 1);
    root->addLayout(body, 1);

    // "Главные"
    auto* main1 = kx::named(new QWidget, "TabSheet1");
    auto* g1 = new QGridLayout(main1);
    g1->setContentsMargins(10, 12, 10, 8);
    g1->setVerticalSpacing(10);
    ComboBox3 = kx::named(new PickOnlyCombo(main1), "ComboBox3");
    ComboBox3->addItems({QStringLiteral("руб."), QStringLiteral("$"), QStringLiteral("€")});
    ComboBox3->setFixedWidth(90);
    Edit2 = kx::named(new QLineEdit(main1), "Edit2");
    // Not for typing: the user changes the path only through Button5 and Button4, so Button5Click
    // can put the old path back by itself.
    Edit2->setReadOnly(true);
    Button5 = kx::named(new QPushButton(QStringLiteral("Обзор..."), main1), "Button5");
    Button4 =
        smallButton(QStringLiteral("восстан."), QStringLiteral("Button4"),
                    QStringLiteral("Восстановить исходные\nзначения главных параметров."), main1);
    auto* label1 = kx::named(new QLabel(QStringLiteral("Валюта:"), main1), "Label1");
    auto* label2 = kx::named(new QLabel(QStringLiteral("Источник данных:"), main1), "Label2");
    g1->addWidget(label1, 0, 0);
    g1->addWidget(ComboBox3, 0, 1, 1, 2, Qt::AlignLeft);
    g1->addWidget(label2, 1, 0);
    g1->addWidget(Edit2, 1, 1);
    g1->addWidget(Button5, 1, 2);
    CheckBoxBackup = kx::named(new QCheckBox(QStringLiteral("Резервная копия при выходе"), main1),
                               "CheckBoxBackup");
    CheckBoxBackup->setToolTip(QStringLiteral("Раз в день при выходе из программы сохранять "
                                              "копию всех данных в папку копий."));
    EditBackupFolder = kx::named(new QLineEdit(main1), "EditBackupFolder");
    EditBackupFolder->setReadOnly(true);
    ButtonBackupFolder =
        kx::named(new QPushButton(QStringLiteral("Обзор..."), main1), "ButtonBackupFolder");
    SpinBoxBackupKeep = kx::named(new QSpinBox(main1), "SpinBoxBackupKeep");
    // The spin box pulls values into its range. A stored count of 0 would be shown as 1, and the
    // next Save would write that 1.
    SpinBoxBackupKeep->setRange(1, 999);
    SpinBoxBackupKeep->setValue(kx::kBackupsKept);
    SpinBoxBackupKeep->setFixedWidth(60);
    auto* labelFolder =
        kx::named(new QLabel(QStringLiteral("Папка копий:"), main1), "LabelBackupFolder");
    auto* labelKeep =
        kx::named(new QLabel(QStringLiteral("Хранить копий:"), main1), "LabelBackupKeep");
    EditBackupFolder->setAccessibleName(QStringLiteral("Папка копий"));
    SpinBoxBackupKeep->setAccessibleName(QStringLiteral("Хранить копий"));
    labelFolder->setBuddy(EditBackupFolder);
    labelKeep->setBuddy(SpinBoxBackupKeep);
    g1->addWidget(CheckBoxBackup, 2, 0, 1, 3);
    g1->addWidget(labelFolder, 3, 0);
    g1->addWidget(EditBackupFolder, 3, 1);
    g1->addWidget(ButtonBackupFolder, 3, 2);
    g1->addWidget(labelKeep, 4, 0);
    g1->addWidget(SpinBoxBackupKeep, 4, 1, 1, 2, Qt::AlignLeft);
    SpinBoxHistoryMB = kx::named(new QSpinBox(main1), "SpinBoxHistoryMB");
    // The upper bound is 1024 * 1024 = 1048576 MB. As with the number of copies, a stored value
    // outside the range is shown, and then saved, as the nearest bound.
    SpinBoxHistoryMB->setRange(1, kMaxHistoryMB);
    SpinBoxHistoryMB->setValue(kx::kDefaultHistoryMB);
    SpinBoxHistoryMB->setSuffix(QStringLiteral(" МБ"));
    SpinBoxHistoryMB->setFixedWidth(90);
    SpinBoxHistoryMB->setAccessibleName(QStringLiteral("Хранить историю до"));
    SpinBoxHistoryMB->setToolTip(QStringLiteral("Сколько места могут занять прежние версии "
                                                "файлов; самые старые удаляются первыми. "
                                                "Действует со следующего запуска."));
    auto* labelHistory =
        kx::named(new QLabel(QStringLiteral("Хранить историю до:"), main1), "LabelHistoryMB");
    labelHistory->setBuddy(SpinBoxHistoryMB);
    g1->addWidget(labelHistory, 5, 0);
    g1->addWidget(SpinBoxHistoryMB, 5, 1, 1, 2, Qt::AlignLeft);
    // The empty row 6 takes the spare height, which keeps the fields together at the top and the
    // restore button in row 7 at the bottom.
    g1->setRowStretch(6, 1);
    g1->addWidget(Button4, 7, 2, Qt::AlignRight);
    // Column 1 takes the spare width, so the two path fields grow while the labels and the browse
    // buttons keep their natural size.
    g1->setColumnStretch(1, 1);
    PageControl1->addTab(main1, QStringLiteral("Главные"));

    // "Интерфейс"
    auto* look = kx::named(new QWidget, "TabSheet2");
    auto* g2 = new QGridLayout(look);
    g2->setContentsMargins(10, 8, 10, 8);
    g2->setVerticalSpacing(5);
    ColorBox1 = kx::named(new kx::ColorPicker(look), "ColorBox1");
    ColorBox2 = kx::named(new kx::ColorPicker(look), "ColorBox2");
    ComboBox1 = kx::named(new PickOnlyCombo(look), "ComboBox1");
    ComboBox2 = kx::named(new PickOnlyCombo(look), "ComboBox2");
    ComboBox2->addItems({QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9")});
    ComboBox2->setFixedWidth(60);
    Label4 = kx::named(new QLabel(QStringLiteral("Внимание, при выборе шрифта \"MS Sans Serif\" "
                                                 "размер букв остается неизменным."),
                                  look),
                       "Label4");
    Label4->setWordWrap(true);
    Button3 = smallButton(QStringLiteral("восстан."), QStringLiteral("Button3"),
                          QStringLiteral("Восстановить исходные\nнастройки оформления."), look);
    const QString lookLabels[] = {QStringLiteral("Цвет окна:"), QStringLiteral("Фикс. поля:"),
                                  QStringLiteral("Шрифт:"), QStringLiteral("Размер  букв:")};
    QWidget* const lookFields[] = {ColorBox1, ColorBox2, ComboBox1, ComboBox2};
    // The two arrays run in parallel: entry i of each makes row i, and the labels are named Label5
    // to Label8. Row 3, the font size, is aligned left because its box has a fixed width of 60;
    // the other fields fill their cells.
    for (int i = 0; i < 4; ++i) {
        auto* l = kx::named(new QLabel(lookLabels[i], look), QStringLiteral("Label%1").arg(5 + i));
        g2->addWidget(l, i, 0);
        g2->addWidget(lookFields[i], i, 1, i == 3 ? Qt::AlignLeft : Qt::Alignment());
    }
    g2->addWidget(Label4, 4, 0, 1, 2);
    g2->setRowStretch(5, 1);
    g2->addWidget(Button3, 5, 1, Qt::AlignRight | Qt::AlignBottom);
    g2->setColumnStretch(1, 1);
    PageControl1->addTab(look, QStringLiteral("Интерфейс"));

    // "Защита"
    auto* guard = kx::named(new QWidget, "TabSheet3");
    auto* g3 = new QVBoxLayout(guard);
    g3->setContentsMargins(10, 12, 10, 8);
    CheckBox2 =
        kx::named(new QCheckBox(QStringLiteral("Защита программы паролем"), guard), "CheckBox2");
    Edit1 = kx::named(new QLineEdit(guard), "Edit1");
    Edit1->setEchoMode(QLineEdit::Password);
    Edit1->setFixedWidth(200);
    kx::restrictToCp1251(Edit1);
    // The password field and its "скрывать" box stay hidden until CheckBox2 is ticked by the user
    // or FormActivate finds a valid stored password.
    Edit1->hide();
    CheckBox3 = kx::named(new QCheckBox(QStringLiteral("скрывать"), guard), "CheckBox3");
    // Has to agree with the Password echo mode set on Edit1 above: CheckBox3Click, which ties the
    // two together, runs only on a user's click.
    CheckBox3->setChecked(true);
    CheckBox3->hide();
    g3->addWidget(CheckBox2);
    auto* pw = new QHBoxLayout;
    pw->setContentsMargins(20, 0, 0, 0);
    pw->addWidget(Edit1);
    pw->addWidget(CheckBox3);
    pw->addStretch(1);
    g3->addLayout(pw);
    g3->addStretch(1);
    PageControl1->addTab(guard, QStringLiteral("Защита"));

    Button1 = kx::named(new QPushButton(QStringLiteral("Сохранить"), this), "Button1");
    Button2 = kx::named(new QPushButton(QStringLiteral("Отмена"), this), "Button2");
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 0, 8, 0);
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    root->addLayout(buttons);

    BrowseFolderDlg1 = new TBrowseFolderDlg(services_.folderChooser, this);
    kx::dropDefaultButtons(this);

    // activated and clicked are sent for what the user does, not for setCurrentIndex or
    // setChecked. Loading the fields therefore runs none of these handlers, and FormActivate has
    // to set the dependent states itself: the visible password field and the enabled size box.
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(CheckBox2, &QCheckBox::clicked, this, [this] { CheckBox2Click(); });
    connect(CheckBox3, &QCheckBox::clicked, this, [this] { CheckBox3Click(); });
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    connect(ButtonBackupFolder, &QPushButton::clicked, this, [this] { ButtonBackupFolderClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

namespace {

// Gives a window its visible first focus once and then deletes itself. Two callers compete for it:
// its own event filter on WindowActivate, and the zero timer in showEvent for a window that is
// active already. Whichever comes first does the work.
class FirstFocus : public QObject {
public:
    using QObject::QObject;
    void give(QWidget* window) {
        // deleteLater leaves the object alive until control is back in the event loop, so the
        // second caller can still arrive here; the flag turns it away.
        if (given_)
            return;
        given_ = true;
        window->removeEventFilter(this);
        // The widget that already holds the window's focus is preferred. Without one, the focus
        // chain is walked from the window on to the first visible, enabled widget that accepts
        // Tab. The chain is a ring, so coming back to the window ends the search, and first may
        // stay null.
        QWidget* first = window->focusWidget();
        if (!first)
            for (QWidget* w = window->nextInFocusChain(); w && w != window;
                 w = w->nextInFocusChain())
                if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
                    first = w;
                    break;
                }
        // Focus that is already there is not given again: the window is told directly.
        window->setAttribute(Qt::WA_KeyboardFocusChange);
        if (first) {
            first->setFocus(Qt::TabFocusReason);
            // setFocus does nothing for a widget that has the focus already, so a repaint is asked
            // for to let the style draw the focus mark.
            first->update();
        }
        // Not a plain delete: give may be running inside this object's own eventFilter, which
        // still has to return.
        deleteLater();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The filter only watches. Returning false lets the window handle its activation as usual.
        if (event->type() == QEvent::WindowActivate)
            give(static_cast<QWidget*>(watched));
        return false;
    }

private:
    bool given_ = false;
};

} // namespace

// The program's folder is asked for anew at each call, so the result follows a folder set after
// the dialog was made. The caller gets its own object and should use that one for a whole run of
// reads or writes.
kx::Settings Tsettings::settings() const {
    return kx::Settings(services_.paths.current());
}

void Tsettings::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored. Reloading then would overwrite what the user has changed but not saved.
    if (event->spontaneous())
        return;
    kx::centreOver(this, services_.mainWindow);
    // The order matters: FormShow empties and refills ComboBox1 and leaves it without a selection,
    // and FormActivate then looks up the current font in that list.
    FormShow();
    FormActivate();
    // The focus the window gets on activation is drawn by no style: it is given again as by
    // the Tab key, once the window is active, so that the user sees where typing goes.
    auto* once = new FirstFocus(this);
    installEventFilter(once);
    // A window that never lost its activation gets no new one.
    QTimer::singleShot(0, once, [this, once] {
        // once is also the timer's context object, so the call is dropped if an activation has
        // already used and deleted it. If the window is not active yet, the event filter stays in
        // place and waits.
        if (isActiveWindow())
            once->give(this);
    });
}

void Tsettings::FormShow() {
    kx::guarded(services_.modal, [this] {
        ComboBox1->clear();
        ComboBox1->setEditText(QString());
        // Only names settings.ini can hold; the program's own default is always offered,
        // the desktop substituting a font for it.
        QStringList names;
        for (const QString& family : QFontDatabase::families()) {
            if (!family.isEmpty() && kx::cp1251::canEncode(family))
                names.append(family);
        }
        names.append(kSansSerif);
        // Names are ordered without regard to case, and those that differ only in case by an exact
        // comparison. This brings identical names side by side, as std::unique needs: "Arial",
        // "arial", "Arial" becomes "Arial", "Arial", "arial" in some fixed order, and one "Arial"
        // goes. The default font may be there twice, since it is added even when the system lists
        // it.
        std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
            const int c = a.compare(b, Qt::CaseInsensitive);
            return c != 0 ? c < 0 : a < b;
        });
        names.erase(std::unique(names.begin(), names.end()), names.end());
        ComboBox1->addItems(names);
        // Filling an empty combo box selects its first entry; this takes that back, so that no
        // font appears chosen before FormActivate sets the real one.
        ComboBox1->setCurrentIndex(-1);
    });
}

// Loads the fields from three places: the look from currentLook_, the currency from the model, and
// the folders, backup values, history bound and password state from settings.ini. It also opens
// the first tab.
void Tsettings::FormActivate() {
    kx::guarded(services_.modal, [this] {
        PageControl1->setCurrentIndex(0);
        const kx::MainLook look = currentLook_();
        ColorBox1->setValue(look.formColor);
        ColorBox2->setValue(look.fixColor);
        setBoxText(ComboBox1, look.fontFamily);
        setBoxText(ComboBox2, QString::number(look.fontSize));
        setBoxText(ComboBox3, model_.currency());

        const kx::Settings stored = settings();
        Edit2->setText(stored.dataFolder());
        const kx::BackupSettings backup = stored.backup();
        CheckBoxBackup->setChecked(backup.atClose);
        EditBackupFolder->setText(backup.folder);
        SpinBoxBackupKeep->setValue(backup.keep);
        SpinBoxHistoryMB->setValue(stored.historyMaxMB());
        // The stored form cannot give the password back: the box is ticked, the field empty.
        if (kx::isStoredPasswordValid(stored.storedPassword())) {
            CheckBox2->setChecked(true);
            Edit1->show();
            CheckBox3->show();
            Edit1->clear();
        }
        // Read back from the field and not from the settings, so that Save compares two texts that
        // have both been through Edit2.
        dataDirAtOpening_ = Edit2->text();
        ComboBox2->setEnabled(ComboBox1->currentText() != kSansSerif);
    });
}

void Tsettings::ComboBox1Change() {
    kx::guarded(services_.modal,
                [this] { ComboBox2->setEnabled(ComboBox1->currentText() != kSansSerif); });
}

// Changes the fields only; Save makes it last. The colours and the size come from a default-made
// MainLook, the font from kSansSerif.
void Tsettings::Button3Click() {
    kx::guarded(services_.modal, [this] {
        const kx::MainLook standard;
        ColorBox1->setValue(standard.formColor);
        ColorBox2->setValue(standard.fixColor);
        setBoxText(ComboBox1, kSansSerif);
        setBoxText(ComboBox2, QString::number(standard.fontSize));
    });
}

// Also limited to the fields until Save. If the default folder differs from the one shown at
// opening, Save will treat it as a changed data folder and ask for a restart.
void Tsettings::Button4Click() {
    kx::guarded(services_.modal, [this] {
        setBoxText(ComboBox3, kx::keys::kDefaultCurrency);
        Edit2->setText(services_.paths.current().defaultDataFolder());
    });
}

// Shows or hides the password controls and leaves the typed text alone. The stored password goes
// only when Save finds the box unticked.
void Tsettings::CheckBox2Click() {
    kx::guarded(services_.modal, [this] {
        const bool on = CheckBox2->isChecked();
        Edit1->setVisible(on);
        CheckBox3->setVisible(on);
    });
}

void Tsettings::CheckBox3Click() {
    kx::guarded(services_.modal, [this] {
        Edit1->setEchoMode(CheckBox3->isChecked() ? QLineEdit::Password : QLineEdit::Normal);
    });
}

void Tsettings::Button5Click() {
    kx::guarded(services_.modal, [this] {
        const QString kept = Edit2->text();
        // The result goes straight into the field, and an empty one is replaced by the path kept
        // above, because Save refuses an empty data folder.
        Edit2->setText(
            BrowseFolderDlg1->Execute(QStringLiteral("Укажите каталог:"), services_.mainWindow));
        if (Edit2->text().isEmpty())
            Edit2->setText(kept);
    });
}

void Tsettings::ButtonBackupFolderClick() {
    kx::guarded(services_.modal, [this] {
        // The result is held apart here, so an empty answer leaves the field untouched. The new
        // path is not stored until Save.
        const QString chosen = services_.folderChooser.chooseFolder(
            QStringLiteral("Укажите папку для резервных копий:"), services_.mainWindow);
        if (!chosen.isEmpty())
            EditBackupFolder->setText(chosen);
    });
}

// Runs in three stages: checks, writes, signals. Each refusal returns, or throws, before the first
// write, so settings.ini stays as it was and the dialog stays open with the user's entries.
void Tsettings::Button1Click() {
    kx::guarded(services_.modal, [this] {
        // Trimming makes a field of blanks count as empty. The trimmed size and data folder are
        // also the values used further on, while the font and the currency are stored as the boxes
        // show them.
        const QString font = kx::LedgerModel::trimmed(ComboBox1->currentText());
        const QString size = kx::LedgerModel::trimmed(ComboBox2->currentText());
        const QString currency = kx::LedgerModel::trimmed(ComboBox3->currentText());
        const QString dataDir = kx::LedgerModel::trimmed(Edit2->text());
        if (font.isEmpty() || size.isEmpty() || currency.isEmpty() || dataDir.isEmpty()) {
            services_.modal.showMessage(
                QStringLiteral("Ошибка: Пустые поля! Выберите значения из списков или нажмите "
                               "кнопку - Восстановить стандартные."));
            return;
        }
        // settings.ini is cp1251: a path it cannot hold would be stored as another path.
        if (!kx::cp1251::canEncode(dataDir)) {
            services_.modal.showMessage(QStringLiteral("Путь к источнику данных содержит "
                                                       "символы, которые нельзя сохранить в "
                                                       "настройках!"));
            return;
        }
        // The archive's months are moved ones: a data folder there would mix them with new
        // records and let "Архив..." move them from one year into another.
        if (kx::Archive(services_.paths.folder(), {}).wouldContain(dataDir)) {
            services_.modal.showMessage(QStringLiteral("Папка данных не может находиться в "
                                                       "папке \"Архив\": укажите другую "
                                                       "папку!"));
            return;
        }
        const kx::BackupSettings backup{EditBackupFolder->text(), CheckBoxBackup->isChecked(),
                                        SpinBoxBackupKeep->value()};
        // An empty folder is refused only when backups at close are switched on; with the box
        // unticked it may stay empty.
        if (backup.atClose && backup.folder.isEmpty()) {
            services_.modal.showMessage(
                QStringLiteral("Укажите папку для резервных копий при выходе!"));
            return;
        }
        // Checked even when backups are off, since setBackup below is given the folder in either
        // case.
        if (!kx::cp1251::canEncode(backup.folder)) {
            services_.modal.showMessage(QStringLiteral("Путь к папке копий содержит символы, "
                                                       "которые нельзя сохранить в "
                                                       "настройках!"));
            return;
        }
        bool sizeOk = false;
        // "9" gives 9, while a text such as "9pt" leaves sizeOk false and ends the save with the
        // error below, still ahead of any write.
        const int fontSize = size.toInt(&sizeOk);
        if (!sizeOk)
            throw kx::Error(QStringLiteral("\"%1\" не является целым числом.").arg(size));

        kx::Settings stored = settings();
        // The look that setLook returns, not the one built from the boxes, is what lookChanged
        // hands on at the end.
        const kx::MainLook look = stored.setLook(kx::MainLook{
            ColorBox1->value(), ColorBox2->value(), ComboBox1->currentText(), fontSize});
        stored.setCurrency(ComboBox3->currentText());
        if (CheckBox2->isChecked()) {
            // A blank field keeps the stored password.
            if (!kx::LedgerModel::trimmed(Edit1->text()).isEmpty()) {
                // The trimming above only decides whether the field is blank; the text passed on
                // here keeps its outer spaces.
                const QString scrambled = kx::ScramblePassword(Edit1->text());
                // Closed first, so the file that holds the password is never open to others.
                if (!kx::protectAccounts(services_.paths.current(), stored.dataFolder()))
                    services_.modal.showMessage(
                        QStringLiteral("Не все файлы и папки программы удалось закрыть от "
                                       "других пользователей. Проверьте, кому они "
                                       "принадлежат."));
                // Reached whether or not protectAccounts succeeded: a failure there is told to the
                // user but does not stop the save.
                stored.setStoredPassword(scrambled);
            }
        } else {
            // With the box unticked, any text left in the hidden password field is ignored.
            stored.removePassword();
            kx::setPrivateFiles(false);
        }
        stored.setDataFolder(dataDir);
        stored.setBackup(backup);
        stored.setHistoryMaxMB(SpinBoxHistoryMB->value());

        // Comes after the last write, so a program started again finds the new folder in
        // settings.ini. Choosing another folder and then the first one again leaves the texts
        // equal, and no restart is asked for.
        if (Edit2->text() != dataDirAtOpening_) {
            // The system's box, not the message window: it tells, it does not refuse.
            services_.modal.notice(QStringLiteral("Вы изменили путь к источнику данных, "
                                                  "необходима перезагрузка программы!"));
            emit restartRequested();
        }

        // Closes the dialog before the main window is told of the new look, currency and totals.
        // accept hides the dialog without destroying it on the spot, so ComboBox3 can still be
        // read below. These three signals follow even when a restart was requested.
        accept();

        emit lookChanged(look);
        emit currencyChanged(ComboBox3->currentText());
        emit updateRequested();
    });
}

// There is nothing to undo in settings.ini, because Button1Click is the only handler here that
// writes it.
void Tsettings::Button2Click() {
    kx::guarded(services_.modal, [this] { reject(); });
}
