#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace kx {

// Month files carry no year, and their modification time is a poor witness: a copy without
// times, a save after the new-year offer was declined, a clock set wrong. So the year of each
// month file's records is kept beside them, in a small file of the folder that holds charges/
// and incomes/ (the data folder, an archive year's folder). It travels with that folder; the
// month files' bytes never change for it. Its name starts with a dot and has no .kpx ending,
// so nothing that looks for month files takes it for one.
inline const QString kYearsFileName = QStringLiteral(".kopilax-years");

// Every function takes the path of a month file: <folder>/charges/<name> or
// <folder>/incomes/<name>.

// The year recorded for the file while it is still the file recorded (the same size); nothing
// for a file that is not there, was never recorded, or was replaced from outside.
std::optional<int> recordedYear(const QString& monthPath);

// The year of the file's records: the recorded one, else the one its modification time gives,
// never a year after today's; nothing when no file is there.
std::optional<int> monthFileYear(const QString& monthPath, QDate today);

// Whether the file holds a record (a row with a name). A file that cannot be read counts as
// holding some: nothing is decided about records nobody could look at.
bool holdsRecords(const QString& monthPath);

// The year of a month's records: the newest year of its two files that hold records, else the
// year of the month's latest occurrence up to today (December looked at on 2 January is last
// December). monthPath names either file of the month.
int monthRecordsYear(const QString& monthPath, QDate today);

// The year a save of the file records, asked before the save: the year of its records when it
// holds some, else the month's (monthRecordsYear). A save after the new-year offer was declined
// keeps the old year.
int yearForSave(const QString& monthPath, QDate today);

// Records the year of the file as it is now, or forgets it when the file is gone. The years
// file is written atomically; a refused write throws kx::Error naming it.
void recordYear(const QString& monthPath, int year);
void forgetYear(const QString& monthPath);

} // namespace kx
