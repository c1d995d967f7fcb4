#pragma once

#include "widgets/modal.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace kx::test {

// Records every message, question and error; questions take canned answers in order (a
// question with none left fails the test and gets No), modal windows run a script callback.
class ScriptedModal : public Modal {
public:
    void showMessage(const QString& text) override;
    bool askYesNo(const QString& text, const QString& caption) override;
    void errorReport(const QString& text) override;
    void runModal(QDialog* window) override;

    void answer(bool yes) { answers.append(yes); }

    // Everything shown, in order: "message: ...", "question[caption]: ...", "error: ...",
    // "modal: <objectName>".
    QStringList log;
    QStringList messages;
    QStringList questions;
    QStringList errors;
    QList<bool> answers;
    // Called for every message or question, before it returns (to look at state meanwhile).
    std::function<void(const QString&)> onShown;
    // Runs in place of a modal window's own loop.
    std::function<void(QObject*)> onModal;
};

} // namespace kx::test
