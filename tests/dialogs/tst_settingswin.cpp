/*
 * Drives the settings dialog and checks its controls, the text of settings.ini and the signals it
 * sends. The Fixture plays the main window: it supplies the look at activation and takes the look
 * and currency back from the signals, so a second opening sees what the first one saved. A save
 * first checks the fields and writes nothing if one is refused; then it stores the look and
 * currency, the password and the data folder in that order, and sends its signals only when all of
 * that has worked. A changed data folder adds a notice and a restart request ahead of the usual
 * signals.
 */
#include "dialogs/settingswin.h"
#include "ledgers/ledgermodel.h"
#include "platform/cp1251.h"
#include "storage/inifile.h"
#include "storage/password.h"
#include "storage/settingskeys.h"
#include "support/fakeservices.h"
#include "support/tempfolder.h"
#include "widgets/colorpicker.h"
#include "widgets/colorvalue.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

using namespace kx;
using namespace kx::test;

namespace {

// One message serves four fields: font, size, currency and data folder.
const QString kEmptyFields =
    QStringLiteral("Ошибка: Пустые поля! Выберите значения из списков или нажмите кнопку - "
                   "Восстановить стандартные.");
// Also used by the onShown hook to pick this notice out of the other messages.
const QString kRestart =
    QStringLiteral("Вы изменили путь к источнику данных, необходима перезагрузка программы!");

// Member order matters: w is built from ledger, fakes, mainWindow and a reader of look, so these
// stand before it and are destroyed after it.
struct Fixture {
    TempProgramFolder folder;
    FakeServices fakes;
    QWidget mainWindow;
    LedgerModel ledger;
    // The main window's look as the dialog reads it at activation.
    MainLook look{keys::kButtonFace, keys::kButtonFace, keys::kDefaultFont, keys::kDefaultFontSize};
    // The dialog gets a function and not a value, so a test can change look and activate again to
    // see the new one. Each call returns a copy.
    Tsettings w{ledger, fakes.services(&mainWindow), [this] { return look; }};
    // Restart notices only, and only those that came at the right moment; fakes.modal.messages
    // holds them together with the refusals.
    QStringList notices;
    // The signals, in order; the look and currency are taken over as the main window would.
    QStringList calls;

    Fixture() {
        // The dialog is already built here, so the folder has to be in place before it is first
        // shown or activated.
        fakes.folder = folder.path();
        QObject::connect(&w, &Tsettings::restartRequested,
                         [this] { calls.append(QStringLiteral("restartRequested")); });
        QObject::connect(&w, &Tsettings::lookChanged, [this](const MainLook& l) {
            look = l;
            // Mind the order when writing an expected text: form colour, font, size, and fixColor
            // last.
            calls.append(QStringLiteral("lookChanged(%1,%2,%3,%4)")
                             .arg(l.formColor)
                             .arg(l.fontFamily)
                             .arg(l.fontSize)
                             .arg(l.fixColor));
        });
        QObject::connect(&w, &Tsettings::currencyChanged, [this](const QString& currency) {
            // The ledger is updated as well, because the next activation takes the currency to
            // show from it.
            ledger.setCurrency(currency);
            calls.append(QStringLiteral("currencyChanged(%1)").arg(currency));
        });
        QObject::connect(&w, &Tsettings::updateRequested,
                         [this] { calls.append(QStringLiteral("updateRequested")); });
        // The restart notice is told while the dialog is still open, before any signal.
        fakes.modal.onShown = [this](const QString& text) {
            // Refusals come through the same hook and are let past without these checks.
            if (text != kRestart)
                return;
            // A failing QVERIFY leaves only this lambda, not the test. The notice is then not
            // recorded, so a later check on notices fails too.
            QVERIFY(w.isVisible());
            QVERIFY(calls.isEmpty());
            notices.append(text);
        };
    }
    // Runs the two handlers that showing would run, without putting a window on the screen. Tests
    // that check visibility or closing use show() instead.
    void open() {
        w.FormShow();
        w.FormActivate();
    }
    // Built anew at each call, so a check does not lean on an object made before the save.
    IniFile ini() const { return IniFile(folder.file(keys::kSettingsFile)); }
    QString storedPassword() const {
        // The default lets a test tell a missing key from a stored value.
        return ini().readString(keys::Kopix, keys::Password, QStringLiteral("nil"));
    }
    // setChecked() emits no clicked(), so the handler is called by hand. The state is set first,
    // as in a real click, because the handler acts on the new state.
    void tickProtection(bool on) {
        w.CheckBox2->setChecked(on);
        w.CheckBox2Click();
    }
};

} // namespace

