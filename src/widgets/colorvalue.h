#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

namespace kx {

// Colour values as settings.ini stores them (32-bit signed):
//   RGB colour     0x00BBGGRR (red in the low byte);
//   system colour  0xFF000000 + index 0..30 (button face, 15, is -16777201);
//   none           0x1FFFFFFF.
inline constexpr int kSystemColorBase = static_cast<int>(0xFF000000u);
inline constexpr int kSystemColorCount = 31;
inline constexpr int kColorValueNone = 0x1FFFFFFF;

inline constexpr int systemColorValue(int index) {
    return kSystemColorBase + index;
}
inline constexpr bool isSystemColorValue(int value) {
    return value >= kSystemColorBase && value < kSystemColorBase + kSystemColorCount;
}
// 0x00BBGGRR from three 0..255 components.
inline constexpr int rgbColorValue(int r, int g, int b) {
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}

// The palette colour a system colour index stands for (button face -> QPalette::Button, window
// -> Base, highlight -> Highlight, grey text -> disabled Text, ...).
struct SystemColorRole {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};
SystemColorRole systemColorRole(int index);

// What a stored value looks like on screen:
//   RGB value     -> that colour, opaque;
//   system value  -> the matching colour of the palette (the application's palette when
//                    none is given);
//   none          -> Qt::transparent (valid, alpha 0): paint nothing;
//   anything else (0x01.. to 0xFE.. high bytes other than the above) -> its low 24 bits as
//                    RGB, which is how the platform drew such values.
QColor colorFromValue(int value);
QColor colorFromValue(int value, const QPalette& palette);

// The stored value of a plain colour: 0x00BBGGRR, alpha ignored. An invalid colour or one that
// is fully transparent gives none, so colorValueFromRgb(colorFromValue(none)) == none.
int colorValueFromRgb(const QColor& color);

} // namespace kx
