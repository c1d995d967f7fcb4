// The yardstick for the start-up: a bare Qt Widgets program that shows one main window of the
// program's size holding one label; prints "painted" once its first frame is flushed, then ends.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>

namespace {
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* window) : window_(window) {}
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Paint && !done_ && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == window_) {
            done_ = true;
            // Queued: runs once the whole frame has been painted and flushed.
            QTimer::singleShot(0, qApp, [] {
                std::fputs("painted\n", stdout);
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    QWidget* window_;
    bool done_ = false;
};
} // namespace

int main(int argc, char** argv) {
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication app(qtArgc, argv);
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Копилакс 3 Vexlo"));
    w.setCentralWidget(new QLabel(QStringLiteral("Нет загруженных данных")));
    w.resize(666, 350);
    PaintWatch watch(&w);
    app.installEventFilter(&watch);
    w.show();
    return app.exec();
}
