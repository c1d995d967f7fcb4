// Times the third page and the report: the filter grid filled from 24 month files of 1,000
// records each plus 5 archived years (goal 0.3 s), and a report of 100,000 records, PDF and
// CSV together (goal 2 s). Prints the best and the median of several runs. The page is set
// against the floor of its work: each of the same files read and every cell decoded once,
// timed in the same run, the two alternating (goal: the page within 4 times the floor).
#include "ledgers/amount.h"
#include "ledgers/filter.h"
#include "ledgers/rowsums.h"
#include "platform/clock.h"
#include "platform/textgrid.h"
#include "reports/report.h"
#include "storage/ledgerfile.h"
#include "storage/months.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace {

constexpr int kRecords = 1000;
constexpr int kArchiveYears = 5;

const QStringList kNames{
    QStringLiteral("Хлеб"),       QStringLiteral("Молоко"),    QStringLiteral("Бензин"),
    QStringLiteral("Квартплата"), QStringLiteral("Кино"),      QStringLiteral("Обувь"),
    QStringLiteral("Сыр"),        QStringLiteral("Яблоки"),    QStringLiteral("Интернет"),
    QStringLiteral("Подарок"),    QStringLiteral("Лекарства"), QStringLiteral("Такси")};
const QStringList kPeople{QStringLiteral("Иван"), QStringLiteral("Мария"), QStringLiteral("Пётр"),
                          QStringLiteral("Анна")};

void writeLedger(const QString& path, int kind, int seed) {
    const bool inc = kind == kx::FilterIncomes;
    kx::TextGrid g(inc ? 6 : 8, kRecords + 1);
    for (int r = 1; r <= kRecords; ++r) {
        const int k = r + seed;
        g.setCell(0, r, QString::number(r));
        g.setCell(1, r, kNames[k % kNames.size()] + u' ' + QString::number(k % 97));
        if (inc) {
            g.setCell(2, r, kPeople[k % kPeople.size()]);
            g.setCell(3, r, QString::number(k % 5000) + QStringLiteral(",5"));
            g.setCell(4, r, QString::number(k % 28 + 1));
            g.setCell(5, r, k % 4 ? QString() : QStringLiteral("премия"));
        } else {
            g.setCell(2, r, QString::number(k % 3 + 1));
            g.setCell(3, r, QString::number(k % 700) + QStringLiteral(",25"));
            g.setCell(4, r, kPeople[k % kPeople.size()]);
            g.setCell(5, r, QString::number(k % 28 + 1));
            g.setCell(6, r,
                      QString::number(k % 24) + QStringLiteral(":") + QString::number(10 + k % 50));
            g.setCell(7, r, k % 3 ? QString() : QStringLiteral("к празднику"));
        }
    }
    kx::writeLedgerFile(path, g);
}

void makeFolder(const QString& program) {
    const auto& months = kx::monthTable();
    for (const QString& kind : {QStringLiteral("charges"), QStringLiteral("incomes")}) {
        QDir().mkpath(program + QStringLiteral("/data/") + kind);
        for (int y = 0; y < kArchiveYears; ++y)
            QDir().mkpath(program + QStringLiteral("/Архив/") + QString::number(2020 + y) +
                          QStringLiteral("/") + kind);
    }
    int seed = 0;
    for (int m = 0; m < 12; ++m) {
        writeLedger(program + QStringLiteral("/data/charges/") + months[size_t(m)].fileName, 0,
                    seed++);
        writeLedger(program + QStringLiteral("/data/incomes/") + months[size_t(m)].fileName, 1,
                    seed++);
        for (int y = 0; y < kArchiveYears; ++y) {
            const QString base = program + QStringLiteral("/Архив/") + QString::number(2020 + y);
            writeLedger(base + QStringLiteral("/charges/") + months[size_t(m)].fileName, 0, seed++);
            writeLedger(base + QStringLiteral("/incomes/") + months[size_t(m)].fileName, 1, seed++);
        }
    }
}

struct Figures {
    double best = 0;
    double median = 0;
};

Figures timeIt(int runs, const std::function<void()>& f) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2]};
}

// The filter total as the page counts it (the model's Summ2): quantity × price over the
// filled grid.
kx::Money gridTotal(const kx::TextGrid& g) {
    return kx::ledgerTotal(g, kx::ledgerColumns(kx::LedgerKind::Expenses));
}

