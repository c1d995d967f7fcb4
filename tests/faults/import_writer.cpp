// import_writer <data folder>: imports the year's statement (importsaves.h) into the months
// of the folder, saying "ready" once the plan is made, right before the writes begin.
#include "importsaves.h"
#include "ledgers/statementimport.h"
#include "storage/importrules.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    const QString data = QString::fromLocal8Bit(argv[1]);
    kx::ImportRules rules = kx::readImportRules(data);
    const kx::ImportPlan plan = kx::planImport(yearStatement(), rules, data, kImportDay);
    std::puts("ready");
    std::fflush(stdout);
    const kx::ImportResult result = kx::writeImport(data, plan, rules, false, kImportDay);
    return result.added == 10000 ? 0 : 3;
}
