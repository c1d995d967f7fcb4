/*
 * Gathers the records of one kind of ledger from month files, keeps those that meet the user's
 * conditions, sorts them and writes them into a grid. A refresh lists the period's files, loads
 * their records through a cache keyed by file, matches each record and sorts the rest; fill then
 * copies the bytes prepared at reading time. The conditions, folders and sort column are shared
 * state, so setting conditions or folders changes nothing shown until the next refresh. Month
 * totals use the same file list and cache but skip the text conditions and cover both ledgers.
 */
#include "ledgers/filter.h"

#include "ledgers/amount.h"
#include "platform/cp1251.h"
#include "platform/error.h"
#include "platform/safefile.h"
#include "platform/textgrid.h"
#include "storage/archive.h"
#include "storage/columns.h"
#include "storage/ledgerfile.h"
#include "storage/months.h"
#include "storage/monthyears.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <map>
#include <numeric>
#include <system_error>
#include <thread>

namespace kx {

namespace {

QString ledgerFolder(int kind) {
    return kind == FilterIncomes ? QStringLiteral("incomes") : QStringLiteral("charges");
}

// A year folder of the archive: four digits.
int yearOfFolder(const QString& name) {
    // A result of 0 means "not a year folder", and callers skip it. "2025" gives 2025; "2025a" and
    // "old" give 0.
    if (name.size() != 4)
        return 0;
    for (QChar c : name)
        if (!c.isDigit())
            return 0;
    return name.toInt();
}

// Numbers months without a gap at the new year, so periods can be compared as plain integers:
// December 2025 is 24311 and January 2026 is 24312.
int monthKey(int year, int month) {
    return year * 12 + (month - 1);
}

// A day or a time read as digits; -1 when the text is something else.
int digitsValue(QStringView text) {
    text = text.trimmed();
    // Six digits at most keep the value under a million, so the multiplication below cannot
    // overflow an int.
    if (text.isEmpty() || text.size() > 6)
        return -1;
    int v = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c.unicode() - '0');
    }
    return v;
}

// "9:05" gives 9 * 60 + 5 = 545. Text with no colon, or with anything but digits on either side of
// the first one, gives -1; so does "9:05:30", whose second part still holds a colon.
int minutesOf(QStringView text) {
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0)
        return -1;
    const int h = digitsValue(text.left(colon));
    const int m = digitsValue(text.mid(colon + 1));
    return h < 0 || m < 0 ? -1 : h * 60 + m;
}

// An empty condition accepts any cell, so callers need no test of their own.
bool containsText(const QString& cell, const QString& part) {
    return part.isEmpty() || cell.contains(part, Qt::CaseInsensitive);
}

} // namespace

QString monthYearText(int year, int month) {
    // The table is indexed by month - 1, so a month outside 1..12 must leave before the lookup.
    if (month < 1 || month > 12)
        return QString();
    return monthTable()[static_cast<size_t>(month - 1)].name + u' ' + QString::number(year);
}

int dataFileYear(int month, const QDate& modified) {
    return modified.isValid() ? recordsYear(month, modified) : 0;
}

// Joins only the conditions that are set, after the kind and the period, which are named in any
// case. Without years the month names are looked up unchecked, so fromMonth and toMonth must be
// within 1..12 here.
QString FilterConditions::describe(const QString& currency) const {
    QStringList parts;
    parts << (kind == FilterIncomes ? QStringLiteral("Доходы") : QStringLiteral("Расходы"));
    if (usesYears())
        parts << monthYearText(fromYear, fromMonth) + QStringLiteral(" – ") +
                     monthYearText(toYear > 0 ? toYear : fromYear, toMonth);
    else if (fromMonth != 1 || toMonth != 12)
        parts << QStringLiteral("месяцы ") + monthTable()[size_t(fromMonth - 1)].name +
                     QStringLiteral(" – ") + monthTable()[size_t(toMonth - 1)].name;
    else
        parts << QStringLiteral("все месяцы папки данных");
    if (!name.isEmpty())
        parts << QStringLiteral("наименование содержит «%1»").arg(name);
    if (!person.isEmpty())
        parts << (kind == FilterIncomes ? QStringLiteral("получатель «%1»")
                                        : QStringLiteral("покупатель «%1»"))
                     .arg(person);
    // One open end is shown as the month's edge: dayFrom 10 with dayTo 0 reads as days 10 – 31.
    if (dayFrom > 0 || dayTo > 0)
        parts << QStringLiteral("дни %1 – %2")
                     .arg(dayFrom > 0 ? dayFrom : 1)
                     .arg(dayTo > 0 ? dayTo : 31);
    // The bounds are optionals tested for presence, not for value, so a bound of 0 is a real
    // condition and is described too.
    if (amountFrom || amountTo) {
        QString s = QStringLiteral("сумма");
        if (amountFrom)
            s += QStringLiteral(" от ") + formatAmount(*amountFrom);
        if (amountTo)
            s += QStringLiteral(" до ") + formatAmount(*amountTo);
        parts << s + u' ' + currency;
    }
    if (!note.isEmpty())
        parts << QStringLiteral("примечание содержит «%1»").arg(note);
    return parts.join(QStringLiteral("; "));
}

