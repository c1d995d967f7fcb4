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

bool ScriptedModal::askYesNo(const QString& text, const QString& caption) {
    questions.append(text);
    log.append(QStringLiteral("question[%1]: %2").arg(caption, text));
    if (onShown)
        onShown(text);
    if (!answers.isEmpty())
        return answers.takeFirst();
    // A question the test did not expect: No would hide it, so the test fails.
    const QByteArray what =
        QStringLiteral("unscripted question [%1]: %2").arg(caption, text).toUtf8();
    if (QTest::currentTestFunction())
        QTest::qFail(what.constData(), __FILE__, __LINE__);
    else
        qFatal("%s", what.constData());
    return false;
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
