/*
 * Keeps a small text mark in the data folder for each pair of computer and user, so that a program
 * can tell who else has the same accounts open. mark() sets the opening time and writes the file,
 * refresh() rewrites it with a new time, and remove() takes it away. othersOpen() reads all marks
 * in the folder and keeps those judgeMark finds fresh, and presenceQuestion turns that list into
 * the text shown to the user.
 */
#include "storage/presence.h"

#include "platform/privatefiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <pwd.h>
#include <unistd.h>

namespace kx {

namespace {

// Keys and values stay on one line each, whatever a user or host name holds.
QString oneLine(QString text) {
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control)
            c = u' ';
    return text.trimmed();
}

// The name part: no separator, no dot at the start, nothing a file system refuses.
QString namePart(const QString& text) {
    QString out;
    // Letters and digits of any script stay, the rest becomes "_": "pc-1" gives "pc_1". Leading
    // dots are removed afterwards, so a text of dots alone ends up empty and is replaced by "_".
    for (const QChar c : text)
        out += (c.isLetterOrNumber() || c == u'_' || c == u'.') ? c : u'_';
    while (out.startsWith(u'.'))
        out.remove(0, 1);
    return out.isEmpty() ? QStringLiteral("_") : out.left(80);
}

// Linux makes a new value at each boot, which tells a process number of this run of the system
// from the same number before a restart. Where the file cannot be opened the result is empty.
QString bootId() {
    QFile f(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll()).trimmed();
}

QString userName() {
    // A user without an entry in the account database is named by the number of the user id.
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return QString::number(::getuid());
}

} // namespace

PresenceIdentity PresenceIdentity::current() {
    PresenceIdentity id;
    id.user = oneLine(userName());
    id.computer = oneLine(QSysInfo::machineHostName());
    id.pid = QCoreApplication::applicationPid();
    id.boot = bootId();
    return id;
}