// Each test starts with a new temporary folder and therefore without settings.ini, so a first
// opening shows defaults unless the test stores something beforehand.
class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void activationShowsMainWindowState();
    void fontListIsRebuiltSortedAtEveryShowing();
    void sizeBoxFollowsFont_data();
    void sizeBoxFollowsFont();
    void restoreButtons();
    void emptyFieldRefused_data();
    void emptyFieldRefused();
    void saveWritesKeysInOrderAndAppliesLook();
    void currencyAndHeadingColourApplyAtOnce();
    void lookHandedOnAsStored();
    void passwordStoredKeptAndDeleted();
    void storedValueThatIsNoHashDoesNotTick();
    void cancelKeepsTickAndTypedText();
    void tooLongPasswordStopsSave();
    void browseKeepsTextOnCancel_data();
    void browseKeepsTextOnCancel();
    void changedFolderRestarts();
    void folderCp1251CannotHoldIsRefused();
    void folderInsideTheArchiveIsRefused_data();
    void folderInsideTheArchiveIsRefused();
    void hideBoxTogglesEcho();
    void backupAtCloseStoredAndShownAgain();
    void backupSettingsRefused_data();
    void historyBoundStoredAndShownAgain();
    void backupSettingsRefused();
    void clickOnBoxTextOpensList_data();
    void clickOnBoxTextOpensList();
    void firstFocusIsDrawn();
};

