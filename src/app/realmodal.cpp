#include "app/realmodal.h"

#include "app/errorwin.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QMessageBox>

void RealModal::showMessage(const QString& text) {
    if (messageWindow_) {
        messageWindow_->showMessage(text);
        return;
    }
    QMessageBox::information(owner(), QStringLiteral("Ошибка пользователя"), text);
}

bool RealModal::askYesNo(const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                    owner());
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

void RealModal::errorReport(const QString& text) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Копилакс"), text, QMessageBox::Ok,
                    owner());
    box.exec();
}

void RealModal::runModal(QObject* window) {
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
        dialog->exec();
        return;
    }
    // Any other window: shown application-modal, and we wait until it is hidden again.
    QPointer<QWidget> widget = qobject_cast<QWidget*>(window);
    if (!widget)
        return;
    widget->setWindowModality(Qt::ApplicationModal);
    widget->show();
    QEventLoop loop;
    while (widget && widget->isVisible())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
}

// Message boxes belong to the topmost modal window, else to the main window.
QWidget* RealModal::owner() const {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return main_;
}
