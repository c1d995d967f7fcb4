#pragma once

// A program folder with a hand-made set of month files: the data folder's January, March and
// November (November older than the last change, so it belongs to the year before), and the
// archive's December 2024 and November 2025. Shared by the filter and the report tests.

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include "support/ledgerbuilder.h"

namespace kx::test {

// name, quantity, price, buyer, day, time, note
inline QStringList expRow(const char* name, const char* qty, const char* price, const char* buyer,
                          const char* day, const char* time, const char* note = "") {
    return {QString::fromUtf8(name),  QString::fromUtf8(qty), QString::fromUtf8(price),
            QString::fromUtf8(buyer), QString::fromUtf8(day), QString::fromUtf8(time),
            QString::fromUtf8(note)};
}
// name, recipient, amount, day, note
inline QStringList incRow(const char* name, const char* who, const char* amount, const char* day,
                          const char* note = "") {
    return {QString::fromUtf8(name), QString::fromUtf8(who), QString::fromUtf8(amount),
            QString::fromUtf8(day), QString::fromUtf8(note)};
}

// Everything was last changed on 10 March 2026.
inline void writeFixture(const QString& program) {
    const QDateTime changed(QDate(2026, 3, 10), QTime(12, 0));
    const QString data = program + QStringLiteral("/data");
    writeLedger(data + QStringLiteral("/charges/january.kpx"), 8,
                {expRow("Хлеб", "2", "30", "Иван", "5", "9:05"),
                 expRow("Молоко", "1", "80,5", "Мария", "12", "18:30", "к чаю; с \"пенкой\""),
                 {QString(), QStringLiteral("9"), QStringLiteral("9")}}, // no name: no record
                changed);
    writeLedger(data + QStringLiteral("/charges/march.kpx"), 8,
                {expRow("Бензин", "1", "1500", "Иван", "3", "8:00"),
                 expRow("хлеб ржаной", "1", "35", "Мария", "20", "10:15", "свежий")},
                changed);
    // Later in the year than the change: November 2025.
    writeLedger(data + QStringLiteral("/charges/november.kpx"), 8,
                {expRow("Кино", "2", "400", "Анна", "7", "20:00")}, changed);
    writeLedger(
        data + QStringLiteral("/incomes/january.kpx"), 6,
        {incRow("Зарплата", "Иван", "50000", "10"), incRow("Подарок", "Мария", "3000", "15")},
        changed);
    writeLedger(data + QStringLiteral("/incomes/november.kpx"), 6,
                {incRow("Премия", "Анна", "1000,5", "30")}, changed);

    const QString archive = program + QStringLiteral("/Архив");
    writeLedger(archive + QStringLiteral("/2024/charges/december.kpx"), 8,
                {expRow("Хлеб", "3", "25", "Иван", "28", "11:00")});
    writeLedger(archive + QStringLiteral("/2024/incomes/december.kpx"), 6,
                {incRow("Зарплата", "Иван", "45000", "28")});
    // The archive's November 2025 stands for the data folder's one when years are asked for.
    writeLedger(archive + QStringLiteral("/2025/charges/november.kpx"), 8,
                {expRow("Театр", "1", "900", "Анна", "14", "19:00")});
    // Not a year: never read.
    writeLedger(archive + QStringLiteral("/old/charges/may.kpx"), 8,
                {expRow("Чужое", "1", "1", "Иван", "1", "1:00")});
}

} // namespace kx::test
