#pragma once

#include "dialogs/namelisteditor.h"

namespace kx {
class MainAccess;
}

// The income names editor over list_incomes.kpx; OK saves and refreshes the income box.
class Tlist_incomes : public kx::SavedOnOkEditor {
    Q_OBJECT
public:
    explicit Tlist_incomes(kx::MainAccess& main, QWidget* parent = nullptr);

protected:
    void refreshMainBox() override;
};
