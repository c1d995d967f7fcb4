/*
 * Tests a colour combo box and the functions that turn its integer values into QColor and back. A
 * value is either plain red, green and blue with red in the lowest byte, a system colour looked up
 * in a palette, or the special value for no colour. The picker must return any value it was given
 * unchanged, showing a name where it has one and the custom entry otherwise. The dialog tests
 * replace askColor, so no real colour dialog opens, and count valueChanged with a spy.
 */
#include "widgets/colorpicker.h"
#include "widgets/colorvalue.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

using namespace kx;

class TestColorPicker : public QObject {
    Q_OBJECT
private slots:
    void valuesRoundTrip_data();
    void valuesRoundTrip();
    void entriesHaveNamesAndNoDuplicates();
    void customColourFromTheDialog();
    void cancelledDialogKeepsTheSelection();
    void colorFromValueMapping();
    void colorValueFromRgbMapping();
};

void TestColorPicker::valuesRoundTrip_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("name"); // empty: the custom entry
    QTest::newRow("red") << rgbColorValue(255, 0, 0) << QStringLiteral("Красный");
    // Red sits in the lowest byte, so 0x000080 is red 128 with no green or blue; read the other
    // way round it would be dark blue.
    QTest::newRow("maroon") << 0x000080 << QStringLiteral("Темно-красный");
    QTest::newRow("money green") << rgbColorValue(192, 220, 192)
                                 << QStringLiteral("Денежный зеленый");
    // As 32 bits this is 0xFF00000F: a high byte of FF and system colour 15 in the low byte. The
    // next row, 0xFF00001B, is number 27 in the same way.
    QTest::newRow("button face") << -16777201 << QStringLiteral("Поверхность кнопки");
    QTest::newRow("gradient active caption")
        << -16777189 << QStringLiteral("Градиент активного заголовка");
    QTest::newRow("scroll bar") << systemColorValue(0) << QStringLiteral("Полоса прокрутки");
    QTest::newRow("menu bar") << systemColorValue(30) << QStringLiteral("Строка меню");
    QTest::newRow("none") << 0x1FFFFFFF << QStringLiteral("Нет");
    QTest::newRow("custom") << 0x00123456 << QString();
    // A system colour without an entry of its own falls to the custom entry, yet its value must
    // come back whole.
    QTest::newRow("system 25") << systemColorValue(25) << QString();
    // The high byte 02 must survive too; keeping only the red, green and blue bytes would return
    // 0x00000010.
    QTest::newRow("odd high byte") << 0x02000010 << QString();
}

void TestColorPicker::valuesRoundTrip() {
    QFETCH(int, value);
    QFETCH(QString, name);
    ColorPicker p;
    p.setValue(value);
    QCOMPARE(p.value(), value);
    if (name.isEmpty()) {
        QCOMPARE(p.currentIndex(), ColorPicker::kCustomIndex);
        QCOMPARE(p.currentText(), QStringLiteral("Другой..."));
    } else {
        QCOMPARE(p.currentText(), name);
        QCOMPARE(ColorPicker::nameOf(value), name);
    }
    // Another value and back: nothing of the first sticks.
    p.setValue(0);
    QCOMPARE(p.currentText(), QStringLiteral("Черный"));
    p.setValue(value);
    QCOMPARE(p.value(), value);
}

void TestColorPicker::entriesHaveNamesAndNoDuplicates() {
    const auto& entries = ColorPicker::namedEntries();
    // 51 named entries; the picker shows 52 items, because the custom one at the top is not among
    // them.
    QCOMPARE(int(entries.size()), 16 + 4 + 30 + 1);
    QSet<int> values;
    QSet<QString> names;
    for (const auto& e : entries) {
        values.insert(e.value);
        names.insert(e.name);
    }
    // Sets drop repeats, so a size equal to the entry count proves that no value and no name
    // occurs twice.
    QCOMPARE(values.size(), int(entries.size()));
    QCOMPARE(names.size(), int(entries.size()));
    ColorPicker p;
    QCOMPARE(p.count(), int(entries.size()) + 1);
    QCOMPARE(p.itemText(0), QStringLiteral("Другой..."));
    QVERIFY(!p.isEditable());
}

