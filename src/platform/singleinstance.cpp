#include "platform/singleinstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kx {

namespace {

const QByteArray kPing = QByteArrayLiteral("ping\n");
const QByteArray kRaise = QByteArrayLiteral("raise\n");
const QByteArray kOk = QByteArrayLiteral("ok\n");
constexpr int kPeerTimeoutMs = 3000;

} // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::~SingleInstance() {
    close();
}

bool SingleInstance::isPrivateFolder(const QString& path) {
    struct stat st {};
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &st) == 0 &&
           S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

QString SingleInstance::socketFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (isPrivateFolder(runtime))
        return runtime;
    // No runtime folder of our own: one in the home folder, which no one else can make.
    const QString cache = QDir::homePath() + QStringLiteral("/.cache");
    const QString folder = cache + QStringLiteral("/kopilax");
    QDir().mkpath(cache);
    const QByteArray name = QFile::encodeName(folder);
    ::mkdir(name.constData(), 0700);
    struct stat st {};
    if (::lstat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid())
        ::chmod(name.constData(), 0700);
    return isPrivateFolder(folder) ? folder : QString();
}

QString SingleInstance::serverName(const QString& title) {
    const QString folder = socketFolder();
    if (folder.isEmpty())
        return {};
    const QByteArray hash =
        QCryptographicHash::hash(title.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return folder + QStringLiteral("/kopilax-") + QString::fromLatin1(hash);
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
    bool ok = server_->listen(name);
    // A socket file left by a crashed instance: no one answers on it, and only our user can
    // have put it in our folder, so it may go.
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
