/*
 * Replaces the program's dialogs with recorded texts and scripted replies. Each question is first
 * recorded, then passed to onShown, and only then answered from the front of a queue; an empty
 * queue goes to unscripted(), which fails the test. Yes/No questions, cancellable questions and
 * notices with an action share the queue answers, so a test must script them in the order they
 * appear, while askChoice() has its own queue.
 */
#include "support/scriptedmodal.h"

#include <QDialog>
#include <QTest>

namespace kx::test {

void ScriptedModal::showMessage(const QString& text) {
    messages.append(text);
    log.append(QStringLiteral("message: ") + text);
    if (onShown)
        onShown(text);
}

void ScriptedModal::notice(const QString& text) {
    messages.append(text);
    notices.append(text);
    log.append(QStringLiteral("notice: ") + text);
    if (onShown)
        onShown(text);
}

bool ScriptedModal::noticeWithAction(const QString& text, const QString& action) {
    messages.append(text);
    notices.append(text);
    log.append(QStringLiteral("notice[%1]: %2").arg(action, text));
    if (onShown)
        onShown(text);
    // The queue is looked at after onShown has run, so the callback can still add the answer to
    // this very notice.
    if (!answers.isEmpty()) {
        const Answer a = answers.takeFirst();
        if (a != Answer::Cancel)
            return a == Answer::Yes;
        unscripted(QStringLiteral("Cancel for a notice [%1]: %2").arg(action, text));
        return false;
    }
    unscripted(QStringLiteral("notice [%1]: %2").arg(action, text));
    return false;
}

bool ScriptedModal::askYesNo(const QString& text, const QString& caption) {
    questions.append(text);
    log.append(QStringLiteral("question[%1]: %2").arg(caption, text));
    if (onShown)
        onShown(text);
    if (!answers.isEmpty()) {
        const Answer a = answers.takeFirst();
        // The answer has already left the queue here, so a Cancel that does not fit is used up and
        // the next question gets the one after it.
        if (a != Answer::Cancel)
            return a == Answer::Yes;
        unscripted(QStringLiteral("Cancel for a question without it [%1]: %2").arg(caption, text));
        return false;
    }
    // A question the test did not expect: No would hide it, so the test fails.
    unscripted(QStringLiteral("question [%1]: %2").arg(caption, text));
    return false;
}

Modal::Answer ScriptedModal::askYesNoCancel(const QString& text, const QString& caption) {
    questions.append(text);
    cancellable.append(text);
    log.append(QStringLiteral("question[%1]: %2").arg(caption, text));
    if (onShown)
        onShown(text);
    if (!answers.isEmpty())
        return answers.takeFirst();
    unscripted(QStringLiteral("question [%1]: %2").arg(caption, text));
    return Answer::Cancel;
}

int ScriptedModal::askChoice(const QString& text, const QString& caption,
                             const QStringList& buttons) {
    questions.append(text);
    log.append(QStringLiteral("choice[%1] %2: %3").arg(caption, buttons.join(u'|'), text));
    if (onShown)
        onShown(text);
    if (!choices.isEmpty()) {
        const int c = choices.takeFirst();
        // With three buttons -1 to 2 are accepted; a 3 is taken from the queue and ends in the
        // failure below.
        if (c >= -1 && c < buttons.size())
            return c;
    }
    unscripted(QStringLiteral("choice [%1]: %2").arg(caption, text));
    return -1;
}

void ScriptedModal::unscripted(const QString& what) {
    const QByteArray text = (QStringLiteral("unscripted ") + what).toUtf8();
    // qFail records the failure and returns, which is why the callers still give back a value of
    // their own.
    if (QTest::currentTestFunction())
        QTest::qFail(text.constData(), __FILE__, __LINE__);
    else
        qFatal("%s", text.constData());
}

void ScriptedModal::unscripted(QObject* window) {
    unscripted(QStringLiteral("modal window: %1 (%2)")
                   .arg(window ? window->objectName() : QString(),
                        window ? QString::fromLatin1(window->metaObject()->className())
                               : QStringLiteral("null")));
}

// Unlike messages and questions, an error does not call onShown.
void ScriptedModal::errorReport(const QString& text) {
    errors.append(text);
    log.append(QStringLiteral("error: ") + text);
}

void ScriptedModal::runModal(QDialog* window) {
    log.append(QStringLiteral("modal: ") + (window ? window->objectName() : QString()));
    // Only the first expectation is compared. Another window leaves it waiting and goes on to
    // onModal.
    if (window && !expectedModals.isEmpty() && window->objectName() == expectedModals.first()) {
        expectedModals.removeFirst();
        return;
    }
    // Accepting a window nobody scripted would hide what it asked: the test fails instead.
    if (onModal)
        onModal(window);
    else
        unscripted(window);
}

} // namespace kx::test
