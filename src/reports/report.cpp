#include "reports/report.h"

#include "ledgers/amount.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/safefile.h"
#include "storage/months.h"
#include "storage/programfolder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <future>
#include <map>
#include <unistd.h>

namespace kx {

namespace {

// The records the totals count: those above the first that is no number.
size_t countedRecords(const ReportData& data) {
    const int bad = firstUncountedRecord(data);
    return bad < 0 ? data.records.size() : size_t(bad);
}

std::vector<ReportGroup> groupBy(const ReportData& data, int col) {
    QHash<QString, size_t> index;
    std::vector<ReportGroup> groups;
    const size_t counted = countedRecords(data);
    for (size_t i = 0; i < counted; ++i) {
        const FilterRecord& r = data.records[i];
        const QString key = r.cells[size_t(col)].trimmed();
        auto it = index.find(key);
        if (it == index.end()) {
            it = index.insert(key, groups.size());
            groups.push_back({key.isEmpty() ? QStringLiteral("(не указано)") : key, Money(), 0});
        }
        ReportGroup& g = groups[*it];
        g.total += r.sum;
        ++g.count;
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const ReportGroup& a, const ReportGroup& b) { return a.total > b.total; });
    return groups;
}

// A field quoted when a spreadsheet would otherwise split or trim it.
void csvField(QString& line, const QString& text) {
    bool quote = !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
    for (qsizetype i = 0; i < text.size() && !quote; ++i) {
        const char16_t c = text[i].unicode();
        quote = c == u';' || c == u'"' || c == u'\n' || c == u'\r';
    }
    if (!quote) {
        line += text;
        return;
    }
    line += u'"';
    QString doubled = text;
    line += doubled.replace(u'"', QStringLiteral("\"\""));
    line += u'"';
}

// A name, a person or a note is text the user typed (or a hand-edited file holds): one that
// a spreadsheet would take for a formula gets the leading apostrophe that keeps it text.
// Number columns never pass here, so a sum like -150 stays a number.
void csvText(QString& line, const QString& text) {
    if (text.isEmpty())
        return;
    switch (text.front().unicode()) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
    case u'\r':
        csvField(line, QStringLiteral("'") + text);
        return;
    default:
        csvField(line, text);
    }
}

// Digits straight into the line: QString::number makes a string per field.
void csvNumber(QString& line, int value) {
    char16_t digits[12];
    int n = 0;
    unsigned v = value < 0 ? 0u - unsigned(value) : unsigned(value);
    do {
        digits[n++] = char16_t(u'0' + v % 10);
        v /= 10;
    } while (v > 0);
    if (value < 0)
        line += u'-';
    while (n > 0)
        line += QChar(digits[--n]);
}

void removeFile(const QString& path) {
    ::unlink(QFile::encodeName(path).constData());
}

// Report files are written under a name no report has, kReportTemporaryPrefix and six letters or
// digits, in the reports folder itself (a rename never crosses a file system). The start-up
// removes such names that a killed run left. Created exclusively, with the permissions of any
// new file (0666 less the umask); complete and on disk when this returns. Failures throw
// kx::Error naming finalPath, the file the user asked for, and leave no temporary.
QString writeTemporary(const QString& folder, const QByteArray& bytes, const QString& finalPath) {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString name = folder + u'/' + QLatin1String(kReportTemporaryPrefix);
        for (int i = 0; i < 6; ++i)
            name += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(62)]);
        const QByteArray native = QFile::encodeName(name);
        const int fd =
            ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            throw Error(fileErrorText(FileOp::Write, finalPath, errno));
        }
        int err = 0;
        const char* p = bytes.constData();
        qsizetype left = bytes.size();
        while (left > 0 && !err) {
            const ssize_t n = ::write(fd, p, size_t(left));
            if (n > 0) {
                p += n;
                left -= n;
            } else if (n == 0) {
                err = ENOSPC;
            } else if (errno != EINTR) {
                err = errno;
            }
        }
        if (!err && ::fsync(fd) != 0)
            err = errno;
        if (::close(fd) != 0 && !err)
            err = errno;
        if (err) {
            ::unlink(native.constData());
            throw Error(fileErrorText(FileOp::Write, finalPath, err));
        }
        return name;
    }
    throw Error(fileErrorText(FileOp::Write, finalPath, EEXIST));
}

} // namespace

