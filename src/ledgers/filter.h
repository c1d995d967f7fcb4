#pragma once

#include "ledgers/amount.h"
#include "storage/columns.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kx {

class TextGrid;

// Which ledger the third page shows: the ComboBox2 item.
enum FilterKind { FilterExpenses = 0, FilterIncomes = 1 };

// What the user asked the third page for. Everything empty or zero means "no condition".
struct FilterConditions {
    int kind = FilterExpenses;
    // A period of months. Without years (fromYear 0) only the data folder's twelve month
    // files count, and the months are months of any year; with years the archive counts too
    // and the period runs from fromMonth/fromYear to toMonth/toYear.
    int fromMonth = 1; // 1..12
    int toMonth = 12;
    int fromYear = 0;
    int toYear = 0;
    QString name;    // contained in the name, any case
    QString person;  // the buyer or recipient, whole text, any case
    int dayFrom = 0; // 1..31, 0 = open
    int dayTo = 0;
    std::optional<double> amountFrom; // the record's sum: quantity × price, or the amount
    std::optional<double> amountTo;
    QString note; // contained in the note, any case

    bool usesYears() const { return fromYear > 0; }
    // The line above the grid, in the user's words.
    QString describe(const QString& currency) const;
    bool operator==(const FilterConditions&) const = default;
};

// The filter grid's columns: the ledger's eight, then the month and year, then (expenses
// only) the record's sum, quantity × price.
inline constexpr int kMonthCol = expense::ColumnCount;
inline constexpr int kSumCol = kMonthCol + 1;
inline constexpr int kFilterCols = kSumCol + 1;
// How many of them a kind shows.
inline constexpr int filterColumnCount(int kind) {
    return kind == FilterIncomes ? kSumCol : kFilterCols;
}

// One record gathered from a month file, in the filter grid's layout: columns 1..7 as in the
// expense ledger; an income record keeps its amount in column 3 (so the filter total reads
// it), its recipient in column 4, its day in column 5 and its note in column 7.
struct FilterRecord {
    static constexpr int kCells = expense::ColumnCount;
    std::array<QString, kCells> cells; // [0] unused: the grid numbers its rows
    int year = 0;
    int month = 0;      // 1..12
    int day = 0;        // 0 when the day cell is no number
    int minute = -1;    // time of day in minutes, -1 when there is none
    int row = 0;        // the record's row in its month file
    bool valid = false; // the sum below is a number
    Money sum;          // quantity × price, or the amount; 0 when not valid
    // What the record's row of the filter grid holds, as cp1251 bytes made once with the read
    // (cells 1..7 as the file holds them, the month and the sum as the grid shows them), so
    // that a fill copies bytes and encodes nothing. The records of one file share the bytes.
    struct Span {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };
    QByteArray bytes;
    std::array<Span, kFilterCols> spans{}; // [0] unused
    // The cell that is no number when the record is not valid, in the order a total reads
    // them: the price (amount), then the quantity.
    QString badCell() const;
};

// Where a count stopped: the first record whose sum is no number.
struct CountStop {
    int row = 0;  // its row in the month file; 0: the count ran to the end
    QString name; // the record's name
    QString text; // the cell that is no number
    explicit operator bool() const { return row != 0; }
};

// Both ledgers of one month: what the month balance needs. Each ledger is counted as the
// main window counts it, in row order up to its first record that holds no number.
struct MonthTotals {
    int year = 0;
    int month = 0;
    Money incomes;
    Money expenses;
    CountStop incomeStop;
    CountStop expenseStop;
    Money balance() const { return incomes - expenses; }
};

// Where a month file lies and which month of which year it holds.
struct MonthFile {
    QString path;
    int year = 0;
    int month = 0; // 1..12
    bool archived = false;
};

// The year a month file of the data folder belongs to: the year it was last changed in, one
// less when its month comes later in the year than the month of that change.
int dataFileYear(int month, const QDate& modified);

// "Март 2026"
QString monthYearText(int year, int month);

// The third page's records: gathered from the data folder's month files and the archive's
// years (<program folder>/Архив/<year>/{charges,incomes}/<month>.kpx), filtered, sorted and
// written into the filter grid. Reads only; no file is ever written.
class RecordFilter {
public:
    RecordFilter() = default;
    RecordFilter(QString programFolder, QString dataFolder);
    void setFolders(const QString& programFolder, const QString& dataFolder);

    const FilterConditions& conditions() const { return conditions_; }
    void setConditions(const FilterConditions& conditions) { conditions_ = conditions; }

    // The month files of one ledger that the conditions' period takes, oldest first. A month
    // the archive holds is never also taken from the data folder.
    std::vector<MonthFile> monthFiles(int kind) const;
    // Every year a month file belongs to: the archive's and the data folder's.
    QList<int> knownYears() const;

    // Reads the files again and applies the conditions; the sort order stays. A file that
    // cannot be read or is damaged is skipped and listed in unreadFiles().
    void refresh();
    const std::vector<FilterRecord>& records() const { return records_; }
    const QStringList& unreadFiles() const { return unreadFiles_; }
    // True when the month files the conditions take are not those the last refresh read: one
    // came, went, or was written since (by a save, the archive, another program).
    bool filesChanged() const;

    // A click on a column heading: that column ascending, the same column again reversed.
    void sortBy(int column);
    int sortColumn() const { return sortColumn_; }
    bool descending() const { return descending_; }

    // Headings (following the kind), numbers and cells; one reset of the grid.
    void fill(TextGrid& grid) const;
    static QString heading(int kind, int column);

    // Both ledgers of every month the conditions' period takes, whole (no text conditions).
    std::vector<MonthTotals> monthTotals() const;

    // Conditions applied to one record (the period is the files' business).
    static bool matches(const FilterConditions& c, const FilterRecord& r);

private:
    using Records = std::vector<FilterRecord>;
    struct CachedFile {
        QByteArray stamp; // size, times and inode as the file had them when read
        std::shared_ptr<const Records> records;
        bool unread = false;
    };
    // The records of these files, each read again only when its stamp changed since the last
    // time (on a few threads at once); unread files are listed in *unread.
    std::vector<std::shared_ptr<const Records>> load(const std::vector<MonthFile>& files, int kind,
                                                     QStringList* unread) const;

    void applySort();
    QByteArray filesSignature() const;
    static QByteArray signatureOf(const std::vector<MonthFile>& files);

    QString programFolder_;
    QString dataFolder_;
    FilterConditions conditions_;
    std::vector<FilterRecord> records_;
    QStringList unreadFiles_;
    QByteArray readFiles_; // what the last refresh read: paths, sizes and times
    // The records of each file and the conditions records_ came from.
    std::vector<std::shared_ptr<const Records>> readParts_;
    std::optional<FilterConditions> readConditions_;
    int sortColumn_ = 0; // 0: the order of the files
    bool descending_ = false;
    mutable std::map<QString, CachedFile> cache_; // by kind, month, year and path
};

// Reads the records of one month file: nothing when it is missing, nothing and *unread set
// when it cannot be read or is damaged. Never throws, and leaves the ledgers' record of what
// they last read alone: this is not the ledger's own reading.
std::vector<FilterRecord> readMonthRecords(const MonthFile& file, int kind, bool* unread = nullptr);

} // namespace kx
