#include "support/scriptedmodal.h"

#include <QDialog>

namespace kx::test {

void ScriptedModal::showMessage(const QString& text) {
    messages.append(text);
    log.append(QStringLiteral("message: ") + text);
    if (onShown)
        onShown(text);
}

bool ScriptedModal::askYesNo(const QString& text, const QString& caption) {
    questions.append(text);
    log.append(QStringLiteral("question[%1]: %2").arg(caption, text));
    if (onShown)
        onShown(text);
    return answers.isEmpty() ? false : answers.takeFirst();
}

void ScriptedModal::errorReport(const QString& text) {
    errors.append(text);
    log.append(QStringLiteral("error: ") + text);
}

void ScriptedModal::runModal(QDialog* window) {
    log.append(QStringLiteral("modal: ") + (window ? window->objectName() : QString()));
    if (onModal)
        onModal(window);
}

} // namespace kx::test