int firstUncountedRecord(const ReportData& data) {
    for (size_t i = 0; i < data.records.size(); ++i)
        if (!data.records[i].valid)
            return int(i);
    return -1;
}

QString totalsStopNote(const ReportData& data) {
    const int bad = firstUncountedRecord(data);
    if (bad < 0)
        return QString();
    const FilterRecord& r = data.records[size_t(bad)];
    return QStringLiteral("Подсчет остановлен на записи № %1 «%2» (%3, строка %4): «%5» — не "
                          "число. Итоги — по записям выше нее, как на странице.")
        .arg(bad + 1)
        .arg(r.cells[expense::Purchase], monthYearText(r.year, r.month))
        .arg(r.row)
        .arg(r.badCell());
}

QStringList balanceStopNotes(const ReportData& data) {
    QStringList notes;
    for (const MonthTotals& m : data.months)
        for (const auto& [stop, what] : {std::pair(&m.incomeStop, QStringLiteral("доходы")),
                                         std::pair(&m.expenseStop, QStringLiteral("расходы"))})
            if (*stop)
                notes << QStringLiteral("%1, %2: подсчет остановлен на строке %3 «%4»: «%5» — "
                                        "не число.")
                             .arg(monthYearText(m.year, m.month), what)
                             .arg(stop->row)
                             .arg(stop->name, stop->text);
    return notes;
}

std::vector<ReportGroup> totalsByMonth(const ReportData& data) {
    std::map<int, ReportGroup> byMonth;
    const size_t counted = countedRecords(data);
    for (size_t i = 0; i < counted; ++i) {
        const FilterRecord& r = data.records[i];
        ReportGroup& g = byMonth[r.year * 12 + r.month - 1];
        g.total += r.sum;
        ++g.count;
        if (g.label.isEmpty())
            g.label = monthYearText(r.year, r.month);
    }
    std::vector<ReportGroup> out;
    for (auto& [key, g] : byMonth)
        out.push_back(g);
    return out;
}

std::vector<ReportGroup> totalsByPerson(const ReportData& data) {
    return groupBy(data, expense::Buyer);
}

std::vector<ReportGroup> totalsByName(const ReportData& data) {
    return groupBy(data, expense::Purchase);
}

Money grandTotal(const ReportData& data) {
    Money total;
    const size_t counted = countedRecords(data);
    for (size_t i = 0; i < counted; ++i)
        total += data.records[i].sum;
    return total;
}

QString reportBaseName(const QDateTime& when) {
    return QStringLiteral("Отчет ") + when.toString(QStringLiteral("yyyy-MM-dd HH-mm"));
}

