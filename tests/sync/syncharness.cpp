/*
 * Runs synchronisation tests with real processes: a virtual X display with a window manager,
 * Syncthing engines, and copies of the program operated through xdotool. run() handles commands
 * that end by themselves, Daemon holds those that keep running, and waitFor() polls until a state
 * is reached. The display must be up before a Program starts on it. Both engines need generate()
 * before either is configured, because each configuration names both device ids; then they are
 * started, and settle() waits until a folder agrees on both sides.
 */
#include "sync/syncharness.h"

#include "platform/textgrid.h"
#include "platform/version.h"
#include "storage/columns.h"
#include "storage/ledgerfile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <csignal>

namespace kx::synctest {

// The condition is checked before the time, so it runs at least once even with ms at 0. The wait
// can exceed ms by one step and the length of one check. qWait keeps events flowing in between,
// which QProcess needs to notice that a process has ended.
bool waitFor(const std::function<bool()>& done, int ms, int stepMs) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() >= ms)
            return false;
        QTest::qWait(stepMs);
    }
    return true;
}

// The limit ms applies to starting and to finishing separately, so a call can take longer than ms.
// The exit code is stored only after a normal exit; a command that did not start, ran out of time
// or crashed leaves the initial value of Ran::code.
Ran run(const QString& program, const QStringList& args, int ms, const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    Ran r;
    if (!p.waitForStarted(ms))
        return r;
    if (!p.waitForFinished(ms)) {
        p.kill();
        p.waitForFinished(2000);
        // What the command printed before it was killed is kept, so the caller can show it.
        r.out = p.readAll();
        return r;
    }
    r.out = p.readAll();
    if (p.exitStatus() == QProcess::NormalExit)
        r.code = p.exitCode();
    return r;
}

// ---- Daemon

void Daemon::start(const QString& program, const QStringList& args, const QProcessEnvironment& env,
                   const QString& workDir) {
    // An earlier process gets its grace period here; replacing the QProcess alone would kill it at
    // once.
    stop();
    process_ = std::make_unique<QProcess>();
    process_->setProcessEnvironment(env);
    process_->setProcessChannelMode(QProcess::MergedChannels);
    if (!workDir.isEmpty())
        process_->setWorkingDirectory(workDir);
    process_->start(program, args);
    // The result is not passed on. Callers learn of a failed start from running().
    process_->waitForStarted(5000);
}

// A process that is still starting does not count. The state changes only while events are
// processed or one of QProcess's wait functions runs.
bool Daemon::running() const {
    return process_ && process_->state() == QProcess::Running;
}

qint64 Daemon::pid() const {
    return running() ? process_->processId() : 0;
}

void Daemon::stop(int graceMs) {
    if (!running())
        return;
    // Asks the process to end first, so that it can close its files, and kills it only when
    // graceMs has passed. process_ is kept, so output() still works after a stop.
    process_->terminate();
    if (!process_->waitForFinished(graceMs)) {
        process_->kill();
        process_->waitForFinished(3000);
    }
}

// Ends the process with no chance to save or clean up, unlike stop().
void Daemon::killNow() {
    if (!running())
        return;
    ::kill(static_cast<pid_t>(process_->processId()), SIGKILL);
    process_->waitForFinished(3000);
}

// Reading empties the buffer, so each call returns only what was printed since the one before.
QByteArray Daemon::output() {
    return process_ ? process_->readAll() : QByteArray();
}

// ---- VirtualDisplay

bool VirtualDisplay::start() {
    // A second try on another display number: a server that did not come up is not waited
    // for twice.
    for (int attempt = 0; attempt < 2; ++attempt, number_ += 10) {
        // Success returns before the loop step, so number_ still names the running display. After
        // a failure it grows by 10: a start at 90 is tried again at 100.
        if (startOnce())
            return true;
        qWarning("display %s: %s", qPrintable(name()), qPrintable(failure_));
        // The window manager is a client of the X server, so it is stopped first.
        wm_.stop();
        xvfb_.stop();
    }
    return false;
}