void TestSettings::activationShowsMainWindowState() {
    Fixture f;
    f.look.formColor = rgbColorValue(255, 0, 0);
    f.look.fixColor = keys::kGradientActiveCaption;
    f.look.fontFamily = QStringLiteral("MS Sans Serif");
    f.look.fontSize = 9;
    f.ledger.setCurrency(QStringLiteral("$"));
    // Leaves another page in front, so the check below shows that activation goes back to the
    // first one.
    f.w.PageControl1->setCurrentIndex(2);
    f.open();
    QCOMPARE(f.w.PageControl1->currentIndex(), 0);
    QCOMPARE(f.w.ColorBox1->value(), rgbColorValue(255, 0, 0));
    QCOMPARE(f.w.ColorBox2->value(), keys::kGradientActiveCaption);
    QCOMPARE(f.w.ComboBox1->currentText(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(f.w.ComboBox2->currentText(), QStringLiteral("9"));
    QCOMPARE(f.w.ComboBox3->currentText(), QStringLiteral("$"));
    // With no DataDir stored, the folder falls back to data inside the program folder.
    QCOMPARE(f.w.Edit2->text(), f.folder.path() + QStringLiteral("/data"));
    // This is the value that a save compares the field with to decide on a restart.
    QCOMPARE(f.w.dataDirAtOpening(), f.w.Edit2->text());
    QVERIFY(!f.w.CheckBox2->isChecked());
    QVERIFY(f.w.Edit1->isHidden());
    QVERIFY(f.w.CheckBox3->isHidden());
    QVERIFY(f.w.Edit2->isReadOnly());

    // A size or currency the lists lack is shown all the same; a stored folder is read.
    f.look.fontSize = 12;
    f.ledger.setCurrency(QStringLiteral("грн."));
    // Written while the dialog is open; the activation that follows has to read it from the file
    // again and take it as the new folder at opening too.
    f.ini().writeString(keys::MainSettings, keys::DataDir, QStringLiteral("/srv/деньги"));
    f.w.FormActivate();
    QCOMPARE(f.w.ComboBox2->currentText(), QStringLiteral("12"));
    QCOMPARE(f.w.ComboBox3->currentText(), QStringLiteral("грн."));
    QCOMPARE(f.w.Edit2->text(), QStringLiteral("/srv/деньги"));
    QCOMPARE(f.w.dataDirAtOpening(), QStringLiteral("/srv/деньги"));
    QVERIFY(f.fakes.modal.log.isEmpty());
}

void TestSettings::fontListIsRebuiltSortedAtEveryShowing() {
    Fixture f;
    f.open();
    QStringList names;
    for (int i = 0; i < f.w.ComboBox1->count(); ++i)
        names.append(f.w.ComboBox1->itemText(i));
    QVERIFY(names.contains(QStringLiteral("MS Sans Serif")));
    QStringList sorted = names;
    // Case is ignored, so a family name in lower case is not pushed behind all those in upper
    // case.
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    QCOMPARE(names, sorted);
    // A set drops repeats, so equal sizes mean that no family is listed twice.
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
    // The chosen name goes into settings.ini, which is kept in cp1251, so the list may offer only
    // names that this encoding can hold.
    for (const QString& n : names)
        QVERIFY2(cp1251::canEncode(n), qPrintable(n));

    // A planted entry that no font has: if showing only added to the list, it would still be there
    // and the count would be off.
    f.w.ComboBox1->addItem(QStringLiteral("Призрак"));
    f.w.show(); // showing runs FormShow and FormActivate
    QCOMPARE(f.w.ComboBox1->findText(QStringLiteral("Призрак")), -1);
    QCOMPARE(f.w.ComboBox1->count(), names.size());
    // lineEdit() exists only on an editable box. The boxes are editable so that they can show a
    // value their list lacks, and read-only so that nobody types one.
    QVERIFY(f.w.ComboBox1->lineEdit()->isReadOnly());
    QVERIFY(f.w.ComboBox2->lineEdit()->isReadOnly());
    QVERIFY(f.w.ComboBox3->lineEdit()->isReadOnly());
}

// The size is locked only for the exact name MS Sans Serif. The match minds case, so the same name
// in small letters counts as another font and leaves the size free.
void TestSettings::sizeBoxFollowsFont_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("MS Sans Serif") << QStringLiteral("MS Sans Serif") << false;
    QTest::newRow("other case") << QStringLiteral("ms sans serif") << true;
    QTest::newRow("other font") << QStringLiteral("DejaVu Sans") << true;
}

void TestSettings::sizeBoxFollowsFont() {
    QFETCH(QString, family);
    QFETCH(bool, enabled);
    Fixture f;
    f.look.fontFamily = family;
    f.open();
    QCOMPARE(f.w.ComboBox2->isEnabled(), enabled);

    // Picking another entry re-evaluates it.
    const int sans = f.w.ComboBox1->findText(QStringLiteral("MS Sans Serif"));
    // Picks any entry other than MS Sans Serif: 1 if that name stands at 0, otherwise 0. Changing
    // the index from code is followed by the change handler, called by hand.
    f.w.ComboBox1->setCurrentIndex(sans == 0 ? 1 : 0);
    f.w.ComboBox1Change();
    QVERIFY(f.w.ComboBox2->isEnabled());
    f.w.ComboBox1->setCurrentIndex(sans);
    f.w.ComboBox1Change();
    QVERIFY(!f.w.ComboBox2->isEnabled());
}

void TestSettings::restoreButtons() {
    // Each starting value differs from its standard one, so a control that a button fails to
    // restore is noticed.
    Fixture f;
    f.look.fontFamily = QStringLiteral("DejaVu Sans");
    f.look.fontSize = 9;
    f.look.formColor = 0;
    f.look.fixColor = rgbColorValue(1, 2, 3);
    f.ledger.setCurrency(QStringLiteral("$"));
    f.ini().writeString(keys::MainSettings, keys::DataDir, QStringLiteral("/elsewhere"));
    f.open();
    QVERIFY(f.w.ComboBox2->isEnabled());

    // Restores the look only: both colours, the font and the size. The currency keeps its value
    // until the other button is pressed.
    f.w.Button3Click();
    QCOMPARE(f.w.ColorBox1->value(), keys::kButtonFace);
    QCOMPARE(f.w.ColorBox2->value(), keys::kButtonFace);
    QCOMPARE(f.w.ComboBox1->currentText(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(f.w.ComboBox2->currentText(), QStringLiteral("8"));
    QVERIFY(f.w.ComboBox2->isEnabled()); // not re-evaluated
    QCOMPARE(f.w.ComboBox3->currentText(), QStringLiteral("$"));

    // Restores the other page's pair, the currency and the data folder, in the controls; the
    // stored folder changes only on a save.
    f.w.Button4Click();
    QCOMPARE(f.w.ComboBox3->currentText(), QStringLiteral("руб."));
    QCOMPARE(f.w.Edit2->text(), f.folder.path() + QStringLiteral("/data"));
}

// The number picks the case in the test's switch; 3 goes to the default branch.
void TestSettings::emptyFieldRefused_data() {
    QTest::addColumn<int>("field");
    QTest::newRow("font") << 0;
    QTest::newRow("size") << 1;
    QTest::newRow("currency") << 2;
    QTest::newRow("data folder") << 3;
}

void TestSettings::emptyFieldRefused() {
    QFETCH(int, field);
    Fixture f;
    f.w.show();
    switch (field) {
    case 0:
        // Index -1 drops the picked entry and its text. The blanks typed afterwards make sure that
        // white space counts as empty too.
        f.w.ComboBox1->setCurrentIndex(-1);
        f.w.ComboBox1->setEditText(QStringLiteral("  "));
        break;
    case 1:
        f.w.ComboBox2->setCurrentIndex(-1);
        break;
    case 2:
        f.w.ComboBox3->setCurrentIndex(-1);
        f.w.ComboBox3->setEditText(QStringLiteral("\t"));
        break;
    default:
        // A read-only field stops only the user; setText() still works.
        f.w.Edit2->setText(QStringLiteral(" "));
        break;
    }
    f.w.Button1Click();
    QCOMPARE(f.fakes.modal.messages, QStringList{kEmptyFields});
    // The check comes before the first write, so a refused save does not even create the file.
    QVERIFY(!f.folder.exists(keys::kSettingsFile));
    QVERIFY(f.calls.isEmpty());
    QVERIFY(f.w.isVisible());
}

void TestSettings::saveWritesKeysInOrderAndAppliesLook() {
    Fixture f;
    f.w.show();
    f.w.Button1Click();
    // The complete file after saving untouched defaults, in the order the keys are written.
    // Protection left off adds no Password key, and backup and history settings at their defaults
    // add no sections.
    const QString expected = QStringLiteral("[Style]\r\n"
                                            "FormColor=-16777201\r\n"
                                            "FixColor=-16777201\r\n"
                                            "Font=MS Sans Serif\r\n"
                                            "FontSize=8\r\n"
                                            "[MainSettings]\r\n"
                                            "Currency=руб.\r\n"
                                            "DataDir=%1/data\r\n")
                                 .arg(f.folder.path());
    QCOMPARE(f.folder.read(keys::kSettingsFile), cp1251::encode(expected));
    // The currency is announced although it did not change, and so is the look. The folder is the
    // one from opening, so there is no restart request.
    QCOMPARE(
        f.calls,
        (QStringList{QStringLiteral("lookChanged(-16777201,MS Sans Serif,8,-16777201)"),
                     QStringLiteral("currencyChanged(руб.)"), QStringLiteral("updateRequested")}));
    QVERIFY(f.notices.isEmpty());
    QVERIFY(!f.w.isVisible());
    QCOMPARE(f.w.result(), int(QDialog::Accepted));
    QVERIFY(f.fakes.modal.log.isEmpty());
}

void TestSettings::currencyAndHeadingColourApplyAtOnce() {
    Fixture f;
    // With MS Sans Serif the size box would be locked; another font lets the test pick 9 below.
    f.look.fontFamily = QStringLiteral("DejaVu Sans");
    f.w.show();
    f.w.ComboBox3->setCurrentIndex(f.w.ComboBox3->findText(QStringLiteral("$")));
    // No colour is a valid choice with a number of its own, so it must be stored and passed on as
    // it is and not taken for an empty field.
    f.w.ColorBox1->setValue(keys::kColorNone);
    f.w.ColorBox2->setValue(rgbColorValue(255, 0, 0));
    f.w.ComboBox2->setCurrentIndex(f.w.ComboBox2->findText(QStringLiteral("9")));
    f.w.Button1Click();
    // Red is the lowest byte of a colour value, so rgbColorValue(255, 0, 0) appears as plain 255.
    QCOMPARE(f.calls, (QStringList{QStringLiteral("lookChanged(536870911,DejaVu Sans,9,255)"),
                                   QStringLiteral("currencyChanged($)"),
                                   QStringLiteral("updateRequested")}));
    QCOMPARE(f.ledger.currency(), QStringLiteral("$"));
    const IniFile ini = f.ini();
    QCOMPARE(ini.readString(keys::MainSettings, keys::Currency, {}), QStringLiteral("$"));
    QCOMPARE(ini.readInteger(keys::Style, keys::FixColor, 0), 255);
    QCOMPARE(ini.readInteger(keys::Style, keys::FormColor, 0), keys::kColorNone);
    QCOMPARE(ini.readString(keys::Style, keys::Font, {}), QStringLiteral("DejaVu Sans"));
}

// The main window gets the look as settings.ini now holds it: the blanks a read drops are
// gone from the font name it is given as well.
void TestSettings::lookHandedOnAsStored() {
    Fixture f;
    f.look.fontFamily = QStringLiteral(" DejaVu Sans\t");
    f.w.show();
    // The box still shows the name with its blanks, because activation takes it from the main
    // window and not from the file.
    QCOMPARE(f.w.ComboBox1->currentText(), QStringLiteral(" DejaVu Sans\t"));
    f.w.Button1Click();
    // value(0) gives an empty string when nothing was recorded, so a missing signal fails the
    // comparison instead of reading past the end of the list.
    QCOMPARE(f.calls.value(0), QStringLiteral("lookChanged(-16777201,DejaVu Sans,8,-16777201)"));
    QCOMPARE(f.ini().readString(keys::Style, keys::Font, {}), QStringLiteral("DejaVu Sans"));
}

void TestSettings::passwordStoredKeptAndDeleted() {
    Fixture f;
    f.w.show();
    f.tickProtection(true);
    QVERIFY(!f.w.Edit1->isHidden());
    QVERIFY(!f.w.CheckBox3->isHidden());
    // The blanks around the word belong to the password: below, the text with them is accepted and
    // the text without them is not.
    f.w.Edit1->setText(QStringLiteral(" тайна "));
    f.w.Button1Click();
    // The key holds a hash and not the typed text, so the test can only check it through the
    // password functions.
    const QString stored = f.storedPassword();
    QVERIFY(isStoredPasswordValid(stored));
    QVERIFY(checkPassword(QStringLiteral(" тайна "), stored));
    QVERIFY(!checkPassword(QStringLiteral("тайна"), stored));

    // Opened again: ticked, the field empty; saving with it blank keeps the password.
    f.w.Edit1->setText(QStringLiteral("осталось"));
    // The controls are changed while the dialog is closed. The next showing must ignore both
    // leftovers, because the stored password decides the tick and the field starts empty.
    f.tickProtection(false);
    f.w.show();
    QVERIFY(f.w.CheckBox2->isChecked());
    QVERIFY(!f.w.Edit1->isHidden());
    QVERIFY(!f.w.CheckBox3->isHidden());
    QVERIFY(f.w.Edit1->text().isEmpty());
    // Blanks alone are not a new password. The stored string must stay exactly the same, which
    // rules out that the blanks were hashed and saved.
    f.w.Edit1->setText(QStringLiteral("   "));
    f.w.Button1Click();
    QCOMPARE(f.storedPassword(), stored);

    // A typed text replaces it.
    f.w.show();
    f.w.Edit1->setText(QStringLiteral("новый"));
    f.w.Button1Click();
    QVERIFY(checkPassword(QStringLiteral("новый"), f.storedPassword()));

    // Unticked: the key goes.
    f.w.show();
    f.tickProtection(false);
    QVERIFY(f.w.Edit1->isHidden());
    f.w.Button1Click();
    // The default came back, so there is no value under the key. The raw text is searched next,
    // which would also find a Password line left without a value.
    QCOMPARE(f.storedPassword(), QStringLiteral("nil"));
    QVERIFY(!f.folder.read(keys::kSettingsFile).contains("Password"));
    QVERIFY(f.fakes.modal.errors.isEmpty());
}

void TestSettings::storedValueThatIsNoHashDoesNotTick() {
    Fixture f;
    // A key that exists is not enough: the value has to pass as a stored password, otherwise the
    // dialog opens as if there were no protection.
    f.ini().writeString(keys::Kopix, keys::Password, QStringLiteral("#65#66"));
    f.open();
    QVERIFY(!f.w.CheckBox2->isChecked());
    QVERIFY(f.w.Edit1->isHidden());
}

// Cancel writes nothing and sends no signal, yet it does not reset the protection controls either.
void TestSettings::cancelKeepsTickAndTypedText() {
    Fixture f;
    f.w.show();
    f.tickProtection(true);
    f.w.Edit1->setText(QStringLiteral("abc"));
    f.w.Button2Click();
    QVERIFY(!f.w.isVisible());
    QVERIFY(!f.folder.exists(keys::kSettingsFile));
    QVERIFY(f.calls.isEmpty());
    // With no password stored, showing leaves the tick and the typed text alone. This differs from
    // an opening with a stored one, where the field comes up empty.
    f.w.show();
    QVERIFY(f.w.CheckBox2->isChecked());
    QVERIFY(!f.w.Edit1->isHidden());
    QCOMPARE(f.w.Edit1->text(), QStringLiteral("abc"));
}

void TestSettings::tooLongPasswordStopsSave() {
    Fixture f;
    f.w.show();
    // Picked so that the file can show how far the save got before the password stopped it.
    f.w.ComboBox3->setCurrentIndex(f.w.ComboBox3->findText(QStringLiteral("€")));
    f.tickProtection(true);
    // 256 characters are more than a password may have, so storing it fails in the middle of the
    // save.
    f.w.Edit1->setText(QString(256, QLatin1Char('x')));
    f.w.Button1Click();
    QCOMPARE(f.fakes.modal.errors.size(), 1);
    // The save is not undone on failure. The look and the currency come before the password and
    // are in the file; the data folder comes after it and is not.
    const IniFile ini = f.ini();
    QCOMPARE(ini.readString(keys::MainSettings, keys::Currency, {}), QStringLiteral("€"));
    QCOMPARE(ini.readInteger(keys::Style, keys::FontSize, 0), 8);
    QCOMPARE(f.storedPassword(), QStringLiteral("nil"));
    QCOMPARE(ini.readString(keys::MainSettings, keys::DataDir, QStringLiteral("none")),
             QStringLiteral("none"));
    QVERIFY(f.w.isVisible());
    // Signals wait for a complete save, so the main window is told nothing, not even about the
    // currency already stored.
    QVERIFY(f.calls.isEmpty());
}

// Two answers that must leave the field alone: the chooser was cancelled, or it named a folder
// that is not on the disk.
void TestSettings::browseKeepsTextOnCancel_data() {
    QTest::addColumn<QString>("answer");
    QTest::newRow("cancel") << QString();
    QTest::newRow("no folder on disk") << QStringLiteral("/no/such/folder/here");
}

void TestSettings::browseKeepsTextOnCancel() {
    QFETCH(QString, answer);
    Fixture f;
    f.w.show();
    const QString before = f.w.Edit2->text();
    f.fakes.chooser.next = answer;
    f.w.Button5Click();
    QCOMPARE(f.w.Edit2->text(), before);
    QCOMPARE(f.fakes.chooser.titles, QStringList{QStringLiteral("Укажите каталог:")});
    // Saving after a browse that changed nothing must not count as a new folder.
    f.w.Button1Click();
    QVERIFY(f.notices.isEmpty());
    QVERIFY(!f.calls.contains(QStringLiteral("restartRequested")));
}

void TestSettings::changedFolderRestarts() {
    Fixture f;
    const QString chosen = f.folder.file(QStringLiteral("Счета"));
    // The folder has to exist, because Button5Click() turns down a path that is not on the disk.
    QVERIFY(QDir().mkpath(chosen));
    f.fakes.chooser.next = chosen;
    f.w.show();
    f.w.Button5Click();
    QCOMPARE(f.w.Edit2->text(), chosen);
    // The chooser is given the main window as its owner, not the settings dialog.
    QCOMPARE(f.fakes.chooser.owners, QList<QWidget*>{&f.mainWindow});
    f.w.Button1Click();
    // The hook records a notice only if the dialog was still open and no signal had gone out, so
    // this also checks the moment.
    QCOMPARE(f.notices, QStringList{kRestart});
    QCOMPARE(f.fakes.modal.messages, QStringList{kRestart});
    QCOMPARE(f.ini().readString(keys::MainSettings, keys::DataDir, {}), chosen);
    QCOMPARE(f.calls.value(0), QStringLiteral("restartRequested"));
    // The restart request comes on top of the three signals of an ordinary save.
    QCOMPARE(f.calls.size(), 4);
    QVERIFY(!f.w.isVisible());

    // The folder at opening is now the new one: no second restart.
    f.w.show();
    f.w.Button1Click();
    // Still the one notice from the first save: the second opening took the new folder as its
    // starting point, so nothing had changed.
    QCOMPARE(f.notices.size(), 1);
}

void TestSettings::folderCp1251CannotHoldIsRefused() {
    Fixture f;
    const QString chosen = f.folder.file(QStringLiteral("数据"));
    QVERIFY(QDir().mkpath(chosen));
    f.fakes.chooser.next = chosen;
    f.w.show();
    f.w.Button5Click();
    // Browsing accepts the folder, as it exists on the disk. The encoding is checked only on
    // saving, where the path would have to go into settings.ini.
    QCOMPARE(f.w.Edit2->text(), chosen);
    f.w.Button1Click();
    QCOMPARE(f.fakes.modal.messages,
             QStringList{QStringLiteral("Путь к источнику данных содержит символы, которые "
                                        "нельзя сохранить в настройках!")});
    QVERIFY(!f.folder.exists(keys::kSettingsFile));
    QVERIFY(f.notices.isEmpty());
    QVERIFY(f.calls.isEmpty());
    QVERIFY(f.w.isVisible());
}

// The archive holds moved months: a data folder there, made or still to be made, is refused.
void TestSettings::folderInsideTheArchiveIsRefused_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("made");
    QTest::newRow("a year") << QStringLiteral("Архив/2025") << true;
    QTest::newRow("the archive") << QStringLiteral("Архив") << true;
    QTest::newRow("a folder still to make") << QStringLiteral("Архив/2025/данные") << false;
}

void TestSettings::folderInsideTheArchiveIsRefused() {
    QFETCH(QString, folder);
    QFETCH(bool, made);
    Fixture f;
    // Made for each row, so the archive itself exists even where the chosen folder does not.
    QVERIFY(QDir().mkpath(f.folder.file(QStringLiteral("Архив/2025"))));
    const QString chosen = f.folder.file(folder);
    if (made)
        QVERIFY(QDir().mkpath(chosen));
    f.w.show();
    // Set directly, because browsing would not take over the folder that is still to be made.
    f.w.Edit2->setText(chosen);
    f.w.Button1Click();
    QCOMPARE(f.fakes.modal.messages,
             QStringList{QStringLiteral(
                 "Папка данных не может находиться в папке \"Архив\": укажите другую папку!")});
    QVERIFY(!f.folder.exists(keys::kSettingsFile));
    QVERIFY(f.calls.isEmpty());
    QVERIFY(f.w.isVisible());
}

void TestSettings::backupAtCloseStoredAndShownAgain() {
    Fixture f;
    f.w.show();
    QVERIFY(!f.w.CheckBoxBackup->isChecked());
    QVERIFY(f.w.EditBackupFolder->text().isEmpty());
    // What a first opening shows while nothing is stored: the backup off, no folder, and seven
    // copies to keep.
    QCOMPARE(f.w.SpinBoxBackupKeep->value(), 7);
    QCOMPARE(f.w.CheckBoxBackup->text(), QStringLiteral("Резервная копия при выходе"));

    // This folder is never made on the disk. Browsing for the backup folder takes it all the same,
    // unlike browsing for the data folder.
    const QString disk = f.folder.file(QStringLiteral("Флешка"));
    f.fakes.chooser.next = disk;
    // click() goes through the button's signal, so the connection is tested along with the
    // handler.
    f.w.ButtonBackupFolder->click();
    QCOMPARE(f.w.EditBackupFolder->text(), disk);
    QCOMPARE(f.fakes.chooser.owners, QList<QWidget*>{&f.mainWindow});
    // Cancelled: the folder stays.
    f.fakes.chooser.next.clear();
    f.w.ButtonBackupFolder->click();
    QCOMPARE(f.w.EditBackupFolder->text(), disk);
    f.w.CheckBoxBackup->setChecked(true);
    f.w.SpinBoxBackupKeep->setValue(3);
    f.w.Button1Click();
    QVERIFY(!f.w.isVisible());
    QVERIFY(f.fakes.modal.log.isEmpty());
    const QString text = cp1251::decode(f.folder.read(keys::kSettingsFile));
    // Only the end of the file is compared: the backup keys come after the look and the data
    // folder, as a section of their own.
    QVERIFY2(
        text.endsWith(QStringLiteral("[Backup]\r\nFolder=%1\r\nAuto=1\r\nKeep=3\r\n").arg(disk)),
        qPrintable(text));
    // Read back through Settings as well, so the dialog and the code that uses these values agree
    // on the keys: folder, backup on, three copies.
    const BackupSettings stored = Settings(ProgramFolder(f.folder.path())).backup();
    QCOMPARE(stored, (BackupSettings{disk, true, 3}));

    // Shown as stored at the next opening, whatever the controls were left at.
    f.w.CheckBoxBackup->setChecked(false);
    f.w.SpinBoxBackupKeep->setValue(9);
    f.w.show();
    QVERIFY(f.w.CheckBoxBackup->isChecked());
    QCOMPARE(f.w.EditBackupFolder->text(), disk);
    QCOMPARE(f.w.SpinBoxBackupKeep->value(), 3);
}

// The history's bound: 100 MB until set; a save stores it in a section of its own and the
// next opening shows it as stored.
void TestSettings::historyBoundStoredAndShownAgain() {
    Fixture f;
    f.w.show();
    QCOMPARE(f.w.SpinBoxHistoryMB->value(), 100);
    QCOMPARE(f.w.SpinBoxHistoryMB->suffix(), QStringLiteral(" МБ"));
    // The fixed-size page still holds every row: the new one clear of those around it.
    const QRect spin = f.w.SpinBoxHistoryMB->geometry();
    // A child's geometry is in its parent's coordinates, and so is the parent's rect(), so the two
    // can be compared directly.
    QVERIFY(f.w.SpinBoxHistoryMB->parentWidget()->rect().contains(spin));
    // The row lies between the number of copies above it and the restore button below it; a taller
    // row would fail one of these two checks.
    QVERIFY(spin.top() >= f.w.SpinBoxBackupKeep->geometry().bottom());
    QVERIFY(spin.bottom() <= f.w.Button4->geometry().top());
    f.w.SpinBoxHistoryMB->setValue(40);
    f.w.Button1Click();
    QVERIFY(!f.w.isVisible());
    QVERIFY(f.fakes.modal.log.isEmpty());
    const QString text = cp1251::decode(f.folder.read(keys::kSettingsFile));
    QVERIFY2(text.endsWith(QStringLiteral("[History]\r\nMaxMB=40\r\n")), qPrintable(text));
    // The file holds megabytes and Settings answers in bytes: 40 becomes 41943040. The LL suffix
    // makes the product 64 bits wide.
    QCOMPARE(Settings(ProgramFolder(f.folder.path())).historyMaxBytes(), 40LL * 1024 * 1024);

    // Set after closing and never saved, so the next opening must replace it with the stored 40.
    f.w.SpinBoxHistoryMB->setValue(900);
    f.w.show();
    QCOMPARE(f.w.SpinBoxHistoryMB->value(), 40);
}

// The two refusals have different messages, so each row brings its own.
void TestSettings::backupSettingsRefused_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("message");
    QTest::newRow("at close with no folder")
        << QString() << QStringLiteral("Укажите папку для резервных копий при выходе!");
    QTest::newRow("a folder cp1251 cannot hold")
        << QStringLiteral("/media/ǅ")
        << QStringLiteral("Путь к папке копий содержит символы, которые нельзя сохранить в "
                          "настройках!");
}

void TestSettings::backupSettingsRefused() {
    QFETCH(QString, folder);
    QFETCH(QString, message);
    Fixture f;
    f.w.show();
    f.w.EditBackupFolder->setText(folder);
    // Ticked in both rows. An empty folder is refused only because of this: with the box off, it
    // is the default state and saves without complaint.
    f.w.CheckBoxBackup->setChecked(true);
    f.w.Button1Click();
    QCOMPARE(f.fakes.modal.messages, QStringList{message});
    QVERIFY(f.w.isVisible());
    QVERIFY(f.calls.isEmpty());
    // The backup checks also come before the first write, so the look and the currency are not
    // stored either.
    QVERIFY(!QFileInfo::exists(f.folder.file(keys::kSettingsFile)));
}

void TestSettings::hideBoxTogglesEcho() {
    Fixture f;
    f.open();
    // Ticked from the start, so a password is masked until the user asks to see it.
    QVERIFY(f.w.CheckBox3->isChecked());
    QCOMPARE(f.w.Edit1->echoMode(), QLineEdit::Password);
    // The state is changed first and the handler called by hand after it, since setChecked() emits
    // no clicked().
    f.w.CheckBox3->setChecked(false);
    f.w.CheckBox3Click();
    QCOMPARE(f.w.Edit1->echoMode(), QLineEdit::Normal);
    f.w.CheckBox3->setChecked(true);
    f.w.CheckBox3Click();
    QCOMPARE(f.w.Edit1->echoMode(), QLineEdit::Password);
}

// The pick-only boxes let no typing in, so a click on their text is the way to open them;
// the click's release must not close the list it opened.
void TestSettings::clickOnBoxTextOpensList_data() {
    QTest::addColumn<QString>("box");
    QTest::newRow("currency") << QStringLiteral("ComboBox3");
    QTest::newRow("font") << QStringLiteral("ComboBox1");
}

void TestSettings::clickOnBoxTextOpensList() {
    QFETCH(QString, box);
    Fixture f;
    f.open();
    f.w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.w));
    auto* combo = f.w.findChild<QComboBox*>(box);
    QVERIFY(combo);
    QVERIFY(combo->lineEdit());
    const QPoint at = combo->lineEdit()->rect().center();
    // Press and release are sent separately, because the list is expected to open in between and
    // the release may then go to a different window.
    QTest::mousePress(combo->lineEdit(), Qt::LeftButton, {}, at);
    // A window system hands the release to the list that opened meanwhile, outside its rows.
    if (QWidget* list = combo->view()->window(); list->isVisible())
        QTest::mouseRelease(list, Qt::LeftButton, {},
                            list->mapFromGlobal(combo->lineEdit()->mapToGlobal(at)));
    else
        QTest::mouseRelease(combo->lineEdit(), Qt::LeftButton, {}, at);
    // Waits until the list is open, as opening may need a turn of the event loop.
    QTRY_VERIFY(combo->view()->isVisible());
    // Gives a late reaction to the release time to close the list; without this pause the check
    // below could pass too early.
    QTest::qWait(50);
    QVERIFY(combo->view()->isVisible());
    // Closes the list before the dialog is destroyed at the end of the test.
    combo->hidePopup();
}

