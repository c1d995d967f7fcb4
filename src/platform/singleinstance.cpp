/*
 * Elects one process per user and title with an flock, and lets later starts reach the winner over
 * a Unix stream socket beside the lock file. claim() takes the lock or, finding it held, repeats
 * contact() until it connects or time runs out. listen() binds the socket, and onNewConnection()
 * hands accepted descriptors to Peer objects, which read one line and reply. Both sides get the
 * same path from serverName(). The claim and the socket are separate state: close() drops the
 * socket, release() both. claim() comes before listen(), since claiming a new title also closes
 * the socket.
 */
#include "platform/singleinstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kx {

namespace {

// The newline ends a message. Peer compares only with kRaise, so a ping, like any other complete
// line, just gets the "ok".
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

// lstat() looks at a link itself, so a link to a good folder fails S_ISDIR. The mask wants no
// group or other bits: 0700 passes, while 0750 leaves 050 and fails.
bool SingleInstance::isPrivateFolder(const QString& path) {
    struct stat st {};
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &st) == 0 &&
           S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

QStringList SingleInstance::places() {
    if (!testPlaces().isEmpty())
        return testPlaces();
    const QString uid = QString::number(::getuid());
    // Order matters: socketFolder() tries these in turn and creates only the last, which is also
    // the one noPrivatePlaceText() names.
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
            // The result of mkdir() is not needed: a folder that already exists makes it fail, and
            // the checks below decide either way.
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
    // The hash gives a fixed length and no slashes, whatever the title. For uid 1000 under
    // /run/user the name takes 14 + 9 + 32 = 55 bytes, and 60 with ".lock", against the 108 of
    // sun_path on Linux.
    const QString name = folder + QStringLiteral("/kopilax-") + QString::fromLatin1(hash);
    // Room for the lock file's suffix too; a socket path is cut at sun_path's size.
    if (QFile::encodeName(name).size() + 5 >= qsizetype(sizeof(sockaddr_un::sun_path)))
        return {};
    return name;
}

SingleInstance::Claim SingleInstance::claim(const QString& title, int timeoutMs) {
    if (lockFd_ >= 0 && claimedTitle_ == title)
        return Claim::Won;
    // A claim on another title gives up the old lock and socket first, and they stay given up even
    // if the new claim fails.
    release();
    const QString name = serverName(title);
    if (name.isEmpty())
        return Claim::NoPrivatePlace;
    // The lock needs a file apart from the socket, because listen() and close() unlink the socket
    // path. Unlinking a locked file would let the next start create and lock a new one under the
    // same name.
    const QByteArray lockName = QFile::encodeName(name + QStringLiteral(".lock"));
    // An flock belongs to the open file description, so a descriptor inherited by a started
    // program would keep the claim alive after this process ends; O_CLOEXEC prevents that.
    const int fd = ::open(lockName.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return Claim::NoPrivatePlace;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        lockFd_ = fd;
        claimedTitle_ = title;
        return Claim::Won;
    }
    // Read before ::close(), which may overwrite errno.
    const bool busy = errno == EWOULDBLOCK;
    ::close(fd);
    if (!busy)
        return Claim::NoPrivatePlace;
    // The holder may have won a moment ago and not listen yet; it runs whether or not it
    // answers in time.
    QElapsedTimer timer;
    timer.start();
    // At least one attempt is made, even with a timeout of 0. The limit is checked between
    // attempts, so the last one can run past it.
    while (!contact(title, Request::Raise, 500) && timer.elapsed() < timeoutMs)
        QThread::msleep(50);
    return Claim::Running;
}

void SingleInstance::release() {
    // The socket goes while the lock is still held. In the other order a new winner could bind the
    // path in between, and close() would then unlink its socket.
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
    // The wider signed type holds any 32-bit uid and keeps -1 distinct, so a failed lookup never
    // equals a real user's id.
    return static_cast<qint64>(cred.uid);
}

namespace {

sockaddr_un socketAddress(const QByteArray& path) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // At most size - 1 bytes are copied into the zeroed struct, so the path stays terminated.
    std::memcpy(addr.sun_path, path.constData(),
                std::min<size_t>(size_t(path.size()), sizeof(addr.sun_path) - 1));
    return addr;
}

// Waits until the socket can be read (or written); false at the deadline.
bool waitFor(int fd, short events, const QElapsedTimer& timer, int timeoutMs) {
    for (;;) {
        // Recomputed after an interrupted poll, so signals do not extend the wait: with 500 ms
        // allowed and 180 gone, 320 remain.
        const qint64 left = timeoutMs - timer.elapsed();
        if (left <= 0)
            return false;
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, int(left));
        if (n > 0)
            return (p.revents & (events | POLLHUP | POLLERR)) != 0;
        if (n < 0 && errno != EINTR)
            return false;
    }
}

} // namespace

