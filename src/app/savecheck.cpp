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
                 QWidget* parent, const std::function<void(const QString&)>& tell) {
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
            const Outcome done = model.saveMerged(merge, choices);
            // The line alone is news, not a question: it need not stop the user. A bad
            // number after it is told as ever.
            if (tell && !merge.damaged && done.message == merge.summary())
                tell(done.message);
            else
                modal.show(done);
            return true;
        } catch (const LedgerChangedError&) {
            if (attempt == kMergeAttempts)
                throw;
        }
    }
}

} // namespace kx
