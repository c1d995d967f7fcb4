#pragma once

#include <QString>
#include <exception>
#include <utility>

#include "platform/error.h"

class QObject;

namespace kx {

// Everything that stops for the user: messages, questions, error reports and modal windows.
// The real one lives with the windows; tests use a scripted one.
class Modal {
public:
    virtual ~Modal() = default;
    // The message window: returns when the user has clicked it away.
    virtual void showMessage(const QString& text) = 0;
    // A Yes/No question with a question icon; true means Yes.
    virtual bool askYesNo(const QString& text, const QString& caption) = 0;
    // The general error report: caption "Копилакс", error icon, OK.
    virtual void errorReport(const QString& text) = 0;
    // Shows a window (a QWidget) modally and returns when it is closed.
    virtual void runModal(QObject* window) = 0;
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
