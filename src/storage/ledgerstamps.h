#pragma once

#include "platform/error.h"
#include "platform/safefile.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace kx {

// What each month file held when this program last read or wrote it, so that a save does not
// silently write over what another program (an editor, a second machine on a shared folder)
// has put there since. Only the loads of the month being edited (loadLedgerFile) and the
// saves (writeLedgerFile) keep it: a report reading the same files must not.

// A save found the month file changed by someone else: nothing was written. The shown month's
// save then merges the file's records with its own (ledgers/merge.h) and writes the result.
class LedgerChangedError : public Error {
public:
    explicit LedgerChangedError(const QString& path);
    const QString& path() const noexcept { return path_; }

private:
    QString path_;
};

// A load's stamp; the load's base (rememberLedgerBase) comes with it or not at all.
void rememberLedgerStamp(const QString& path, const FileStamp& stamp);
// After a write of these bytes: they are the base of the next merge too.
void rememberLedgerBytes(const QString& path, const QByteArray& bytes);
// The records this program last read from the file or wrote to it, as a ledger's bytes: the
// version both sides started from when a save meets someone else's change. Given after the
// stamp it belongs to; a later stamp without bytes drops it.
void rememberLedgerBase(const QString& path, const QByteArray& bytes);
// Nothing when the file's last read came without one.
std::optional<QByteArray> ledgerBase(const QString& path);
// True when the file was read or written before and now holds something else. A file that
// is gone since is no conflict: writing it loses nothing.
bool ledgerChangedOnDisk(const QString& path);
// The next save writes whatever is on disk now.
void forgetLedgerStamp(const QString& path);

} // namespace kx
