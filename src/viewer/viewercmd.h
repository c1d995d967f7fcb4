#pragma once

#include <QString>
#include <QStringList>

namespace kx {

// What the viewer's command line asks for. The viewer opens one month file or a folder;
// nothing else is read from the command line.
struct ViewerCommand {
    enum Action { Open, Help, Version, Fail };
    Action action = Open;
    QString path;   // the file or folder to open; empty: the current folder
    QString output; // what Help, Version and Fail print
    int exitCode = 0;
};

// The arguments after the program's name.
ViewerCommand parseViewerArgs(const QStringList& args);

QString viewerHelpText();
QString viewerVersionText(); // "kopixview 3.1.0.3"

} // namespace kx
