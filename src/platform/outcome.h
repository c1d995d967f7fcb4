#pragma once

#include <QMetaType>
#include <QString>

namespace kx {

// What a command below the windows tells its caller instead of showing anything itself: the
// window shows `message` when there is one.
struct Outcome {
    Q_GADGET
public:
    enum Kind {
        Done,           // did what it was asked
        Unchanged,      // nothing to do here (no such ledger, no row to move to)
        NoRowSelected,  // the command needs a selected row
        EmptyRow,       // the selected row holds no record
        NoNote,         // the selected record has no note
        DamagedFile,    // a ledger file that is not in the ledger format; its grid was kept
        ChangedOutside, // another program changed the file since it was read: nothing written
        Failed,         // a file could not be read or written; the message names it
    };
    Q_ENUM(Kind)
    Kind kind = Done;
    QString message; // the user's text, empty when nothing is to be shown

    bool done() const { return kind == Done; }
    bool operator==(const Outcome&) const = default;
};

} // namespace kx
