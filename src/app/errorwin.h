#pragma once

#include <QDialog>

#include "dialogs/services.h"

namespace kx {
class ClickLabel;
}

// The message window: a borderless red banner with white bold text, shown modally until the
// user clicks it.
class Terror : public QDialog {
    Q_OBJECT
public:
    explicit Terror(const kx::Services& services, QWidget* parent = nullptr);

    // Puts the text into Label1 and shows the window modally; returns once clicked away.
    void showMessage(const QString& text);

    kx::ClickLabel* Image1 = nullptr;
    kx::ClickLabel* Label1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    kx::Services services_;
};
