#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace kx {

// What the command line asks for. The program itself takes no arguments; these few are for
// the shell user and end the process before any window or file is touched.
struct CommandLineAnswer {
    int exitCode = 0;
    QString out; // for stdout
    QString err; // for stderr
};

// The arguments after the program's name. Nothing: no answer, the program starts as always.
// --help / -h: the Russian help; --version: "kopilax <version>"; anything else: a short
// Russian error and exit code 2.
std::optional<CommandLineAnswer> answerCommandLine(const QStringList& arguments);

// answerCommandLine on argv, the answer printed (UTF-8); its exit code, or none to go on.
// Needs no application object.
std::optional<int> handleCommandLine(int argc, char** argv);

} // namespace kx