bool VirtualDisplay::startOnce() {
    QElapsedTimer t;
    t.start();
    // Xvfb creates the display and gets the plain environment; its clients get this->env(), which
    // names that display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    xvfb_.start(QStringLiteral("Xvfb"),
                {name(), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                 QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x1024x24")},
                env);
    // A running process is not enough, as the server may not accept connections yet. A client
    // command that succeeds proves that it does.
    const bool up = waitFor(
        [&] {
            return xvfb_.running() &&
                   xdotool({QStringLiteral("getdisplaygeometry")}, 2000).code == 0;
        },
        20000, 200);
    if (!up) {
        failure_ = QStringLiteral("Xvfb did not answer: ") + QString::fromLocal8Bit(xvfb_.output());
        return false;
    }
    // The keymap is loaded before the window manager starts, and so before any program can read
    // the old one. addCyrillicKeys() leaves its reason in failure_, which is extended here with
    // the time taken.
    if (!addCyrillicKeys()) {
        failure_ =
            QStringLiteral("the keymap was refused after %1 ms: ").arg(t.elapsed()) + failure_;
        return false;
    }
    wm_.start(QStringLiteral("openbox"), {}, this->env());
    // The window manager is there once it has set its check window on the root.
    const bool wm = waitFor(
        [&] {
            const Ran r = run(QStringLiteral("xprop"),
                              {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")},
                              2000, this->env());
            return r.code == 0 && r.out.contains("window id");
        },
        20000, 200);
    if (!wm)
        failure_ = QStringLiteral("openbox %1 after %2 ms: ")
                       .arg(wm_.running() ? QStringLiteral("running") : QStringLiteral("ended"))
                       .arg(t.elapsed()) +
                   QString::fromLocal8Bit(wm_.output());
    return wm;
}

bool VirtualDisplay::addCyrillicKeys() {
    // xdotool types a character missing from the keymap by remapping a spare key for it,
    // and a program reading the key in between gets another character or none: so every
    // Russian letter gets a key of its own, on key codes no keyboard here sends.
    static const char* const letters[] = {
        "a",   "be",  "ve",  "ghe",   "de",       "ie",   "zhe",      "ze", "i",  "shorti", "ka",
        "el",  "em",  "en",  "o",     "pe",       "er",   "es",       "te", "u",  "ef",     "ha",
        "tse", "che", "sha", "shcha", "hardsign", "yeru", "softsign", "e",  "yu", "ya",     "io"};
    const Ran base = run(
        QStringLiteral("setxkbmap"),
        {QStringLiteral("-layout"), QStringLiteral("us"), QStringLiteral("-print")}, 10000, env());
    QString keys;
    // The 33 letters take the codes 208 to 240, which stays below 255, the highest key code X
    // allows.
    int code = 208;
    for (const char* letter : letters) {
        const QString lower = QString::fromLatin1(letter);
        // The first symbol is the plain key and the second the one with Shift. The second letter,
        // be, gives key <I209> with Cyrillic_be and Cyrillic_BE.
        keys += QStringLiteral(" key <I%1> { [ Cyrillic_%2, Cyrillic_%3 ] };")
                    .arg(code++)
                    .arg(lower, lower.toUpper());
    }
    QString keymap = QString::fromUtf8(base.out);
    // Matches the start of the symbols section up to the closing quote of its include line, the
    // place where further keys can follow.
    const QRegularExpression symbols(
        QStringLiteral("(xkb_symbols\\s*\\{\\s*include\\s*\"[^\"]*\")"));
    // Without this check a text that does not match would pass through replace() unchanged, and
    // the keymap would load without the letters.
    if (base.code != 0 || !keymap.contains(symbols)) {
        failure_ = QStringLiteral("setxkbmap: ") + QString::fromLocal8Bit(base.out);
        return false;
    }
    // \1 puts the matched text back, and the new keys follow it inside the braces of the section.
    // They begin with a space, so no digit can join the 1.
    keymap.replace(symbols, QStringLiteral("\\1") + keys);
    QProcess load;
    load.setProcessEnvironment(env());
    load.setProcessChannelMode(QProcess::MergedChannels);
    load.start(QStringLiteral("xkbcomp"),
               {QStringLiteral("-w"), QStringLiteral("0"), QStringLiteral("-"), name()});
    if (!load.waitForStarted(5000))
        return false;
    load.write(keymap.toUtf8());
    // xkbcomp reads the keymap from standard input, given as "-", and needs the end of the input
    // to finish; with the channel open it would wait until the time limit.
    load.closeWriteChannel();
    if (!load.waitForFinished(10000)) {
        load.kill();
        load.waitForFinished(2000);
    }
    // Stored before the result is known, since xkbcomp's output explains a refusal. After a
    // success startOnce() does not use it.
    failure_ = QStringLiteral("xkbcomp: ") + QString::fromLocal8Bit(load.readAll());
    return load.exitStatus() == QProcess::NormalExit && load.exitCode() == 0;
}

QProcessEnvironment VirtualDisplay::env() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), name());
    // With this variable left in place, a toolkit could choose the Wayland session of the desktop
    // over the virtual display.
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}

