/*
 * Fills a combo box with colours, each row carrying its stored value as item data and a painted
 * swatch as its icon. Row 0 is the custom row, whose data is rewritten when a value matches no
 * named row. Setting a value from code picks a row silently; a choice by the user goes through
 * onActivated(), which may ask for a colour and then emits valueChanged. lastIndex_ holds the last
 * settled row, so both paths must update it for a cancelled dialog to find its way back.
 */
#include "widgets/colorpicker.h"

#include "widgets/colorvalue.h"

#include <QColorDialog>
#include <QEvent>
#include <QPainter>
#include <QPixmap>

namespace kx {

namespace {

// The order here is the order of the list, and the constructor starts on the first entry.
std::vector<ColorPicker::Entry> makeEntries() {
    std::vector<ColorPicker::Entry> e = {
        // The sixteen standard colours.
        {rgbColorValue(0, 0, 0), QStringLiteral("Черный")},
        {rgbColorValue(128, 0, 0), QStringLiteral("Темно-красный")},
        {rgbColorValue(0, 128, 0), QStringLiteral("Зеленый")},
        {rgbColorValue(128, 128, 0), QStringLiteral("Оливковый")},
        {rgbColorValue(0, 0, 128), QStringLiteral("Темно-синий")},
        {rgbColorValue(128, 0, 128), QStringLiteral("Фиолетовый")},
        {rgbColorValue(0, 128, 128), QStringLiteral("Сине-зеленый")},
        {rgbColorValue(128, 128, 128), QStringLiteral("Серый")},
        {rgbColorValue(192, 192, 192), QStringLiteral("Серебристый")},
        {rgbColorValue(255, 0, 0), QStringLiteral("Красный")},
        {rgbColorValue(0, 255, 0), QStringLiteral("Ярко-зеленый")},
        {rgbColorValue(255, 255, 0), QStringLiteral("Желтый")},
        {rgbColorValue(0, 0, 255), QStringLiteral("Синий")},
        {rgbColorValue(255, 0, 255), QStringLiteral("Малиновый")},
        {rgbColorValue(0, 255, 255), QStringLiteral("Голубой")},
        {rgbColorValue(255, 255, 255), QStringLiteral("Белый")},
        // Extended colours.
        {rgbColorValue(192, 220, 192), QStringLiteral("Денежный зеленый")},
        {rgbColorValue(166, 202, 240), QStringLiteral("Небесно-голубой")},
        {rgbColorValue(255, 251, 240), QStringLiteral("Кремовый")},
        {rgbColorValue(160, 160, 164), QStringLiteral("Средне-серый")},
    };
    // System colours; index 25 names no colour.
    static const char16_t* const systemNames[kSystemColorCount] = {
        u"Полоса прокрутки",
        u"Рабочий стол",
        u"Заголовок активного окна",
        u"Заголовок неактивного окна",
        u"Меню",
        u"Фон окна",
        u"Рамка окна",
        u"Текст меню",
        u"Текст окна",
        u"Текст заголовка",
        u"Граница активного окна",
        u"Граница неактивного окна",
        u"Рабочая область приложения",
        u"Выделение",
        u"Выделенный текст",
        u"Поверхность кнопки",
        u"Тень кнопки",
        u"Недоступный текст",
        u"Текст кнопки",
        u"Текст неактивного заголовка",
        u"Подсветка кнопки",
        u"Темная тень объемных элементов",
        u"Светлая грань объемных элементов",
        u"Текст подсказки",
        u"Фон подсказки",
        nullptr,
        u"Гиперссылка",
        u"Градиент активного заголовка",
        u"Градиент неактивного заголовка",
        u"Выделение меню",
        u"Строка меню",
    };
    // A name's position is also its system colour index, so the null has to keep its place:
    // without it the hyperlink would move from 26 to 25 and show another colour.
    for (int i = 0; i < kSystemColorCount; ++i) {
        if (systemNames[i])
            e.push_back({systemColorValue(i), QString::fromUtf16(systemNames[i])});
    }
    e.push_back({kColorValueNone, QStringLiteral("Нет")});
    return e;
}

QIcon swatch(int value, const QSize& size) {
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // drawRect() with a 1 wide pen paints one pixel beyond the given width and height. For a 16 x
    // 16 icon the box is 15 x 15 and its outline covers pixels 0 to 15.
    const QRect box(0, 0, size.width() - 1, size.height() - 1);
    const QColor c = colorFromValue(value);
    // Only the "none" value comes back with no alpha; system and RGB values are opaque.
    if (c.alpha() == 0) {
        // None: an empty box, struck through.
        p.setPen(Qt::gray);
        p.drawRect(box);
        p.drawLine(box.bottomLeft(), box.topRight());
    } else {
        p.fillRect(box, c);
        p.setPen(Qt::black);
        p.drawRect(box);
    }
    return QIcon(pm);
}

} // namespace

// Built on the first call and then shared by the pickers, so the reference stays valid.
const std::vector<ColorPicker::Entry>& ColorPicker::namedEntries() {
    static const std::vector<Entry> entries = makeEntries();
    return entries;
}

QString ColorPicker::nameOf(int value) {
    for (const Entry& e : namedEntries()) {
        if (e.value == value)
            return e.name;
    }
    return {};
}

ColorPicker::ColorPicker(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    setMaxVisibleItems(16);
    addItem(QStringLiteral("Другой..."), QVariant(0));
    // Entry n lands in row n + 1, after the custom row.
    for (const Entry& e : namedEntries())
        addItem(e.name, QVariant(e.value));
    paintSwatches();
    // Callers may replace this after construction. An empty function counts as a cancelled dialog.
    askColor = [](const QColor& initial, QWidget* owner) {
        return QColorDialog::getColor(initial, owner, QStringLiteral("Цвет"));
    };
    // activated fires for the user's choices, not for setCurrentIndex(), which keeps setValue()
    // silent. It also fires when the current row is picked again, so choosing the custom row twice
    // opens the dialog twice.
    connect(this, &QComboBox::activated, this, &ColorPicker::onActivated);
    setCurrentIndex(kCustomIndex + 1);
    lastIndex_ = currentIndex();
}

int ColorPicker::value() const {
    return currentData().toInt();
}

void ColorPicker::setValue(int value) {
    // The search skips row 0, whose data may be left over from an earlier custom colour.
    for (int i = kCustomIndex + 1; i < count(); ++i) {
        if (itemData(i).toInt() == value) {
            setCurrentIndex(i);
            lastIndex_ = i;
            return;
        }
    }
    // The value goes in before the row is selected, so a listener to the index change already
    // reads the new one.
    setCustom(value);
    setCurrentIndex(kCustomIndex);
    lastIndex_ = kCustomIndex;
}

void ColorPicker::setCustom(int value) {
    setItemData(kCustomIndex, QVariant(value));
    setItemIcon(kCustomIndex, swatch(value, iconSize()));
}

void ColorPicker::onActivated(int index) {
    if (index == kCustomIndex) {
        // Row 0 keeps its last custom colour even while a named row is selected, and the dialog
        // opens on it.
        const QColor initial = colorFromValue(itemData(kCustomIndex).toInt());
        const QColor chosen = askColor ? askColor(initial, this) : QColor();
        if (!chosen.isValid()) {
            // The combo box has already moved to row 0 by now, so a cancel has to move it back. No
            // signal is sent.
            setCurrentIndex(lastIndex_);
            return;
        }
        // A colour the list names is shown by its name.
        const int v = colorValueFromRgb(chosen);
        setValue(v);
    }
    // Read back rather than taken from index, because setValue() may have gone from row 0 to a
    // named row. The signal comes last, when value() and lastIndex_ agree.
    lastIndex_ = currentIndex();
    emit valueChanged(value());
}

// Covers the custom row too, since it may hold a system colour. The colours come from the
// application's palette, not from one set on this widget alone.
void ColorPicker::paintSwatches() {
    for (int i = 0; i < count(); ++i)
        setItemIcon(i, swatch(itemData(i).toInt(), iconSize()));
}

void ColorPicker::changeEvent(QEvent* event) {
    // The base class goes first so that it has taken in the new style before the swatches are
    // painted at iconSize().
    QComboBox::changeEvent(event);
    // System colours follow the palette.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        paintSwatches();
}

} // namespace kx
