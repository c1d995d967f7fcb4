/*
 * Keeps the year of each month file's records in one small text file above the charges and incomes
 * folders, and works out which year a month belongs to. A recorded year counts only while the
 * month file has the recorded size; otherwise the modification time decides. Whether a file holds
 * records is found by parsing it and remembered in memory until the file's identity changes.
 * Recording or forgetting a year reads all entries, changes one and writes the list back whole.
 */
#include "storage/monthyears.h"

#include "platform/atomicfile.h"
#include "platform/error.h"
#include "platform/safefile.h"
#include "platform/textgrid.h"
#include "storage/archive.h"
#include "storage/fileidentity.h"
#include "storage/ledgerfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>

#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>

namespace kx {

namespace {

// The defaults lie outside what readEntries accepts: years run from 1 to 9999 and sizes start at
// 0, so an unset entry matches no real file.
struct Entry {
    int year = 0;
    qint64 size = -1;
};

// Lines "charges/january.kpx=2025,1234": the file, its records' year and the size it had then.
using Entries = QMap<QString, Entry>;

QString yearsFileOf(const QString& monthPath) {
    QDir dir = QFileInfo(monthPath).absoluteDir();
    dir.cdUp();
    return dir.filePath(kYearsFileName);
}

// The key holds only the last folder and the file name, "charges/march.kpx" for
// "/d/charges/march.kpx", so entries stay valid when the folder around them is moved or copied.
QString keyOf(const QString& monthPath) {
    const QFileInfo info(monthPath);
    return info.absoluteDir().dirName() + u'/' + info.fileName();
}

// A damaged line is skipped: it costs the year of one month, which its file time then gives.
Entries readEntries(const QString& yearsFile) {
    Entries entries;
    QFile f(yearsFile);
    if (!f.open(QIODevice::ReadOnly))
        return entries;
    // At most 1 MiB is read, whatever the size of the file.
    const QByteArray bytes = f.read(1 << 20);
    for (const QByteArray& raw : bytes.split('\n')) {
        // Trimming also drops the CR that splitting at LF leaves from the CR LF endings
        // writeEntries makes.
        const QString line = QString::fromUtf8(raw).trimmed();
        // The last "=" divides the line, so a key may hold one itself. The test below refuses both
        // a line without "=" and one with an empty key.
        const qsizetype eq = line.lastIndexOf(u'=');
        if (eq <= 0)
            continue;
        const QStringList values = line.mid(eq + 1).split(u',');
        if (values.size() != 2)
            continue;
        bool yearOk = false, sizeOk = false;
        const int year = values[0].toInt(&yearOk);
        const qint64 size = values[1].toLongLong(&sizeOk);
        // When a key appears twice, the later line replaces the earlier one.
        if (yearOk && sizeOk && year >= 1 && year <= 9999 && size >= 0)
            entries.insert(line.left(eq), {year, size});
    }
    return entries;
}

// QMap iterates in key order, so equal entries give equal bytes whatever the order they were added
// in.
void writeEntries(const QString& yearsFile, const Entries& entries) {
    QByteArray bytes;
    for (auto it = entries.begin(); it != entries.end(); ++it)
        bytes += it.key().toUtf8() + '=' + QByteArray::number(it->year) + ',' +
                 QByteArray::number(it->size) + "\r\n";
    writeFileAtomically(yearsFile, bytes);
}

// The other ledger's file of the same month.
QString siblingOf(const QString& monthPath) {
    const QFileInfo info(monthPath);
    QDir dir = info.absoluteDir();
    // Any folder not named as the expenses ledger is treated as the incomes one, so its sibling is
    // looked for in the expenses folder.
    const QString other = dir.dirName() == ledgerFolderName(LedgerKind::Expenses)
                              ? ledgerFolderName(LedgerKind::Incomes)
                              : ledgerFolderName(LedgerKind::Expenses);
    dir.cdUp();
    return dir.filePath(other + u'/' + info.fileName());
}

int monthOf(const QString& monthPath) {
    return monthOfFileName(QFileInfo(monthPath).fileName());
}

} // namespace

std::optional<int> recordedYear(const QString& monthPath) {
    const QFileInfo info(monthPath);
    if (!info.isFile())
        return std::nullopt;
    const Entries entries = readEntries(yearsFileOf(monthPath));
    const auto it = entries.constFind(keyOf(monthPath));
    if (it == entries.cend() || it->size != info.size())
        return std::nullopt;
    return it->year;
}

std::optional<int> monthFileYear(const QString& monthPath, QDate today) {
    const QFileInfo info(monthPath);
    if (!info.isFile())
        return std::nullopt;
    if (const auto year = recordedYear(monthPath))
        return year;
    const int month = monthOf(monthPath);
    // A file dated after today says nothing about its year but that it is not a later one.
    const QDate modified = std::min(info.lastModified().date(), today);
    // When the file name gives no month number above 0, the year of the date is taken as it is.
    return month > 0 ? recordsYear(month, modified) : modified.year();
}

bool holdsRecords(const QString& monthPath) {
    const FileIdentity stamp = fileIdentity(monthPath);
    if (!stamp.valid)
        return false;
    // The year label and the new-year offer ask of the same files again and again.
    static std::mutex mutex;
    // One answer is kept for each path, valid only for the identity stored with it; a changed file
    // is read again and its answer replaced. The mutex covers the lookup and the insert but not
    // the reading, so a slow file does not block other threads.
    static QHash<QString, std::pair<FileIdentity, bool>> known;
    {
        std::lock_guard lock(mutex);
        const auto it = known.constFind(monthPath);
        if (it != known.cend() && it->first == stamp)
            return it->second;
    }
    bool holds = false;
    try {
        // The numbers and the first record come first in the file: its start mostly tells.
        constexpr qint64 kStart = 1 << 20;
        const std::optional<QByteArray> start = readRegularFileStart(monthPath, kStart);
        if (start && ledgerShowsRecord(*start)) {
            holds = true;
        } else {
            // A start shorter than 1 MiB is already the whole file and is used again; a full one
            // may have been cut, so the file is read in full.
            const std::optional<QByteArray> bytes =
                start && start->size() < kStart ? start : readRegularFile(monthPath, -1);
            // No record early in the file: only the whole parse tells an empty one from a
            // damaged one, which counts as holding records.
            TextGrid grid;
            holds = !bytes || parseLedger(*bytes, grid) != LedgerRead::Loaded;
            // Row 0 is left out, and the loop stops at the first row whose column 1 is filled.
            // After a failed read or parse, holds is already true and the loop does not run.
            for (int r = 1; !holds && r < grid.rowCount(); ++r)
                holds = !grid.isEmpty(1, r);
        }
    } catch (const Error&) {
        // This answer is not remembered, so the next call tries to read the file again.
        return true;
    }
    // The identity is taken again after reading: if the file changed meanwhile, the answer may
    // belong to neither state and is returned without being remembered.
    if (fileIdentity(monthPath) == stamp) {
        std::lock_guard lock(mutex);
        known.insert(monthPath, {stamp, holds});
    }
    return holds;
}

int monthRecordsYear(const QString& monthPath, QDate today) {
    std::optional<int> year;
    // With records of 2024 in one file and 2025 in the other the result is 2025. A file without
    // records has no say, even if a year is recorded for it.
    for (const QString& path : {monthPath, siblingOf(monthPath)})
        if (holdsRecords(path))
            if (const auto y = monthFileYear(path, today))
                year = std::max(year.value_or(*y), *y);
    if (year)
        return *year;
    const int month = monthOf(monthPath);
    return month > 0 ? occurrenceYear(month, today) : today.year();
}

// The file's own records come before its sibling's: if charges hold records of 2024 and incomes of
// 2025, a save of the charges file gets 2024, while monthRecordsYear would give 2025 for both.
int yearForSave(const QString& monthPath, QDate today) {
    if (holdsRecords(monthPath))
        if (const auto year = monthFileYear(monthPath, today))
            return *year;
    return monthRecordsYear(monthPath, today);
}

// Call this after the month file is written, because the size stored is the one on disk now. With
// the size from before a save, recordedYear would refuse the entry as soon as the size differed.
void recordYear(const QString& monthPath, int year) {
    const QFileInfo info(monthPath);
    if (!info.isFile()) {
        forgetYear(monthPath);
        return;
    }
    const QString yearsFile = yearsFileOf(monthPath);
    Entries entries = readEntries(yearsFile);
    const Entry entry{year, info.size()};
    const auto it = entries.constFind(keyOf(monthPath));
    // An identical entry needs no write, so repeated calls leave the years file untouched.
    if (it != entries.cend() && it->year == entry.year && it->size == entry.size)
        return;
    entries.insert(keyOf(monthPath), entry);
    writeEntries(yearsFile, entries);
}

void forgetYear(const QString& monthPath) {
    const QString yearsFile = yearsFileOf(monthPath);
    Entries entries = readEntries(yearsFile);
    // Forgetting a file that has no entry writes nothing, so it neither creates a years file nor
    // fails on a folder that cannot be written.
    if (entries.remove(keyOf(monthPath)) == 0)
        return;
    writeEntries(yearsFile, entries);
}

} // namespace kx
