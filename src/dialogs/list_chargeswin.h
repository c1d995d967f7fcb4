#pragma once

#include "dialogs/namelisteditor.h"

namespace kx {
class MainAccess;
}

// The expense names editor over list_charges.kpx; OK saves and refreshes the purchase box.
class Tlist_charges : public kx::SavedOnOkEditor {
    Q_OBJECT
public:
    explicit Tlist_charges(kx::MainAccess& main, QWidget* parent = nullptr);

protected:
    void refreshMainBox() override;
};
