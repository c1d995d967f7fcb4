#include "storage/archive.h"

#include "platform/atomicfile.h"
#include "platform/error.h"
#include "platform/filelock.h"
#include "storage/months.h"
#include "storage/monthyears.h"
#include "storage/namelist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <set>

namespace kx {

namespace {

constexpr LedgerKind kKinds[] = {LedgerKind::Expenses, LedgerKind::Incomes};

QString monthFileName(int month) {
    return monthTable()[static_cast<size_t>(month - 1)].fileName;
}

QString dataPath(const QString& dataFolder, LedgerKind kind, int month) {
    return kind == LedgerKind::Expenses ? expenseLedgerPath(dataFolder, monthFileName(month))
                                        : incomeLedgerPath(dataFolder, monthFileName(month));
}

bool validMonth(int month) {
    return month >= 1 && month <= 12;
}

// The whole file, or nothing with the reason in `error`.
std::optional<QByteArray> readWhole(const QString& path, QString& error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = cannotOpenFile(path, f.errorString());
        return std::nullopt;
    }
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        error = cannotOpenFile(path, f.errorString());
        return std::nullopt;
    }
    return bytes;
}

QString kindText(LedgerKind kind) {
    return kind == LedgerKind::Expenses ? QStringLiteral("расходы") : QStringLiteral("доходы");
}

QString describe(const MoveResult& r) {
    return QStringLiteral("«%1» %2 года, %3")
        .arg(monthTable()[static_cast<size_t>(r.month - 1)].name)
        .arg(r.year)
        .arg(kindText(r.kind));
}

} // namespace

QString ledgerFolderName(LedgerKind kind) {
    return kind == LedgerKind::Expenses ? QStringLiteral("charges") : QStringLiteral("incomes");
}

int monthOfFileName(const QString& fileName) {
    if (!fileName.endsWith(QStringLiteral(".kpx")))
        return 0;
    QString base = fileName.chopped(4);
    // "january (2)": a later copy kept beside the first.
    const qsizetype open = base.indexOf(QStringLiteral(" ("));
    if (open > 0 && base.endsWith(u')')) {
        bool ok = false;
        base.mid(open + 2, base.size() - open - 3).toInt(&ok);
        if (!ok)
            return 0;
        base.truncate(open);
    }
    const auto& table = monthTable();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].fileName.chopped(4) == base)
            return static_cast<int>(i) + 1;
    return 0;
}

int recordsYear(int month, QDate modified) {
    return month > modified.month() ? modified.year() - 1 : modified.year();
}

int occurrenceYear(int month, QDate today) {
    return month > today.month() ? today.year() - 1 : today.year();
}

int shownYear(const QString& dataFolder, int month, QDate today) {
    if (!validMonth(month))
        return today.year();
    return monthRecordsYear(dataPath(dataFolder, LedgerKind::Expenses, month), today);
}

NewYearOffer newYearOffer(const QString& dataFolder, int month, QDate today) {
    NewYearOffer offer;
    if (!validMonth(month))
        return offer;
    const int current = occurrenceYear(month, today);
    for (LedgerKind kind : kKinds) {
        const QString path = dataPath(dataFolder, kind, month);
        if (!holdsRecords(path))
            continue;
        const auto year = monthFileYear(path, today);
        if (!year)
            continue;
        (kind == LedgerKind::Expenses ? offer.expenseYear : offer.incomeYear) = *year;
        if (*year >= current)
            continue;
        offer.offer = true;
        offer.year = std::max(offer.year, *year);
        offer.files.append(path);
    }
    if (offer.offer)
        offer.signature = monthSignature(dataFolder, month);
    return offer;
}

QString monthSignature(const QString& dataFolder, int month) {
    if (!validMonth(month))
        return {};
    QStringList parts;
    for (LedgerKind kind : kKinds) {
        const QFileInfo info(dataPath(dataFolder, kind, month));
        parts.append(info.isFile() ? QStringLiteral("%1:%2")
                                         .arg(info.size())
                                         .arg(info.lastModified().toMSecsSinceEpoch())
                                   : QStringLiteral("-"));
    }
    return parts.join(u'|');
}

// ---- outcomes

bool ArchiveOutcome::ok() const {
    return errors().isEmpty();
}

int ArchiveOutcome::movedCount() const {
    return static_cast<int>(
        std::count_if(files.begin(), files.end(), [](const MoveResult& r) { return r.moved; }));
}

QStringList ArchiveOutcome::errors() const {
    QStringList out;
    for (const MoveResult& r : files)
        if (!r.error.isEmpty())
            out.append(describe(r) + QStringLiteral(": ") + r.error);
    return out;
}