QByteArray reportCsv(const ReportData& data) {
    const bool incomes = data.conditions.kind == FilterIncomes;
    const QStringList header =
        incomes ? incomeHeadings() + QStringList{QStringLiteral("Месяц"), QStringLiteral("Год")}
                : expenseHeadings().mid(0, expense::Buyer) + QStringList{QStringLiteral("Сумма")} +
                      expenseHeadings().mid(expense::Buyer) +
                      QStringList{QStringLiteral("Месяц"), QStringLiteral("Год")};
    QString text;
    text.reserve(qsizetype(data.records.size()) * 80 + 200);
    text += header.join(u';');
    text += QStringLiteral("\r\n");
    const auto& months = monthTable();
    static const QString noMonth;
    int n = 0;
    // Field by field into one text: no list or copy per record, as 100,000 records have it.
    for (const FilterRecord& r : data.records) {
        const auto& c = r.cells;
        const QString& month =
            r.month >= 1 && r.month <= 12 ? months[size_t(r.month - 1)].name : noMonth;
        csvNumber(text, ++n);
        text += u';';
        csvText(text, c[expense::Purchase]);
        text += u';';
        if (incomes) {
            csvText(text, c[expense::Buyer]);
            text += u';';
            csvField(text, c[expense::Price]);
            text += u';';
            csvField(text, c[expense::Day]);
            text += u';';
        } else {
            csvField(text, c[expense::Quantity]);
            text += u';';
            csvField(text, c[expense::Price]);
            text += u';';
            if (r.valid)
                csvField(text, formatAmount(r.sum));
            text += u';';
            csvText(text, c[expense::Buyer]);
            text += u';';
            csvField(text, c[expense::Day]);
            text += u';';
            csvField(text, c[expense::Time]);
            text += u';';
        }
        csvText(text, c[expense::Note]);
        text += u';';
        csvField(text, month);
        text += u';';
        csvNumber(text, r.year);
        text += u"\r\n";
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

ReportFiles writeReport(const QString& programFolder, const Clock& clock, const ReportData& data) {
    const QString folder = ProgramFolder(programFolder).reportsFolder();
    if (!ensureFolderPath(folder))
        throw Error(QStringLiteral("Не удалось создать папку \"%1\" для отчетов.")
                        .arg(QDir::toNativeSeparators(folder)));
    const QDateTime when(clock.today(), clock.timeOfDay());
    const QString base = folder + u'/' + reportBaseName(when);
    ReportFiles files;
    // Two reports in one minute must not replace each other, nor a report anything else that
    // has the name, a dangling link included.
    const auto taken = [](const QString& path) {
        return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
    };
    for (int n = 1;; ++n) {
        const QString stem = n == 1 ? base : base + QStringLiteral(" (%1)").arg(n);
        files.pdf = stem + QStringLiteral(".pdf");
        files.csv = stem + QStringLiteral(".csv");
        if (!taken(files.pdf) && !taken(files.csv))
            break;
    }
    // The CSV is made and written on a thread of its own while this one lays out the PDF:
    // neither waits for the other, and the files are the same as one after the other.
    std::future<QString> csvJob = std::async(std::launch::async, [&folder, &data, &files] {
        return writeTemporary(folder, reportCsv(data), files.csv);
    });
    // A PDF that fails takes the CSV's temporary with it.
    const auto dropCsv = [&csvJob] {
        try {
            removeFile(csvJob.get());
        } catch (...) {
        }
    };
    QByteArray pdfBytes;
    try {
        QBuffer buffer(&pdfBytes);
        buffer.open(QIODevice::WriteOnly);
        if (!writeReportPdf(buffer, data, when))
            throw Error(cannotCreateFile(files.pdf, QStringLiteral("Не удалось построить отчет.")));
    } catch (...) {
        dropCsv();
        throw;
    }
    // A report is both files or none: both are written whole under temporary names first and
    // then renamed, and the first rename is taken back when the second fails. A run killed
    // before the renames leaves only temporaries. No file system renames two names in one
    // step: a kill between the two calls is the one moment that leaves the CSV alone.
    const QString csvTemp = csvJob.get();
    QString pdfTemp;
    try {
        pdfTemp = writeTemporary(folder, pdfBytes, files.pdf);
    } catch (...) {
        removeFile(csvTemp);
        throw;
    }
    if (::rename(QFile::encodeName(csvTemp).constData(),
                 QFile::encodeName(files.csv).constData()) != 0) {
        const int err = errno;
        removeFile(csvTemp);
        removeFile(pdfTemp);
        throw Error(fileErrorText(FileOp::Write, files.csv, err));
    }
    if (::rename(QFile::encodeName(pdfTemp).constData(),
                 QFile::encodeName(files.pdf).constData()) != 0) {
        const int err = errno;
        removeFile(files.csv);
        removeFile(pdfTemp);
        throw Error(fileErrorText(FileOp::Write, files.pdf, err));
    }
    return files;
}

std::vector<ReportGroup> chartGroups(const std::vector<ReportGroup>& groups, int items) {
    if (int(groups.size()) <= items + 1)
        return groups;
    std::vector<ReportGroup> out(groups.begin(), groups.begin() + items);
    ReportGroup rest{QStringLiteral("Прочие"), Money(), 0};
    for (size_t i = size_t(items); i < groups.size(); ++i) {
        rest.total += groups[i].total;
        rest.count += groups[i].count;
    }
    out.push_back(rest);
    return out;
}

} // namespace kx
