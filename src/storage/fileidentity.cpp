/*
 * Takes a file's stamp from one stat call. The result stays invalid, with its numbers at zero,
 * unless the path leads, through links too, to a regular file.
 */
#include "storage/fileidentity.h"

#include <QFile>

#include <sys/stat.h>

namespace kx {

FileIdentity fileIdentity(const QString& path) {
    FileIdentity s;
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty() || ::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return s;
    s.valid = true;
    s.device = static_cast<std::uint64_t>(st.st_dev);
    s.inode = static_cast<std::uint64_t>(st.st_ino);
    s.size = static_cast<std::int64_t>(st.st_size);
    // Widened before the multiplication: 2 s and 5 ns give 2000000005.
    s.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    s.ctimeNs = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
    return s;
}

} // namespace kx
