// bench_inifile <settings.ini>: the start-up's use of the settings file (its reads and its
// three writes), timed, with the peak memory it took. Run it on a copy: it writes the file.
#include "platform/error.h"
#include "storage/inifile.h"
#include "storage/settingskeys.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdio>
#include <sys/resource.h>

namespace keys = kx::keys;

// Replays a fixed sequence of calls on one IniFile and throws the read values away, since only
// their cost matters. Without a path it ends with code 2 before touching any file.
int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    kx::IniFile ini(QString::fromLocal8Bit(argv[1]));
    QElapsedTimer t;
    // The clock starts after the IniFile is constructed, so construction isn't in the time.
    t.start();
    int errors = 0;
    // Counts a kx::Error and lets the sequence go on, so a refused write doesn't cut the
    // measurement short. Other exceptions still pass through.
    auto attempt = [&](auto&& step) {
        try {
            step();
        } catch (const kx::Error&) {
            ++errors;
        }
    };
    ini.readString(keys::Kopix, keys::Password, QStringLiteral("nil"));
    attempt([&] { ini.writeNumber(keys::Kopix, keys::Version, 3); });
    ini.readString(keys::MainSettings, keys::DataDir, QStringLiteral("data"));
    ini.readInteger(keys::Position, keys::X, 0);
    ini.readInteger(keys::Position, keys::Y, 0);
    ini.readBool(keys::Style, keys::AlphaBlend, false);
    ini.readInteger(keys::Style, keys::AlphaBlendValue, 0);
    ini.readInteger(keys::Style, keys::FormColor, 0);
    ini.readString(keys::Style, keys::Font, QString());
    ini.readInteger(keys::Style, keys::FontSize, 8);
    ini.readString(keys::MainSettings, keys::Currency, QString());
    ini.readBool(keys::MainSettings, keys::Encryption, false);
    ini.readString(keys::Kopix, keys::Dir, QString());
    attempt([&] { ini.writeString(keys::Kopix, keys::Dir, QStringLiteral("/a/folder")); });
    attempt([&] { ini.writeBool(keys::MainSettings, keys::Encryption, true); });
    rusage ru{};
    // The peak is that of the whole process, Qt included, not of the settings code alone. Linux
    // gives it in KiB.
    getrusage(RUSAGE_SELF, &ru);
    std::printf("%lld ms, peak %ld KiB, %d writes refused\n", static_cast<long long>(t.elapsed()),
                ru.ru_maxrss, errors);
    return 0;
}
