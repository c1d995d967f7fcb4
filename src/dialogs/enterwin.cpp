#include "dialogs/enterwin.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "platform/error.h"
#include "storage/inifile.h"
#include "storage/password.h"
#include "storage/settingskeys.h"
#include "widgets/artwork.h"
#include "widgets/modal.h"

namespace {

const QString kWrongPassword = QStringLiteral("Введен неверный пароль!");

} // namespace

Tenter::Tenter(const kx::Services& services, QWidget* parent)
    : QDialog(parent), services_(services) {
    setObjectName(QStringLiteral("Tenter"));
    setWindowTitle(QStringLiteral("Копилакс 3: вход"));
    // A dialog frame with a title but no buttons in it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(314, 104);

    image1_ = new QLabel(this);
    image1_->setObjectName(QStringLiteral("Image1"));
    image1_->setGeometry(10, 12, 48, 48);
    image1_->setPixmap(kx::art::padlock(48));

    label1_ = new QLabel(QStringLiteral("Для входа введите пароль:"), this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setGeometry(70, 10, 236, 17);

    edit1_ = new QLineEdit(this);
    edit1_->setObjectName(QStringLiteral("Edit1"));
    edit1_->setGeometry(70, 32, 150, 23);
    edit1_->setEchoMode(QLineEdit::Password);

    checkBox1_ = new QCheckBox(QStringLiteral("скрывать"), this);
    checkBox1_->setObjectName(QStringLiteral("CheckBox1"));
    checkBox1_->setGeometry(228, 34, 80, 19);
    checkBox1_->setChecked(true);

    button1_ = new QPushButton(QStringLiteral("OK"), this);
    button1_->setObjectName(QStringLiteral("Button1"));
    button1_->setGeometry(140, 70, 78, 26);
    button2_ = new QPushButton(QStringLiteral("Закрыть"), this);
    button2_->setObjectName(QStringLiteral("Button2"));
    button2_->setGeometry(226, 70, 78, 26);
    // Enter in the field is handled by the field alone, never a second time by a default
    // button.
    button1_->setAutoDefault(false);
    button2_->setAutoDefault(false);

    connect(button1_, &QPushButton::clicked, this, &Tenter::Button1Click);
    connect(button2_, &QPushButton::clicked, this, &Tenter::Button2Click);
    connect(edit1_, &QLineEdit::returnPressed, this, &Tenter::Edit1KeyPress);
    connect(checkBox1_, &QCheckBox::toggled, this, &Tenter::CheckBox1Click);

    setTabOrder(edit1_, checkBox1_);
    setTabOrder(checkBox1_, button1_);
    setTabOrder(button1_, button2_);
}

void Tenter::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (const QScreen* s = screen()) {
        const QRect area = s->geometry();
        move(area.x() + (area.width() - frameGeometry().width()) / 2,
             area.y() + (area.height() - frameGeometry().height()) / 2);
    }
    edit1_->setFocus();
}

void Tenter::Button1Click() {
    kx::guarded(services_.modal, [&] {
        accepted_ = false;
        QString stored;
        try {
            const kx::IniFile ini(services_.paths.file(kx::keys::kSettingsFile));
            stored = ini.readString(kx::keys::Kopix, kx::keys::Password, QString());
        } catch (const kx::Error&) {
            // An unreadable settings file gives the empty default: nothing is accepted.
        }
        if (kx::checkPassword(edit1_->text(), stored)) {
            accepted_ = true;
            accept();
            return;
        }
        services_.modal.showMessage(kWrongPassword);
    });
}

void Tenter::Button2Click() {
    reject();
}

void Tenter::Edit1KeyPress() {
    Button1Click();
}

void Tenter::CheckBox1Click() {
    edit1_->setEchoMode(checkBox1_->isChecked() ? QLineEdit::Password : QLineEdit::Normal);
}
