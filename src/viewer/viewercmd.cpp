/*
 * Turns the viewer's arguments into one command: a path to open, or a text to print with its exit
 * code. The arguments are taken in order, and the first that asks for help or the version, or is
 * wrong, ends the parsing with a new command that drops a path found earlier. Printing is left to
 * the caller.
 */
#include "viewer/viewercmd.h"

#include "platform/version.h"

namespace kx {

namespace {

// The code 2 sets a wrong command line apart from the 1 that runKopixview returns when the
// accounts stay locked.
ViewerCommand fail(const QString& text) {
    ViewerCommand c;
    c.action = ViewerCommand::Fail;
    c.output =
        QStringLiteral("kopixview: ") + text + QStringLiteral("\nПодробнее: kopixview --help\n");
    c.exitCode = 2;
    return c;
}

} // namespace

QString viewerHelpText() {
    return QStringLiteral("Использование: kopixview [ПАРАМЕТР] [ФАЙЛ.kpx | ПАПКА]\n"
                          "Просмотр файлов данных Копилакс, только для чтения.\n"
                          "\n"
                          "  ФАЙЛ.kpx       открыть файл месяца (расходы или доходы)\n"
                          "  ПАПКА          папка программы: данные и архив по годам и месяцам\n"
                          "                 (без параметров - текущая папка)\n"
                          "  -h, --help     показать эту справку и выйти\n"
                          "  -v, --version  показать версию и выйти\n");
}

QString viewerVersionText() {
    return QStringLiteral("kopixview ") + readFileVersion() + u'\n';
}

ViewerCommand parseViewerArgs(const QStringList& args) {
    ViewerCommand c;
    // Turned off by "--", so that a file whose name starts with a dash can be opened: "-- -h"
    // gives the path "-h".
    bool options = true;
    for (const QString& a : args) {
        if (options && a == QStringLiteral("--")) {
            options = false;
            continue;
        }
        if (options && (a == QStringLiteral("--help") || a == QStringLiteral("-h"))) {
            ViewerCommand help;
            help.action = ViewerCommand::Help;
            help.output = viewerHelpText();
            return help;
        }
        if (options && (a == QStringLiteral("--version") || a == QStringLiteral("-v"))) {
            ViewerCommand version;
            version.action = ViewerCommand::Version;
            version.output = viewerVersionText();
            return version;
        }
        // A lone "-" is not an option and is taken as a path.
        if (options && a.startsWith(u'-') && a.size() > 1)
            return fail(QStringLiteral("неизвестный параметр «%1»").arg(a));
        // An empty path means none yet, so an empty argument does not count as the one allowed.
        if (!c.path.isEmpty())
            return fail(QStringLiteral("можно открыть только один файл или папку"));
        c.path = a;
    }
    return c;
}

} // namespace kx
