/*
 * Keeps earlier contents of files as time-stamped versions, in a folder of their own for each
 * file, and thins them out by age and total size. A keep finds that folder, skips content equal to
 * the newest version, then hard-links the file or copies it under a free stamp. It next applies
 * the age rule to that folder and prunes the whole history if the byte total is unknown or over
 * the limit. The names alone carry time and computer, so there is no index to maintain. The folder
 * cache and the running total are shared by keep and prune.
 */
#include "storage/history.h"

#include "platform/error.h"
#include "platform/safefile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kx {

namespace {

// Both formats, kStampLength and the shape in parseStamp describe one layout and must change
// together. Fields are zero-padded with the largest unit first, so text order is time order:
// "2026-03-09 23-59-59.999" sorts before "2026-03-10 00-00-00.000".
const QString kStampFormatDate = QStringLiteral("yyyy-MM-dd");
const QString kStampFormatTime = QStringLiteral("HH-mm-ss.zzz");
constexpr qsizetype kStampLength = 23; // "2026-03-10 12-00-00.000"
constexpr int kMaxNameTries = 1000;    // versions kept within the same second

QString stampOf(const QDateTime& t) {
    return t.date().toString(kStampFormatDate) + u' ' + t.time().toString(kStampFormatTime);
}

// "yyyy-MM-dd HH-mm-ss.zzz" read by hand: a keep reads every name of the file's folder.
std::optional<std::pair<QDate, QTime>> parseStamp(QStringView s) {
    static constexpr char kShape[] = "dddd-dd-dd dd-dd-dd.ddd";
    if (s.size() != kStampLength)
        return std::nullopt;
    // The shape is checked before a number is read, so num below meets only digits and needs no
    // error path.
    for (qsizetype i = 0; i < kStampLength; ++i) {
        const char16_t c = s[i].unicode();
        if (kShape[i] == 'd' ? !(c >= '0' && c <= '9') : c != char16_t(kShape[i]))
            return std::nullopt;
    }
    auto num = [&](qsizetype at, qsizetype len) {
        int v = 0;
        for (qsizetype i = at; i < at + len; ++i)
            v = v * 10 + (s[i].unicode() - '0');
        return v;
    };
    const QDate d(num(0, 4), num(5, 2), num(8, 2));
    const QTime t(num(11, 2), num(14, 2), num(17, 2), num(20, 3));
    // Digits in the right places can still be no date: "2026-02-30" passes the shape and fails
    // here.
    if (!d.isValid() || !t.isValid())
        return std::nullopt;
    return std::pair(d, t);
}

// A name is valid when cleaning leaves it unchanged. "my.pc" would become "my-pc" and one of 64
// characters would be cut, so both are refused.
bool validComputer(QStringView c) {
    return !c.isEmpty() && historyComputerName(c.toString()) == c;
}

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

// The whole of a file's bytes through an open descriptor; false on a read error.
bool readAllFd(int fd, QByteArray& out) {
    out.clear();
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        out.append(buf, qsizetype(n));
    }
}

// Reads both files whole into memory, so the caller compares sizes first. A file that cannot be
// opened or read counts as different, which leads to one version too many rather than one too few.
bool sameBytes(const QString& a, const QString& b) {
    const int fa = ::open(encoded(a).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fa < 0)
        return false;
    const int fb = ::open(encoded(b).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fb < 0) {
        ::close(fa);
        return false;
    }
    QByteArray x;
    QByteArray y;
    const bool same = readAllFd(fa, x) && readAllFd(fb, y) && x == y;
    ::close(fa);
    ::close(fb);
    return same;
}

struct TempName {
    QString computer;
    long pid = 0;
};

// ".kopilax-tmp-<computer>-<pid>-<six letters>"
std::optional<TempName> parseTempName(const QString& name) {
    if (!name.startsWith(kHistoryTempPrefix))
        return std::nullopt;
    // Read from the end, because a computer name may hold '-' while the random letters do not.
    // "my-pc-4242-aB3xYz" has its last dash at 10 and the one before at 5, giving "my-pc" and
    // 4242.
    const QString rest = name.mid(kHistoryTempPrefix.size());
    const qsizetype last = rest.lastIndexOf(u'-');
    // With last at 0 the start position would be -1, which Qt takes as the end of the string,
    // hence the test.
    const qsizetype pidDash = last > 0 ? rest.lastIndexOf(u'-', last - 1) : -1;
    if (pidDash <= 0)
        return std::nullopt;
    bool ok = false;
    const long pid = rest.mid(pidDash + 1, last - pidDash - 1).toLong(&ok);
    // Only a positive number names a single process; kill in prune would take 0 or a negative one
    // as a process group.
    if (!ok || pid <= 0)
        return std::nullopt;
    return TempName{rest.left(pidDash), pid};
}

