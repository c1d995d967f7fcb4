#pragma once

#include "platform/error.h"
#include "platform/safefile.h"

#include <QByteArray>
#include <QString>

namespace kx {

// What each month file held when this program last read or wrote it, so that a save does not
// silently write over what another program (an editor, a second machine on a shared folder)
// has put there since. Only the loads of the month being edited (loadLedgerFile) and the
// saves (writeLedgerFile) keep it: a report reading the same files must not.

// A save found the month file changed by someone else: nothing was written. The caller asks
// the user (ledgerChangedQuestion) and, on Yes, calls forgetLedgerStamp and saves again.
class LedgerChangedError : public Error {
public:
    explicit LedgerChangedError(const QString& path);
    const QString& path() const noexcept { return path_; }

private:
    QString path_;
};

// The question names what the save would replace: the records the file holds now, read
// afresh (a copy of them stays in the history).
QString ledgerChangedQuestion(const QString& path);

void rememberLedgerStamp(const QString& path, const FileStamp& stamp);
// After a write of these bytes.
void rememberLedgerBytes(const QString& path, const QByteArray& bytes);
// True when the file was read or written before and now holds something else. A file that
// is gone since is no conflict: writing it loses nothing.
bool ledgerChangedOnDisk(const QString& path);
// The next save writes whatever is on disk now.
void forgetLedgerStamp(const QString& path);

} // namespace kx