// Floor and page in turns, so that both see the same machine: best and median of each.
std::pair<Figures, Figures> alternate(int runs, const std::function<void()>& floor,
                                      const std::function<void()>& page) {
    std::vector<double> a, b;
    for (int i = 0; i < runs; ++i) {
        a.push_back(timeIt(1, floor).best);
        b.push_back(timeIt(1, page).best);
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return {{a.front(), a[a.size() / 2]}, {b.front(), b[b.size() / 2]}};
}

// The least the page must do: each file read into a grid (which decodes nothing) and every
// cell decoded once. Gives the decoded characters, so the work cannot be left out.
qint64 readAndDecode(const std::vector<kx::MonthFile>& files) {
    qint64 chars = 0;
    kx::TextGrid g;
    for (const kx::MonthFile& f : files) {
        kx::readLedgerFile(f.path, g);
        for (int c = 0; c < g.colCount(); ++c)
            for (int r = 0; r < g.rowCount(); ++r)
                chars += g.cell(c, r).size();
    }
    return chars;
}

void printAgainstFloor(const char* what, const Figures& page, const Figures& floor) {
    std::printf("%s: best %.1f ms, median %.1f ms; floor (read and decode) best %.1f ms, "
                "median %.1f ms; page / floor: best %.2f, median %.2f (goal 4)\n",
                what, page.best, page.median, floor.best, floor.median, page.best / floor.best,
                page.median / floor.median);
}

class FixedClock : public kx::Clock {
public:
    QDate today() const override { return {2026, 12, 31}; }
    QTime timeOfDay() const override { return {14, 5}; }
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    makeFolder(dir.path());

    kx::RecordFilter filter(dir.path(), dir.path() + QStringLiteral("/data"));
    kx::TextGrid grid(kx::kFilterCols, 2);
    kx::Money total;
    auto fillPage = [&] {
        filter.refresh();
        filter.fill(grid);
        total = gridTotal(grid);
    };
    const Figures current = timeIt(9, fillPage);
    std::printf("page, data folder (12 files, %zu records): best %.1f ms, median %.1f ms\n",
                filter.records().size(), current.best, current.median);

    kx::FilterConditions all;
    all.fromYear = 2000;
    all.toYear = 2100;
    filter.setConditions(all);
    const Figures everything = timeIt(9, fillPage);
    std::printf("page, data folder and %d archived years (%zu records): best %.1f ms, median "
                "%.1f ms (goal 300 ms)\n",
                kArchiveYears, filter.records().size(), everything.best, everything.median);

    const std::vector<kx::MonthFile> pageFiles = filter.monthFiles(all.kind);
    qint64 decoded = 0;
    const auto floor = [&] { decoded += readAndDecode(pageFiles); };
    // Unchanged files: the refresh finds every file as it was.
    const auto [floorWarm, warm] = alternate(15, floor, fillPage);
    std::printf("the same %zu files, %zu records, alternating with the floor:\n", pageFiles.size(),
                filter.records().size());
    printAgainstFloor("  page, files unchanged", warm, floorWarm);
    // The page opened afresh: every file read.
    const auto [floorCold, cold] = alternate(15, floor, [&] {
        kx::RecordFilter fresh(dir.path(), dir.path() + QStringLiteral("/data"));
        fresh.setConditions(all);
        fresh.refresh();
        fresh.fill(grid);
        total = gridTotal(grid);
    });
    printAgainstFloor("  page, every file read", cold, floorCold);
    if (decoded == 0)
        std::printf("(nothing decoded)\n");
    const Figures sorted = timeIt(5, [&] {
        filter.sortBy(1);
        filter.fill(grid);
    });
    std::printf("sort by name and fill (%zu records): best %.1f ms, median %.1f ms\n",
                filter.records().size(), sorted.best, sorted.median);

    kx::ReportData data;
    while (data.records.size() < 100'000)
        for (const kx::FilterRecord& r : filter.records()) {
            if (data.records.size() == 100'000)
                break;
            data.records.push_back(r);
        }
    data.months = filter.monthTotals();
    const FixedClock clock;
    QTemporaryDir out;
    qint64 pdfSize = 0;
    // The report's goal is 500 ms. The CSV is made beside the PDF, so the PDF alone is its
    // floor: the ratio says what the CSV and the files still add.
    constexpr int kReportRuns = 7;
    const Figures report = timeIt(kReportRuns, [&] {
        const kx::ReportFiles files = kx::writeReport(out.path(), clock, data);
        pdfSize = QFile(files.pdf).size();
        QFile::remove(files.pdf);
        QFile::remove(files.csv);
    });
    const Figures pdf = timeIt(kReportRuns, [&] {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        kx::writeReportPdf(buffer, data, QDateTime(clock.today(), clock.timeOfDay()));
    });
    const Figures csv = timeIt(kReportRuns, [&] { (void)kx::reportCsv(data); });
    std::printf("report of %zu records (PDF %.1f MB and CSV), %d runs: best %.1f ms, median "
                "%.1f ms (goal 500 ms)\n",
                data.records.size(), double(pdfSize) / 1e6, kReportRuns, report.best,
                report.median);
    std::printf("  PDF alone: best %.1f ms, median %.1f ms; CSV alone: best %.1f ms, median "
                "%.1f ms\n",
                pdf.best, pdf.median, csv.best, csv.median);
    std::printf("  report / PDF alone, medians: %.2f (floor 1.00)\n", report.median / pdf.median);
    std::printf("(total %s)\n", qPrintable(kx::formatAmount(total)));
    return 0;
}
