/*
 * Supplies the build's version text, cuts such a text to its short comma form and sets the window
 * title around it.
 */
#include "platform/version.h"

namespace kx {

QString readFileVersion() {
    return QStringLiteral(KOPILAX_VERSION_TEXT);
}

QString shortVersionText(const QString& version) {
    const qsizetype dot = version.indexOf(QLatin1Char('.'));
    // Without a dot p is 0: one character is kept and the comma goes in front, "7" giving ",7".
    const qsizetype p = dot < 0 ? 0 : dot + 1;
    QString s = version.left(p + 1);
    const qsizetype first = s.indexOf(QLatin1Char('.'));
    if (first >= 0)
        s[first] = QLatin1Char(',');
    else
        s.prepend(QLatin1Char(','));
    return s;
}

QString mainWindowTitle(const QString& shortVersion) {
    return QStringLiteral("Копилакс ") + shortVersion + QStringLiteral(" Vexlo");
}

} // namespace kx
