// The start-up benchmark's yardstick (bench/replica) must paint the program's first frame
// pixel for pixel: the program's frame is dumped by the probe over the benchmark's records,
// the replica built here, both grabbed offscreen and compared.
#include "replica_frame.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

namespace {

const QString kRegenerate =
    QStringLiteral("python3 bench/startup.py <build folder> --regenerate, and commit "
                   "bench/replica");

// A file that cannot be opened reads as empty, so a dumped picture with no committed counterpart
// counts as different instead of stopping the test.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The box round the pixels that differ; empty when none does.
QRect difference(const QImage& a, const QImage& b) {
    // Starts null and grows by one pixel's rectangle at a time: differences at 3,5 and 10,7 give a
    // box of 8x3 at 3,5. The loops run over a's size, so the caller makes sure first that b has
    // the same.
    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

class TestReplica : public QObject {
    Q_OBJECT
private slots:
    void paintsTheProgramsFirstFrame();
};

void TestReplica::paintsTheProgramsFirstFrame() {
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    QVERIFY2(!python.isEmpty(), "python3 prepares the benchmark's program folder");
    QTemporaryDir folder, out, dataHome;
    QVERIFY(folder.isValid() && out.isValid() && dataHome.isValid());
    const QString source = QStringLiteral(KOPILAX_SOURCE_DIR);
    // The call waits for the script and returns its exit code, or a negative number when it cannot
    // start or crashes, so 0 stands for a finished preparation.
    QCOMPARE(QProcess::execute(python, {source + QStringLiteral("/bench/startup.py"),
                                        QStringLiteral("--prepare"), folder.path()}),
             0);

    QProcess probe;
    probe.setWorkingDirectory(folder.path());
    // The first start in a folder registers the file type: not with the user's desktop.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome.path());
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(KOPILAX_BENCH_STARTUP), {QStringLiteral("--dump"), out.path()});
    // False after two minutes or when the probe did not start; the exit code means something only
    // once this holds.
    QVERIFY(probe.waitForFinished(120000));
    QVERIFY2(probe.exitCode() == 0, probe.readAllStandardError().constData());
    // Both frames are brought to one pixel format before they are compared. A missing or
    // unreadable frame.png stays a null image through the conversion and is caught below.
    const QImage program =
        QImage(out.filePath(QStringLiteral("frame.png"))).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!program.isNull());

    const std::unique_ptr<QWidget> replica(replica::buildFrame());
    replica->show();
    QVERIFY(QTest::qWaitForWindowExposed(replica.get()));
    const QImage copy = replica->grab().toImage().convertToFormat(QImage::Format_ARGB32);

    // This flag does not decide whether the test passes; it picks the message when the pixels
    // differ.
    bool sameDump = true;
    const QDir committed(source + QStringLiteral("/bench/replica"));
    const QStringList dumped =
        QDir(out.path())
            .entryList({QStringLiteral("frame.json"), QStringLiteral("picture*.png")}, QDir::Files);
    for (const QString& name : dumped)
        sameDump = sameDump && readAll(out.filePath(name)) == readAll(committed.filePath(name));
    // The one taken off is frame.json: with it and four pictures dumped, four committed pictures
    // are expected. The loop above cannot notice a committed picture that is no longer dumped;
    // this count does.
    sameDump =
        sameDump && committed.entryList({QStringLiteral("picture*.png")}, QDir::Files).size() ==
                        dumped.size() - 1;
    // Frames of different sizes are not compared pixel by pixel; the box is then the program's
    // whole frame.
    const QRect box =
        program.size() == copy.size() ? difference(program, copy) : QRect(QPoint(), program.size());
    if (box.isNull())
        return;
    // Both pictures stay for a look.
    out.setAutoRemove(false);
    copy.save(out.filePath(QStringLiteral("replica.png")));
    const QString where = QStringLiteral(" (%1x%2 at %3,%4; pictures in %5)")
                              .arg(box.width())
                              .arg(box.height())
                              .arg(box.x())
                              .arg(box.y())
                              .arg(out.path());
    // QFAIL leaves the function, so the message below is reached only with an unchanged dump,
    // where the difference must come from the replica's own painting.
    if (!sameDump)
        QFAIL(qPrintable(QStringLiteral("the program's first frame has changed") + where +
                         QStringLiteral(": regenerate the replica: ") + kRegenerate));
    QFAIL(qPrintable(QStringLiteral("the replica paints the same dump differently") + where +
                     QStringLiteral(": bench/replica/generate.py misses what differs")));
}

QTEST_MAIN(TestReplica)
#include "tst_replica.moc"
