#pragma once

#include "storage/columns.h"

#include <QString>
#include <QStringList>

namespace kx {

// The record names of one ledger kind in the data folder's twelve month files (the last
// twelve months: a month's file holds its latest year), each once whatever its case, in the
// spelling met first, trimmed. Files that are missing or damaged give nothing. Safe on any
// thread: it touches nothing but the files.
QStringList recentNames(const QString& dataFolder, LedgerKind kind);

// `names` and `more` in one list sorted without regard to case, each name once whatever its
// case (the first spelling kept, `names` first).
QStringList mergedNames(const QStringList& names, const QStringList& more);

} // namespace kx
