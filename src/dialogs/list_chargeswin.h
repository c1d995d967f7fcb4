#pragma once

#include "dialogs/namelisteditor.h"

// The expense names editor over list_charges.kpx; OK saves, and the main window refreshes
// the purchase box on listSaved().
class Tlist_charges : public kx::SavedOnOkEditor {
    Q_OBJECT
public:
    explicit Tlist_charges(const kx::Services& services, QWidget* parent = nullptr);
};