// A style draws the focus only after a keyboard focus change: the first focus is given as
// by Tab, on a control that takes it, in every opening.
void TestSettings::firstFocusIsDrawn() {
    Fixture f;
    // The second round shows that the focus is given at each opening and not just once, when the
    // dialog is new.
    for (int opening = 0; opening < 2; ++opening) {
        f.w.show();
        QVERIFY(QTest::qWaitForWindowActive(&f.w));
        // Qt sets this attribute on a window when the focus moves by keyboard. It may arrive
        // shortly after the window becomes active, so the check is repeated until it holds.
        QTRY_VERIFY2(f.w.testAttribute(Qt::WA_KeyboardFocusChange),
                     qPrintable(QStringLiteral("opening %1").arg(opening)));
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QCOMPARE(focus->window(), &f.w);
        // Tested as a bit, because policies such as StrongFocus contain TabFocus together with
        // other flags.
        QVERIFY(focus->focusPolicy() & Qt::TabFocus);
        f.w.hide();
        // Cleared by hand, otherwise the second round would find the attribute left over from the
        // first and prove nothing.
        f.w.setAttribute(Qt::WA_KeyboardFocusChange, false);
        // Back to the main window, as after every closing.
        f.mainWindow.show();
        f.mainWindow.activateWindow();
        // The main window must really have the activation, so that the next showing has to win it
        // back as it would in use.
        QVERIFY(QTest::qWaitForWindowActive(&f.mainWindow));
    }
}

QTEST_MAIN(TestSettings)
#include "tst_settingswin.moc"
