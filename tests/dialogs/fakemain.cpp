/*
 * Records what a dialog asks of the main window: a call adds its name and arguments to one shared
 * list, and its effect is kept in plain fields, read from the list files or passed to the ledger.
 * Tests can then check both the calls and their order.
 */
#include "fakemain.h"

#include "storage/namelist.h"

namespace kx::test {

// The body must use the member folder, because the parameter has already been moved from.
FakeMain::FakeMain(QString programFolder) : folder(std::move(programFolder)) {
    ledger.setDataFolder(folder + QStringLiteral("/data"));
}

void FakeMain::refreshUserBoxes() {
    calls.append(QStringLiteral("refreshUserBoxes"));
    userBoxes = LoadNameList(programFile(kUsersList));
}

void FakeMain::refreshChargesBox() {
    calls.append(QStringLiteral("refreshChargesBox"));
    chargesBox = LoadNameList(programFile(kChargesList));
}

void FakeMain::refreshIncomesBox() {
    calls.append(QStringLiteral("refreshIncomesBox"));
    incomesBox = LoadNameList(programFile(kIncomesList));
}

void FakeMain::setFormColor(int color) {
    formColorValue = color;
    calls.append(QStringLiteral("setFormColor(%1)").arg(color));
}

void FakeMain::setMainFont(const QString& f, int size) {
    family = f;
    pointSize = size;
    calls.append(QStringLiteral("setMainFont(%1,%2)").arg(f).arg(size));
}

void FakeMain::setFixColor(int color) {
    fixColorValue = color;
    calls.append(QStringLiteral("setFixColor(%1)").arg(color));
}

void FakeMain::setCurrencyText(const QString& currency) {
    ledger.setCurrency(currency);
    calls.append(QStringLiteral("setCurrencyText(%1)").arg(currency));
}

// Recorded before the hook runs, so onReload already finds this call in the list.
void FakeMain::reloadAfterDeletion() {
    calls.append(QStringLiteral("reloadAfterDeletion"));
    if (onReload)
        onReload();
}

} // namespace kx::test
