#pragma once

#include <QDialog>

namespace kx {
class MainAccess;
}

class Tlist_incomes : public QDialog {
    Q_OBJECT
public:
    explicit Tlist_incomes(kx::MainAccess& main, QWidget* parent = nullptr);

private:
    kx::MainAccess& main_;
};