// One connected peer of the listening instance: it sends one line and gets "ok".
class SingleInstance::Peer : public QObject {
public:
    // Takes ownership of fd, closed in the destructor. Being a child of owner, the peer cannot
    // outlive the object it signals through.
    Peer(int fd, SingleInstance* owner) : QObject(owner), fd_(fd), owner_(owner) {
        notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, [this] { read(); });
        // A peer that says nothing is not kept waiting for.
        QTimer::singleShot(kPeerTimeoutMs, this, [this] { finish(); });
    }
    ~Peer() override {
        if (fd_ >= 0)
            ::close(fd_);
    }

private:
    void read() {
        char buf[64];
        const ssize_t n = ::recv(fd_, buf, sizeof(buf), 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        if (n <= 0) {
            finish();
            return;
        }
        line_.append(buf, n);
        // A stream may deliver the line in pieces, so they gather in line_ until a newline comes;
        // more than 64 bytes without one ends the peer.
        const qsizetype end = line_.indexOf('\n');
        if (end < 0) {
            if (line_.size() > 64)
                finish();
            return;
        }
        const bool raise = line_.left(end + 1) == kRaise;
        (void)::send(fd_, kOk.constData(), size_t(kOk.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        // Finishing before the signal keeps a slow slot from delaying the reply or having this
        // peer read again. Deletion is deferred, so owner_ is still readable below.
        finish();
        if (raise)
            emit owner_->raiseRequested();
    }
    // Runs inside the notifier's own signal, so deleting at once would destroy the notifier while
    // it is emitting. A later call from the timer does no harm.
    void finish() {
        notifier_->setEnabled(false);
        deleteLater();
    }

    int fd_;
    SingleInstance* owner_;
    QSocketNotifier* notifier_ = nullptr;
    QByteArray line_;
};

bool SingleInstance::contact(const QString& title, Request request, int timeoutMs) {
    const QString name = serverName(title);
    if (name.isEmpty())
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    // One timer covers both connecting and waiting for the reply, so the two share timeoutMs.
    QElapsedTimer timer;
    timer.start();
    const sockaddr_un addr = socketAddress(QFile::encodeName(name));
    bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) == 0;
    if (!connected && (errno == EAGAIN || errno == EINPROGRESS) &&
        waitFor(fd, POLLOUT, timer, timeoutMs)) {
        int err = 0;
        socklen_t len = sizeof(err);
        connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
    }
    // The folder is ours alone; the check stays for a folder shared by mistake.
    if (!connected || peerUid(fd) != static_cast<qint64>(::getuid())) {
        ::close(fd);
        return false;
    }
    const QByteArray& message = request == Request::Raise ? kRaise : kPing;
    (void)::send(fd, message.constData(), size_t(message.size()), MSG_NOSIGNAL);
    // The answer is a courtesy: a listening instance is running even while it is busy.
    QByteArray reply;
    // Ends at a newline, the deadline, a closed connection or an error; the result is true in each
    // case, as the connection already proved a listener.
    while (!reply.contains('\n') && waitFor(fd, POLLIN, timer, timeoutMs)) {
        char buf[16];
        const ssize_t n = ::recv(fd, buf, sizeof(buf), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        reply.append(buf, n);
    }
    ::close(fd);
    return true;
}

bool SingleInstance::listen(const QString& title) {
    if (listenFd_ >= 0 && title_ == title)
        return true;
    close();
    const QString name = serverName(title);
    if (name.isEmpty())
        return false;
    const QByteArray path = QFile::encodeName(name);
    const sockaddr_un addr = socketAddress(path);
    auto bound = [&](int fd) {
        return ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) == 0;
    };
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    // Holding the claim, no one else may be listening: a socket file there was left by a
    // crash. Without it, only a file no one answers on may go.
    if (lockFd_ >= 0 && claimedTitle_ == title)
        ::unlink(path.constData());
    bool ok = bound(fd);
    // Reached when the path exists and was not cleared above. A ping that connects means a live
    // listener, so its file stays and listen() fails.
    if (!ok && errno == EADDRINUSE && !contact(title, Request::Ping, 500)) {
        ::unlink(path.constData());
        ok = bound(fd);
    }
    if (!ok || ::listen(fd, 8) != 0) {
        ::close(fd);
        return false;
    }
    // Members are set only once the socket listens, so a failed call leaves the object not
    // listening.
    listenFd_ = fd;
    listenPath_ = path;
    notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SingleInstance::onNewConnection);
    title_ = title;
    return true;
}

void SingleInstance::close() {
    if (listenFd_ >= 0) {
        // The notifier goes before its descriptor is closed, as the number could be reused while
        // still being watched.
        delete notifier_;
        notifier_ = nullptr;
        ::close(listenFd_);
        listenFd_ = -1;
        ::unlink(listenPath_.constData());
        listenPath_.clear();
    }
    title_.clear();
}

bool SingleInstance::isListening() const {
    return listenFd_ >= 0;
}

void SingleInstance::onNewConnection() {
    // One activation may stand for several waiting connections, so accept until it fails; the
    // non-blocking socket makes an empty queue return at once.
    for (;;) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        if (peerUid(fd) != static_cast<qint64>(::getuid())) {
            ::close(fd);
            continue;
        }
        // Not kept here: the peer deletes itself after its exchange or timeout, or goes with this
        // object.
        new Peer(fd, this);
    }
}

} // namespace kx
