#pragma once

#include "dialogs/namelisteditor.h"

// The income names editor over list_incomes.kpx; OK saves, and the main window refreshes the
// income box on listSaved().
class Tlist_incomes : public kx::SavedOnOkEditor {
    Q_OBJECT
public:
    explicit Tlist_incomes(const kx::Services& services, QWidget* parent = nullptr);
};
