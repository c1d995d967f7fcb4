#include "app/russiantexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace kx {

bool installRussianQtTexts(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    // Loaded by name, not by QLocale::system(): a German or C locale gets Russian as well.
    if (!translator->load(QStringLiteral("qtbase_ru"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace kx
