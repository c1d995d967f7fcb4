#include "app/russiantexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <utility>

namespace kx {

namespace {

// The file dialogs' file types, which Debian's qtbase_ru still has under the context they had
// before Qt 6 (a folder chooser showed "Folder" in its type column).
class FileTypeTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* = nullptr,
                      int = -1) const override {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        static const std::pair<const char*, const char*> texts[] = {
            {"Folder", "Папка"},    {"Drive", "Диск"},     {"File", "Файл"},
            {"%1 File", "Файл %1"}, {"Shortcut", "Ярлык"}, {"Unknown", "Неизвестно"},
        };
        for (const auto& [english, russian] : texts) {
            if (qstrcmp(source, english) == 0)
                return QString::fromUtf8(russian);
        }
        return {};
    }
};

} // namespace

bool installRussianQtTexts(QCoreApplication& app) {
    QCoreApplication::installTranslator(new FileTypeTexts(&app));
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
