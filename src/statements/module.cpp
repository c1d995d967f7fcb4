// The statement module: the readers and libofx behind one exported C function.

#include "platform/error.h"
#include "statements/moduleapi.h"

#include <new>

namespace {

kx::statements::ReadResult readCaught(const QString& path,
                                      const kx::statements::ColumnMapping* mapping) {
    using kx::statements::ReadResult;
    // Nothing may unwind into the program: its handlers do not know this module's types.
    try {
        return kx::statements::readStatement(path, mapping);
    } catch (const kx::Error& e) {
        return {ReadResult::Failed, {}, e.text()};
    } catch (const std::bad_alloc&) {
        return {
            ReadResult::Failed,
            {},
            QStringLiteral("Файл \"%1\": не хватило памяти, чтобы прочитать выписку.").arg(path)};
    } catch (...) {
        return {
            ReadResult::Failed, {}, QStringLiteral("Файл \"%1\": выписка не прочитана.").arg(path)};
    }
}

constexpr kx::statements::ModuleTable table{kx::statements::ModuleAbi, KOPILAX_VERSION_TEXT,
                                            sizeof(kx::statements::ReadResult), readCaught};

} // namespace

extern "C" __attribute__((visibility("default"))) const kx::statements::ModuleTable*
kopilax_statements_entry() {
    return &table;
}
