#pragma once

#include "platform/clock.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace kx {

// Who has the accounts open: the running program keeps a mark in the data folder, one file per
// computer and user (".kopilax-open-<computer>-<user>"), so that a sync engine never sees two
// writers of one file. The mark is no data: it is written past the history's hook, no month
// reader lists it and the start-up's cleaning never takes it.
inline const QString kPresencePrefix = QStringLiteral(".kopilax-open-");
inline constexpr int kPresenceRefreshMs = 60'000;
// A mark not refreshed for this long was left by a program that is gone.
inline constexpr qint64 kPresenceStaleSecs = 10 * 60;

// This program as it marks the folder.
struct PresenceIdentity {
    QString user;
    QString computer;
    qint64 pid = 0;
    QString boot; // the computer's boot id: a pid of an earlier boot is no process now

    static PresenceIdentity current();
};

struct PresenceMark {
    QString path;
    PresenceIdentity who;
    QDateTime since;     // UTC
    QDateTime refreshed; // UTC
};

enum class MarkState {
    Fresh, // another computer or user works on the accounts now
    Stale, // not refreshed for ten minutes
    Gone,  // this computer's process that wrote it is no more
    Own,   // this computer's and user's own file: taken over
};

using ProcessAlive = std::function<bool(qint64 pid)>;
bool processAlive(qint64 pid);

QString presenceFileName(const QString& computer, const QString& user);
bool isPresenceFileName(const QString& name);
// Nothing for a file that is not a whole mark.
std::optional<PresenceMark> readPresenceMark(const QString& path);
MarkState judgeMark(const PresenceMark& mark, const PresenceIdentity& self, const QDateTime& nowUtc,
                    const ProcessAlive& alive);

class Presence {
public:
    Presence(QString dataFolder, const Clock& clock,
             PresenceIdentity self = PresenceIdentity::current(),
             ProcessAlive alive = processAlive);

    QString path() const;
    // The fresh marks of other computers and users, the earliest first.
    QList<PresenceMark> othersOpen() const;
    // Writes this program's mark, since now; refresh() keeps its start. False when the folder
    // refused it: a missing mark costs only the question on the other computer.
    bool mark();
    bool refresh();
    // Removes the mark if it is still this program's.
    void remove();

private:
    bool write();
    QDateTime now() const;

    QString dataFolder_;
    const Clock& clock_;
    PresenceIdentity self_;
    ProcessAlive alive_;
    QDateTime since_;
};

// The start-up question: who, where and since when (the local time).
QString presenceQuestion(const QList<PresenceMark>& others);

} // namespace kx