void TestColorPicker::customColourFromTheDialog() {
    ColorPicker p;
    p.setValue(-16777201);
    QColor offered;
    p.askColor = [&](const QColor& initial, QWidget*) {
        offered = initial;
        return QColor(0x12, 0x34, 0x56);
    };
    QSignalSpy changed(&p, &ColorPicker::valueChanged);
    p.setCurrentIndex(ColorPicker::kCustomIndex);
    // QComboBox emits activated only when the user picks an item, not on setCurrentIndex, so the
    // test emits it by hand to set off the dialog.
    emit p.activated(ColorPicker::kCustomIndex);
    // Red 0x12 goes to the lowest byte and blue 0x56 to the third, giving 0x00563412.
    QCOMPARE(p.value(), 0x00563412);
    QCOMPARE(p.currentIndex(), ColorPicker::kCustomIndex);
    // Moving to the custom entry and choosing a colour there must together report one change,
    // carrying the final value.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 0x00563412);
    QCOMPARE(offered, QColor(0, 0, 0)); // the custom entry starts black

    // Asked again, the dialog starts from the custom colour; a named colour shows its name.
    p.askColor = [&](const QColor& initial, QWidget*) {
        offered = initial;
        return QColor(255, 0, 0);
    };
    // The custom entry is already current, and picking it again must still open the dialog.
    emit p.activated(ColorPicker::kCustomIndex);
    QCOMPARE(offered, QColor(0x12, 0x34, 0x56));
    // Pure red is the value 0x0000FF, which has an entry, so the picker leaves the custom entry
    // for the named one.
    QCOMPARE(p.currentText(), QStringLiteral("Красный"));
    QCOMPARE(p.value(), 0x0000FF);
}

void TestColorPicker::cancelledDialogKeepsTheSelection() {
    ColorPicker p;
    p.setValue(rgbColorValue(0, 0, 255));
    // An invalid QColor is what Qt's colour dialog returns when it is cancelled.
    p.askColor = [](const QColor&, QWidget*) { return QColor(); };
    QSignalSpy changed(&p, &ColorPicker::valueChanged);
    p.setCurrentIndex(ColorPicker::kCustomIndex);
    emit p.activated(ColorPicker::kCustomIndex);
    // The index was already on the custom entry when the dialog opened, so cancelling has to move
    // it back to blue, and without a signal.
    QCOMPARE(p.currentText(), QStringLiteral("Синий"));
    QCOMPARE(p.value(), rgbColorValue(0, 0, 255));
    QCOMPARE(changed.size(), 0);
}

void TestColorPicker::colorFromValueMapping() {
    QCOMPARE(colorFromValue(0x00332211), QColor(0x11, 0x22, 0x33));
    QCOMPARE(colorFromValue(rgbColorValue(192, 220, 192)), QColor(192, 220, 192));

    // Each role gets a colour of its own, so a system number mapped to the wrong role shows up.
    QPalette pal;
    pal.setColor(QPalette::Active, QPalette::Button, QColor(1, 2, 3));
    pal.setColor(QPalette::Active, QPalette::Base, QColor(4, 5, 6));
    pal.setColor(QPalette::Active, QPalette::Highlight, QColor(7, 8, 9));
    pal.setColor(QPalette::Disabled, QPalette::Text, QColor(10, 11, 12));
    QCOMPARE(colorFromValue(systemColorValue(15), pal), QColor(1, 2, 3));
    QCOMPARE(colorFromValue(systemColorValue(5), pal), QColor(4, 5, 6));
    QCOMPARE(colorFromValue(systemColorValue(13), pal), QColor(7, 8, 9));
    // Number 17 is read from the disabled group's text colour, unlike the three above, which are
    // read from the active group.
    QCOMPARE(colorFromValue(systemColorValue(17), pal), QColor(10, 11, 12));
    // Without a palette the application's is used.
    QCOMPARE(colorFromValue(-16777201), QApplication::palette().color(QPalette::Button));

    // No colour is a valid QColor with alpha 0, not an invalid one, so it can be painted and
    // leaves nothing visible.
    const QColor none = colorFromValue(0x1FFFFFFF);
    QVERIFY(none.isValid());
    QCOMPARE(none.alpha(), 0);
}

void TestColorPicker::colorValueFromRgbMapping() {
    QCOMPARE(colorValueFromRgb(QColor(0x11, 0x22, 0x33)), 0x00332211);
    QCOMPARE(colorValueFromRgb(QColor(255, 255, 255)), 0x00FFFFFF);
    // Partial transparency is dropped: alpha 128 gives the same value as the opaque colour.
    QCOMPARE(colorValueFromRgb(QColor(10, 20, 30, 128)), rgbColorValue(10, 20, 30));
    // An invalid colour and the transparent one that colorFromValue gives for no colour both lead
    // back to kColorValueNone.
    QCOMPARE(colorValueFromRgb(QColor()), kColorValueNone);
    QCOMPARE(colorValueFromRgb(colorFromValue(kColorValueNone)), kColorValueNone);
    for (int v : {0, 0x00123456, 0x00FFFFFF, rgbColorValue(160, 160, 164)})
        QCOMPARE(colorValueFromRgb(colorFromValue(v)), v);
}

QTEST_MAIN(TestColorPicker)
#include "tst_colorpicker.moc"
