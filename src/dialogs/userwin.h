#pragma once

#include <QDialog>

namespace kx {
class MainAccess;
}

class Tusercont : public QDialog {
    Q_OBJECT
public:
    explicit Tusercont(kx::MainAccess& main, QWidget* parent = nullptr);

private:
    kx::MainAccess& main_;
};
