// Копилакс started exactly as its entry starts it, ending once the start-up sequence has run.
// The day is fixed (15 March 2024, 14:30), so that the frame is the one bench/replica copies.
//   bench_startup [--dump <folder>]   --dump: writes that first frame (app/framedump.h) there
#include "app/entry.h"
#include "app/framedump.h"
#include "platform/clock.h"
#include "platform/singleinstance.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

namespace {
class FixedClock : public kx::Clock {
public:
    QDate today() const override { return {2024, 3, 15}; }
    QTime timeOfDay() const override { return {14, 30}; }
};
} // namespace

int main(int argc, char** argv) {
    FixedClock clock;
    kx::EntryOptions options;
    options.quitAfterStartup = true;
    options.clock = &clock;
    QString failure;
    QTemporaryDir place;
    if (argc > 2 && std::strcmp(argv[1], "--dump") == 0) {
        // A dump is no timing: it runs beside any other instance of the same user.
        if (!place.isValid()) {
            std::fputs("no temporary folder for the instance lock\n", stderr);
            return 1;
        }
        kx::SingleInstance::setPlacesForTesting({place.path()});
        const QString folder = QFile::decodeName(argv[2]);
        options.atFirstFrame = [&failure, folder](QWidget& window) {
            failure = kx::dumpFrame(window, folder);
        };
    }
    const int rc = kx::runKopilax(argc > 0 ? 1 : 0, argv, options);
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", failure.toLocal8Bit().constData());
        return 1;
    }
    return rc;
}
