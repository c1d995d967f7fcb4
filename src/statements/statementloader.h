#pragma once

// The statement readers (and libofx, OpenSP behind them) live in a module of their own, loaded
// on the first import: a user imports a statement rarely, and the start-up should not map and
// relocate them before the first frame.

#include "statements/statement.h"

#include <QStringList>

namespace kx::statements {

inline constexpr char ModuleFileName[] = "libkopilax-statements.so";

// Where the module is looked for beside the program `executable`: its own folder (a build
// tree), then ../lib/kopilax (installed under /usr/bin). Never the working folder, never a
// library search path.
QStringList moduleCandidates(const QString& executable);

// The running program as the kernel names it (/proc/self/exe); empty when it does not.
QString runningExecutable();

// readStatement through the module beside `executable`, loaded on the first call and kept. The
// first candidate that exists is the one used, and only when it is a regular file owned by
// root or this user and not writable by others. When it cannot be used the result is Failed,
// with a Russian text naming the module's file. Safe on several threads at once.
ReadResult readThroughModule(const QString& executable, const QString& path,
                             const ColumnMapping* mapping = nullptr);

// readThroughModule beside the running program: what the import calls.
ReadResult readStatementLazily(const QString& path, const ColumnMapping* mapping = nullptr);

} // namespace kx::statements
