#include "platform/singleinstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kx {

namespace {

const QByteArray kPing = QByteArrayLiteral("ping\n");
const QByteArray kRaise = QByteArrayLiteral("raise\n");
const QByteArray kOk = QByteArrayLiteral("ok\n");
constexpr int kPeerTimeoutMs = 3000;

QStringList& testPlaces() {
    static QStringList places;
    return places;
}

} // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::~SingleInstance() {
    release();
}

bool SingleInstance::isPrivateFolder(const QString& path) {
    struct stat st {};
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &st) == 0 &&
           S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

QStringList SingleInstance::places() {
    if (!testPlaces().isEmpty())
        return testPlaces();
    const QString uid = QString::number(::getuid());
    return {QStringLiteral("/run/user/") + uid, QStringLiteral("/tmp/kopilax-") + uid};
}

void SingleInstance::setPlacesForTesting(const QStringList& places) {
    testPlaces() = places;
}

QString SingleInstance::noPrivatePlaceText() {
    return QStringLiteral("Не удалось создать личную папку программы \"%1\": она уже есть, но "
                          "принадлежит другому пользователю или открыта для других. Без неё "
                          "нельзя проверить, не запущена ли программа уже. Удалите или "
                          "переименуйте эту папку (или попросите об этом администратора) и "
                          "запустите программу снова.")
        .arg(places().constLast());
}

QString SingleInstance::socketFolder() {
    const QStringList all = places();
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QString& folder = all[i];
        // The session's own folder is only used when the system made it; the last place is
        // made here, closed to others, and taken only when it is then ours alone.
        if (i + 1 == all.size()) {
            const QByteArray name = QFile::encodeName(folder);
            ::mkdir(name.constData(), 0700);
            struct stat st {};
            if (::lstat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
                st.st_uid == ::geteuid() && (st.st_mode & 077) != 0)
                ::chmod(name.constData(), 0700);
        }
        if (isPrivateFolder(folder))
            return folder;
    }
    return {};
}

QString SingleInstance::serverName(const QString& title) {
    const QString folder = socketFolder();
    if (folder.isEmpty())
        return {};
    const QByteArray hash =
        QCryptographicHash::hash(title.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    const QString name = folder + QStringLiteral("/kopilax-") + QString::fromLatin1(hash);
    // Room for the lock file's suffix too; a socket path is cut at sun_path's size.
    if (QFile::encodeName(name).size() + 5 >= qsizetype(sizeof(sockaddr_un::sun_path)))
        return {};
    return name;
}

SingleInstance::Claim SingleInstance::claim(const QString& title, int timeoutMs) {
    if (lockFd_ >= 0 && claimedTitle_ == title)
        return Claim::Won;
    release();
    const QString name = serverName(title);
    if (name.isEmpty())
        return Claim::NoPrivatePlace;
    const QByteArray lockName = QFile::encodeName(name + QStringLiteral(".lock"));
    const int fd = ::open(lockName.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return Claim::NoPrivatePlace;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        lockFd_ = fd;
        claimedTitle_ = title;
        return Claim::Won;
    }
    const bool busy = errno == EWOULDBLOCK;
    ::close(fd);
    if (!busy)
        return Claim::NoPrivatePlace;
    // The holder may have won a moment ago and not listen yet; it runs whether or not it
    // answers in time.
    QElapsedTimer timer;
    timer.start();
    while (!contact(title, Request::Raise, 500) && timer.elapsed() < timeoutMs)
        QThread::msleep(50);
    return Claim::Running;
}

void SingleInstance::release() {
    close();
    if (lockFd_ >= 0) {
        ::close(lockFd_);
        lockFd_ = -1;
    }
    claimedTitle_.clear();
}

qint64 SingleInstance::peerUid(qintptr socketDescriptor) {
    if (socketDescriptor < 0)
        return -1;
    struct ucred cred {};
    socklen_t len = sizeof(cred);
    if (::getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &cred, &len) !=
            0 ||
        len != sizeof(cred))
        return -1;
    return static_cast<qint64>(cred.uid);
}

bool SingleInstance::contact(const QString& title, Request request, int timeoutMs) {
    const QString name = serverName(title);
    if (name.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    // The folder is ours alone; the check stays for a folder shared by mistake.
    if (peerUid(socket.socketDescriptor()) != static_cast<qint64>(::getuid())) {
        socket.abort();
        return false;
    }
    socket.write(request == Request::Raise ? kRaise : kPing);
    socket.flush();
    // The answer is a courtesy: a listening instance is running even while it is busy.
    QElapsedTimer timer;
    timer.start();
    QByteArray reply;
    while (!reply.contains('\n') && timer.elapsed() < timeoutMs &&
           socket.state() == QLocalSocket::ConnectedState) {
        if (socket.bytesAvailable() == 0 &&
            !socket.waitForReadyRead(static_cast<int>(timeoutMs - timer.elapsed())))
            break;
        reply += socket.readAll();
    }
    socket.abort();
    return true;
}

bool SingleInstance::listen(const QString& title) {
    if (server_ && title_ == title && server_->isListening())
        return true;
    close();
    const QString name = serverName(title);
    if (name.isEmpty())
        return false;
    server_ = new QLocalServer(this);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    // Holding the claim, no one else may be listening: a socket file there was left by a
    // crash. Without it, only a file no one answers on may go.
    if (lockFd_ >= 0 && claimedTitle_ == title)
        QLocalServer::removeServer(name);
    bool ok = server_->listen(name);
    if (!ok && server_->serverError() == QAbstractSocket::AddressInUseError &&
        !contact(title, Request::Ping, 500)) {
        QLocalServer::removeServer(name);
        ok = server_->listen(name);
    }
    if (!ok) {
        delete server_;
        server_ = nullptr;
        return false;
    }
    title_ = title;
    return true;
}

void SingleInstance::close() {
    if (server_) {
        server_->close();
        delete server_;
        server_ = nullptr;
    }
    title_.clear();
}

bool SingleInstance::isListening() const {
    return server_ && server_->isListening();
}

void SingleInstance::onNewConnection() {
    while (QLocalSocket* socket = server_ ? server_->nextPendingConnection() : nullptr) {
        if (peerUid(socket->socketDescriptor()) != static_cast<qint64>(::getuid())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A peer that says nothing is not kept waiting for.
        QTimer::singleShot(kPeerTimeoutMs, socket, [socket] { socket->abort(); });
        if (socket->bytesAvailable() > 0)
            onReadyRead(socket);
    }
}

void SingleInstance::onReadyRead(QLocalSocket* socket) {
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > 64)
            socket->abort();
        return;
    }
    const QByteArray line = socket->readLine(64);
    socket->write(kOk);
    socket->flush();
    socket->disconnectFromServer();
    if (line == kRaise)
        emit raiseRequested();
}

} // namespace kx
