#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QTest>

#include <cstdio>

namespace kx::test {

#if defined(__SANITIZE_ADDRESS__)
#define KX_PEAK_MEMORY_MEANINGLESS
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KX_PEAK_MEMORY_MEANINGLESS
#endif
#endif

// The peak memory of some work, measured in a fresh process of the test program: the test
// function runs again there with the same data row, told by KX_PEAK_MEMORY what to measure,
// does the work and prints its peak. Nothing the test process did before counts.

// The peak resident size of this process (VmHWM), in KiB.
inline long peakResidentKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression hwm(QStringLiteral("^VmHWM:\\s+(\\d+) kB"),
                                 QRegularExpression::MultilineOption);
    const auto m = hwm.match(QString::fromLatin1(f.readAll()));
    return m.hasMatch() ? m.captured(1).toLong() : -1;
}

// In the measuring process: what to measure; empty in the test itself.
inline QString measuring() {
    return qEnvironmentVariable("KX_PEAK_MEMORY");
}

// In the measuring process, after the work: reports its outcome and the peak.
inline void reportPeak(bool ok) {
    std::printf("KX_PEAK %d %ld\n", ok ? 1 : 0, peakResidentKb());
    std::fflush(stdout);
}

struct PeakMemory {
    bool ran = false; // the process finished and the work succeeded
    long peakKb = -1;
};

// In the test: runs the current test function and data row in a fresh process with `what`.
inline PeakMemory peakMemoryOf(const QString& what) {
    QString function = QString::fromLatin1(QTest::currentTestFunction());
    if (const char* tag = QTest::currentDataTag())
        function += QLatin1Char(':') + QString::fromUtf8(tag);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KX_PEAK_MEMORY"), what);
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), {function});
    PeakMemory out;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return out;
    }
    const QRegularExpression line(QStringLiteral("KX_PEAK (\\d) (-?\\d+)"));
    const auto m = line.match(QString::fromLatin1(p.readAllStandardOutput()));
    if (m.hasMatch()) {
        out.ran = m.captured(1) == QLatin1String("1") && p.exitCode() == 0;
        out.peakKb = m.captured(2).toLong();
    }
    return out;
}

} // namespace kx::test
