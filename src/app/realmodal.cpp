/*
 * Puts messages, questions and dialogs on screen and turns the pressed button into a plain result.
 * The message boxes live on the stack with owner() as parent and run through exec(), so a call
 * returns only after the user has answered. A plain message goes to the message window while there
 * is one.
 */
#include "app/realmodal.h"

#include "app/errorwin.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

void RealModal::showMessage(const QString& text) {
    // A QPointer turns null when its window is destroyed, so late messages fall back to the plain
    // box.
    if (messageWindow_) {
        messageWindow_->showMessage(text);
        return;
    }
    QMessageBox::information(owner(), QStringLiteral("Ошибка пользователя"), text);
}

bool RealModal::askYesNo(const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                    owner());
    // Enter answers Yes. Escape picks No, the only button with the No role, and gives false.
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

// Escape and the window's close button press «Отмена»: they never answer No.
kx::Modal::Answer RealModal::askYesNoCancel(const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::Question, caption, text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, owner());
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    // Yes and No read as in every other question; Cancel is named even without Qt's Russian.
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Отмена"));
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

// Returns the index of the pressed button in the given list: with three captions, Enter at once
// gives 0 and Escape gives 2. An empty list gives -1, as the button Qt adds by itself is not in
// pressable.
int RealModal::askChoice(const QString& text, const QString& caption, const QStringList& buttons) {
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, owner());
    QList<QAbstractButton*> pressable;
    for (const QString& b : buttons)
        pressable.append(box.addButton(b, QMessageBox::ActionRole));
    if (!pressable.isEmpty()) {
        box.setDefaultButton(qobject_cast<QPushButton*>(pressable.first()));
        // Closing the box counts as the last caption, so callers put the harmless choice there.
        box.setEscapeButton(pressable.last());
    }
    box.exec();
    return static_cast<int>(pressable.indexOf(box.clickedButton()));
}

void RealModal::errorReport(const QString& text) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Копилакс"), text, QMessageBox::Ok,
                    owner());
    box.exec();
}

void RealModal::notice(const QString& text) {
    QMessageBox box(QMessageBox::Information, QStringLiteral("Копилакс"), text, QMessageBox::Ok,
                    owner());
    box.exec();
}

bool RealModal::noticeWithAction(const QString& text, const QString& action) {
    QMessageBox box(QMessageBox::Information, QStringLiteral("Копилакс"), text, QMessageBox::Ok,
                    owner());
    QPushButton* act = box.addButton(action, QMessageBox::ActionRole);
    // OK is both the default and the escape button, so the action is reported only when its own
    // button was pressed.
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
    return box.clickedButton() == act;
}

void RealModal::runModal(QDialog* dialog) {
    if (dialog)
        dialog->exec();
}

// Message boxes belong to the topmost modal window, else to the main window.
QWidget* RealModal::owner() const {
    // A box parented to the main window while a dialog is open could end up behind that dialog.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return main_;
}
