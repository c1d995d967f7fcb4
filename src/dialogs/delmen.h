#pragma once

#include <QDialog>

namespace kx {
class MainAccess;
}

class Tdelmenager : public QDialog {
    Q_OBJECT
public:
    explicit Tdelmenager(kx::MainAccess& main, QWidget* parent = nullptr);

private:
    kx::MainAccess& main_;
};
