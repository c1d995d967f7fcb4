#include "platform/filetype.h"
#include "platform/atomicfile.h"
#include "platform/error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kx {

namespace {

// The string-type escapes of a desktop entry value; they are undone before the Exec quoting.
QString escapeDesktopString(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

bool writeWhole(const QString& path, const QByteArray& bytes) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    try {
        writeFileAtomically(path, bytes);
        return true;
    } catch (const Error&) {
        return false; // the registration fails silently
    }
}

} // namespace

QString xdgDataHome() {
    const QString env = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative value is invalid by the base-directory rules and is ignored.
    if (!env.isEmpty() && QDir::isAbsolutePath(env))
        return QDir::cleanPath(env);
    return QDir::homePath() + QStringLiteral("/.local/share");
}

QString mimePackagePath(const QString& dataHome) {
    return dataHome + QStringLiteral("/mime/packages/kopilax-data.xml");
}

QString desktopEntryPath(const QString& dataHome) {
    return dataHome + QStringLiteral("/applications/kopilax-data.desktop");
}

QString dataIconPath(const QString& dataHome) {
    return dataHome +
           QStringLiteral("/icons/hicolor/scalable/mimetypes/application-x-kopilax-data.svg");
}

QByteArray dataIconBytes() {
    QFile f(QStringLiteral(":/filetype/kopilax.svg"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray mimePackageText() {
    // A mime package can name only theme icons, never an icon file: the icon file goes into
    // the desktop entry, and a generic spreadsheet icon stands in here.
    const QString xml =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<mime-info "
                       "xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                       "  <mime-type type=\"%1\">\n"
                       "    <comment>%2</comment>\n"
                       "    <generic-icon name=\"x-office-spreadsheet\"/>\n"
                       "    <glob pattern=\"*.kpx\"/>\n"
                       "  </mime-type>\n"
                       "</mime-info>\n")
            .arg(kDataMimeType, kDataTypeComment.toHtmlEscaped());
    return xml.toUtf8();
}

QString quoteExecArgument(const QString& argument) {
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        switch (c.unicode()) {
        case '"':
        case '`':
        case '$':
        case '\\':
            quoted += QLatin1Char('\\');
            quoted += c;
            break;
        case '%': // a literal percent sign, not a field code
            quoted += QLatin1String("%%");
            break;
        default:
            quoted += c;
        }
    }
    quoted += QLatin1Char('"');
    return escapeDesktopString(quoted);
}

QString installedViewer(const QString& programDir) {
    const QFileInfo beside(programDir + QStringLiteral("/kopixview"));
    if (beside.isFile() && beside.isExecutable())
        return beside.absoluteFilePath();
    return QStringLiteral("kopixview");
}

QByteArray desktopEntryText(const QString& iconPath, const QString& viewer) {
    // The viewer gets the opened file as its argument.
    const QString text =
        QStringLiteral("[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=Копилакс\n"
                       "Comment=%1\n"
                       "Exec=%2\n"
                       "Icon=%3\n"
                       "MimeType=%4;\n"
                       "NoDisplay=true\n"
                       "Terminal=false\n")
            .arg(kDataTypeComment, quoteExecArgument(viewer) + QStringLiteral(" %f"),
                 escapeDesktopString(iconPath), kDataMimeType);
    return text.toUtf8();
}

bool registerDataFileType() {
    const QString home = xdgDataHome();
    const bool mime = writeWhole(mimePackagePath(home), mimePackageText());
    // The icon before the entry that names it: the entry never points at nothing.
    const QByteArray icon = dataIconBytes();
    const bool iconWritten = !icon.isEmpty() && writeWhole(dataIconPath(home), icon);
    const bool entry =
        writeWhole(desktopEntryPath(home),
                   desktopEntryText(dataIconPath(home),
                                    installedViewer(QCoreApplication::applicationDirPath())));
    return mime && iconWritten && entry;
}

} // namespace kx