Ran VirtualDisplay::xdotool(const QStringList& args, int ms) const {
    return run(QStringLiteral("xdotool"), args, ms, env());
}

// ---- Engine

Engine::Engine(QString home, int listenPort, int guiPort)
    : home_(std::move(home)), listenPort_(listenPort), guiPort_(guiPort) {
    // Two random 64-bit numbers in base 36 give only digits and lower-case letters, so the key
    // fits into the XML and the request header without escaping.
    apiKey_ = QString::number(QRandomGenerator::global()->generate64(), 36) +
              QString::number(QRandomGenerator::global()->generate64(), 36);
}

// Creates the engine's identity in home_ and reads the device id from the output. configure() of
// this engine and of its peer both use that id, so it must have succeeded on both before either is
// configured.
bool Engine::generate() {
    QDir().mkpath(home_);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home_);
    env.insert(QStringLiteral("STNODEFAULTFOLDER"), QStringLiteral("1"));
    const Ran r = run(QStringLiteral("syncthing"),
                      {QStringLiteral("generate"), QStringLiteral("--home=") + home_,
                       QStringLiteral("--no-default-folder")},
                      30000, env);
    // A device id is eight groups of seven characters joined by seven dashes: 56 + 7 = 63.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Device ID: ([A-Z0-9-]{63})"))
            .match(QString::fromUtf8(r.out));
    id_ = m.hasMatch() ? m.captured(1) : QString();
    return r.code == 0 && !id_.isEmpty();
}

// Replaces config.xml in the home folder, which the engine reads when it starts, so this belongs
// between generate() and start(). Both engines must be given the same folder ids, while the paths
// differ from side to side.
void Engine::configure(const Engine& peer, const QList<std::pair<QString, QString>>& folders) {
    // Only what differs from the engine's defaults: 127.0.0.1, no discovery, relays, NAT,
    // usage reports or upgrades, quick reconnection, and a watcher one second behind. The
    // conflict copies are as a new folder of the engine's own has them (ten): a folder written
    // here without the element has none, and the engine then drops the losing side silently.
    QString xml = QStringLiteral("<configuration version=\"36\">\n");
    // The path is escaped because an ampersand or a quote in it would break the XML attribute. The
    // rescan every 5 seconds finds changes that the watcher missed.
    for (const auto& [id, path] : folders)
        xml += QStringLiteral("  <folder id=\"%1\" label=\"%1\" path=\"%2\" type=\"sendreceive\" "
                              "rescanIntervalS=\"5\" fsWatcherEnabled=\"true\" "
                              "fsWatcherDelayS=\"1\">\n"
                              "    <device id=\"%3\"></device>\n"
                              "    <device id=\"%4\"></device>\n"
                              "    <maxConflicts>10</maxConflicts>\n"
                              "  </folder>\n")
                   .arg(id, path.toHtmlEscaped(), id_, peer.id_);
    const auto device = [](const QString& id, const QString& name, int port) {
        return QStringLiteral("  <device id=\"%1\" name=\"%2\" compression=\"metadata\">\n"
                              "    <address>tcp://127.0.0.1:%3</address>\n"
                              "  </device>\n")
            .arg(id, name)
            .arg(port);
    };
    // Each engine lists itself as well as the peer. The peer's address is built from its listening
    // port, so the two connect directly without discovery.
    xml += device(id_, QStringLiteral("self"), listenPort_);
    xml += device(peer.id_, QStringLiteral("peer"), peer.listenPort_);
    xml += QStringLiteral("  <gui enabled=\"true\" tls=\"false\">\n"
                          "    <address>127.0.0.1:%1</address>\n"
                          "    <apikey>%2</apikey>\n"
                          "  </gui>\n"
                          "  <options>\n"
                          "    <listenAddress>tcp://127.0.0.1:%3</listenAddress>\n"
                          "    <globalAnnounceEnabled>false</globalAnnounceEnabled>\n"
                          "    <localAnnounceEnabled>false</localAnnounceEnabled>\n"
                          "    <relaysEnabled>false</relaysEnabled>\n"
                          "    <natEnabled>false</natEnabled>\n"
                          "    <urAccepted>-1</urAccepted>\n"
                          "    <autoUpgradeIntervalH>0</autoUpgradeIntervalH>\n"
                          "    <startBrowser>false</startBrowser>\n"
                          "    <crashReportingEnabled>false</crashReportingEnabled>\n"
                          "    <reconnectionIntervalS>1</reconnectionIntervalS>\n"
                          "    <progressUpdateIntervalS>1</progressUpdateIntervalS>\n"
                          "  </options>\n"
                          "</configuration>\n")
               .arg(guiPort_)
               .arg(apiKey_)
               .arg(listenPort_);
    QFile f(home_ + QStringLiteral("/config.xml"));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(xml.toUtf8());
}

