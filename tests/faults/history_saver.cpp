// history_saver <program folder> <link|copy>: keeps the version of data/charges/january.kpx and
// saves the next content over it, again and again, until it is killed. It says "ready" first.
#include "historysaves.h"
#include "platform/atomicfile.h"
#include "platform/clock.h"
#include "storage/history.h"

#include <QString>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    const kx::ProgramFolder folder(QString::fromLocal8Bit(argv[1]));
    const QString path = folder.file(QStringLiteral("data/charges/january.kpx"));
    const kx::SystemClock clock;
    kx::History history(folder, clock);
    history.setLinksAllowed(std::strcmp(argv[2], "link") == 0);
    std::puts("ready");
    std::fflush(stdout);
    for (int i = 1;; ++i) {
        if (history.keep(path).kind == kx::Outcome::Failed)
            return 3;
        kx::writeFileAtomically(path, historySave(i));
    }
}
