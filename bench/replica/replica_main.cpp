// The start-up yardstick: Копилакс's first frame rebuilt of Qt's widgets alone. Prints
// "painted" once that frame is flushed, then ends, like the probe of the program.
//   bench_replica                      the timed run
//   bench_replica --grab <png>         saves the frame's grab instead
//   bench_replica --compare <a> <b>    exit status 1 (and where) when two pictures differ
#include "../paintwatch.h"
#include "replica_frame.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <cstdio>
#include <cstring>

namespace {

int compare(const QString& a, const QString& b) {
    const QImage x = QImage(a).convertToFormat(QImage::Format_ARGB32);
    const QImage y = QImage(b).convertToFormat(QImage::Format_ARGB32);
    if (x.isNull() || y.isNull() || x.size() != y.size()) {
        std::fprintf(stderr, "sizes differ or a picture is missing\n");
        return 1;
    }
    QRect diff;
    for (int r = 0; r < x.height(); ++r)
        for (int c = 0; c < x.width(); ++c)
            if (x.pixel(c, r) != y.pixel(c, r))
                diff |= QRect(c, r, 1, 1);
    if (diff.isNull())
        return 0;
    std::fprintf(stderr, "the pictures differ within %d,%d %dx%d\n", diff.x(), diff.y(),
                 diff.width(), diff.height());
    return 1;
}
} // namespace

int main(int argc, char** argv) {
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication app(qtArgc, argv);
    if (argc > 3 && std::strcmp(argv[1], "--compare") == 0)
        return compare(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    QWidget* w = replica::buildFrame();
    if (argc > 2 && std::strcmp(argv[1], "--grab") == 0) {
        w->show();
        QCoreApplication::processEvents();
        const bool saved = w->grab().toImage().save(QString::fromLocal8Bit(argv[2]), "PNG");
        delete w;
        return saved ? 0 : 1;
    }
    PaintWatch watch(w);
    app.installEventFilter(&watch);
    w->show();
    const int rc = app.exec();
    delete w;
    return rc;
}
