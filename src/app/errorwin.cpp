#include "app/errorwin.h"

#include "dialogs/dialogsupport.h"
#include "widgets/artwork.h"
#include "widgets/clicklabel.h"
#include "widgets/controls.h"
#include "widgets/fontmerging.h"

#include <QFont>
#include <QPalette>

Terror::Terror(const kx::Services& services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), services_(services) {
    setObjectName(QStringLiteral("Terror"));
    setWindowTitle(QStringLiteral("Ошибка пользователя"));
    setModal(true);
    setFixedSize(385, 97);

    Image1 = kx::placed(new kx::ClickLabel(this), QStringLiteral("Image1"), QRect(0, 0, 385, 97));
    Image1->setPixmap(kx::art::stopBanner());

    Label1 = kx::placed(new kx::ClickLabel(this), QStringLiteral("Label1"), QRect(96, 24, 273, 65));
    QFont f(QStringLiteral("MS Sans Serif"), 8);
    f.setBold(true);
    Label1->setFont(kx::withFontMergingAsNeeded(f));
    QPalette p = Label1->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    Label1->setPalette(p);
    Label1->setAutoFillBackground(false);
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    Label1->setWordWrap(true);
    // Text that does not fit the box is cut off, never grows the window.
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setText(QStringLiteral("Неизвестная ошибка !"));

    connect(Image1, &kx::ClickLabel::clicked, this, &QDialog::accept);
    connect(Label1, &kx::ClickLabel::clicked, this, &QDialog::accept);
}

void Terror::showMessage(const QString& text) {
    Label1->setText(text);
    exec();
}

// Every showing sits over the middle of the main window, wherever it has been moved.
void Terror::showEvent(QShowEvent* event) {
    kx::centreOver(this, services_.mainWindow);
    QDialog::showEvent(event);
}