bool Engine::start() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home_);
    env.insert(QStringLiteral("STNOUPGRADE"), QStringLiteral("1"));
    env.insert(QStringLiteral("STNORESTART"), QStringLiteral("1"));
    env.insert(QStringLiteral("STNODEFAULTFOLDER"), QStringLiteral("1"));
    daemon_.start(QStringLiteral("syncthing"),
                  {QStringLiteral("serve"), QStringLiteral("--home=") + home_,
                   QStringLiteral("--no-browser"), QStringLiteral("--no-restart"),
                   QStringLiteral("--no-upgrade"), QStringLiteral("--no-default-folder"),
                   QStringLiteral("--skip-port-probing")},
                  env);
    // The wait ends when the REST interface answers or when the process is gone, so an engine that
    // fails at once does not use up the 20 seconds. The final running() tells the two cases apart.
    return waitFor(
               [&] {
                   bool ok = false;
                   get(QStringLiteral("/rest/system/status"), &ok);
                   return ok || !daemon_.running();
               },
               20000, 200) &&
           daemon_.running();
}

namespace {

// Makes an HTTP call look synchronous by running a local event loop until the reply finishes.
// Events of the test process are handled meanwhile. The body is empty on any failure, and ok may
// be null when the caller does not need the outcome.
QByteArray request(const QString& url, const QString& key, bool post, bool* ok) {
    QNetworkAccessManager net;
    QNetworkRequest req{QUrl(url)};
    req.setRawHeader("X-API-Key", key.toLatin1());
    req.setTransferTimeout(5000);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply* reply = post ? net.post(req, QByteArray()) : net.get(req);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A second limit, one second above the transfer timeout, so that the reply normally ends by
    // itself with an error and the loop still ends if it does not.
    QTimer::singleShot(6000, &loop, &QEventLoop::quit);
    loop.exec();
    const bool fine = reply->isFinished() && reply->error() == QNetworkReply::NoError;
    if (ok)
        *ok = fine;
    const QByteArray body = fine ? reply->readAll() : QByteArray();
    // Does nothing to a finished reply; one that outlived the second limit is cut off here.
    reply->abort();
    reply->deleteLater();
    return body;
}

} // namespace

// A failed request and a body that is not a JSON object both give an empty object. A caller that
// must tell failure from missing fields has to pass ok.
QJsonObject Engine::get(const QString& path, bool* ok) const {
    bool fine = false;
    const QByteArray body = request(QStringLiteral("http://127.0.0.1:%1%2").arg(guiPort_).arg(path),
                                    apiKey_, false, &fine);
    if (ok)
        *ok = fine;
    return QJsonDocument::fromJson(body).object();
}

// The body is empty; parameters travel in the query part of path.
bool Engine::post(const QString& path) const {
    bool ok = false;
    request(QStringLiteral("http://127.0.0.1:%1%2").arg(guiPort_).arg(path), apiKey_, true, &ok);
    return ok;
}

