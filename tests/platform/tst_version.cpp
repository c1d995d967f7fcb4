#include <QtTest>

#include "platform/version.h"

class TestVersion : public QObject {
    Q_OBJECT
private slots:
    void shortVersionText_data();
    void shortVersionText();
    void buildVersion();
};

void TestVersion::shortVersionText_data() {
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("shortText");
    QTest::addColumn<QString>("title");
    QTest::newRow("release") << "3.1.0.3"
                             << "3,1"
                             << "Копилакс 3,1 Vexlo";
    QTest::newRow("two digits each side") << "10.25.1.0"
                                          << "10,2"
                                          << "Копилакс 10,2 Vexlo";
    QTest::newRow("no dot") << "7"
                            << ",7"
                            << "Копилакс ,7 Vexlo";
    QTest::newRow("empty") << ""
                           << ","
                           << "Копилакс , Vexlo";
    QTest::newRow("dot at the end") << "4."
                                    << "4,"
                                    << "Копилакс 4, Vexlo";
}

void TestVersion::shortVersionText() {
    QFETCH(QString, version);
    QFETCH(QString, shortText);
    QFETCH(QString, title);
    QCOMPARE(kx::shortVersionText(version), shortText);
    QCOMPARE(kx::mainWindowTitle(kx::shortVersionText(version)), title);
}

// The title a running instance is found by comes from the build's version.
void TestVersion::buildVersion() {
    QCOMPARE(kx::readFileVersion(), QStringLiteral("3.1.0.3"));
    QCOMPARE(kx::mainWindowTitle(kx::shortVersionText(kx::readFileVersion())),
             QStringLiteral("Копилакс 3,1 Vexlo"));
}

QTEST_APPLESS_MAIN(TestVersion)
#include "tst_version.moc"
