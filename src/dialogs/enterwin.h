#pragma once

#include <QDialog>

namespace kx {
class MainAccess;
}

class Tenter : public QDialog {
    Q_OBJECT
public:
    explicit Tenter(kx::MainAccess& main, QWidget* parent = nullptr);

private:
    kx::MainAccess& main_;
};