// An expense is valid only when both cells parse, so if the price does parse, the quantity must be
// the cell at fault. An income depends on its amount alone, which lies in the price cell.
QString FilterRecord::badCell() const {
    if (valid)
        return QString();
    Money v;
    const QString& price = cells[expense::Price];
    return !parseLedgerNumber(price, v) ? price : cells[expense::Quantity];
}

std::vector<FilterRecord> readMonthRecords(const MonthFile& file, int kind, bool* unread) {
    std::vector<FilterRecord> out;
    if (unread)
        *unread = false;
    // readLedgerFile, not loadLedgerFile: the ledgers' record of what they last read stays
    // as it was, or a save of the loaded month would write over a change made outside.
    TextGrid grid;
    LedgerRead read = LedgerRead::NoFile;
    // A thrown Error is turned into BadFormat, so a damaged file takes the same branch as other
    // failed reads: no records, and *unread set.
    try {
        read = readLedgerFile(file.path, grid);
    } catch (const Error&) {
        read = LedgerRead::BadFormat;
    }
    // A missing file counts as a month without records and is not reported as unread.
    if (read == LedgerRead::NoFile)
        return out;
    if (read != LedgerRead::Loaded) {
        if (unread)
            *unread = true;
        return out;
    }
    // The file's column of each filter column (-1: none).
    std::array<int, FilterRecord::kCells> from{};
    // Zero is a real column of the file, so the array needs -1 to mark the columns an income
    // ledger has nothing for.
    from.fill(-1);
    if (kind == FilterIncomes) {
        from[expense::Purchase] = income::Name;
        from[expense::Price] = income::Amount;
        from[expense::Buyer] = income::Recipient;
        from[expense::Day] = income::Day;
        from[expense::Note] = income::Note;
    } else {
        for (int c = expense::Purchase; c < expense::ColumnCount; ++c)
            from[size_t(c)] = c;
    }
    const int rows = grid.rowCount();
    // Row 0 holds the headings. The max keeps an empty grid from turning -1 into a huge size_t.
    out.reserve(static_cast<size_t>(std::max(rows - 1, 0)));
    // The records' bytes in one buffer: the month's text once, then each record's cells and
    // sum. A loaded cell is always bytes (the file's own).
    QByteArray buffer;
    buffer.reserve(qsizetype(rows) * 64);
    const QByteArray month = cp1251::encode(monthYearText(file.year, file.month));
    buffer += month;
    const FilterRecord::Span monthSpan{0, std::uint32_t(month.size())};
    // The offset is taken before the bytes are added, so the span points at their start. Spans
    // hold offsets, not pointers, because the buffer may move as it grows.
    auto append = [&buffer](QByteArrayView b) {
        const FilterRecord::Span s{std::uint32_t(buffer.size()), std::uint32_t(b.size())};
        buffer.append(b);
        return s;
    };
    // A record's texts must stay within the spans' reach; a file that big is no household's.
    constexpr qsizetype kMaxBytes = qsizetype(0xFFFFFFFF);
    for (int r = 1; r < rows; ++r) {
        QByteArrayView name;
        // A row without a name is no record. Since such rows are skipped, rec.row keeps the row in
        // the file, which may differ from the record's place in the result.
        if (!grid.cellBytes(expense::Purchase, r, name) || name.isEmpty())
            continue;
        FilterRecord rec;
        rec.year = file.year;
        rec.month = file.month;
        rec.row = r;
        std::array<QByteArrayView, FilterRecord::kCells> b{};
        for (int c = expense::Purchase; c < FilterRecord::kCells; ++c) {
            if (from[size_t(c)] < 0)
                continue;
            grid.cellBytes(from[size_t(c)], r, b[size_t(c)]);
            rec.cells[size_t(c)] = cp1251::decode(b[size_t(c)]);
            rec.spans[size_t(c)] = append(b[size_t(c)]);
        }
        // The month text was put at the start of the buffer once, and each record of the file
        // points to it.
        rec.spans[kMonthCol] = monthSpan;
        // An income's sum is its amount. It gets no sum span and no time of day, as the income
        // grid ends before the sum column.
        if (kind == FilterIncomes) {
            rec.valid = parseLedgerNumber(b[expense::Price], rec.sum);
        } else {
            Money quantity, price;
            rec.valid = parseLedgerNumber(b[expense::Quantity], quantity) &&
                        parseLedgerNumber(b[expense::Price], price);
            rec.sum = rec.valid ? quantity * price : Money();
            rec.minute = minutesOf(rec.cells[expense::Time]);
            // The sum's text is added only when there is a sum; otherwise the span stays at length
            // 0 and the grid cell is empty.
            if (rec.valid)
                rec.spans[kSumCol] = append(cp1251::encode(formatAmount(rec.sum)));
        }
        // Whatever a failed parse left behind, an invalid record carries a sum of zero.
        if (!rec.valid)
            rec.sum = Money();
        // digitsValue gives -1 for text that is no number, and the record's day uses 0 for that:
        // "5" becomes 5, "abc" becomes 0.
        rec.day = std::max(digitsValue(rec.cells[expense::Day]), 0);
        out.push_back(std::move(rec));
        // Past this size the 32-bit offsets would wrap and point at other records' bytes, so the
        // whole file is given up, with the records already gathered.
        if (buffer.size() > kMaxBytes) {
            if (unread)
                *unread = true;
            return {};
        }
    }
    // Done after the loop because QByteArray is shared until written to. Handing it out earlier
    // would make the next append copy the whole buffer.
    for (FilterRecord& rec : out)
        rec.bytes = buffer;
    return out;
}