QString randomLetters() {
    static const char kAlnum[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString s;
    for (int i = 0; i < 6; ++i)
        s += QChar::fromLatin1(kAlnum[QRandomGenerator::global()->bounded(62)]);
    return s;
}

// Renames without replacing anything: a version of the same name stays as it was.
int renameNoReplace(const QByteArray& from, const QByteArray& to) {
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // These two errors say that the flag or the call is not supported. Others, EEXIST among them,
    // are real answers and go back to the caller.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without the flag: only another keep of the same millisecond could race.
    struct stat st {};
    if (::lstat(to.constData(), &st) == 0)
        return EEXIST;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

// Writes the source's bytes, permissions and modification time into a new temporary file of
// the folder; returns 0 or the errno.
int copyToTemp(int src, const struct stat& st, const QString& dir, const QString& computer,
               QByteArray& tempPath) {
    int out = -1;
    // O_EXCL makes the name ours alone: an existing file gives EEXIST and another try with new
    // letters, while other errors end the attempt at once.
    for (int tries = 0; tries < 100 && out < 0; ++tries) {
        tempPath = encoded(dir + u'/' + kHistoryTempPrefix + computer + u'-' +
                           QString::number(::getpid()) + u'-' + randomLetters());
        // Only read and write bits are carried over, and the umask may narrow them further; a
        // version is never created executable.
        out = ::open(tempPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                     st.st_mode & 0666);
        if (out < 0 && errno != EEXIST)
            return errno;
    }
    if (out < 0)
        return EEXIST;
    int err = 0;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(src, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            err = errno;
            break;
        }
        if (n == 0)
            break;
        // A write may take fewer bytes than asked. If 4096 of 65536 go out, the next turn starts
        // at buf + 4096.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buf + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w < 0) {
                err = errno;
                break;
            }
            done += w;
        }
        if (err)
            break;
    }
    // The version may soon be the only copy of these bytes: on the disk before the rename.
    if (!err && ::fsync(out) != 0)
        err = errno;
    // Set after the last write, which would otherwise move the time again. versions() reports this
    // time as the content's own last change. A failure here does not cost the version.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (!err)
        ::futimens(out, times);
    // Some file systems report a failed write only at close, so its result counts too.
    if (::close(out) != 0 && !err)
        err = errno;
    if (err)
        ::unlink(tempPath.constData());
    return err;
}

// Ends in a space because the callers append the reason directly.
QString notKeptText(const QString& path) {
    return QStringLiteral("Прежняя версия файла \"%1\" не сохранена в истории. ").arg(path);
}

} // namespace

