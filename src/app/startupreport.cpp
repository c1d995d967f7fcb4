/*
 * Turns a start-up exception into the text shown to the user. The message goes through
 * russianFileError(), which rewrites only the English form for a file that cannot be opened or
 * created and returns other text unchanged; russianReason() translates the system's reason at its
 * end.
 */
#include "app/startupreport.h"

#include "platform/error.h"

#include <QRegularExpression>

namespace kx {

namespace {

// The system's reasons for the failures a start-up meets, as the file functions word them.
QString russianReason(const QString& reason) {
    static const std::pair<const char*, const char*> reasons[] = {
        {"Is a directory", "Это папка"},
        {"Permission denied", "Отказано в доступе"},
        {"No such file or directory", "Нет такого файла или папки"},
        {"Read-only file system", "Файловая система доступна только для чтения"},
        {"No space left on device", "На диске не осталось места"},
        {"Not a directory", "Это не папка"},
        {"File name too long", "Слишком длинное имя файла"},
        {"Disk quota exceeded", "Превышена дисковая квота"},
    };
    // Looks for a fragment in any letter case, so words around a known reason are dropped; an
    // unknown reason is kept as it is.
    for (const auto& [english, russian] : reasons)
        if (reason.contains(QLatin1String(english), Qt::CaseInsensitive))
            return QString::fromUtf8(russian);
    return reason;
}

QString russianFileError(const QString& text) {
    // The groups are the verb, the file name and the reason, which may be empty. The name is
    // matched greedily, so quotes inside it do not cut it short.
    static const QRegularExpression file(
        QStringLiteral("^Cannot (open|create) file \"(.*)\"\\. ?(.*)$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = file.match(text);
    if (!m.hasMatch())
        return text;
    const QString verb = m.captured(1) == QLatin1String("open") ? QStringLiteral("открыть")
                                                                : QStringLiteral("создать");
    // Both values go in with one arg() call, so a %1 or %2 inside a file name is not replaced.
    QString out = QStringLiteral("Не удается %1 файл \"%2\".").arg(verb, m.captured(2));
    const QString reason = russianReason(m.captured(3).trimmed());
    if (!reason.isEmpty())
        out += QLatin1Char(' ') + reason;
    return out;
}

} // namespace

QString startupErrorText(const std::exception& error) {
    if (const auto* own = dynamic_cast<const Error*>(&error))
        return russianFileError(own->text());
    return russianFileError(QString::fromLocal8Bit(error.what()));
}

} // namespace kx