RecordFilter::RecordFilter(QString programFolder, QString dataFolder)
    : programFolder_(std::move(programFolder)), dataFolder_(std::move(dataFolder)) {}

void RecordFilter::setFolders(const QString& programFolder, const QString& dataFolder) {
    programFolder_ = programFolder;
    dataFolder_ = dataFolder;
}

std::vector<MonthFile> RecordFilter::monthFiles(int kind) const {
    const FilterConditions& c = conditions_;
    std::vector<MonthFile> files;
    const auto& months = monthTable();
    std::map<int, size_t> taken; // month key -> index in files
    auto inPeriod = [&](int year, int month) {
        // The data folder's months run over the new year: November to January is three months.
        if (!c.usesYears())
            return c.fromMonth <= c.toMonth ? month >= c.fromMonth && month <= c.toMonth
                                            : month >= c.fromMonth || month <= c.toMonth;
        // An end year of 0 means the start year. November 2025 to February 2026 takes keys 24310
        // to 24313; a period that ends before it starts takes nothing.
        const int to = c.toYear > 0 ? c.toYear : c.fromYear;
        const int k = monthKey(year, month);
        return k >= monthKey(c.fromYear, c.fromMonth) && k <= monthKey(to, c.toMonth);
    };
    // The archive goes first, so that the data folder below can leave out months already found
    // there.
    if (c.usesYears() && !programFolder_.isEmpty()) {
        const QDir archive(ProgramFolder(programFolder_).archiveFolder());
        for (const QString& name : archive.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const int year = yearOfFolder(name);
            if (year == 0)
                continue;
            // Every month file of the year's ledger folder, a second copy ("may (2).kpx") too.
            const QDir folder(archive.path() + u'/' + name + u'/' + ledgerFolder(kind));
            for (const QString& file : folder.entryList({QStringLiteral("*.kpx")}, QDir::Files)) {
                const int m = monthOfFileName(file);
                if (m == 0 || !inPeriod(year, m))
                    continue;
                // The mark is for the month, not the file: further copies in the archive are still
                // added, and only the data folder's file for that month is held back.
                taken[monthKey(year, m)] = files.size();
                files.push_back({folder.filePath(file), year, m, true});
            }
        }
    }
    for (int m = 1; m <= 12; ++m) {
        const QString& fileName = months[size_t(m - 1)].fileName;
        const QString path = kind == FilterIncomes ? incomeLedgerPath(dataFolder_, fileName)
                                                   : expenseLedgerPath(dataFolder_, fileName);
        const QFileInfo info(path);
        if (!info.isFile())
            continue;
        // A file whose year cannot be told gets 0. With years its key lies before any period and
        // it is left out; without years inPeriod looks at the month alone and still takes it.
        const int year = monthFileYear(path, QDate::currentDate()).value_or(0);
        if (!inPeriod(year, m) || taken.count(monthKey(year, m)))
            continue;
        files.push_back({path, year, m, false});
    }
    // A month's first file before its later copies: "may.kpx", "may (2).kpx", "may (10).kpx".
    std::stable_sort(files.begin(), files.end(), [](const MonthFile& a, const MonthFile& b) {
        const int ka = monthKey(a.year, a.month), kb = monthKey(b.year, b.month);
        if (ka != kb)
            return ka < kb;
        // Within one month's folder only the file names differ, so the shorter path is the earlier
        // copy. Compared as text alone, "may (10).kpx" would come before "may (2).kpx".
        if (a.path.size() != b.path.size())
            return a.path.size() < b.path.size();
        return a.path < b.path;
    });
    return files;
}

