#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;

#include "dialogs/services.h"

// The note view: the note of one ledger row, read-only. Created once and reused; every
// showing empties it first, so nothing of an earlier note remains.
class Tprimechanie : public QDialog {
    Q_OBJECT
public:
    explicit Tprimechanie(const kx::Services& services, QWidget* parent = nullptr);

    // Label1 := label, the note as the memo's only line, then shown modally until closed.
    void showNote(const QString& label, const QString& note);

protected:
    void showEvent(QShowEvent* event) override;

private:
    kx::Services services_;
    QLabel* label1_;
    QPlainTextEdit* memo1_;
};
