/*
 * Holds the fixed table of the twelve months and builds ledger paths from its file names. DataTrue
 * walks the table once through each path function to count the ledgers on disk, and monthIndex
 * searches the same table by displayed name. ensureFolderPath works on any path and does not use
 * the table.
 */
#include "storage/months.h"

#include "platform/privatefiles.h"

#include <QDir>
#include <QFileInfo>

namespace kx {

// The table is built on the first call and lives until the program ends, so the reference may be
// kept. Its order matters: monthIndex returns the position, 0 for january.kpx and 11 for
// december.kpx.
const std::array<MonthInfo, 12>& monthTable() {
    static const std::array<MonthInfo, 12> table = {{
        {QStringLiteral("Январь"), QStringLiteral("january.kpx"), 31},
        {QStringLiteral("Февраль"), QStringLiteral("february.kpx"), 28},
        {QStringLiteral("Март"), QStringLiteral("march.kpx"), 31},
        {QStringLiteral("Апрель"), QStringLiteral("april.kpx"), 30},
        {QStringLiteral("Май"), QStringLiteral("may.kpx"), 31},
        {QStringLiteral("Июнь"), QStringLiteral("june.kpx"), 30},
        {QStringLiteral("Июль"), QStringLiteral("july.kpx"), 31},
        {QStringLiteral("Август"), QStringLiteral("august.kpx"), 31},
        {QStringLiteral("Сентябрь"), QStringLiteral("september.kpx"), 30},
        {QStringLiteral("Октябрь"), QStringLiteral("october.kpx"), 31},
        {QStringLiteral("Ноябрь"), QStringLiteral("november.kpx"), 30},
        {QStringLiteral("Декабрь"), QStringLiteral("december.kpx"), 31},
    }};
    return table;
}

int monthIndex(const QString& name) {
    const auto& t = monthTable();
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i].name == name)
            return static_cast<int>(i);
    return -1;
}

QString expenseLedgerPath(const QString& dataFolder, const QString& fileName) {
    return dataFolder + QStringLiteral("/charges/") + fileName;
}

QString incomeLedgerPath(const QString& dataFolder, const QString& fileName) {
    return dataFolder + QStringLiteral("/incomes/") + fileName;
}

int DataTrue(const QString& dataFolder) {
    int count = 0;
    for (const MonthInfo& m : monthTable())
        if (QFileInfo(expenseLedgerPath(dataFolder, m.fileName)).isFile())
            ++count;
    for (const MonthInfo& m : monthTable())
        if (QFileInfo(incomeLedgerPath(dataFolder, m.fileName)).isFile())
            ++count;
    return count;
}

bool ensureFolderPath(const QString& path) {
    QString p = path;
    // Without this, "/a/b/" would test the last folder twice. A path of "/" alone becomes empty
    // here and is refused below.
    if (p.endsWith(u'/'))
        p.chop(1);
    if (p.isEmpty())
        return false;
    // Every missing folder along the path, from the first one down.
    for (qsizetype i = p.indexOf(u'/', 1);; i = p.indexOf(u'/', i + 1)) {
        // For "/a/b" the search from position 1 skips the leading slash: the parts are "/a", then,
        // when no slash is left, the whole path. Folders that already exist keep their mode; only
        // new ones get the private one. A failure leaves those made so far.
        const QString part = i < 0 ? p : p.first(i);
        if (!QFileInfo(part).isDir() && !(QDir().mkdir(part) && applyPrivateFolderMode(part)))
            return false;
        if (i < 0)
            break;
    }
    return true;
}

} // namespace kx