QString ArchiveOutcome::summary() const {
    if (files.isEmpty())
        return QStringLiteral("Нет файлов для переноса в архив.");
    QStringList lines;
    lines.append(QStringLiteral("Перенесено в архив файлов: %1.").arg(movedCount()));
    for (const MoveResult& r : files) {
        if (!r.moved)
            continue;
        QString line = describe(r);
        if (r.renamed)
            line += QStringLiteral(" (сохранён как %1)").arg(QFileInfo(r.to).fileName());
        lines.append(line);
    }
    const QStringList failed = errors();
    if (!failed.isEmpty()) {
        lines.append(QStringLiteral("Остались на месте:"));
        lines += failed;
    }
    return lines.join(u'\n');
}

// ---- the archive

Archive::Archive(QString programFolder, QString dataFolder)
    : writeCopy(writeFileAtomically), programFolder_(std::move(programFolder)),
      dataFolder_(std::move(dataFolder)) {}

QString Archive::yearFolder(int year) const {
    return root() + QLatin1Char('/') + QString::number(year);
}

QString Archive::archivedPath(int year, LedgerKind kind, const QString& fileName) const {
    return yearFolder(year) + QLatin1Char('/') + ledgerFolderName(kind) + QLatin1Char('/') +
           fileName;
}

bool Archive::contains(const QString& path) const {
    const QString root = QFileInfo(this->root()).canonicalFilePath();
    const QString inside = QFileInfo(path).canonicalFilePath();
    return !root.isEmpty() && !inside.isEmpty() &&
           (inside == root || inside.startsWith(root + QLatin1Char('/')));
}

bool Archive::wouldContain(const QString& path) const {
    // Up to the nearest folder that exists; what is below it is made inside that one.
    QFileInfo info(QFileInfo(path).absoluteFilePath());
    while (!info.exists() && !info.isSymLink()) {
        const QString parent = info.absolutePath();
        if (parent == info.absoluteFilePath())
            return false;
        info = QFileInfo(parent);
    }
    return contains(info.absoluteFilePath());
}

ArchiveOutcome Archive::archiveMonth(int month, QDate today) {
    ArchiveOutcome outcome;
    if (!validMonth(month))
        return outcome;
    const int current = occurrenceYear(month, today);
    for (LedgerKind kind : kKinds) {
        const QString path = dataPath(dataFolder_, kind, month);
        if (!holdsRecords(path))
            continue;
        const auto year = monthFileYear(path, today);
        if (year && *year < current)
            outcome.files.append(moveFile(kind, month, *year, outcome));
    }
    return outcome;
}

ArchiveOutcome Archive::archiveYear(int year, QDate today) {
    ArchiveOutcome outcome;
    for (int month = 1; month <= 12; ++month)
        for (LedgerKind kind : kKinds)
            if (monthFileYear(dataPath(dataFolder_, kind, month), today) == year)
                outcome.files.append(moveFile(kind, month, year, outcome));
    return outcome;
}

QList<int> Archive::yearsInDataFolder(QDate today) const {
    std::set<int, std::greater<>> years;
    for (int month = 1; month <= 12; ++month)
        for (LedgerKind kind : kKinds)
            if (const auto y = monthFileYear(dataPath(dataFolder_, kind, month), today))
                years.insert(*y);
    return QList<int>(years.begin(), years.end());
}

QList<int> Archive::archivedYears() const {
    QList<int> years;
    const QStringList names = QDir(root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        bool ok = false;
        const int y = name.toInt(&ok);
        if (ok && name == QString::number(y) && y > 0)
            years.append(y);
    }
    std::sort(years.begin(), years.end(), std::greater<>());
    return years;
}

QList<ArchivedMonth> Archive::archivedMonths(int year) const {
    QList<ArchivedMonth> months;
    for (LedgerKind kind : kKinds) {
        const QDir dir(yearFolder(year) + QLatin1Char('/') + ledgerFolderName(kind));
        for (const QString& name : dir.entryList({QStringLiteral("*.kpx")}, QDir::Files)) {
            const int m = monthOfFileName(name);
            if (m > 0)
                months.append({kind, m, dir.filePath(name)});
        }
    }
    std::stable_sort(months.begin(), months.end(),
                     [](const ArchivedMonth& a, const ArchivedMonth& b) {
                         if (a.month != b.month)
                             return a.month < b.month;
                         if (a.kind != b.kind)
                             return a.kind == LedgerKind::Expenses;
                         return a.path < b.path;
                     });
    return months;
}

