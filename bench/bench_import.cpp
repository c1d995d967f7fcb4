// A statement of 10,000 operations over the twelve months of a year, each month holding 1,000
// records already: the preview (the plan with its duplicate checks, and the window's model
// filled and read as the table reads it) and the import into the months. The aims: 0.5 s and
// 1 s. The median of KX_RUNS runs (5 unless set) is printed.
#include "dialogs/importwin.h"
#include "ledgers/monthrecords.h"
#include "ledgers/statementimport.h"
#include "storage/importrules.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const QDate kToday(2025, 12, 31);
const int kRuns =
    qEnvironmentVariableIsSet("KX_RUNS") ? qEnvironmentVariableIntValue("KX_RUNS") : 5;

kx::statements::Statement yearStatement() {
    kx::statements::Statement s;
    for (int i = 0; i < 10000; ++i) {
        kx::statements::Transaction t;
        t.date = QDate(2025, 1 + i % 12, 1 + (i / 12) % 28);
        t.amount = QString::number(100 + i % 997) + QStringLiteral(",50");
        t.inflow = i % 10 == 0;
        t.description = QStringLiteral("PYATEROCHKA %1 MOSCOW").arg(i);
        t.account = QStringLiteral("*1234");
        t.bankId = QString::number(i);
        s.rows.append(t);
    }
    return s;
}

void seed(const QString& data) {
    QDir().mkpath(data + QStringLiteral("/charges"));
    QDir().mkpath(data + QStringLiteral("/incomes"));
    std::vector<kx::MonthChanges> months;
    for (int m = 1; m <= 12; ++m) {
        kx::MonthChanges c{m, kx::LedgerKind::Expenses, {}};
        for (int r = 0; r < 1000; ++r) {
            kx::RecordChange add;
            add.expense = {QStringLiteral("Молоко %1").arg(r),
                           QStringLiteral("1"),
                           QString::number(r % 500 + 1),
                           QStringLiteral("Маша"),
                           QString::number(r % 28 + 1),
                           QString(),
                           QString(),
                           {}};
            c.changes.push_back(add);
        }
        months.push_back(std::move(c));
    }
    kx::applyMonthChanges(data, months, kToday);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication app(qtArgc, argv);
    const kx::statements::Statement statement = yearStatement();
    kx::ImportRules rules;
    rules.learn(
        {QStringLiteral("PYATEROCHKA"), kx::LedgerKind::Expenses, QStringLiteral("Продукты")});
    rules.persons.insert(QStringLiteral("*1234"), QStringLiteral("Маша"));

    std::vector<double> previews, imports;
    for (int run = 0; run < kRuns; ++run) {
        QTemporaryDir dir;
        const QString data = dir.path() + QStringLiteral("/data");
        seed(data);

        QElapsedTimer t;
        t.start();
        kx::ImportPlan plan = kx::planImport(statement, rules, data, kToday);
        ImportRowsModel model(plan);
        // What the table asks for the rows on screen, and the whole column once (a sort).
        qsizetype chars = 0;
        for (int r = 0; r < model.rowCount(); ++r)
            chars += model.data(model.index(r, ImportRowsModel::Destination)).toString().size();
        previews.push_back(double(t.nsecsElapsed()) / 1e6);

        kx::ImportRules written = rules;
        t.restart();
        const kx::ImportResult result = kx::writeImport(data, plan, written, false, kToday);
        imports.push_back(double(t.nsecsElapsed()) / 1e6);
        if (result.added != 10000 || chars == 0) {
            std::fprintf(stderr, "import wrote %d records\n", result.added);
            return 1;
        }
    }
    std::printf("preview of 10,000 rows: %.1f ms (aim 500)\n", median(previews));
    std::printf("import of 10,000 rows into 12 months: %.1f ms (aim 1000)\n", median(imports));
    return 0;
}