namespace {

// The two overloads let one comparison in keep take a Kept and a plain stamp in either order, as
// binary_search needs.
const QString& stampOfKept(const History::Kept& k) {
    return k.stamp;
}
const QString& stampOfKept(const QString& s) {
    return s;
}
// Two computers can keep a version under the same stamp, so the name settles the order.
bool byStamp(const History::Kept& a, const History::Kept& b) {
    return a.stamp != b.stamp ? a.stamp < b.stamp : a.name < b.name;
}

// A folder's modification time moves when entries are added, removed or renamed, which is what
// makes a cached list stale. Writing into an existing entry does not move it.
std::optional<qint64> folderTime(const QString& dir) {
    struct stat st {};
    if (::stat(QFile::encodeName(dir).constData(), &st) != 0)
        return std::nullopt;
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

} // namespace

// A keep reads its folder again only when something else changed it since: a save is then
// no slower for a long history.
QList<History::Kept> History::cachedList(const QString& dir) {
    // The time is taken before the folder is read. A stale entry is dropped here and not refilled;
    // only remember() stores a list, after keep has finished its own changes.
    const auto time = folderTime(dir);
    const auto it = cache_.find(dir);
    if (time && it != cache_.end() && it->second.timeNs == *time)
        return it->second.list;
    cache_.erase(dir);
    return listFolder(dir);
}

// Call it after the last change to the folder, as the time stored has to be the one those changes
// left. A folder whose time cannot be read is not cached.
void History::remember(const QString& dir, QList<Kept> list) {
    if (const auto time = folderTime(dir))
        cache_[dir] = {*time, std::move(list)};
    else
        cache_.erase(dir);
}

QString historyComputerName(const QString& hostName) {
    QString out;
    // Cut first, then replaced one for one, so the result never exceeds 63 characters: "my.host"
    // gives "my-host". With no dot, space or slash left, the name can be told from the stamp and
    // the suffix around it.
    for (QChar c : hostName.left(63)) {
        const char16_t u = c.unicode();
        const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
                           (u >= '0' && u <= '9') || u == '-' || u == '_';
        out += plain ? c : QChar(u'-');
    }
    return out;
}

// The clock is held by reference and must outlive this object. total_ starts empty, so the first
// keep that stores a version also runs prune, which counts the bytes.
History::History(ProgramFolder folder, const Clock& clock, qint64 maxBytes)
    : folder_(std::move(folder)), clock_(clock), maxBytes_(maxBytes),
      computer_(historyComputerName(QSysInfo::machineHostName())) {}

void History::setComputerName(const QString& name) {
    computer_ = historyComputerName(name);
}

QDateTime History::now() const {
    return QDateTime(clock_.today(), clock_.timeOfDay());
}

QString History::folder() const {
    return QDir::cleanPath(QFileInfo(folder_.path()).absoluteFilePath()) + u'/' +
           kHistoryFolderName;
}

namespace {

QString cleanAbsolute(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The slash keeps "/a/bc" from counting as inside "/a/b", and the folder itself is not inside
// itself. Both paths must already be clean and absolute, since this is a plain text comparison.
bool inside(const QString& file, const QString& dir) {
    return !dir.isEmpty() && file.size() > dir.size() + 1 && file.startsWith(dir + u'/');
}

} // namespace

void History::setDataFolder(const QString& path) {
    dataFolder_ = path.isEmpty() ? QString() : cleanAbsolute(path);
}

// The file's own name becomes a folder: "x/a.txt" under the root maps to "x/a.txt/" under the
// history folder. An outside file "/d/a.txt" maps to ".kopilax-data/d/a.txt/" there. Files of the
// history itself give an empty result, so versions are not kept of versions.
QString History::storedFolder(const QString& path) const {
    const QString root = cleanAbsolute(folder_.path());
    const QString file = cleanAbsolute(path);
    if (!inside(file, root))
        return folder() + u'/' + kHistoryDataFolderName + file;
    const QString relative = file.mid(root.size() + 1);
    if (relative == kHistoryFolderName || relative.startsWith(kHistoryFolderName + u'/'))
        return {};
    return root + u'/' + kHistoryFolderName + u'/' + relative;
}

// Stricter than storedFolder: only files of the program folder or the present data folder are
// kept, while versions() can still look up a file from elsewhere.
QString History::versionsFolder(const QString& path) const {
    const QString file = cleanAbsolute(path);
    if (!inside(file, cleanAbsolute(folder_.path())) && !inside(file, dataFolder_))
        return {};
    return storedFolder(path);
}

QStringList History::outsideFiles() const {
    QStringList out;
    const QString root = folder() + u'/' + kHistoryDataFolderName;
    QDirIterator it(root, QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString dir = it.next();
        // Folders that are merely steps on the way to a file hold no versions and are left out.
        // Cutting off the root leaves the leading slash, so the result is the absolute path again.
        if (!listFolder(dir).isEmpty())
            out << dir.mid(root.size());
    }
    out.sort();
    return out;
}

// The versions in one folder by their names alone, oldest first.
QList<History::Kept> History::listFolder(const QString& dir) const {
    QList<Kept> list;
    DIR* d = ::opendir(encoded(dir).constData());
    if (!d)
        return list;
    while (const dirent* e = ::readdir(d)) {
        // Some file systems do not report a type in the entry; those entries pass here and are
        // settled by lstat below, once the name has proved to be a stamp.
        if (e->d_type != DT_REG && e->d_type != DT_UNKNOWN)
            continue;
        const QString name = QFile::decodeName(e->d_name);
        const auto when = parseStamp(QStringView(name).left(kStampLength));
        if (!when)
            continue;
        if (e->d_type == DT_UNKNOWN) {
            struct stat st {};
            if (::lstat(encoded(dir + u'/' + name).constData(), &st) != 0 || !S_ISREG(st.st_mode))
                continue;
        }
        QStringView rest = QStringView(name).mid(kStampLength);
        // Neither the computer name nor the suffix holds a dot, so the last one parts them. "
        // pc.txt" gives the tail " pc", and ".txt" gives an empty tail, a version without a
        // computer. Names with other tails are not ours and stay out of the list, so the age and
        // size rules do not touch them.
        const qsizetype dot = rest.lastIndexOf(u'.');
        const QStringView tail = dot >= 0 ? rest.left(dot) : rest;
        if (!tail.isEmpty() && !(tail.startsWith(u' ') && validComputer(tail.mid(1))))
            continue;
        list.append({name.left(kStampLength), when->first, when->second, name});
    }
    ::closedir(d);
    std::sort(list.begin(), list.end(), byStamp);
    return list;
}

// Removes what the age rule drops from one file's versions (oldest first) and from the list;
// returns the bytes freed. A removal that fails is told in *error, and its version stays.
qint64 History::applyAgeRule(const QString& dir, QList<Kept>& list, QString* error) {
    const QDate today = clock_.today();
    // Today counts as one of the 30 days. On 2026-03-10 everything from 2026-02-09 stays, one
    // version a day stays from 2025-03-11, and one a month before that.
    const QDate allFrom = today.addDays(-29);
    const QDate dailyFrom = today.addYears(-1).addDays(1);
    QSet<QString> taken;
    qint64 freed = 0;
    // Going from newest to oldest makes the first version met in a bucket the one to keep. It also
    // lets removeAt(i) work without shifting entries still to be visited.
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        const QDate d = list[i].date;
        if (d >= allFrom)
            continue;
        // The newest of each day for a year, of each month before that.
        const QString bucket =
            d >= dailyFrom ? d.toString(kStampFormatDate) : d.toString(QStringLiteral("yyyy-MM"));
        if (!taken.contains(bucket)) {
            taken.insert(bucket);
            continue;
        }
        const QByteArray file = encoded(dir + u'/' + list[i].name);
        struct stat st {};
        // The size has to be read before the unlink. A version already gone counts as 0 bytes
        // freed but still leaves the list.
        const qint64 size = ::lstat(file.constData(), &st) == 0 ? qint64(st.st_size) : 0;
        if (::unlink(file.constData()) != 0 && errno != ENOENT) {
            if (error && error->isEmpty())
                *error = fileErrorText(FileOp::Write, QFile::decodeName(file), errno);
            continue;
        }
        freed += size;
        list.removeAt(i);
    }
    return freed;
}

// The descriptor opened here serves for the type check and for a copy. Until a version is in
// place, each failure returns without touching the source file.
Outcome History::keep(const QString& path) {
    const QString dir = versionsFolder(path);
    if (dir.isEmpty())
        return {Outcome::Unchanged, {}};
    const QByteArray source = encoded(path);
    // A link to a regular file: its target's bytes are what the save replaces.
    const int src = ::open(source.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (src < 0) {
        if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP)
            return {Outcome::Unchanged, {}};
        return {Outcome::Failed, notKeptText(path) + fileErrorText(FileOp::Read, path, errno)};
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{src};
    struct stat st {};
    if (::fstat(src, &st) != 0)
        return {Outcome::Failed, notKeptText(path) + fileErrorText(FileOp::Read, path, errno)};
    // O_NONBLOCK lets the open return even for a pipe without a writer, and this test then turns
    // it away.
    if (!S_ISREG(st.st_mode))
        return {Outcome::Unchanged, {}};

    QList<Kept> list = cachedList(dir);
    // Only the newest version is compared. Content that goes A, B, A is therefore kept three
    // times, as the history should show the return to A.
    if (!list.isEmpty()) {
        const QString newest = dir + u'/' + list.back().name;
        struct stat nst {};
        if (::stat(encoded(newest).constData(), &nst) == 0 && S_ISREG(nst.st_mode)) {
            // The newest version is a hard link to this very file, so there is nothing to read or
            // compare.
            if (nst.st_dev == st.st_dev && nst.st_ino == st.st_ino)
                return {Outcome::Unchanged, {}};
            if (nst.st_size == st.st_size && sameBytes(newest, path))
                return {Outcome::Unchanged, {}};
        }
    }
    if (!QDir().mkpath(dir)) {
        // mkpath reports only success or failure, so errno may be 0; the message still needs some
        // reason.
        const int err = errno ? errno : EACCES;
        return {Outcome::Failed, notKeptText(path) + fileErrorText(FileOp::Write, dir, err)};
    }

    // Only the part after the last dot is the suffix: "a.tar.gz" kept on "pc" gets the tail "
    // pc.gz".
    const QString suffix = QFileInfo(path).suffix();
    const QString tail = (computer_.isEmpty() ? QString() : u' ' + computer_) +
                         (suffix.isEmpty() ? QString() : u'.' + suffix);
    QSet<QString> stamps; // names found taken on the way
    // The binary search relies on the list being sorted by stamp. Only the stamp is compared, so a
    // version from another computer also makes it taken.
    auto taken = [&](const QString& stamp) {
        return stamps.contains(stamp) ||
               std::binary_search(
                   list.cbegin(), list.cend(), stamp,
                   [](const auto& a, const auto& b) { return stampOfKept(a) < stampOfKept(b); });
    };
    QDateTime when = now();
    auto nextFree = [&] {
        // Moves on by one millisecond at a time: with .000 and .001 taken, the version gets .002.
        while (taken(stampOf(when)))
            when = when.addMSecs(1);
    };
    nextFree();

    bool linked = false;
    QByteArray temp;
    int err = 0;
    // A link shares its bytes with the source, so the caller must replace the file by rename;
    // writing into it in place would change the version too. AT_SYMLINK_FOLLOW links the target of
    // a symbolic link, not the link itself.
    if (linksAllowed_) {
        for (int tries = 0; tries < kMaxNameTries; ++tries) {
            const QByteArray target = encoded(dir + u'/' + stampOf(when) + tail);
            if (::linkat(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(),
                         AT_SYMLINK_FOLLOW) == 0) {
                linked = true;
                break;
            }
            if (errno != EEXIST)
                break; // EXDEV, EPERM, no links on this file system: a copy then
            stamps.insert(stampOf(when));
            nextFree();
        }
    }
    if (!linked) {
        // sameBytes uses descriptors of its own, so src still stands at its start here. The copy
        // gets its final name only when complete, so a half-written one is never listed as a
        // version.
        err = copyToTemp(src, st, dir, computer_, temp);
        for (int tries = 0; !err && tries < kMaxNameTries; ++tries) {
            const QByteArray target = encoded(dir + u'/' + stampOf(when) + tail);
            const int r = renameNoReplace(temp, target);
            if (r != EEXIST) {
                err = r;
                break;
            }
            stamps.insert(stampOf(when));
            nextFree();
        }
        if (err) {
            ::unlink(temp.constData());
            return {Outcome::Failed,
                    notKeptText(path) +
                        fileErrorText(FileOp::Write, dir + u'/' + stampOf(when) + tail, err)};
        }
    }
    const Kept added{stampOf(when), when.date(), when.time(), stampOf(when) + tail};
    // Placed by order rather than appended, because the clock may stand before the newest stamp in
    // the list.
    list.insert(std::upper_bound(list.begin(), list.end(), added, byStamp), added);

    QString error;
    const qint64 freed = applyAgeRule(dir, list, &error);
    // Comes after the age rule, whose removals change the folder's time, and before prune, which
    // clears the cache.
    remember(dir, std::move(list));
    if (total_)
        *total_ += qint64(st.st_size) - freed;
    // Walking the whole history is left to the first count and to the times the limit is passed;
    // otherwise the running total is enough.
    if (!total_ || *total_ > maxBytes_) {
        const Outcome pruned = prune();
        if (pruned.kind == Outcome::Failed && error.isEmpty())
            error = pruned.message;
    }
    if (!error.isEmpty())
        return {Outcome::Failed, notKeptText(path) + error};
    return {Outcome::Done, {}};
}

QList<FileVersion> History::versions(const QString& path) const {
    QList<FileVersion> out;
    const QString dir = storedFolder(path);
    if (dir.isEmpty())
        return out;
    const QList<Kept> list = listFolder(dir);
    // The list is oldest first, so it is walked backwards. A version removed since the folder was
    // read is skipped.
    for (auto it = list.crbegin(); it != list.crend(); ++it) {
        const QString file = dir + u'/' + it->name;
        struct stat st {};
        if (::lstat(encoded(file).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        FileVersion v;
        v.when = QDateTime(it->date, it->time);
        const QStringView rest = QStringView(it->name).mid(kStampLength);
        const qsizetype dot = rest.lastIndexOf(u'.');
        const QStringView tail = dot >= 0 ? rest.left(dot) : rest;
        v.computer = tail.isEmpty() ? QString() : tail.mid(1).toString();
        v.size = qint64(st.st_size);
        v.modified = QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 +
                                                    st.st_mtim.tv_nsec / 1000000);
        v.file = file;
        out.append(v);
    }
    return out;
}

// The path is cleaned before the prefix test, so ".." cannot lead out of the history folder.
QByteArray History::bytes(const FileVersion& version) const {
    const QString file = QDir::cleanPath(QFileInfo(version.file).absoluteFilePath());
    if (!file.startsWith(folder() + u'/'))
        throw Error(
            QStringLiteral("Файл \"%1\" не является версией из истории.").arg(version.file));
    const auto b = readRegularFile(file, -1);
    if (!b)
        throw Error(fileErrorText(FileOp::Read, version.file, ENOENT));
    return *b;
}

Outcome History::prune() {
    // Files may go from many folders below, so no cached list is relied on afterwards.
    cache_.clear();
    const QString root = folder();
    QHash<QString, QList<Kept>> folders;
    QString error;
    bool removed = false;
    {
        QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            const QString name = it.fileName();
            const auto temp = parseTempName(name);
            if (!temp) {
                // Only the folder is noted here; its versions are read later through listFolder,
                // which also sorts out foreign names.
                folders.insert(it.fileInfo().path(), {});
                continue;
            }
            // A keep killed part-way: its copy was never renamed and nobody will.
            const bool gone =
                temp->computer == computer_
                    ? ::kill(pid_t(temp->pid), 0) != 0 && errno == ESRCH
                    : it.fileInfo().lastModified().daysTo(QDateTime::currentDateTime()) > 1;
            // A process number means something only on its own computer. There ESRCH says that the
            // process has ended; for another computer's file, age has to decide.
            if (gone && ::unlink(encoded(it.filePath()).constData()) == 0)
                removed = true;
        }
    }
    struct Entry {
        QString stamp;
        QString file;
        qint64 size;
    };
    std::vector<Entry> all;
    QSet<QPair<quint64, quint64>> inodes;
    qint64 total = 0;
    for (auto it = folders.begin(); it != folders.end(); ++it) {
        QList<Kept> list = listFolder(it.key());
        const qsizetype before = list.size();
        // The age rule goes first, so that the size limit is measured on what it leaves.
        applyAgeRule(it.key(), list, &error);
        removed = removed || list.size() != before;
        for (const Kept& k : list) {
            const QString file = it.key() + u'/' + k.name;
            struct stat st {};
            if (::lstat(encoded(file).constData(), &st) != 0)
                continue;
            // Hard links to one content take its bytes once.
            const bool counted = inodes.contains({quint64(st.st_dev), quint64(st.st_ino)});
            inodes.insert({quint64(st.st_dev), quint64(st.st_ino)});
            const qint64 size = counted ? 0 : qint64(st.st_size);
            total += size;
            all.push_back({k.stamp, file, size});
        }
    }
    // Versions of different files compete in one order by age; the path only makes equal stamps
    // come out the same each time.
    std::sort(all.begin(), all.end(), [](const Entry& a, const Entry& b) {
        return a.stamp != b.stamp ? a.stamp < b.stamp : a.file < b.file;
    });
    // With a limit of 100 and sizes 40, 50 and 30 from oldest to newest, the 40 goes and 80
    // remains. A file's only version is not exempt. One that cannot be removed is passed over and
    // the next is tried.
    for (const Entry& e : all) {
        if (total <= maxBytes_)
            break;
        if (::unlink(encoded(e.file).constData()) != 0 && errno != ENOENT) {
            if (error.isEmpty())
                error = fileErrorText(FileOp::Write, e.file, errno);
            continue;
        }
        total -= e.size;
        removed = true;
    }
    // Stored even after an error, so later keeps have a total to add to.
    total_ = total;
    if (!error.isEmpty())
        return {Outcome::Failed, error};
    return {removed ? Outcome::Done : Outcome::Unchanged, {}};
}

} // namespace kx
