/*
 * Carries the viewer from its arguments to the event loop. A command that only prints returns
 * before QApplication is made. Otherwise the target decides which folders are used, the folders
 * guarding it are unlocked, and the window is built after that; this order keeps guarded accounts
 * off the screen until the password is given.
 */
#include "viewer/viewerentry.h"

#include "viewer/viewercmd.h"
#include "viewer/viewerlock.h"
#include "viewer/viewerwin.h"
#include "widgets/modal.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

#include <cstdio>

namespace kx {

namespace {

// The viewer asks nothing: it only tells.
class ViewerModal : public Modal {
public:
    void showMessage(const QString& text) override {
        QMessageBox::warning(QApplication::activeWindow(), QStringLiteral("Копилакс"), text);
    }
    // Code that asks before it acts gets a no without the user seeing a question.
    bool askYesNo(const QString&, const QString&) override { return false; }
    void errorReport(const QString& text) override {
        QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("Копилакс"), text);
    }
    // The dialog is neither shown nor deleted.
    void runModal(QDialog*) override {}
};

} // namespace

int runKopixview(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    const ViewerCommand cmd = parseViewerArgs(args);
    if (cmd.action != ViewerCommand::Open) {
        const QByteArray text = cmd.output.toLocal8Bit();
        // Help and version go to the standard output and can be piped; errors go to stderr.
        std::fputs(text.constData(), cmd.exitCode == 0 ? stdout : stderr);
        return cmd.exitCode;
    }

    // Only the program's name reaches Qt; the path was taken above.
    int qtArgc = argc > 0 ? 1 : 0;
    // QApplication keeps a reference to qtArgc, so that variable must outlive it.
    QApplication app(qtArgc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kopixview"));

    // A path that does not exist is no folder either, so it is handled as a file.
    const QFileInfo target(cmd.path.isEmpty() ? QDir::currentPath() : cmd.path);
    const bool folder = target.isDir();
    // A file is seen in the light of the folder the viewer was started in (its currency).
    ViewerModal modal;
    const ViewerFolders folders =
        viewerFolders(folder ? target.absoluteFilePath() : QDir::currentPath());
    // Guarded accounts are shown only to whoever knows their password.
    const auto ask = [](const QString& accounts) -> std::optional<QString> {
        bool ok = false;
        const QString typed =
            QInputDialog::getText(nullptr, QStringLiteral("Копилакс 3: вход"),
                                  QStringLiteral("Для входа введите пароль:\n%1").arg(accounts),
                                  QLineEdit::Password, QString(), &ok);
        // A cancelled prompt gives nothing, while an empty password that was confirmed is still
        // checked.
        return ok ? std::optional<QString>(typed) : std::nullopt;
    };
    // No message is needed here: unlockFolders has already reported an unreadable file, and a
    // refusal is the user's own cancel.
    if (unlockFolders(guardingFolders(target.absoluteFilePath(), folder, folders.programFolder,
                                      folders.dataFolder),
                      ask, modal) != Unlock::Open)
        return 1;
    ViewerWindow window(modal, folders);
    window.showBrowser(folder);
    window.show();
    if (!folder)
        window.openFile(target.absoluteFilePath());
    return app.exec();
}

} // namespace kx
