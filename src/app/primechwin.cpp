/*
 * Shows one note with its label in a small fixed-size modal dialog. The constructor places the
 * controls at fixed coordinates; showNote() fills them and hands the dialog to the modal service,
 * and showEvent() centres it over the main window when it appears.
 */
#include "app/primechwin.h"

#include "dialogs/dialogsupport.h"
#include "widgets/artwork.h"
#include "widgets/controls.h"
#include "widgets/modal.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QShowEvent>

Tprimechanie::Tprimechanie(const kx::Services& services, QWidget* parent)
    : QDialog(parent), services_(services) {
    setObjectName(QStringLiteral("Tprimechanie"));
    setWindowTitle(QStringLiteral("Просмотр примечания"));
    // A fixed dialog frame whose title bar holds only the close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(425, 102);

    kx::pictureLabel(this, QStringLiteral("Image1"), kx::art::notePad(48), 8, 8);

    label1_ = kx::textLabel(this, QStringLiteral("Label1"), QStringLiteral("Строка:"),
                            QRect(64, 8, 353, 17));
    kx::textLabel(this, QStringLiteral("Label2"), QStringLiteral("Примечание:"),
                  QRect(64, 26, 353, 17));

    memo1_ = kx::placed(new QPlainTextEdit(this), QStringLiteral("Memo1"), QRect(64, 44, 353, 50));
    memo1_->setReadOnly(true);
    memo1_->setFrameShape(QFrame::NoFrame);
    memo1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo1_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QPalette face = memo1_->palette();
    // Base is the colour painted behind the text; the dialog's own Window colour makes the
    // read-only memo look like part of the dialog.
    face.setColor(QPalette::Base, palette().color(QPalette::Window));
    memo1_->setPalette(face);
}

void Tprimechanie::showNote(const QString& label, const QString& note) {
    memo1_->clear();
    label1_->setText(label);
    memo1_->appendPlainText(note);
    // Brings a long note into view from its first line.
    memo1_->moveCursor(QTextCursor::Start);
    services_.modal.runModal(this);
}

void Tprimechanie::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for instance on restoring a minimised
    // window; the dialog then stays where the user moved it.
    if (!event->spontaneous())
        kx::centreOver(this, services_.mainWindow);
}
