#pragma once

#include <QString>

#include <chrono>

namespace kx {

// The lock file of a folder: a save of a month file (from its change check to its rename) and
// the archive's move (from copy to removal) hold it, so two programs on one file system, or
// two computers on a shared folder whose server keeps locks, never both pass the check. The
// file is there only while a lock is held.
inline const QString kFolderLockName = QStringLiteral(".kopilax-lock");
// The lock file of the folder the file lies in.
QString folderLockOf(const QString& file);

// An exclusive advisory lock of the kernel (an open file description lock, flock where the
// kernel has none) on a lock file, held for the object's life. Taken again by the same thread
// on the same file it is the same lock (a save inside a month change). Where the file system
// keeps no locks, or the lock file cannot be made (the save then says why it cannot write),
// nothing is held and the caller goes on without.
class FileLock {
public:
    static constexpr std::chrono::milliseconds kWait{20'000};

    // Waits up to `wait` for another holder; throws kx::Error when it keeps the lock longer.
    explicit FileLock(const QString& lockFile, std::chrono::milliseconds wait = kWait);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return held_; }

private:
    QString key_;
    bool held_ = false;
};

// Tests only: every lock call fails with this errno (0: the real calls again).
void failFileLocksWith(int error);

} // namespace kx
