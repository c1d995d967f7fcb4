#pragma once

#include <QDialog>

namespace kx {
class MainAccess;
}

class Taboutform : public QDialog {
    Q_OBJECT
public:
    explicit Taboutform(kx::MainAccess& main, QWidget* parent = nullptr);

private:
    kx::MainAccess& main_;
};
