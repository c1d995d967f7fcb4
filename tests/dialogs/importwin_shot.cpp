// Not a test: shows the statement preview over a small accounts folder, as a person would see
// it, until it is closed (run under xvfb-run with a window manager and take a picture).
//   importwin_shot <scratch folder>
#include "dialogs/importwin.h"
#include "ledgers/monthrecords.h"
#include "ledgers/statementimport.h"
#include "storage/importrules.h"
#include "support/fakeservices.h"

#include <QApplication>
#include <QDir>

// Prepares the accounts folder first, then the rules and the statement, and builds the window
// last, since the plan it shows is computed from all three.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Without an argument the records go into a data folder under the system's temporary folder.
    // Arguments arrive in the local 8-bit encoding, hence fromLocal8Bit().
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    const QString data = folder + QStringLiteral("/data");
    QDir().mkpath(data + QStringLiteral("/charges"));
    QDir().mkpath(data + QStringLiteral("/incomes"));
    const QDate today(2026, 3, 20);

    // A month of last year's records, and a purchase already entered by hand.
    kx::RecordChange old;
    old.expense = {QStringLiteral("Хлеб"),
                   QStringLiteral("1"),
                   QStringLiteral("40"),
                   QStringLiteral("Маша"),
                   QStringLiteral("2"),
                   QString(),
                   QString(),
                   {}};
    kx::RecordChange entered;
    entered.expense = {QStringLiteral("Аптека"),
                       QStringLiteral("1"),
                       QStringLiteral("612,00"),
                       QStringLiteral("Маша"),
                       QStringLiteral("4"),
                       QString(),
                       QString(),
                       {}};
    // January is written as of 31 January 2025, so the statement's row of 14 January 2026 meets a
    // month that holds the previous year's records.
    kx::applyMonthChanges(data, {{1, kx::LedgerKind::Expenses, {old}}}, QDate(2025, 1, 31));
    // The same name and amount, "Аптека" for 612,00, come back in the statement's row of 4 March,
    // which gives the preview a likely duplicate.
    kx::applyMonthChanges(data, {{3, kx::LedgerKind::Expenses, {entered}}}, today);

    kx::ImportRules rules;
    // The key is only the start of the bank's text: two rows below begin with it, "PYATEROCHKA
    // 4417 MOSCOW" and "PYATEROCHKA 12 SPB".
    rules.learn(
        {QStringLiteral("PYATEROCHKA"), kx::LedgerKind::Expenses, QStringLiteral("Продукты")});
    rules.learn({QStringLiteral("ZARPLATA"), kx::LedgerKind::Incomes, QStringLiteral("Зарплата")});
    rules.persons.insert(QStringLiteral("*1234"), QStringLiteral("Маша"));
    // Account and bank id joined by a bar: this is the row of 3 February, so the preview has one
    // operation whose id is already known.
    rules.bankIds.insert(QStringLiteral("*1234|9001"));

    // The literals hold Cyrillic and an emoji, so they are decoded as UTF-8. An empty time, as in
    // the row of 4 March, gives an invalid QTime.
    const auto op = [](QDate date, QTime time, const char* amount, const char* description,
                       bool inflow, const char* account, const char* id) {
        kx::statements::Transaction t;
        t.date = date;
        t.time = time;
        t.amount = QString::fromUtf8(amount);
        t.description = QString::fromUtf8(description);
        t.inflow = inflow;
        t.account = QString::fromUtf8(account);
        t.bankId = QString::fromUtf8(id);
        return t;
    };
    kx::statements::Statement s;
    s.format = QStringLiteral("CSV");
    s.notCompleted = 2;
    // The two rows of 10 February form a pair: 15000,00 leaves one account and reaches the other
    // at the same minute.
    s.rows = {
        op({2026, 1, 14}, {18, 2}, "1 250,00", "PYATEROCHKA 4417 MOSCOW", false, "*1234", "9000"),
        op({2026, 2, 1}, {9, 0}, "95000,00", "ZARPLATA ZA YANVAR", true, "*1234", "9002"),
        op({2026, 2, 3}, {12, 40}, "389,90", "PYATEROCHKA 12 SPB", false, "*1234", "9001"),
        op({2026, 2, 10}, {20, 15}, "15000,00", "PEREVOD S KARTY", false, "*1234", "9003"),
        op({2026, 2, 10}, {20, 15}, "15000,00", "PEREVOD NA KARTU", true, "*5678", "7001"),
        op({2026, 3, 4}, {}, "612,00", "Аптека", false, "*5678", "7002"),
        op({2026, 3, 7}, {8, 30}, "210,00", "Кофейня ☕ Зерно", false, "*5678", "7003"),
        op({2026, 3, 12}, {19, 5}, "2 480,50", "OZON.RU", false, "*1234", "9004"),
    };
    // Takes out the thousands spaces before planning: "1 250,00" becomes "1250,00".
    for (auto& row : s.rows)
        row.amount.remove(u' ');

    kx::test::FakeServices fakes;
    // The fixed date keeps the picture the same on any day. The fakes are declared before the
    // window and so outlive it.
    TImportWin win(kx::planImport(s, rules, data, today), rules,
                   {QStringLiteral("Маша"), QStringLiteral("Петя")}, {QStringLiteral("Продукты")},
                   {QStringLiteral("Зарплата")}, fakes.services());
    win.show();
    return app.exec();
}