bool processAlive(qint64 pid) {
    // kill() takes zero and negative numbers as process groups, so they must not reach it. A pid
    // value in a mark that is no number reads as 0 and ends here as not alive.
    if (pid <= 0)
        return false;
    // Signal 0 delivers nothing and only tests for the process. EPERM means that it exists but
    // belongs to a user we may not signal.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

QString presenceFileName(const QString& computer, const QString& user) {
    // namePart turns every "-" into "_", so the one placed here is the only dash after the prefix.
    return kPresencePrefix + namePart(computer) + u'-' + namePart(user);
}

bool isPresenceFileName(const QString& name) {
    return name.startsWith(kPresencePrefix) && name.size() > kPresencePrefix.size();
}

std::optional<PresenceMark> readPresenceMark(const QString& path) {
    QFile f(path);
    // The file type is tested before opening, so a pipe of that name cannot block the program, and
    // anything over 4096 bytes is not taken for a mark.
    if (!QFileInfo(path).isFile() || f.size() > 4096 || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    PresenceMark mark;
    mark.path = path;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    for (const QString& line : lines) {
        // The first "=" divides the line, so a value may hold more of them. Lines without one and
        // unknown keys are passed over.
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = line.left(eq);
        // From another computer: one short line of text, whatever it held.
        const QString value = oneLine(line.mid(eq + 1)).left(100);
        if (key == u"user")
            mark.who.user = value;
        else if (key == u"computer")
            mark.who.computer = value;
        else if (key == u"pid")
            mark.who.pid = value.toLongLong();
        else if (key == u"boot")
            mark.who.boot = value;
        else if (key == u"since")
            mark.since = QDateTime::fromString(value, Qt::ISODate);
        else if (key == u"refreshed")
            mark.refreshed = QDateTime::fromString(value, Qt::ISODate);
    }
    // judgeMark cannot work without the computer and the refresh time, so a mark lacking either is
    // refused. A missing opening time is replaced by the refresh time instead.
    if (mark.who.computer.isEmpty() || !mark.refreshed.isValid())
        return std::nullopt;
    if (!mark.since.isValid())
        mark.since = mark.refreshed;
    return mark;
}

MarkState judgeMark(const PresenceMark& mark, const PresenceIdentity& self, const QDateTime& nowUtc,
                    const ProcessAlive& alive) {
    // The order of the tests decides. A mark of the same user on this computer is Own whatever its
    // age or process, so a second program of that user is not reported as another.
    const bool here = mark.who.computer == self.computer;
    if (here && mark.who.user == self.user)
        return MarkState::Own;
    // A mark dated ahead of our clock gives a negative difference and is not stale.
    if (mark.refreshed.secsTo(nowUtc) > kPresenceStaleSecs)
        return MarkState::Stale;
    // Process numbers mean something only on the computer that gave them, so this test is limited
    // to marks from here. A mark from elsewhere can only grow stale.
    if (here && (mark.who.boot != self.boot || !alive(mark.who.pid)))
        return MarkState::Gone;
    return MarkState::Fresh;
}

Presence::Presence(QString dataFolder, const Clock& clock, PresenceIdentity self,
                   ProcessAlive alive)
    : dataFolder_(std::move(dataFolder)), clock_(clock), self_(std::move(self)),
      alive_(std::move(alive)) {}

QString Presence::path() const {
    return dataFolder_ + u'/' + presenceFileName(self_.computer, self_.user);
}

QDateTime Presence::now() const {
    // The clock's date and time are read as local and turned into UTC, so marks from computers in
    // different time zones can be compared.
    return QDateTime(clock_.today(), clock_.timeOfDay()).toUTC();
}

QList<PresenceMark> Presence::othersOpen() const {
    QList<PresenceMark> out;
    const QStringList names = QDir(dataFolder_)
                                  .entryList({kPresencePrefix + u'*'},
                                             QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    // One moment is used for the whole list, so all marks are measured against the same time.
    const QDateTime at = now();
    for (const QString& name : names) {
        const auto mark = readPresenceMark(dataFolder_ + u'/' + name);
        if (mark && judgeMark(*mark, self_, at, alive_) == MarkState::Fresh)
            out.append(*mark);
    }
    // Longest open first. The names were listed in order and the sort is stable, so marks with
    // equal opening times stay in name order.
    std::stable_sort(out.begin(), out.end(), [](const PresenceMark& a, const PresenceMark& b) {
        return a.since < b.since;
    });
    return out;
}

bool Presence::mark() {
    // A valid since_ also means that our mark is set: refresh() and remove() do nothing before
    // this call or after remove().
    since_ = now();
    return write();
}

bool Presence::refresh() {
    if (!since_.isValid())
        return false;
    return write();
}

// One small write in place: never through the atomic writer, whose hook would keep every
// minute's mark in the history.
bool Presence::write() {
    // All values go into one arg() call, which replaces the places in a single pass. With chained
    // calls a "%2" inside a user name would be filled in as well.
    const QByteArray text =
        QStringLiteral("user=%1\ncomputer=%2\npid=%3\nboot=%4\nsince=%5\n"
                       "refreshed=%6\n")
            .arg(self_.user, self_.computer, QString::number(self_.pid), self_.boot,
                 since_.toString(Qt::ISODate), now().toString(Qt::ISODate))
            .toUtf8();
    QFile f(path());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The mode is set on the open file before the text goes in.
    applyPrivateMode(f.handle());
    return f.write(text) == text.size() && f.flush();
}

void Presence::remove() {
    if (!since_.isValid())
        return;
    since_ = {};
    // Another program of the same user on this computer writes to the same path. The mark is read
    // again and deleted only if it still carries our process number and boot, so the other
    // program's mark stays.
    const auto mark = readPresenceMark(path());
    if (mark && mark->who.pid == self_.pid && mark->who.boot == self_.boot)
        QFile::remove(path());
}

QString presenceQuestion(const QList<PresenceMark>& others) {
    QStringList who;
    // Marks hold UTC, so the opening time is converted to this computer's zone for display. A mark
    // without a user name shows "?".
    for (const PresenceMark& m : others)
        who.append(QStringLiteral("пользователь %1 на компьютере %2 с %3")
                       .arg(m.who.user.isEmpty() ? QStringLiteral("?") : m.who.user, m.who.computer,
                            m.since.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"))));
    return QStringLiteral("Эти счета уже открыты: %1.\n\n"
                          "«Только просмотр» — смотреть, ничего не записывая.\n"
                          "«Открыть» — работать обоим (изменения обоих сохранятся).\n"
                          "«Выход» — закрыть программу.")
        .arg(who.join(QStringLiteral("; ")));
}

} // namespace kx
