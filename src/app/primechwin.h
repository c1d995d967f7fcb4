#pragma once

#include <QDialog>

namespace kx {
class MainAccess;
}

class Tprimechanie : public QDialog {
    Q_OBJECT
public:
    explicit Tprimechanie(kx::MainAccess& main, QWidget* parent = nullptr);

private:
    kx::MainAccess& main_;
};
