#pragma once

#include "widgets/modal.h"

#include <QPointer>

class QWidget;
class Terror;

// The program's own modal seam: the message window, Yes/No and Yes/No/Cancel message boxes,
// the general error report and modal dialogs.
class RealModal : public kx::Modal {
public:
    // The main window owns the message boxes; the message window shows messages. Until the
    // message window exists a plain message box stands in for it.
    void setMainWindow(QWidget* main) { main_ = main; }
    void setMessageWindow(Terror* window) { messageWindow_ = window; }

    void showMessage(const QString& text) override;
    bool askYesNo(const QString& text, const QString& caption) override;
    Answer askYesNoCancel(const QString& text, const QString& caption) override;
    int askChoice(const QString& text, const QString& caption, const QStringList& buttons) override;
    void errorReport(const QString& text) override;
    void runModal(QDialog* dialog) override;
    void notice(const QString& text) override;
    bool noticeWithAction(const QString& text, const QString& action) override;

private:
    QWidget* owner() const;

    QPointer<QWidget> main_;
    QPointer<Terror> messageWindow_;
};
