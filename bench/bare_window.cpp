// The yardstick for the start-up: a bare Qt Widgets program that shows one empty main window
// and ends as soon as that window is active.
#include <QApplication>
#include <QEvent>
#include <QMainWindow>

namespace {
class Window : public QMainWindow {
protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::WindowActivate)
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        return QMainWindow::event(e);
    }
};
} // namespace

int main(int argc, char** argv) {
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication app(qtArgc, argv);
    Window w;
    w.setWindowTitle(QStringLiteral("Копилакс 3 Vexlo"));
    w.resize(666, 350);
    w.show();
    return app.exec();
}