// Looks at both ledgers of the data folder and at the whole archive, whatever the current
// conditions are.
QList<int> RecordFilter::knownYears() const {
    QList<int> years;
    if (!programFolder_.isEmpty()) {
        const QDir archive(ProgramFolder(programFolder_).archiveFolder());
        for (const QString& name : archive.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (const int y = yearOfFolder(name))
                years << y;
    }
    const auto& months = monthTable();
    for (int kind : {FilterExpenses, FilterIncomes})
        for (int m = 1; m <= 12; ++m) {
            const QString& f = months[size_t(m - 1)].fileName;
            const QString path = kind == FilterIncomes ? incomeLedgerPath(dataFolder_, f)
                                                       : expenseLedgerPath(dataFolder_, f);
            if (const auto year = monthFileYear(path, QDate::currentDate()))
                years << *year;
        }
    // unique drops only neighbours that are equal, so the years must be sorted first.
    std::sort(years.begin(), years.end());
    years.erase(std::unique(years.begin(), years.end()), years.end());
    return years;
}

// A record must meet each condition that is set.
bool RecordFilter::matches(const FilterConditions& c, const FilterRecord& r) {
    if (!containsText(r.cells[expense::Purchase], c.name) ||
        !containsText(r.cells[expense::Note], c.note))
        return false;
    // The person must equal the whole cell apart from outer spaces and case, so part of a name
    // finds nothing here, unlike the name and the note above.
    if (!c.person.isEmpty() &&
        r.cells[expense::Buyer].trimmed().compare(c.person.trimmed(), Qt::CaseInsensitive) != 0)
        return false;
    // A record without a day has day 0 and fails any day condition. The lower bound rejects it by
    // itself, but 0 is never above dayTo, so the upper bound has to test for it.
    if ((c.dayFrom > 0 && r.day < c.dayFrom) || (c.dayTo > 0 && (r.day == 0 || r.day > c.dayTo)))
        return false;
    if (c.amountFrom || c.amountTo) {
        // A record without a sum cannot be compared, so a single amount bound is enough to leave
        // it out.
        if (!r.valid)
            return false;
        // Compared as the totals show them, so 0,1 + 0,2 is the 0,3 the user typed.
        const double sum = formatAmount(r.sum).replace(u',', u'.').toDouble();
        // Both bounds are inclusive: with from 100 and to 200, sums of exactly 100 and 200 stay.
        if ((c.amountFrom && sum < *c.amountFrom) || (c.amountTo && sum > *c.amountTo))
            return false;
    }
    return true;
}

QByteArray RecordFilter::filesSignature() const {
    return signatureOf(monthFiles(conditions_.kind));
}

// One line per file, in the order given, so a file added, removed or written changes the result. A
// path cannot contain a zero byte, which makes it a clear separator. The metadata change time also
// shows a write after which the modification time was set back.
QByteArray RecordFilter::signatureOf(const std::vector<MonthFile>& files) {
    QByteArray out;
    for (const MonthFile& f : files) {
        const QFileInfo info(f.path);
        out += f.path.toUtf8() + '\0' + QByteArray::number(info.size()) + '\0' +
               QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + '\0' +
               QByteArray::number(info.metadataChangeTime().toMSecsSinceEpoch()) + '\n';
    }
    return out;
}

// The list is built from the conditions as they are now, so conditions set since the last refresh
// can also make this true.
bool RecordFilter::filesChanged() const {
    return filesSignature() != readFiles_;
}

namespace {

QByteArray fileStamp(const QString& path) {
    struct stat st {};
    // "-" stands for a file that cannot be examined. It never equals a real stamp, which begins
    // with the file's size.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QByteArrayLiteral("-");
    QByteArray out;
    out.reserve(64);
    // The inode tells a file replaced by another under the same name, even when size and
    // modification time agree.
    for (long long v :
         {static_cast<long long>(st.st_size), static_cast<long long>(st.st_ino),
          static_cast<long long>(st.st_mtim.tv_sec), static_cast<long long>(st.st_mtim.tv_nsec),
          static_cast<long long>(st.st_ctim.tv_sec), static_cast<long long>(st.st_ctim.tv_nsec)})
        out += QByteArray::number(v) + ' ';
    return out;
}

} // namespace

// The files read a few at a time on threads of their own: they are independent and reading
// dominates. A file whose stamp is as it was is not read again: its records are those it had.
std::vector<std::shared_ptr<const RecordFilter::Records>>
RecordFilter::load(const std::vector<MonthFile>& files, int kind, QStringList* unread) const {
    // out, keys and stamps run parallel to files; read, bad and failed below run parallel to
    // toRead, whose entries lead back to the place in files.
    std::vector<std::shared_ptr<const Records>> out(files.size());
    std::vector<QString> keys(files.size());
    std::vector<QByteArray> stamps(files.size());
    std::vector<size_t> toRead;
    for (size_t i = 0; i < files.size(); ++i) {
        const MonthFile& f = files[i];
        // Year and month are part of the key because the records carry them: a data folder file
        // now given to another year must not reuse records made for the old one.
        keys[i] = QStringLiteral("%1|%2|%3|").arg(kind).arg(f.year).arg(f.month) + f.path;
        // The stamp is taken before reading. If the file is written meanwhile, the older stamp is
        // kept with the records and the next load reads the file again.
        stamps[i] = fileStamp(f.path);
        const auto hit = cache_.find(keys[i]);
        if (hit != cache_.end() && hit->second.stamp == stamps[i])
            out[i] = hit->second.records;
        else
            toRead.push_back(i);
    }
    std::vector<Records> read(toRead.size());
    // char and not bool: vector<bool> packs its elements into shared bytes, and threads writing
    // neighbouring ones would collide.
    std::vector<char> bad(toRead.size(), 0);
    std::atomic<size_t> next{0};
    // What a thread meets (memory running out) comes back to the caller, as from one thread.
    std::vector<std::exception_ptr> failed(toRead.size());
    auto work = [&] {
        // Each increment of the atomic counter hands out an index once, so every thread writes
        // only to its own slots and no lock is needed.
        for (size_t k = next++; k < toRead.size(); k = next++) {
            try {
                bool b = false;
                read[k] = readMonthRecords(files[toRead[k]], kind, &b);
                bad[k] = b;
            } catch (...) {
                failed[k] = std::current_exception();
            }
        }
    };
    // hardware_concurrency may return 0, which the clamp raises to 1. Three files on sixteen cores
    // use three threads, forty files use eight.
    const size_t threads =
        std::min<size_t>(toRead.size(), std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    if (threads <= 1) {
        work();
    } else {
        std::vector<std::thread> pool;
        // One less than the count, because the calling thread works as well. That also gets the
        // files read when no thread could be started.
        pool.reserve(threads - 1);
        // Threads the system refuses leave their files to the others.
        for (size_t t = 1; t < threads; ++t) {
            try {
                pool.emplace_back(work);
            } catch (const std::system_error&) {
                break;
            }
        }
        work();
        // The threads use this function's local vectors by reference, so they must end before the
        // results are read or the function is left.
        for (std::thread& t : pool)
            t.join();
    }
    // Rethrown before the cache is touched, so a failed load leaves the cached records as they
    // were. Of several exceptions the first in file order is passed on.
    for (const std::exception_ptr& e : failed)
        if (e)
            std::rethrow_exception(e);
    // Only the calling thread writes the cache, after the others have ended. load itself has no
    // lock, so two calls on one object must not overlap.
    for (size_t k = 0; k < toRead.size(); ++k) {
        const size_t i = toRead[k];
        CachedFile& c = cache_[keys[i]];
        c.stamp = stamps[i];
        c.records = std::make_shared<const Records>(std::move(read[k]));
        c.unread = bad[k] != 0;
        out[i] = c.records;
    }
    // Goes through cached files too, so a damaged file that has not changed is still reported on
    // each refresh.
    if (unread)
        for (size_t i = 0; i < files.size(); ++i)
            if (cache_[keys[i]].unread)
                *unread << files[i].path;
    // Files no longer taken are forgotten with their records now and then.
    if (cache_.size() > 4 * files.size() + 64)
        cache_.clear();
    // The caller shares ownership of the records, so clearing the cache does not take them away.
    // With twelve files it is cleared once it holds more than 112 entries.
    return out;
}

void RecordFilter::refresh() {
    const std::vector<MonthFile> files = monthFiles(conditions_.kind);
    // Taken before the files are read, so a write during the reading makes filesChanged true
    // afterwards.
    readFiles_ = signatureOf(files);
    unreadFiles_.clear();
    // For an unchanged file load normally returns the same pointer as before, so comparing the
    // lists of pointers below is enough to see that nothing was read anew.
    auto read = load(files, conditions_.kind, &unreadFiles_);
    // Every file as it was and the same conditions: the records shown stay, in their order.
    if (read == readParts_ && conditions_ == readConditions_)
        return;
    readParts_ = std::move(read);
    readConditions_ = conditions_;
    records_.clear();
    const auto& parts = readParts_;
    size_t count = 0;
    for (const auto& recs : parts)
        count += recs->size();
    // Room for the records of all files, the most that can match.
    records_.reserve(count);
    for (const auto& recs : parts)
        for (const FilterRecord& r : *recs)
            if (matches(conditions_, r))
                records_.push_back(r);
    applySort();
}

void RecordFilter::sortBy(int column) {
    // Column 0 holds the row numbers, which follow the order instead of giving one.
    if (column < 1 || column >= filterColumnCount(conditions_.kind))
        return;
    // Must come before sortColumn_ is overwritten, or each click would look like a second one on
    // the same column. A first click on the day gives ascending, the next descending.
    descending_ = column == sortColumn_ ? !descending_ : false;
    sortColumn_ = column;
    applySort();
    // Ties now stand in the order the sort found them; a refresh sorts from the files' order.
    readConditions_.reset();
}

// Sorts positions and moves the records once at the end, since a record with its strings is costly
// to move about. Keys are worked out once per record, not at each comparison.
void RecordFilter::applySort() {
    if (sortColumn_ < 1)
        return;
    const int col = sortColumn_;
    const size_t n = records_.size();
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t(0));
    auto dateKey = [](const FilterRecord& r) {
        // Month, day and minute in one number, with 32 day slots a month and 1440 minutes a day. 5
        // March 2026, 9:05 is (24314 * 32 + 5) * 1440 + 545 = 1120396865. A missing time counts as
        // midnight.
        return (qint64(monthKey(r.year, r.month)) * 32 + r.day) * 1440 + std::max(r.minute, 0);
    };
    // Within equal keys the order of the files stays: stable sorts throughout.
    auto sortByKey = [&](auto key) {
        using K = decltype(key(records_[0]));
        std::vector<K> keys;
        keys.reserve(n);
        for (const FilterRecord& r : records_)
            keys.push_back(key(r));
        // Descending swaps the operands instead of reversing the result, so records with equal
        // keys keep their order both ways. order holds places in records_, which are also the
        // places in keys.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return descending_ ? keys[b] < keys[a] : keys[a] < keys[b];
        });
    };
    if (n > 0) {
        switch (col) {
        case expense::Quantity:
        case expense::Price: {
            // Numbers as numbers; a cell that is no number goes after every number.
            sortByKey([col](const FilterRecord& r) {
                double v = 0;
                const bool ok = parseLedgerNumber(r.cells[size_t(col)], v);
                // The flag is compared before the value, so 0 for a number beats 1 for other text.
                // Descending reverses the whole pair, and the cells that are no numbers come
                // first.
                return std::pair<int, double>(ok ? 0 : 1, ok ? v : 0);
            });
            break;
        }
        case expense::Day:
            sortByKey(dateKey);
            break;
        case expense::Time:
            // By time of day across all dates, then by date. Records without a time have -1 and
            // lead in ascending order.
            sortByKey([&](const FilterRecord& r) { return std::pair(r.minute, dateKey(r)); });
            break;
        case kMonthCol:
            sortByKey([](const FilterRecord& r) { return monthKey(r.year, r.month); });
            break;
        case kSumCol: {
            // Exact sums; a record whose sum is no number goes after every number.
            std::vector<size_t> numbers, others;
            // Splitting in the current order keeps the records without a sum in the order of the
            // files.
            for (size_t i : order)
                (records_[i].valid ? numbers : others).push_back(i);
            std::stable_sort(numbers.begin(), numbers.end(), [&](size_t a, size_t b) {
                return descending_ ? records_[b].sum < records_[a].sum
                                   : records_[a].sum < records_[b].sum;
            });
            // Put in front when descending, the same as for the price and quantity columns.
            if (descending_)
                numbers.insert(numbers.begin(), others.begin(), others.end());
            else
                numbers.insert(numbers.end(), others.begin(), others.end());
            order = std::move(numbers);
            break;
        }
        default: {
            // Text columns follow Russian alphabetical order regardless of case, which comparing
            // character codes would not give. Sort keys spare a full collation at each comparison.
            QCollator collator{QLocale(QLocale::Russian, QLocale::Russia)};
            collator.setCaseSensitivity(Qt::CaseInsensitive);
            std::vector<QCollatorSortKey> keys;
            keys.reserve(n);
            for (const FilterRecord& r : records_)
                keys.push_back(collator.sortKey(r.cells[size_t(col)]));
            std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
                return descending_ ? keys[b].compare(keys[a]) < 0 : keys[a].compare(keys[b]) < 0;
            });
            break;
        }
        }
    }
    std::vector<FilterRecord> sorted;
    sorted.reserve(n);
    // order names each place once, so no record is moved from twice.
    for (size_t i : order)
        sorted.push_back(std::move(records_[i]));
    records_ = std::move(sorted);
}

