#include "app/savecheck.h"

#include "storage/ledgerstamps.h"
#include "widgets/modal.h"

namespace kx {

bool saveAskingOnOutsideChange(Modal& modal, const std::function<void()>& save) {
    try {
        save();
        return true;
    } catch (const LedgerChangedError& e) {
        if (!modal.askYesNo(ledgerChangedQuestion(e.path()), QStringLiteral("Сохранение")))
            return false;
        forgetLedgerStamp(e.path());
    }
    save();
    return true;
}

} // namespace kx
