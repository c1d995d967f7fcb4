/*
 * Keeps one fixed description for each ledger kind, so that shared code can ask for a role such as
 * the person or the amount without knowing the column number.
 */
#include "storage/columns.h"

namespace kx {

const LedgerColumns& ledgerColumns(LedgerKind kind) {
    // Values follow the field order of LedgerColumns, while the headings must follow the column
    // enum.
    static const LedgerColumns expenses{
        LedgerKind::Expenses,
        expense::ColumnCount,
        expense::Purchase,
        expense::Buyer,
        expense::Price,
        expense::Quantity,
        expense::Day,
        expense::Time,
        expense::Note,
        {QStringLiteral("№"), QStringLiteral("Наименование"), QStringLiteral("Кол-во"),
         QStringLiteral("Цена"), QStringLiteral("Покупатель"), QStringLiteral("Дата"),
         QStringLiteral("Время"), QStringLiteral("Примечание")},
    };
    static const LedgerColumns incomes{
        LedgerKind::Incomes,
        income::ColumnCount,
        income::Name,
        income::Recipient,
        income::Amount,
        -1,
        income::Day,
        -1,
        income::Note,
        {QStringLiteral("№"), QStringLiteral("Наименование"), QStringLiteral("Получатель"),
         QStringLiteral("Сумма"), QStringLiteral("Дата"), QStringLiteral("Примечание")},
    };
    // The reference stays valid until the program ends.
    return kind == LedgerKind::Expenses ? expenses : incomes;
}

} // namespace kx
