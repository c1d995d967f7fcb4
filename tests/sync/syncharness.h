#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The machinery of the test with the real sync engine: X displays with a window manager,
// Syncthing engines on 127.0.0.1, and the real program driven by xdotool. Every wait has a
// deadline; every process started here is stopped by its owner's destructor.
namespace kx::synctest {

// Polls `done` every `stepMs` until it holds or `ms` pass; true when it held.
bool waitFor(const std::function<bool()>& done, int ms, int stepMs = 100);

// A program run to its end (killed at the deadline): its exit code (-1 when it did not end
// normally) and its output.
struct Ran {
    int code = -1;
    QByteArray out;
};
Ran run(const QString& program, const QStringList& args, int ms = 10000,
        const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());

// A started background process, killed at the end.
class Daemon {
public:
    Daemon() = default;
    Daemon(const Daemon&) = delete;
    Daemon& operator=(const Daemon&) = delete;
    ~Daemon() { stop(); }
    void start(const QString& program, const QStringList& args, const QProcessEnvironment& env,
               const QString& workDir = {});
    bool running() const;
    qint64 pid() const;
    // SIGTERM, then SIGKILL after `graceMs`.
    void stop(int graceMs = 3000);
    void killNow();
    QByteArray output();

private:
    std::unique_ptr<QProcess> process_;
};

// One Xvfb display with openbox: one computer's screen and keyboard.
class VirtualDisplay {
public:
    explicit VirtualDisplay(int number) : number_(number) {}
    bool start();
    // Why start() failed.
    const QString& failure() const { return failure_; }
    QString name() const { return QStringLiteral(":%1").arg(number_); }
    QProcessEnvironment env() const;
    // xdotool on this display.
    Ran xdotool(const QStringList& args, int ms = 10000) const;

private:
    bool startOnce();
    bool addCyrillicKeys();
    int number_;
    QString failure_;
    Daemon xvfb_;
    Daemon wm_;
};

// One Syncthing engine: its home, its device id, its REST API on 127.0.0.1.
class Engine {
public:
    Engine(QString home, int listenPort, int guiPort);
    bool generate(); // keys and certificate; reads the device id
    const QString& deviceId() const { return id_; }
    // Writes config.xml: this engine, the peer, and each folder (id, path) shared with it.
    void configure(const Engine& peer, const QList<std::pair<QString, QString>>& folders);
    bool start();
    void stop() { daemon_.stop(); }
    QByteArray log() { return daemon_.output(); }

    QJsonObject get(const QString& path, bool* ok = nullptr) const;
    bool post(const QString& path) const;
    bool connectedTo(const Engine& peer) const;
    // Nothing left to scan, pull or send for `folder` on this side.
    bool folderIdle(const QString& folder, const Engine& peer) const;

private:
    QString home_;
    int listenPort_;
    int guiPort_;
    QString id_;
    QString apiKey_;
    Daemon daemon_;
};

// Scans both sides and waits until both are idle with nothing needed, twice in a row.
bool settle(Engine& a, Engine& b, const QString& folder, int ms = 30000);

// One running program: its own HOME, XDG folders, /run/user and computer name, in an accounts
// folder, on a display.
class Program {
public:
    Program(QString name, QString accounts, QString home, const VirtualDisplay& display);
    bool start();
    bool running() const { return daemon_.running(); }
    qint64 pid() const { return daemon_.pid(); }
    const QString& name() const { return name_; }
    const QString& accounts() const { return accounts_; }
    const VirtualDisplay& display() const { return display_; }

    // The main window, once it is shown (empty when it is not).
    QString mainWindow() const;
    // Every other visible window of the process with its title.
    QList<std::pair<QString, QString>> otherWindows() const;
    // Keys to the main window, one xdotool key argument each ("ctrl+s", "Return").
    bool keys(const QStringList& keys) const;
    bool type(const QString& text) const;
    bool activate() const;

    void killNow() { daemon_.killNow(); }
    // Ctrl+Q, then a kill at the deadline.
    void quit();
    QByteArray output() { return daemon_.output(); }

private:
    QString name_;
    QString accounts_;
    QString home_;
    const VirtualDisplay& display_;
    Daemon daemon_;
    mutable QString main_;
};

// The expense records of a month file: purchase, price and buyer of every record row.
QStringList expenseRecords(const QString& monthFile);

} // namespace kx::synctest
