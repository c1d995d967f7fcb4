#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace kx {

// One running program per user and main window title. The running instance listens on a
// local socket in a folder only its user may enter ($XDG_RUNTIME_DIR when it is such a
// folder, else ~/.cache/kopilax made so), named from a hash of the title. Another user can
// neither take the name first nor reach it. Both ends still check the peer's user id
// (SO_PEERCRED). A socket file left by a crash is replaced by the next listener.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Request { Ping, Raise };

    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // "<socket folder>/kopilax-<hash of the title>"; empty when no private folder can be had.
    static QString serverName(const QString& title);
    static QString socketFolder();
    // A real folder (not a link) of this user that no one else may enter.
    static bool isPrivateFolder(const QString& path);

    // Looks for a running instance of this user with this title. True when one is listening;
    // it is then sent the request (Raise: come to the front) and given up to timeoutMs to
    // confirm. Creates no window and touches no file.
    static bool contact(const QString& title, Request request, int timeoutMs = 2000);

    // Starts answering under this title (after closing any earlier name). False when the
    // name is taken.
    bool listen(const QString& title);
    void close();
    bool isListening() const;

    // The user id of a connected local socket's peer, or -1 when it cannot be told.
    static qint64 peerUid(qintptr socketDescriptor);

signals:
    // A second start of the same user asked this instance to come to the front.
    void raiseRequested();

private:
    void onNewConnection();
    void onReadyRead(QLocalSocket* socket);

    QLocalServer* server_ = nullptr;
    QString title_;
};

} // namespace kx
