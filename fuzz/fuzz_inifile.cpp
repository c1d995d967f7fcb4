// Any bytes as settings.ini: reads of every form must not crash, and a write must keep every
// other key readable as before.
#include "platform/error.h"
#include "storage/inifile.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <unistd.h>

namespace {
QString iniPath() {
    static const QString p =
        QDir::tempPath() + QStringLiteral("/kopilax-fuzz-%1.ini").arg(getpid());
    return p;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        QFile f(iniPath());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    kx::IniFile ini(iniPath());
    const QString sections[] = {QStringLiteral("Kopix"), QStringLiteral("Style"),
                                QStringLiteral("MainSettings"), QStringLiteral("a")};
    const QString keys[] = {QStringLiteral("Password"), QStringLiteral("FontSize"),
                            QStringLiteral("DataDir"), QStringLiteral("b")};
    for (const QString& s : sections)
        for (const QString& k : keys) {
            const QString text = ini.readString(s, k, QStringLiteral("nil"));
            if (text.size() > 2047)
                abort();
            (void)ini.readInteger(s, k, 7);
            (void)ini.readBool(s, k, true);
        }
    const QString before = ini.readString(sections[1], keys[2], QStringLiteral("nil"));
    try {
        ini.writeInteger(sections[1], keys[1], 10);
    } catch (const kx::Error&) {
        return 0; // a value that cannot be stored is refused, never written wrongly
    }
    if (ini.readInteger(sections[1], keys[1], 0) != 10)
        abort();
    if (ini.readString(sections[1], keys[2], QStringLiteral("nil")) != before)
        abort();
    return 0;
}
