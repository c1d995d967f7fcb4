#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTemporaryFile>
#include <QtTest>

#include "app/mainwin.h"
#include "support/mainwinfixture.h"
#include "widgets/artwork.h"
#include "widgets/clicklabel.h"

// The program on a desktop scaled by 2 (QT_SCALE_FACTOR=2, set before the application).

class TestScaled : public QObject {
    Q_OBJECT
private slots:
    void picturesDrawnAtTheScreensPixels();
    void mainWindowShrunkOntoSmallScreen();
};

void TestScaled::picturesDrawnAtTheScreensPixels() {
    QCOMPARE(qApp->devicePixelRatio(), 2.0);
    const QPixmap side = kx::art::sideButton(kx::art::SideButton::Expenses);
    QCOMPARE(side.devicePixelRatio(), 2.0);
    QCOMPARE(side.size(), QSize(82, 82));
    kx::test::MainWinFixture m;
    TMainWin& w = m.start();
    // In the window the picture takes its drawn place, with twice the pixels in it.
    QCOMPARE(w.Image10->size(), QSize(41, 41));
    QCOMPARE(w.Image10->pixmap().size(), QSize(82, 82));
    QVERIFY(!w.windowIcon().pixmap(QSize(32, 32)).isNull());
}

// A 1280 x 800 screen: at 2, 640 x 400, narrower than the drawn window.
void TestScaled::mainWindowShrunkOntoSmallScreen() {
    kx::test::MainWinFixture m;
    TMainWin& w = m.start();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(area.width() < TMainWin::kDrawnSize.width(), "the screen is not small enough");
    w.setWindowPlace({area.topLeft() + QPoint(100, 80), w.size(), false});
    QTRY_VERIFY(area.contains(w.frameGeometry()));
    QVERIFY(w.minimumWidth() <= area.width());
    // The balance still shows whole in the narrower header.
    QVERIFY(w.Label15->width() >=
            w.Label15->fontMetrics().horizontalAdvance(QStringLiteral("Баланс: 83675,35 руб.")));
}

int main(int argc, char** argv) {
    qputenv("QT_SCALE_FACTOR", "2");
    QTemporaryFile screens;
    if (!screens.open())
        return 2;
    screens.write(R"({"screens": [{"name": "wide", "x": 0, "y": 0, "width": 1280, "height": 800,
                   "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    screens.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
    QApplication app(argc, argv);
    TestScaled t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_scaled.moc"
