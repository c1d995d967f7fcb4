#pragma once

#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <utility>

#include "platform/error.h"
#include "platform/outcome.h"

class QDialog;

namespace kx {

// Everything that stops for the user: messages, questions, error reports and modal dialogs.
// The real one lives with the windows; tests use a scripted one.
class Modal {
public:
    enum class Answer { Yes, No, Cancel };

    virtual ~Modal() = default;
    // The message window: returns when the user has clicked it away.
    virtual void showMessage(const QString& text) = 0;
    // A Yes/No question with a question icon; true means Yes.
    virtual bool askYesNo(const QString& text, const QString& caption) = 0;
    // A question whose action the user may still call off: Yes, No and Cancel, Escape being
    // Cancel. A seam that cannot ask answers Cancel, so that nothing is done and nothing lost.
    virtual Answer askYesNoCancel(const QString& /*text*/, const QString& /*caption*/) {
        return Answer::Cancel;
    }
    // A question with buttons of its own: the index of the one pressed. Escape and the
    // window's close button press the last, so it must be the way out that does nothing.
    // A seam that cannot ask answers -1, which the caller takes as that way out.
    virtual int askChoice(const QString& /*text*/, const QString& /*caption*/,
                          const QStringList& /*buttons*/) {
        return -1;
    }
    // The general error report: caption "Копилакс", error icon, OK.
    virtual void errorReport(const QString& text) = 0;
    // Shows a dialog modally and returns when it is closed.
    virtual void runModal(QDialog* dialog) = 0;
    // A notice in the system's standard box: caption "Копилакс", information icon, OK. Where
    // no such box is at hand it is a message.
    virtual void notice(const QString& text) { showMessage(text); }
    // The same notice with one more button beside OK, named `action`: true when the user
    // pressed that one. Where no such box is at hand it is the notice alone.
    virtual bool noticeWithAction(const QString& text, const QString& /*action*/) {
        notice(text);
        return false;
    }

    // An outcome's message, if it carries one.
    void show(const Outcome& outcome) {
        if (!outcome.message.isEmpty())
            showMessage(outcome.message);
    }
    // The same, for a model that reports outcomes as they come.
    std::function<void(const Outcome&)> showing() {
        return [this](const Outcome& outcome) { show(outcome); };
    }
};

// Runs one event handler; an escaping error ends the handler and is reported, never
// letting an exception cross the event loop. Returns false when the handler failed.
template <class F> bool guarded(Modal& modal, F&& handler) {
    try {
        std::forward<F>(handler)();
        return true;
    } catch (const Error& e) {
        modal.errorReport(e.text());
    } catch (const std::exception& e) {
        modal.errorReport(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

} // namespace kx
