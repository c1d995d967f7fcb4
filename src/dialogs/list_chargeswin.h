#pragma once

#include <QDialog>

namespace kx {
class MainAccess;
}

class Tlist_charges : public QDialog {
    Q_OBJECT
public:
    explicit Tlist_charges(kx::MainAccess& main, QWidget* parent = nullptr);

private:
    kx::MainAccess& main_;
};
