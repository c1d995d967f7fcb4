#pragma once

// What the statement module hands the program through its one C entry point. The program and
// the module come from one build: the table carries that build's stamp, and a module of
// another build is refused rather than called with types it may lay out otherwise.

#include "statements/statement.h"

namespace kx::statements {

inline constexpr int ModuleAbi = 1;
inline constexpr char ModuleEntryName[] = "kopilax_statements_entry";

struct ModuleTable {
    int abi;             // ModuleAbi of the module's build
    const char* build;   // the version text of the module's build
    unsigned resultSize; // sizeof(ReadResult) there
    // readStatement; never throws, a failure inside is a Failed result.
    ReadResult (*read)(const QString& path, const ColumnMapping* mapping);
};

using ModuleEntry = const ModuleTable* (*)();

} // namespace kx::statements
