#pragma once

#include "dialogs/namelisteditor.h"

namespace kx {
class MainAccess;
}

// The users list editor: every change goes to users.kpx at once; OK only refreshes the
// buyer and recipient boxes of the main window.
class Tusercont : public kx::NameListEditor {
    Q_OBJECT
public:
    explicit Tusercont(kx::MainAccess& main, QWidget* parent = nullptr);

    void FormActivate() override;
    void BitBtn2Click() override; // "Добавить"
    void BitBtn3Click() override; // "Выбранное"
    void BitBtn1Click() override; // "Все"
    void Button1Click() override; // "OK"

private:
    QString listPath() const;
};
