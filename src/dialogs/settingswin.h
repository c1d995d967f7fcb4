#pragma once

#include <QDialog>

namespace kx {
class MainAccess;
}

class Tsettings : public QDialog {
    Q_OBJECT
public:
    explicit Tsettings(kx::MainAccess& main, QWidget* parent = nullptr);

private:
    kx::MainAccess& main_;
};
