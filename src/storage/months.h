#pragma once

#include <QString>

#include <array>

namespace kx {

struct MonthInfo {
    QString name;     // "Январь"
    QString fileName; // "january.kpx"
    int days;         // the day counters' maximum; February is always 28
};

const std::array<MonthInfo, 12>& monthTable();
// Index 0..11 of a month selector text, compared exactly; -1 when it is none.
int monthIndex(const QString& name);

// data folder + "/charges/" + file name, and + "/incomes/" + file name.
QString expenseLedgerPath(const QString& dataFolder, const QString& fileName);
QString incomeLedgerPath(const QString& dataFolder, const QString& fileName);

// How many of the 24 ledger files exist (0..24).
int DataTrue(const QString& dataFolder);

// Creates every missing folder along the path; true when the whole path exists at the end.
bool ensureFolderPath(const QString& path);

} // namespace kx
