// Times loading and saving a very large expense ledger against a floor: reading the same
// bytes and cutting them into lines, with no grid. Run by hand; not part of the tests.

#include "platform/cp1251.h"
#include "platform/textgrid.h"
#include "storage/ledgerfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Row 0 holds the headings, so the grid has one row more than this.
constexpr int kRecords = 100'000;

const QStringList kNames = {
    QStringLiteral("Хлеб ржаной"),      QStringLiteral("Молоко 3,2%"),
    QStringLiteral("Сыр «Российский»"), QStringLiteral("Бензин АИ-95"),
    QStringLiteral("Квартплата"),       QStringLiteral("Проездной билет"),
    QStringLiteral("Яблоки"),           QStringLiteral("Стиральный порошок"),
    QStringLiteral("Лекарства"),        QStringLiteral("Подарок на день рождения")};
const QStringList kBuyers = {QStringLiteral("Мама"), QStringLiteral("Папа"),
                             QStringLiteral("Светлана Петровна"), QStringLiteral("Ваня")};
// Three of the five entries are empty, so three records in five carry no note.
const QStringList kNotes = {QString(), QString(), QString(), QStringLiteral("по акции"),
                            QStringLiteral("в магазине у дома, скидка по карте")};

// Sizes the grid itself, so it can be handed an empty one. The contents depend only on the row
// number, which makes every run work on the same bytes.
void fillLedger(kx::TextGrid& g) {
    const QStringList headings = {QStringLiteral("№"),          QStringLiteral("Наименование"),
                                  QStringLiteral("Кол-во"),     QStringLiteral("Цена"),
                                  QStringLiteral("Покупатель"), QStringLiteral("Дата"),
                                  QStringLiteral("Время"),      QStringLiteral("Примечание")};
    g.setColCount(8);
    g.setRowCount(kRecords + 1);
    for (int c = 0; c < 8; ++c)
        g.setCell(c, 0, headings[c]);
    for (int r = 1; r <= kRecords; ++r) {
        // 7919 is prime and shares no factor with the list sizes, so neighbouring records differ
        // and every entry gets used. The largest product, 791,900,000, still fits an int. Record 1
        // gives k = 7919: quantity 5, price 2939,19, buyer index 3, date 24.12.2024, time 23:59
        // and note index 4.
        const int k = r * 7919;
        g.setCell(0, r, QString::number(r));
        g.setCell(1, r, kNames[k % kNames.size()]);
        g.setCell(2, r, QString::number(1 + k % 5));
        // The kopeck part is padded to two digits, so 5 becomes 05.
        g.setCell(3, r,
                  QStringLiteral("%1,%2").arg(10 + k % 4990).arg(k % 100, 2, 10, QChar(u'0')));
        g.setCell(4, r, kBuyers[k % kBuyers.size()]);
        // Days stop at 28, so the date exists in every month.
        g.setCell(5, r,
                  QStringLiteral("%1.%2.2024")
                      .arg(1 + k % 28, 2, 10, QChar(u'0'))
                      .arg(1 + k % 12, 2, 10, QChar(u'0')));
        g.setCell(6, r,
                  QStringLiteral("%1:%2")
                      .arg(k % 24, 2, 10, QChar(u'0'))
                      .arg(k % 60, 2, 10, QChar(u'0')));
        g.setCell(7, r, kNotes[k % kNotes.size()]);
    }
}

// Calls the work runs + 1 times and leaves the first call out of the result. runs must be at least
// 1, or the last line would index an empty vector; main sees to that.
double medianMs(int runs, const std::function<void()>& work) {
    std::vector<double> times;
    work(); // warm the caches once
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    // For an even count this is the upper of the two middle values: with 4 runs, the third
    // smallest.
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // atoi gives 0 for text that isn't a number, and max turns that, or a negative count, into 1
    // run.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("january.kpx"));
    const QString copy = dir.filePath(QStringLiteral("february.kpx"));
    kx::TextGrid source;
    fillLedger(source);
    kx::writeLedgerFile(path, source);
    const qint64 size = QFile(path).size();

    // Collects a little from each result and is printed at the end, so the work done under the
    // timer has a visible use.
    qsizetype sink = 0;
    // The grid is made and destroyed inside the timed work, so both costs are counted. A read that
    // doesn't load aborts the program, because its time would mean nothing.
    const double read = medianMs(runs, [&] {
        kx::TextGrid g;
        if (kx::readLedgerFile(path, g) != kx::LedgerRead::Loaded)
            std::abort();
        sink += g.cell(7, kRecords).size();
    });
    // This grid outlives the runs: the untimed first call fills it, so every timed read replaces
    // 100,000 records already there.
    kx::TextGrid loaded;
    const double reload = medianMs(runs, [&] {
        if (kx::readLedgerFile(path, loaded) != kx::LedgerRead::Loaded)
            std::abort();
        sink += loaded.rowCount();
    });
    const double write = medianMs(runs, [&] { kx::writeLedgerFile(copy, source); });
    // The floor opens the file anew each time and does the least a text loader must: read, decode
    // and split.
    const double floor = medianMs(runs, [&] {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            std::abort();
        const QStringList lines = kx::cp1251::decode(f.readAll()).split(QStringLiteral("\r\n"));
        sink += lines.size();
    });

    // The cell count includes the heading row: 8 * 100,001 = 800,008.
    std::printf("ledger: %d records, %d cells, %lld bytes; median of %d runs\n", kRecords,
                8 * (kRecords + 1), static_cast<long long>(size), runs);
    std::printf("read into a new grid      %8.2f ms\n", read);
    std::printf("read into a loaded grid   %8.2f ms\n", reload);
    std::printf("write                     %8.2f ms\n", write);
    std::printf("floor (decode + split)    %8.2f ms\n", floor);
    std::printf("read / floor              %8.2f\n", read / floor);
    std::printf("checksum %lld\n", static_cast<long long>(sink % 1000));
    return 0;
}