bool Engine::connectedTo(const Engine& peer) const {
    // If the request fails or the peer is not listed, each step down yields an empty value and the
    // result is false.
    const QJsonObject c = get(QStringLiteral("/rest/system/connections"));
    return c.value(QStringLiteral("connections"))
        .toObject()
        .value(peer.id_)
        .toObject()
        .value(QStringLiteral("connected"))
        .toBool();
}

// True when this engine has nothing left to do in the folder and also believes that the peer has
// everything. It is one side's view only, which is why settle() asks both engines.
bool Engine::folderIdle(const QString& folder, const Engine& peer) const {
    bool ok = false;
    const QJsonObject s = get(QStringLiteral("/rest/db/status?folder=") + folder, &ok);
    if (!ok || s.value(QStringLiteral("state")).toString() != QLatin1String("idle") ||
        s.value(QStringLiteral("needTotalItems")).toInt(-1) != 0 ||
        s.value(QStringLiteral("globalFiles")) != s.value(QStringLiteral("localFiles")) ||
        s.value(QStringLiteral("globalBytes")) != s.value(QStringLiteral("localBytes")))
        return false;
    // The second question is about the peer as this engine knows it. ok is set anew by this
    // request, so a failure here also gives false.
    const QJsonObject c =
        get(QStringLiteral("/rest/db/completion?folder=%1&device=%2").arg(folder, peer.id_), &ok);
    return ok && c.value(QStringLiteral("completion")).toDouble() >= 100.0 &&
           c.value(QStringLiteral("needItems")).toInt(-1) == 0;
}

bool settle(Engine& a, Engine& b, const QString& folder, int ms) {
    // Asking for a scan on both sides finds fresh changes at once and does not leave them to the
    // watcher or the next rescan.
    a.post(QStringLiteral("/rest/db/scan?folder=") + folder);
    b.post(QStringLiteral("/rest/db/scan?folder=") + folder);
    // Each side's status and the other's view of it, the same on two looks in a row: a
    // change the watcher has not yet reported would otherwise pass for none.
    QByteArray last;
    int same = 0;
    return waitFor(
        [&] {
            if (!a.folderIdle(folder, b) || !b.folderIdle(folder, a)) {
                same = 0;
                return false;
            }
            // The whole status is compared as text, so a change in any field the engine reports
            // counts as movement.
            const auto seq = [&](const Engine& e) {
                return QJsonDocument(e.get(QStringLiteral("/rest/db/status?folder=") + folder))
                    .toJson(QJsonDocument::Compact);
            };
            const QByteArray now = seq(a) + seq(b);
            // Equal looks A, A, A give 0, 1, 2 and end the wait, about 600 ms plus the requests
            // after the first. A, A, B gives 0, 1, 0 and the count begins again.
            same = now == last ? same + 1 : 0;
            last = now;
            return same >= 2;
        },
        ms, 300);
}

// ---- Program

Program::Program(QString name, QString accounts, QString home, const VirtualDisplay& display)
    : name_(std::move(name)), accounts_(std::move(accounts)), home_(std::move(home)),
      display_(display) {}

bool Program::start() {
    // A window id from an earlier run belongs to a process that has ended.
    main_.clear();
    QDir().mkpath(home_);
    QProcessEnvironment env = display_.env();
    // HOME and the XDG folders all point below home_, so two programs on one machine share neither
    // settings nor caches with each other or with the user running the test.
    env.insert(QStringLiteral("HOME"), home_);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home_ + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home_ + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home_ + QStringLiteral("/.cache"));
    // xdotool reaches only X windows, so Qt is held to its X11 platform.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Keeps the program off the desktop's session bus, which all copies would otherwise share.
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    // Read by the shell script below, which sets it as the host name: the name "A" gives
    // "computer-a".
    env.insert(QStringLiteral("KX_COMPUTER"), QStringLiteral("computer-") + name_.toLower());
    // A mount namespace of its own with an empty /run/user: its one-instance lock is its own;
    // and a computer name of its own, as on a computer of its own.
    daemon_.start(QStringLiteral("unshare"),
                  {QStringLiteral("-mu"), QStringLiteral("sh"), QStringLiteral("-c"),
                   QStringLiteral("hostname \"$KX_COMPUTER\" && mount -t tmpfs tmpfs /run/user && "
                                  "export XDG_RUNTIME_DIR=/run/user/$(id -u) && "
                                  "mkdir -m 700 \"$XDG_RUNTIME_DIR\" && exec \"$@\""),
                   QStringLiteral("sh"), QStringLiteral(KOPILAX_EXE)},
                  env, accounts_);
    // unshare and the shell each replace themselves through exec, so the process held by daemon_
    // becomes the program itself and pid() is the program's. This tells only that the process was
    // launched; whether the window is up shows in mainWindow().
    return daemon_.running();
}

