// The yardstick for the start-up: a bare Qt Widgets program that shows one main window of the
// program's size holding one label; prints "painted" once its first frame is flushed, then ends.
#include "paintwatch.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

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
