/*
 * Asks for the password and compares it with the stored one, which is read from the settings anew
 * at each attempt. OK and Enter both end in Button1Click: a match raises accepted_ and closes the
 * dialog, a mismatch shows a message and leaves the window open for another try. The second button
 * goes through reject() and does not touch the flag.
 */
#include "dialogs/enterwin.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "platform/error.h"
#include "storage/password.h"
#include "storage/settings.h"
#include "widgets/artwork.h"
#include "widgets/controls.h"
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
    // The controls stand at fixed coordinates, so the size has to follow them: the right button
    // ends at 226 + 78 = 304 and leaves a margin of 10.
    setFixedSize(314, 104);

    image1_ = kx::pictureLabel(this, QStringLiteral("Image1"), kx::art::padlock(48), 10, 12);
    label1_ = kx::placed(new QLabel(QStringLiteral("Для входа введите пароль:"), this),
                         QStringLiteral("Label1"), QRect(70, 10, 236, 17));

    edit1_ = kx::placed(new QLineEdit(this), QStringLiteral("Edit1"), QRect(70, 32, 150, 23));
    edit1_->setEchoMode(QLineEdit::Password);

    checkBox1_ = kx::placed(new QCheckBox(QStringLiteral("скрывать"), this),
                            QStringLiteral("CheckBox1"), QRect(228, 34, 80, 19));
    checkBox1_->setChecked(true);

    // Enter in the field is handled by the field alone, never a second time by a default
    // button.
    button1_ = kx::pushButton(this, QStringLiteral("Button1"), QRect(140, 70, 78, 26),
                              QStringLiteral("OK"));
    button2_ = kx::pushButton(this, QStringLiteral("Button2"), QRect(226, 70, 78, 26),
                              QStringLiteral("Закрыть"));

    connect(button1_, &QPushButton::clicked, this, &Tenter::Button1Click);
    connect(button2_, &QPushButton::clicked, this, &Tenter::Button2Click);
    connect(edit1_, &QLineEdit::returnPressed, this, &Tenter::Edit1KeyPress);
    connect(checkBox1_, &QCheckBox::toggled, this, &Tenter::CheckBox1Click);

    // Each call puts its second widget right after its first, so the chain has to run in the
    // wanted order.
    setTabOrder(edit1_, checkBox1_);
    setTabOrder(checkBox1_, button1_);
    setTabOrder(button1_, button2_);
}

// Centres the frame on the whole screen at each showing. The screen's own offset is added: on a
// screen that starts at x = 1920 and is 1920 wide, a frame of 320 goes to 1920 + 800 = 2720.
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
        // Lowered before the check, so that an attempt which fails cannot keep an earlier yes.
        accepted_ = false;
        QString stored;
        try {
            stored = kx::Settings(services_.paths.current()).storedPassword();
        } catch (const kx::Error&) {
            // An unreadable settings file holds no password: nothing is accepted.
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
