#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

namespace kx::statements {

// One operation of a bank statement, as the bank wrote it. Nothing here is a ledger record yet:
// the import decides the month, the name and the person.
struct Transaction {
    int line = 0;         // the line of the file where the operation starts, from 1
    QDate date;           // the operation's date
    QTime time;           // invalid when the statement gives none
    QString amount;       // the absolute value as a ledger writes it: digits, ',' and the
                          // fraction as the bank gave it, no digit groups ("1234,50")
    bool inflow = false;  // money in (an income) or out (an expense)
    QString description;  // payee or purpose of payment
    QString counterparty; // where the statement names it apart from the description
    QString category;     // the bank's category, may be empty
    QString mcc;          // the merchant category code, may be empty
    QString account;      // the card or account number as printed, may be empty
    QString currency;     // as the statement names it, may be empty
    QString bankId;       // FITID or the bank's operation id; empty when the file has none
    QString number;       // the cheque or document number (QIF N), may be empty
    bool operator==(const Transaction&) const = default;
};

// Which columns of a CSV statement hold what, 0-based; -1 where there is none. Either amount
// (signed) or inflow and outflow (two columns) must be set, and date and description.
struct ColumnMapping {
    int date = -1;
    int time = -1; // may be the date column itself when it holds both
    int amount = -1;
    int inflow = -1;
    int outflow = -1;
    int description = -1;
    int status = -1;
    // Optional columns; a mapping that leaves them at -1 reads them as empty.
    int counterparty = -1;
    int category = -1;
    int mcc = -1;
    int account = -1;
    int currency = -1;
    int bankId = -1;
    bool valid() const {
        return date >= 0 && description >= 0 && (amount >= 0 || inflow >= 0 || outflow >= 0);
    }
    bool operator==(const ColumnMapping&) const = default;
};

struct Statement {
    QString format; // "OFX", "QIF" or "CSV"
    QList<Transaction> rows;
    int notCompleted = 0; // operations left out because their status says not completed
    QStringList headers;  // CSV: the cells of the header row, as read
    QString headerKey;    // CSV: the header row as one text, the key of a remembered mapping
};

struct ReadResult {
    enum Status {
        Ok,           // `statement` holds every operation
        NeedsMapping, // a CSV whose headers were not recognised: `statement.headers` are offered
        Failed,       // not a statement, or damaged: `errorText` names the file and the line
    };
    Status status = Failed;
    Statement statement;
    QString errorText; // Russian, for the user
};

inline constexpr qint64 MaxStatementBytes = 64 * 1024 * 1024;

// Reads a statement file: the format from its content (OFX 1 or 2, QIF, CSV), the charset from
// its header or its bytes. A CSV is read with `mapping` when one is given (the user's choice
// for its header line), else by its header names. Memory is bounded by the file's size; files
// over MaxStatementBytes are refused unread. Safe on several threads at once.
ReadResult readStatement(const QString& path, const ColumnMapping* mapping = nullptr);

// The mapping the reader finds for these header cells (the import window's first guess); not
// valid() when they are not recognised.
ColumnMapping mappingForHeaders(const QStringList& headers);

} // namespace kx::statements
