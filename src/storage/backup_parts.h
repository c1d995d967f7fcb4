#pragma once

// What writing and reading a backup share; for backup*.cpp only.

#include "platform/error.h"
#include "storage/backup.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <clocale>
#include <sys/stat.h>
#include <unistd.h>

namespace kx::backup_parts {

inline const QString kBackupSuffix = QStringLiteral(".tar.gz");
inline const QString kBackupTemporary = kOwnTemporaryPrefix + QStringLiteral("backup-");
inline const QString kRestoreTemporary = kOwnTemporaryPrefix + QStringLiteral("restore-");

// gzip at level 3: 144 month files of 10,000 records (91 MiB) take 0.6 s where the default
// level 6 takes 1.0 s, for a copy only 7% larger (bench/bench_backup).
inline constexpr int kGzipLevel = 3;
// A copy is outside input: what one entry may hold, and what the whole copy may unpack to.
inline constexpr qint64 kMaxEntryBytes = 256LL * 1024 * 1024;
inline constexpr qint64 kMaxCopyBytes = 8LL * 1024 * 1024 * 1024;
// A temporary this old whose writer holds no lock was left by a killed backup.
inline constexpr qint64 kAbandonedAfterSecs = 60;

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    void reset(int fd = -1) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }
    // Closes now and reports what the close said (a network disk reports late write errors).
    int close() {
        const int r = ::close(fd_);
        fd_ = -1;
        return r == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// libarchive converts names through the locale's character set: the C locale would refuse
// (or, in 3.6, crash on) every Cyrillic name. Names on disk and in the copy are UTF-8, so the
// thread reads them as such while it works on a copy.
class Utf8Names {
public:
    Utf8Names() : utf8_(::newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr)) {
        if (utf8_)
            previous_ = ::uselocale(utf8_);
    }
    ~Utf8Names() {
        if (utf8_) {
            ::uselocale(previous_);
            ::freelocale(utf8_);
        }
    }
    Utf8Names(const Utf8Names&) = delete;
    Utf8Names& operator=(const Utf8Names&) = delete;

private:
    locale_t utf8_;
    locale_t previous_ = nullptr;
};

struct Source {
    QString relative;
    QString absolute;
    bool folder = false;
    struct stat st {};
};

QString reasonText(int cause);
Error backupError(const QString& folder, int cause);
Error restoreError(const QString& folder, const QString& reason);
QByteArray native(const QString& path);
void syncFolder(const QString& folder);
bool leftOut(const QString& name, bool topLevel);
// The backed-up part of the accounts folder, parents before children, in name order.
QList<Source> backedUpPart(const QString& accountsFolder);

} // namespace kx::backup_parts
