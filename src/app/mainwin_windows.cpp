/*
 * Builds the main window's other windows on demand and wires their signals back to it.
 * createWindows() opens the gate and builds the error window; until it has run, built() makes
 * nothing, so the accessors return null for a slot that is still empty. Afterwards an accessor
 * fills its slot in windows_ on the first call and hands back the same object on later ones. Each
 * window gets its own services() bundle and the main window as parent.
 */
#include "app/mainwin.h"

#include "app/aboutwin.h"
#include "app/errorwin.h"
#include "app/primechwin.h"
#include "dialogs/delmen.h"
#include "dialogs/enterwin.h"
#include "dialogs/list_chargeswin.h"
#include "dialogs/list_incomeswin.h"
#include "dialogs/settingswin.h"
#include "dialogs/userwin.h"
#include "widgets/accessibility.h"

// The other windows, each built on first use with the services it may use, and what the main
// window does with what they report.

void TMainWin::createWindows() {
    // A second call would otherwise replace the error window in its slot with a new one.
    if (windowsAllowed_)
        return;
    windowsAllowed_ = true;
    windows_.error = new Terror(services(), this);
    kx::nameControls(windows_.error);
}

// Built once, hidden until shown. What a dialog reports is handled at once (direct
// connections), in the order it reports it: a dialog may go on after its signal, and a
// message it shows comes after the main window has changed.
template <class W, class Make> W* TMainWin::built(W*& slot, Make make) {
    // The slot is the cache: make runs only while it is null, so a window's signals are connected
    // once, however often the accessor is called. If make throws, the slot stays null and the next
    // call tries again.
    if (!slot && windowsAllowed_) {
        slot = make(services());
        kx::nameControls(slot);
    }
    return slot;
}

Taboutform* TMainWin::aboutform() {
    return built(windows_.aboutform,
                 [this](const kx::Services& s) { return new Taboutform(s, this); });
}

Tusercont* TMainWin::usercont() {
    return built(windows_.usercont, [this](const kx::Services& s) {
        auto* w = new Tusercont(s, this);
        connect(w, &Tusercont::listSaved, this, &TMainWin::refreshUserBoxes, Qt::DirectConnection);
        return w;
    });
}

Tprimechanie* TMainWin::primechanie() {
    return built(windows_.primechanie,
                 [this](const kx::Services& s) { return new Tprimechanie(s, this); });
}

Tlist_charges* TMainWin::list_charges() {
    return built(windows_.list_charges, [this](const kx::Services& s) {
        auto* w = new Tlist_charges(s, this);
        connect(w, &Tlist_charges::listSaved, this, &TMainWin::refreshChargesBox,
                Qt::DirectConnection);
        return w;
    });
}

Tlist_incomes* TMainWin::list_incomes() {
    return built(windows_.list_incomes, [this](const kx::Services& s) {
        auto* w = new Tlist_incomes(s, this);
        connect(w, &Tlist_incomes::listSaved, this, &TMainWin::refreshIncomesBox,
                Qt::DirectConnection);
        return w;
    });
}

Tsettings* TMainWin::settingsWindow() {
    return built(windows_.settings, [this](const kx::Services& s) {
        auto* w = new Tsettings(
            model_, s,
            [this] {
                // Evaluated when the dialog calls it, not when the dialog is built, so a colour or
                // font changed since then is included.
                return kx::MainLook{formColor_, fixColor1_, fontFamily(), fontSize()};
            },
            this);
        constexpr auto now = Qt::DirectConnection;
        connect(w, &Tsettings::restartRequested, this, &TMainWin::restartProgram, now);
        connect(
            w, &Tsettings::lookChanged, this,
            [this](const kx::MainLook& look) {
                setFormColor(look.formColor);
                setMainFont(look.fontFamily, look.fontSize);
                setFixColor(look.fixColor);
            },
            now);
        connect(w, &Tsettings::currencyChanged, this, &TMainWin::setCurrencyText, now);
        connect(w, &Tsettings::updateRequested, this, &TMainWin::clickButton1, now);
        return w;
    });
}

Tenter* TMainWin::enter() {
    return built(windows_.enter, [this](const kx::Services& s) { return new Tenter(s, this); });
}

Tdelmenager* TMainWin::delmenager() {
    return built(windows_.delmenager, [this](const kx::Services& s) {
        auto* w = new Tdelmenager(model_, s, this);
        connect(w, &Tdelmenager::dataDeleted, this, &TMainWin::reloadAfterDeletion,
                Qt::DirectConnection);
        return w;
    });
}

// The folder is passed as a function that reads programFolder_ when called, because the windows
// live on and may outlast a given value of it.
kx::Services TMainWin::services() {
    return kx::Services{
        modal_, clock_, shell_, chooser_, kx::ProgramPaths([this] { return programFolder_; }),
        this};
}