namespace {

// The expected title is computed in the test process with the functions used for the program's
// title, so the version in it need not be written into the tests.
QString mainTitle() {
    return kx::mainWindowTitle(kx::shortVersionText(kx::readFileVersion()));
}

} // namespace

// Empty while the window is not there yet or after the process has ended, so callers can poll it.
QString Program::mainWindow() const {
    // Once found it stays for the life of the process: a look under load can miss it.
    if (!main_.isEmpty())
        return running() ? main_ : QString();
    // The list from otherWindows() can hold the main window too, and it is picked out here by its
    // exact title.
    for (const auto& [id, title] : otherWindows())
        if (title == mainTitle())
            return main_ = id;
    return {};
}

QList<std::pair<QString, QString>> Program::otherWindows() const {
    QList<std::pair<QString, QString>> out;
    if (!running())
        return out;
    // The name pattern "." matches any title of at least one character. The output has one window
    // id per line.
    const Ran found = display_.xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--pid"), QString::number(pid()),
                                        QStringLiteral("--name"), QStringLiteral(".")},
                                       5000);
    for (const QByteArray& line : found.out.split('\n')) {
        const QString id = QString::fromLatin1(line.trimmed());
        if (id.isEmpty())
            continue;
        // A window can close between the search and this question; it is then left out.
        const Ran name = display_.xdotool({QStringLiteral("getwindowname"), id}, 3000);
        if (name.code == 0)
            out.append({id, QString::fromUtf8(name.out).trimmed()});
    }
    return out;
}

// Needed before keys() and type(), which name no window and reach whichever has the focus. --sync
// returns only once the window is active, so that the first key is not lost to another one.
bool Program::activate() const {
    const QString id = mainWindow();
    return !id.isEmpty() &&
           display_.xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), id})
                   .code == 0;
}

// Each entry is one key or combination in xdotool's notation, such as ctrl+q, sent in the order
// given.
bool Program::keys(const QStringList& keys) const {
    return display_
               .xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"),
                                    QStringLiteral("40")} +
                        keys)
               .code == 0;
}

// Russian text depends on the keys that addCyrillicKeys() put into the keymap of the display.
bool Program::type(const QString& text) const {
    return display_
               .xdotool(
                   {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text})
               .code == 0;
}

void Program::quit() {
    if (!running())
        return;
    // The results of these two calls are not looked at, because the wait below decides. A program
    // that has not ended within 5 seconds, for instance because a question is open, is killed
    // without saving.
    activate();
    keys({QStringLiteral("ctrl+q")});
    if (!waitFor([&] { return !running(); }, 5000))
        daemon_.killNow();
}

// ---- records

QStringList expenseRecords(const QString& monthFile) {
    TextGrid grid;
    QStringList out;
    const LedgerRead read = readLedgerFile(monthFile, grid);
    // Only a damaged file leaves a mark in the list. The other results that are not Loaded give an
    // empty list, the same as a ledger without records.
    if (read != LedgerRead::Loaded) {
        if (read == LedgerRead::BadFormat)
            out << QStringLiteral("<damaged file>");
        return out;
    }
    // Row 0 holds the headings.
    for (int row = 1; row < grid.rowCount(); ++row) {
        // Rows with a blank purchase are skipped and the rest keep the order of the file. The
        // cells "Хлеб", "50" and "Маша" become "Хлеб|50|Маша".
        const QString purchase = grid.cell(expense::Purchase, row);
        if (!purchase.trimmed().isEmpty())
            out << purchase + u'|' + grid.cell(expense::Price, row) + u'|' +
                       grid.cell(expense::Buyer, row);
    }
    return out;
}

} // namespace kx::synctest
