#include "widgets/fontmerging.h"

#include "platform/fontcoverage.h"

#include <QHash>

namespace kx {

QFont withFontMergingAsNeeded(QFont font) {
    static QHash<QString, bool> covers; // by requested family; the GUI thread only
    const QString family = font.family();
    auto it = covers.constFind(family);
    if (it == covers.constEnd()) {
        // The family Qt will draw with: the one asked for, else its first installed substitute.
        const QString installed =
            firstInstalledFamily(QStringList{family} + QFont::substitutes(family));
        it = covers.insert(family, !installed.isEmpty() && familyCoversCp1251(installed));
    }
    font.setStyleStrategy(*it ? QFont::NoFontMerging : QFont::PreferDefault);
    return font;
}

} // namespace kx
