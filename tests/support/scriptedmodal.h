#pragma once

#include "widgets/modal.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace kx::test {

// Records every message, question and error; questions take canned answers in order (a
// question with none left fails the test and gets No, or Cancel where it offers one; Cancel
// scripted for a Yes/No question fails it too), modal windows run a script callback
// (a window with no script fails the test, and so does one the script calls unscripted for).
class ScriptedModal : public Modal {
public:
    void showMessage(const QString& text) override;
    bool askYesNo(const QString& text, const QString& caption) override;
    Answer askYesNoCancel(const QString& text, const QString& caption) override;
    // Takes the next of `choices` (an index into the buttons, -1 for Escape).
    int askChoice(const QString& text, const QString& caption, const QStringList& buttons) override;
    void errorReport(const QString& text) override;
    void runModal(QDialog* window) override;
    // The information box: in `messages` too, logged apart from the message window.
    void notice(const QString& text) override;
    // Logged as "notice[<action>]: ..."; Yes scripted presses the action, No is OK.
    bool noticeWithAction(const QString& text, const QString& action) override;

    void answer(bool yes) { answers.append(yes ? Answer::Yes : Answer::No); }
    void answer(Answer a) { answers.append(a); }
    // The next modal window is this one (by object name) and is closed as it opened, before
    // onModal is asked; expectations are met in order.
    void expectModal(const QString& objectName) { expectedModals.append(objectName); }
    // Fails the running test (outside one, ends the program): nothing answers this.
    void unscripted(const QString& what);
    void unscripted(QObject* window);

    // Everything shown, in order: "message: ...", "question[caption]: ...", "error: ...",
    // "modal: <objectName>", "notice: ...".
    QStringList log;
    QStringList messages;
    QStringList questions;
    // The questions that offered Cancel, also in questions and log.
    QStringList cancellable;
    QStringList errors;
    QStringList notices;
    QList<Answer> answers;
    QList<int> choices;
    QStringList expectedModals;
    // Called for every message or question, before it returns (to look at state meanwhile).
    std::function<void(const QString&)> onShown;
    // Runs in place of a modal window's own loop.
    std::function<void(QObject*)> onModal;
};

} // namespace kx::test
