/*
 * Tests that withFontMergingAsNeeded turns font merging off for a family that covers cp1251 by
 * itself or through a substitute, and leaves it on for one that falls short. The substitution
 * registered in initTestCase must exist before the tests run, since both of them use it. One test
 * checks the strategy flag family by family; the other renders the same text with and without
 * merging and compares the pixels.
 */
#include "platform/cp1251.h"
#include "widgets/fontmerging.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

using namespace kx;

namespace {

// Every character cp1251 holds, as a line of text.
QString allOfCp1251() {
    QByteArray bytes;
    // 0x7F is a control character and 0x98 is unassigned in cp1251, so 221 of the 223 byte values
    // from 0x21 to 0xFF remain.
    for (int b = 0x21; b < 0x100; ++b)
        if (b != 0x7F && b != 0x98)
            bytes += char(b);
    return cp1251::decode(bytes);
}

QImage drawn(const QFont& font, const QString& text) {
    // A fixed size lets two drawings be compared pixel by pixel; text past the right edge is
    // clipped.
    QImage image(2400, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QPointF(2, 28), text);
    return image;
}

// Empty when every installed family supports Cyrillic; the data function then leaves its row out.
QString familyWithoutCyrillic() {
    for (const QString& family : QFontDatabase::families())
        if (!QFontDatabase::writingSystems(family).contains(QFontDatabase::Cyrillic))
            return family;
    return {};
}

} // namespace

class TestFontMerging : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // A skip here skips every test in the class.
        if (!QFontDatabase::hasFamily(QStringLiteral("Liberation Sans")))
            QSKIP("needs fonts-liberation2");
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                                   {QStringLiteral("Liberation Sans")});
    }

    void mergesOnlyWhereAFamilyFallsShort_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("merges");
        QTest::newRow("installed, all of cp1251") << QStringLiteral("Liberation Sans") << false;
        QTest::newRow("through its substitute") << QStringLiteral("MS Sans Serif") << false;
        QTest::newRow("nowhere to be found") << QStringLiteral("No Such Family 4711") << true;
        const QString latinOnly = familyWithoutCyrillic();
        if (!latinOnly.isEmpty())
            QTest::newRow("without Cyrillic") << latinOnly << true;
    }
    void mergesOnlyWhereAFamilyFallsShort() {
        QFETCH(QString, family);
        QFETCH(bool, merges);
        // Asked either way before: the answer depends on the family alone.
        for (const QFont::StyleStrategy before : {QFont::PreferDefault, QFont::NoFontMerging}) {
            QFont asked(family, 8);
            asked.setStyleStrategy(before);
            const QFont f = withFontMergingAsNeeded(asked);
            QCOMPARE(f.family(), family); // what the settings show and store
            QCOMPARE(f.pointSize(), 8);
            // Starting from NoFontMerging, a family that needs merging must have the flag cleared,
            // not just left alone.
            QCOMPARE(bool(f.styleStrategy() & QFont::NoFontMerging), !merges);
        }
    }

    // Without merging the texts look exactly as with it: the family has every glyph.
    void drawsTheSameWithoutMerging() {
        const QString text = allOfCp1251();
        for (const bool bold : {false, true}) {
            QFont merging(QStringLiteral("MS Sans Serif"), 8);
            merging.setBold(bold);
            const QFont own = withFontMergingAsNeeded(merging);
            QVERIFY(own.styleStrategy() & QFont::NoFontMerging);
            const QImage image = drawn(merging, text);
            QImage blank(image.size(), image.format());
            blank.fill(Qt::white);
            // Two blank images would compare equal and prove nothing.
            QVERIFY(image != blank);
            QCOMPARE(drawn(own, text), image);
        }
    }
};

QTEST_MAIN(TestFontMerging)
#include "tst_fontmerging.moc"