QString RecordFilter::heading(int kind, int column) {
    if (column < 0 || column >= kFilterCols)
        return QString();
    if (column == kMonthCol)
        return QStringLiteral("Месяц");
    if (column == kSumCol)
        return kind == FilterIncomes ? QString() : QStringLiteral("Сумма");
    if (kind != FilterIncomes)
        return expenseHeadings()[column];
    // An income record in the expense layout: columns it does not fill have no heading.
    const QStringList& h = incomeHeadings();
    // These pairs must match the column mapping in readMonthRecords, or a heading would stand over
    // another column's cells.
    switch (column) {
    case expense::Number:
        return h[income::Number];
    case expense::Purchase:
        return h[income::Name];
    case expense::Price:
        return h[income::Amount];
    case expense::Buyer:
        return h[income::Recipient];
    case expense::Day:
        return h[income::Day];
    case expense::Note:
        return h[income::Note];
    default:
        return QString();
    }
}

// From the records' own bytes: one buffer and one load per column, the numbers written by
// the grid itself. Nothing is encoded or compared cell by cell, and the records are gone
// through once, not once for every column.
void RecordFilter::fill(TextGrid& grid) const {
    const int kind = conditions_.kind;
    const int n = static_cast<int>(records_.size());
    const int cols = filterColumnCount(kind);
    grid.beginBulk();
    grid.setColCount(cols);
    // With no records the grid still gets one blank row under the headings.
    grid.setRowCount(std::max(n + 1, 2));
    struct Column {
        QByteArray bytes;
        qsizetype used = 0;
        std::vector<TextGrid::Span> spans;
    };
    std::array<Column, kFilterCols> columns;
    // A file's cell is never longer than a grid cell may be (the reader keeps its bytes within
    // 4 GB); only the columns' sums could outgrow a buffer, and then the column is written
    // cell by cell.
    bool fits = true;
    auto add = [&fits](Column& c, const char* from, std::uint32_t length) {
        // bytes.size() is the room made and used is the part filled. Doubling keeps regrowth rare:
        // with 100 of 100 bytes used, 10 more make it 200.
        if (c.used + qsizetype(length) > c.bytes.size()) {
            const qsizetype grown = std::max(c.used + qsizetype(length), 2 * c.bytes.size());
            // Nothing of this cell has been stored yet, and the caller stops and takes the slower
            // way.
            if (grown > TextGrid::kMaxColumnBytes || length > TextGrid::kMaxCellBytes) {
                fits = false;
                return;
            }
            c.bytes.resize(grown);
        }
        c.spans.push_back({std::uint32_t(c.used), length});
        std::copy(from, from + length, c.bytes.data() + c.used);
        c.used += length;
    };
    for (int c = 0; c < cols; ++c) {
        const QByteArray head = cp1251::encode(heading(kind, c));
        Column& col = columns[size_t(c)];
        // Column 0 needs room for its heading only, as renumber writes its numbers. The others
        // start with a guess of 8 bytes a record and grow when needed.
        col.bytes.resize(c == 0 ? head.size() : std::max<qsizetype>(head.size(), qsizetype(n) * 8));
        col.spans.reserve(c == 0 ? 1 : size_t(n) + 1);
        add(col, head.constData(), std::uint32_t(head.size()));
    }
    for (size_t i = 0; i < records_.size() && fits; ++i) {
        const FilterRecord& r = records_[i];
        const char* from = r.bytes.constData();
        for (int c = 1; c < cols; ++c) {
            const FilterRecord::Span s = r.spans[size_t(c)];
            // Empty cells are added as well: each column needs one span per row, or the cells
            // below would move up.
            add(columns[size_t(c)], from + s.offset, s.length);
        }
    }
    if (fits) {
        for (int c = 0; c < cols; ++c) {
            Column& col = columns[size_t(c)];
            // Cuts off the spare room so that the grid receives only filled bytes.
            col.bytes.truncate(col.used);
            grid.loadColumn(c, col.bytes, 0, std::move(col.spans));
        }
    } else {
        for (int c = 0; c < cols; ++c) {
            grid.loadColumn(c, QByteArray(), 0, {});
            grid.setCellBytes(c, 0, cp1251::encode(heading(kind, c)));
        }
        for (int row = 1; row <= n; ++row) {
            // Grid row 1 is records_[0], because the headings take row 0.
            const FilterRecord& r = records_[size_t(row - 1)];
            for (int c = 1; c < cols; ++c) {
                const FilterRecord::Span s = r.spans[size_t(c)];
                grid.setCellBytes(c, row, QByteArrayView(r.bytes.constData() + s.offset, s.length));
            }
        }
    }
    if (n > 0)
        grid.renumber(0, 1, n);
    grid.endBulk();
}

