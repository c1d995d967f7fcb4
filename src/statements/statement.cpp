#include "statements/statement.h"

namespace kx::statements {

ReadResult readStatement(const QString& path, const ColumnMapping*) {
    ReadResult r;
    r.errorText = QStringLiteral("Файл \"%1\" не удалось прочитать как выписку банка.").arg(path);
    return r;
}

} // namespace kx::statements
