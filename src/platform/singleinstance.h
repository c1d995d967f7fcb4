#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class QSocketNotifier;

namespace kx {

// One running program per user and main window title. The start that takes a lock on a file
// in a folder only its user may enter wins; the lock goes with the process, so two starts at
// the same moment cannot both have it and a crash leaves nothing held. The folder is found by
// the user id alone (/run/user/<uid> when it is ours, else /tmp/kopilax-<uid> made so), never
// from the environment, so every start of the user looks in the same place, and its path is
// short enough for a socket whatever the home folder. The winner answers on a local socket
// beside the lock, named from a hash of the title; both ends check the peer's user id
// (SO_PEERCRED).
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Request { Ping, Raise };
    enum class Claim {
        Won,           // this start is the one instance: the lock is held until close()
        Running,       // another start holds it; it was asked to come to the front
        NoPrivatePlace // no folder of ours alone could be had: one instance cannot be ensured
    };

    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // "<socket folder>/kopilax-<hash of the title>"; empty when no private folder can be had.
    static QString serverName(const QString& title);
    // The first of the places that is, or can be made, a private folder; empty when none.
    static QString socketFolder();
    // A real folder (not a link) of this user that no one else may enter.
    static bool isPrivateFolder(const QString& path);
    // /run/user/<uid>, /tmp/kopilax-<uid>; tests put folders of their own in their place.
    static QStringList places();
    static void setPlacesForTesting(const QStringList& places);
    // What the user is told when Claim::NoPrivatePlace comes back.
    static QString noPrivatePlaceText();

    // The election. Lost: the holder is sent Raise, waiting up to timeoutMs for it to listen.
    Claim claim(const QString& title, int timeoutMs = 3000);
    bool holdsClaim() const { return lockFd_ >= 0; }

    // Looks for a running instance of this user with this title. True when one is listening;
    // it is then sent the request (Raise: come to the front) and given up to timeoutMs to
    // confirm. Creates no window and touches no file.
    static bool contact(const QString& title, Request request, int timeoutMs = 2000);

    // Starts answering under this title (after closing any earlier name). False when the
    // name is taken.
    bool listen(const QString& title);
    // Stops answering; the claim stays.
    void close();
    // Stops answering and gives up the claim.
    void release();
    bool isListening() const;

    // The user id of a connected local socket's peer, or -1 when it cannot be told.
    static qint64 peerUid(qintptr socketDescriptor);

signals:
    // A second start of the same user asked this instance to come to the front.
    void raiseRequested();

private:
    class Peer;
    void onNewConnection();

    // A plain Unix socket: Qt's local sockets would load the network library and its
    // Kerberos and proxy libraries before the first frame.
    int listenFd_ = -1;
    QByteArray listenPath_;
    QSocketNotifier* notifier_ = nullptr;
    QString title_;
    int lockFd_ = -1;
    QString claimedTitle_;
};

} // namespace kx
