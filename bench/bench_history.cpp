// bench_history [saves]: a month file saved over and over, each save alone and each save with
// its earlier version kept first (a hard link into the history); prints both medians and
// their ratio.
#include "platform/atomicfile.h"
#include "platform/clock.h"
#include "storage/history.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// A minute later at every look: every version gets a name of its own, all within 30 days.
class StepClock : public kx::Clock {
public:
    QDate today() const override { return at_.date(); }
    QTime timeOfDay() const override {
        at_ = at_.addSecs(60);
        return at_.time();
    }

private:
    mutable QDateTime at_{QDate(2026, 3, 1), QTime(0, 0)};
};

// A month file of about 40 KB that grows by a record at each save, as entering does.
QByteArray monthBytes(int save) {
    QByteArray b = "8\r\n" + QByteArray::number(400 + save) + "\r\n";
    for (int i = 0; i < 400 + save; ++i)
        b += "Хлеб ржаной\r\n2\r\n35,50\r\nИван\r\n12\r\n";
    return b;
}

double median(std::vector<qint64> v) {
    std::sort(v.begin(), v.end());
    return double(v[v.size() / 2]) / 1000.0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int saves = argc > 1 ? std::atoi(argv[1]) : 400;
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/bench-history-XXXXXX"));
    const kx::ProgramFolder folder(dir.path());
    const QString plain = folder.file(QStringLiteral("data/charges/may.kpx"));
    const QString kept = folder.file(QStringLiteral("data/charges/june.kpx"));
    QDir().mkpath(folder.file(QStringLiteral("data/charges")));
    kx::writeFileAtomically(plain, monthBytes(0));
    kx::writeFileAtomically(kept, monthBytes(0));
    StepClock clock;
    kx::History history(folder, clock);
    history.keep(kept); // the first keep counts the whole history once

    std::vector<qint64> alone;
    std::vector<qint64> withKeep;
    QElapsedTimer t;
    for (int i = 1; i <= saves; ++i) {
        const QByteArray bytes = monthBytes(i);
        t.start();
        kx::writeFileAtomically(plain, bytes);
        alone.push_back(t.nsecsElapsed());
        t.start();
        history.keep(kept);
        kx::writeFileAtomically(kept, bytes);
        withKeep.push_back(t.nsecsElapsed());
    }
    const double a = median(alone);
    const double k = median(withKeep);
    std::printf("%d saves of %lld bytes: save %.1f us, keep + save %.1f us, ratio %.3f, %lld "
                "versions\n",
                saves, static_cast<long long>(monthBytes(saves).size()), a, k, k / a,
                static_cast<long long>(history.versions(kept).size()));
    return 0;
}
