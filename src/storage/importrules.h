#pragma once

#include "storage/columns.h"

#include <QMap>
#include <QSet>
#include <QString>

#include <vector>

namespace kx {

// What the import of bank statements remembers between sessions, kept with the month files
// of the data folder so that it travels with them. UTF-8: descriptions and card texts come
// from banks in any script, and this file is never shown as records.
inline const QString kImportFileName = QStringLiteral(".kopilax-import");

// A description that contains `text` (case ignored) gets `name` in its ledger.
struct NameRule {
    QString text;
    LedgerKind kind = LedgerKind::Expenses;
    QString name;
    bool operator==(const NameRule&) const = default;
};

// The columns of a CSV whose header the readers did not know, 0-based, -1 for none.
struct ImportColumns {
    int date = -1;
    int time = -1;
    int amount = -1;
    int inflow = -1;
    int outflow = -1;
    int description = -1;
    int status = -1;
    bool operator==(const ImportColumns&) const = default;
};

struct ImportRules {
    std::vector<NameRule> rules;
    QMap<QString, QString> persons;        // card or account as printed -> the person
    QMap<QString, ImportColumns> mappings; // a CSV header line -> its columns
    QSet<QString> bankIds;                 // operations imported before

    // The name a rule gives the description: the longest matching text wins, so that a
    // narrow rule beats a broad one; empty when none matches.
    QString nameFor(const QString& description, LedgerKind kind) const;
    // A rule for the same text and ledger is replaced.
    void learn(const NameRule& rule);
    bool operator==(const ImportRules&) const = default;
};

QString importRulesPath(const QString& dataFolder);

// A missing file reads as no rules; lines it does not know are skipped. A file that is there
// and cannot be read throws kx::Error naming it.
ImportRules readImportRules(const QString& dataFolder);
QByteArray importRulesBytes(const ImportRules& rules);
// Atomic; a refused write throws kx::Error naming the file.
void writeImportRules(const QString& dataFolder, const ImportRules& rules);

} // namespace kx