// Reads both ledgers whatever kind the conditions name. Going through load, it reuses records the
// last refresh read and leaves its own in the cache. Files that cannot be read add nothing and are
// not reported here.
std::vector<MonthTotals> RecordFilter::monthTotals() const {
    std::map<int, MonthTotals> byMonth;
    for (int kind : {FilterExpenses, FilterIncomes}) {
        const std::vector<MonthFile> files = monthFiles(kind);
        const auto parts = load(files, kind, nullptr);
        for (size_t i = 0; i < files.size(); ++i) {
            // The entry is made by whichever ledger comes first, so a month with only one of them
            // has zero for the other.
            MonthTotals& t = byMonth[monthKey(files[i].year, files[i].month)];
            t.year = files[i].year;
            t.month = files[i].month;
            Money& sum = kind == FilterIncomes ? t.incomes : t.expenses;
            CountStop& stop = kind == FilterIncomes ? t.incomeStop : t.expenseStop;
            // A month's files in their order, as one ledger: the count stops at its first
            // record that is no number, as the month's own total does.
            for (const FilterRecord& r : *parts[i]) {
                // Records start at row 1, so a stop once set is true and also holds for the
                // month's later copies. Sums 100, 50, a bad cell, 30 give 150.
                if (stop)
                    break;
                if (r.valid)
                    sum += r.sum;
                else
                    stop = {r.row, r.cells[expense::Purchase], r.badCell()};
            }
        }
    }
    std::vector<MonthTotals> out;
    out.reserve(byMonth.size());
    // The map is ordered by month key, so the result runs from the oldest month to the newest.
    for (auto& [key, t] : byMonth)
        out.push_back(t);
    return out;
}

} // namespace kx
