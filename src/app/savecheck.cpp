#include "app/savecheck.h"

#include "dialogs/mergeconflictwin.h"
#include "ledgers/ledgermodel.h"
#include "storage/ledgerstamps.h"
#include "widgets/modal.h"

namespace kx {

namespace {

// A file that keeps changing while the user answers is merged again, a few times at most.
constexpr int kMergeAttempts = 3;

} // namespace

bool saveMerging(Modal& modal, LedgerModel& model, const std::function<void()>& save,
                 QWidget* parent) {
    try {
        save();
        return true;
    } catch (const LedgerChangedError&) {
    }
    for (int attempt = 1;; ++attempt) {
        const LedgerMerge merge = model.mergeShownWithFile();
        QList<MergeSide> choices;
        if (merge.conflictCount() > 0) {
            TMergeConflictWin window(merge, parent);
            modal.runModal(&window);
            if (window.result() != QDialog::Accepted)
                return false;
            choices = window.choices();
        }
        try {
            modal.show(model.saveMerged(merge, choices));
            return true;
        } catch (const LedgerChangedError&) {
            if (attempt == kMergeAttempts)
                throw;
        }
    }
}

} // namespace kx
