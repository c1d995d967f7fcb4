#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    // Only the program's own name reaches Qt: the program reads no command line.
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication app(qtArgc, argv);
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Копилакс 3 Vexlo"));
    w.show();
    return app.exec();
}
