#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;

namespace kx {
class MainAccess;
}

// The note view: the note of one ledger row, read-only. Created once and reused; every
// showing empties it first, so nothing of an earlier note remains.
class Tprimechanie : public QDialog {
    Q_OBJECT
public:
    explicit Tprimechanie(kx::MainAccess& main, QWidget* parent = nullptr);

    // Label1 := label, the note as the memo's only line, then shown modally until closed.
    void showNote(const QString& label, const QString& note);

protected:
    void showEvent(QShowEvent* event) override;

private:
    kx::MainAccess& main_;
    QLabel* label1_;
    QPlainTextEdit* memo1_;
};
