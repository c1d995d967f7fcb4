#pragma once

#include <QDialog>

namespace kx {
class ClickLabel;
class MainAccess;
} // namespace kx

// The message window: a borderless red banner with white bold text, shown modally until the
// user clicks it.
class Terror : public QDialog {
    Q_OBJECT
public:
    explicit Terror(kx::MainAccess& main, QWidget* parent = nullptr);

    // Puts the text into Label1 and shows the window modally; returns once clicked away.
    void showMessage(const QString& text);

    kx::ClickLabel* Image1 = nullptr;
    kx::ClickLabel* Label1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    kx::MainAccess& main_;
};