// A year's folder gets the name lists as they are when it is made; one that lacks a list (its
// copy failed, a folder made by hand) gets it on the next move, and a list there is never
// replaced. They are copies, the program's own lists stay, so a list that cannot be copied
// costs nothing.
void Archive::ensureYearFolder(int year, ArchiveOutcome& outcome) {
    const QString folder = yearFolder(year);
    if (!QFileInfo(folder).isDir()) {
        if (!QDir().mkpath(folder))
            return; // the copy into it fails next and says so
        outcome.newYears.append(year);
    }
    for (const QString& list : {kUsersList, kChargesList, kIncomesList}) {
        const QString from = ProgramFolder(programFolder_).file(list);
        const QString to = folder + QLatin1Char('/') + list;
        QString error;
        if (!QFileInfo(from).isFile() || QFileInfo::exists(to) || QFileInfo(to).isSymLink())
            continue;
        if (const auto bytes = readWhole(from, error)) {
            try {
                writeCopy(to, *bytes);
            } catch (const Error&) {
            }
        }
    }
}

// Copy, read the copy back and compare it byte for byte, and only then remove the original.
// An archive file of the same name is never replaced: an equal one is the same month moved
// before (its original could not be removed then), a different one is kept beside the new.
MoveResult Archive::moveFile(LedgerKind kind, int month, int year, ArchiveOutcome& outcome) {
    MoveResult r;
    r.kind = kind;
    r.month = month;
    r.year = year;
    r.from = dataPath(dataFolder_, kind, month);

    // A data folder inside the archive: its months are archived already, and moving them would
    // carry them from one year's folder into another's.
    if (contains(r.from)) {
        r.error = QStringLiteral("Файл %1 уже лежит в архиве").arg(r.from);
        return r;
    }
    // No save of the month between the read for the copy and the removal of the original.
    std::optional<FileLock> lock;
    try {
        lock.emplace(folderLockOf(r.from));
    } catch (const Error& e) {
        r.error = e.text();
        return r;
    }
    const auto bytes = readWhole(r.from, r.error);
    if (!bytes)
        return r;
    const QDateTime modified = QFileInfo(r.from).lastModified();

    ensureYearFolder(year, outcome);
    const QString kindFolder = yearFolder(year) + QLatin1Char('/') + ledgerFolderName(kind);
    if (!QFileInfo(kindFolder).isDir() && !QDir().mkpath(kindFolder)) {
        r.error = QStringLiteral("Не удалось создать папку %1").arg(kindFolder);
        return r;
    }

    const QString fileName = monthFileName(month);
    const QString source = QFileInfo(r.from).canonicalFilePath();
    bool already = false;
    for (int n = 1;; ++n) {
        const QString name =
            n == 1 ? fileName : QStringLiteral("%1 (%2).kpx").arg(fileName.chopped(4)).arg(n);
        r.to = kindFolder + QLatin1Char('/') + name;
        if (!QFileInfo::exists(r.to))
            break;
        // The month file itself, reached through the archive (a data folder inside it, a link):
        // it is no copy, and removing it would lose the month.
        if (QFileInfo(r.to).canonicalFilePath() == source) {
            r.error = QStringLiteral("Файл %1 уже лежит в архиве").arg(r.from);
            return r;
        }
        QString ignored;
        if (readWhole(r.to, ignored) == bytes) {
            already = true;
            break;
        }
    }
    r.renamed = r.to != kindFolder + QLatin1Char('/') + fileName;

    if (!already) {
        try {
            writeCopy(r.to, *bytes);
        } catch (const Error& e) {
            r.error = e.text();
        }
        QString readError;
        const auto copy = r.error.isEmpty() ? readWhole(r.to, readError) : std::nullopt;
        if (r.error.isEmpty() && copy != bytes) {
            r.error = readError.isEmpty()
                          ? QStringLiteral("Копия %1 не совпадает с оригиналом").arg(r.to)
                          : readError;
        }
        if (!r.error.isEmpty()) {
            // A bad copy must not pass for the month later on.
            if (QFileInfo::exists(r.to) && copy != bytes)
                QFile::remove(r.to);
            return r;
        }
    }
    // The copy keeps the time of the last change, that is when its records were made; also the
    // copy an interrupted move left, which took the time of that move.
    QFile copyFile(r.to);
    if (copyFile.open(QIODevice::ReadWrite))
        copyFile.setFileTime(modified, QFileDevice::FileModificationTime);
    copyFile.close();
    // The year goes along; the year's folder tells it too, so a refused record costs nothing.
    try {
        recordYear(r.to, year);
    } catch (const Error&) {
    }

    if (!removeFileKeepingVersion(r.from)) {
        r.error = QStringLiteral("Не удалось удалить %1 (копия в архиве сохранена)").arg(r.from);
        return r;
    }
    try {
        forgetYear(r.from);
    } catch (const Error&) {
    }
    r.moved = true;
    return r;
}

} // namespace kx
