#pragma once

#include "dialogs/namelisteditor.h"

// The users list editor: every change goes to users.kpx at once; OK only closes, and the main
// window refreshes the buyer and recipient boxes on listSaved().
class Tusercont : public kx::NameListEditor {
    Q_OBJECT
public:
    explicit Tusercont(const kx::Services& services, QWidget* parent = nullptr);

    void FormActivate() override;
    void BitBtn2Click() override; // "Добавить"
    void BitBtn3Click() override; // "Выбранное"
    void BitBtn1Click() override; // "Все"
    void Button1Click() override; // "OK"

protected:
    // Escape closes as OK does; Enter in «Имя» is OK, on a focused button its click.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString listPath() const;
};
