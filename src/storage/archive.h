#pragma once

#include "storage/columns.h"
#include "storage/programfolder.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kx {

// Month files carry no year, so a month's files are moved to the archive before the month
// starts again:
//   Архив/<year>/charges/<month>.kpx, Архив/<year>/incomes/<month>.kpx
//   Архив/<year>/users.kpx, list_charges.kpx, list_incomes.kpx (as they were when the year's
//   folder was made)
// An archived month is an ordinary month file. Nothing here shows a window: every operation
// returns what happened.

// "charges" or "incomes".
QString ledgerFolderName(LedgerKind kind);

// Month 1..12 of a month file name: "january.kpx", also "january (2).kpx" (a second copy kept
// beside the first); 0 when it is none.
int monthOfFileName(const QString& fileName);

// The year of a month file's records by a change made on `modified`: that year, one less when
// the month lies later in the year than that change (December entered on 2 January is last
// December). Only for files without a recorded year (storage/monthyears.h).
int recordsYear(int month, QDate modified);

// The year of the latest occurrence of a month up to today: this year for this month and
// those before it, last year for the months after it.
int occurrenceYear(int month, QDate today);

// The year a month of the data folder shows: the latest year of its files' records, or the
// year of its latest occurrence when it holds none (the year a save would give them).
int shownYear(const QString& dataFolder, int month, QDate today);

struct NewYearOffer {
    bool offer = false;
    int year = 0;      // the newest year of the files that go
    QStringList files; // the month files that hold an earlier year
    QString signature; // what the files are now; a declined offer remembers it
    // The year of each ledger's records, 0 for a ledger without records.
    int expenseYear = 0;
    int incomeYear = 0;
};

// Whether to offer moving a month's files to the archive: yes when a file of the month holds
// records of an earlier year than the month's latest occurrence up to today. Files without
// records are no reason and do not go.
NewYearOffer newYearOffer(const QString& dataFolder, int month, QDate today);

// Size and modification time of both files of a month, "-" for a missing one.
QString monthSignature(const QString& dataFolder, int month);

struct MoveResult {
    LedgerKind kind = LedgerKind::Expenses;
    int month = 0;
    int year = 0;
    QString from;
    QString to;
    bool moved = false;   // the copy is verified and the original is gone
    bool renamed = false; // an earlier archive file of that name was kept: a new name
    QString error;        // why this file was not moved (the original stays)
};

struct ArchiveOutcome {
    QList<MoveResult> files;
    QList<int> newYears; // year folders made now, with the name lists copied into them

    bool ok() const; // nothing failed
    int movedCount() const;
    QStringList errors() const;
    // A few lines for the user: what went where, what stayed and why.
    QString summary() const;
};

struct ArchivedMonth {
    LedgerKind kind = LedgerKind::Expenses;
    int month = 0;
    QString path;
};

class Archive {
public:
    // programFolder holds Архив and the name lists; dataFolder the month files.
    Archive(QString programFolder, QString dataFolder);

    QString root() const { return ProgramFolder(programFolder_).archiveFolder(); }
    QString yearFolder(int year) const;
    QString archivedPath(int year, LedgerKind kind, const QString& fileName) const;
    // Whether the folder or file lies in the archive (links followed): a data folder chosen
    // there holds archived months.
    bool contains(const QString& path) const;
    // The same for a folder that may not exist yet: the part of the path that does decides.
    bool wouldContain(const QString& path) const;

    // Moves the month's files whose records belong to an earlier year than the month's latest
    // occurrence, each into its records' year. A file already in the archive never moves.
    ArchiveOutcome archiveMonth(int month, QDate today);
    // Moves every month file whose records belong to the year.
    ArchiveOutcome archiveYear(int year, QDate today);
    // The years that month files of the data folder hold, newest first.
    QList<int> yearsInDataFolder(QDate today) const;

    // Archived years, newest first, and a year's month files in month order.
    QList<int> archivedYears() const;
    QList<ArchivedMonth> archivedMonths(int year) const;

    // Writes one archive copy; a failing disk is simulated by replacing it. The default
    // writes atomically, so a copy is either whole or absent.
    std::function<void(const QString& path, const QByteArray& bytes)> writeCopy;

private:
    MoveResult moveFile(LedgerKind kind, int month, int year, ArchiveOutcome& outcome);
    void ensureYearFolder(int year, ArchiveOutcome& outcome);

    QString programFolder_;
    QString dataFolder_;
};

} // namespace kx
