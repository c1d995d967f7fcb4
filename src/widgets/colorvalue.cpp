#include "widgets/colorvalue.h"

#include <QGuiApplication>

namespace kx {

SystemColorRole systemColorRole(int index) {
    using P = QPalette;
    switch (index) {
    case 0: // scroll bar
        return {P::Active, P::Midlight};
    case 1: // desktop
        return {P::Active, P::Dark};
    case 2: // active caption
        return {P::Active, P::Highlight};
    case 3: // inactive caption
        return {P::Active, P::Mid};
    case 4: // menu
        return {P::Active, P::Window};
    case 5: // window
        return {P::Active, P::Base};
    case 6: // window frame
        return {P::Active, P::Shadow};
    case 7: // menu text
        return {P::Active, P::WindowText};
    case 8: // window text
        return {P::Active, P::Text};
    case 9: // caption text
        return {P::Active, P::HighlightedText};
    case 10: // active border
        return {P::Active, P::Mid};
    case 11: // inactive border
        return {P::Active, P::Midlight};
    case 12: // application workspace
        return {P::Active, P::Dark};
    case 13: // highlight
        return {P::Active, P::Highlight};
    case 14: // highlighted text
        return {P::Active, P::HighlightedText};
    case 15: // button face
        return {P::Active, P::Button};
    case 16: // button shadow
        return {P::Active, P::Dark};
    case 17: // grey text
        return {P::Disabled, P::Text};
    case 18: // button text
        return {P::Active, P::ButtonText};
    case 19: // inactive caption text
        return {P::Inactive, P::WindowText};
    case 20: // button highlight
        return {P::Active, P::Light};
    case 21: // 3D dark shadow
        return {P::Active, P::Shadow};
    case 22: // 3D light
        return {P::Active, P::Midlight};
    case 23: // tooltip text
        return {P::Active, P::ToolTipText};
    case 24: // tooltip background
        return {P::Active, P::ToolTipBase};
    case 26: // hot-tracked item
        return {P::Active, P::Link};
    case 27: // gradient of the active caption
        return {P::Active, P::Highlight};
    case 28: // gradient of the inactive caption
        return {P::Active, P::AlternateBase};
    case 29: // menu highlight
        return {P::Active, P::Highlight};
    case 30: // menu bar
        return {P::Active, P::Window};
    default: // 25 has no colour of its own
        return {P::Active, P::Window};
    }
}

QColor colorFromValue(int value) {
    return colorFromValue(value, QGuiApplication::palette());
}

QColor colorFromValue(int value, const QPalette& palette) {
    if (value == kColorValueNone)
        return QColor(Qt::transparent);
    if (isSystemColorValue(value)) {
        const SystemColorRole r = systemColorRole(value - kSystemColorBase);
        QColor c = palette.color(r.group, r.role);
        c.setAlpha(255);
        return c;
    }
    const auto v = static_cast<unsigned>(value);
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                  static_cast<int>((v >> 16) & 0xFF));
}

int colorValueFromRgb(const QColor& color) {
    if (!color.isValid() || color.alpha() == 0)
        return kColorValueNone;
    const QColor c = color.toRgb();
    return rgbColorValue(c.red(), c.green(), c.blue());
}

} // namespace kx
