/*
 * Answers the few command-line options with text and an exit code. answerCommandLine only decides
 * and prints nothing; handleCommandLine feeds it argv, writes both texts and passes the exit code
 * on, or passes on the empty result that lets the program start.
 */
#include "platform/cmdline.h"
#include "platform/version.h"

#include <cstdio>

namespace kx {

namespace {

const QString kHelp =
    QStringLiteral("Использование: kopilax [ПАРАМЕТР]\n"
                   "Копилакс — домашняя бухгалтерия: расходы и доходы семьи по месяцам.\n"
                   "\n"
                   "Без параметров программа открывает своё окно и работает в текущей папке:\n"
                   "там она хранит settings.ini, списки имён и папку data.\n"
                   "Чтобы работать в папке ~/Копилакс, запускайте kopilax-start.\n"
                   "\n"
                   "Параметры:\n"
                   "  -h, --help     показать эту справку и выйти\n"
                   "      --version  показать версию программы и выйти\n");

void print(std::FILE* stream, const QString& text) {
    // An answer fills one of the two texts, so the other stream is left untouched.
    if (text.isEmpty())
        return;
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

std::optional<CommandLineAnswer> answerCommandLine(const QStringList& arguments) {
    if (arguments.isEmpty())
        return std::nullopt;
    bool help = false;
    // The whole line is read before anything is granted: "--version --foo" gives exit code 2 and
    // not the version.
    for (const QString& a : arguments) {
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            help = true;
        } else if (a != QLatin1String("--version")) {
            // Whatever comes after: one unknown argument spoils the whole line.
            return CommandLineAnswer{2,
                                     {},
                                     QStringLiteral("kopilax: неизвестный параметр «%1»\n"
                                                    "Справка: kopilax --help\n")
                                         .arg(a)};
        }
    }
    // Help wins over the version in either order; the list is not empty here, so without help it
    // held only --version.
    if (help)
        return CommandLineAnswer{0, kHelp, {}};
    return CommandLineAnswer{0, QStringLiteral("kopilax %1\n").arg(readFileVersion()), {}};
}

std::optional<int> handleCommandLine(int argc, char** argv) {
    QStringList arguments;
    // Starts at 1 to skip the program's name; with argc 1 the list stays empty and the program
    // goes on.
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const std::optional<CommandLineAnswer> answer = answerCommandLine(arguments);
    if (!answer)
        return std::nullopt;
    print(stdout, answer->out);
    print(stderr, answer->err);
    return answer->exitCode;
}

} // namespace kx
