#include "statements/statementloader.h"

#include "statements/moduleapi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kx::statements {

namespace {

struct Loaded {
    const ModuleTable* table = nullptr;
    QString errorText;
};

QString refused(const QString& file, const QString& why) {
    return QStringLiteral("Модуль чтения выписок «%1» не загружен: %2. Выписка не импортирована.")
        .arg(file, why);
}

QString systemText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Opens the file first and checks what was opened, then loads that very file through its
// descriptor: a file swapped in between the check and the load is never the one loaded.
// Called under the loader's lock.
Loaded load(const QString& file) {
    const QByteArray name = QFile::encodeName(file);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {nullptr, refused(file, systemText(errno))};
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return {nullptr, refused(file, systemText(errno))};
    if (!S_ISREG(st.st_mode))
        return {nullptr, refused(file, QStringLiteral("это не обычный файл"))};
    if (st.st_uid != 0 && st.st_uid != ::geteuid())
        return {nullptr, refused(file, QStringLiteral("его владелец — другой пользователь"))};
    if (st.st_mode & S_IWOTH)
        return {nullptr, refused(file, QStringLiteral("его могут изменить другие пользователи"))};

    // The dynamic loader knows a library by the name it was loaded by: a second module loaded
    // as the same "/proc/self/fd/N" would be handed the first one. Each module kept gets a name
    // of its own, which the kernel reads as the same descriptor.
    static int kept = 0; // under the caller's lock
    std::string byDescriptor = "/proc/self/fd/";
    for (int k = 0; k < kept; ++k)
        byDescriptor += "./";
    byDescriptor += std::to_string(fd);
    void* handle = ::dlopen(byDescriptor.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        // The loader's own words, in English, without the descriptor's name for the file.
        QString detail = why ? QString::fromLocal8Bit(why) : QString();
        const QString asLoaded = QString::fromStdString(byDescriptor);
        detail.remove(asLoaded + QStringLiteral(": ")).replace(asLoaded, file);
        return {nullptr,
                refused(file, detail.isEmpty()
                                  ? QStringLiteral("файл не загружается")
                                  : QStringLiteral("файл не загружается (%1)").arg(detail))};
    }
    // Kept loaded for the program's life: what it read may still point into it.
    const auto entry = reinterpret_cast<ModuleEntry>(::dlsym(handle, ModuleEntryName));
    const ModuleTable* table = entry ? entry() : nullptr;
    if (!table || table->abi != ModuleAbi || table->resultSize != sizeof(ReadResult) ||
        !table->build || std::strcmp(table->build, KOPILAX_VERSION_TEXT) != 0 || !table->read) {
        ::dlclose(handle);
        return {nullptr, refused(file, QStringLiteral("он от другой версии программы"))};
    }
    ++kept;
    return {table, {}};
}

} // namespace

QStringList moduleCandidates(const QString& executable) {
    const QString folder = QFileInfo(executable).absolutePath();
    const QString file = QString::fromLatin1(ModuleFileName);
    return {QDir::cleanPath(folder + u'/' + file),
            QDir::cleanPath(folder + QStringLiteral("/../lib/kopilax/") + file)};
}

QString runningExecutable() {
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    if (n <= 0 || n == static_cast<ssize_t>(sizeof buffer))
        return {};
    return QFile::decodeName(QByteArray(buffer, n));
}

ReadResult readThroughModule(const QString& executable, const QString& path,
                             const ColumnMapping* mapping) {
    static QMutex mutex;
    static QHash<QString, const ModuleTable*> loaded; // by the module's path
    const ModuleTable* table = nullptr;
    {
        QMutexLocker lock(&mutex);
        const QStringList candidates = moduleCandidates(executable);
        QString file = candidates.last();
        for (const QString& c : candidates) {
            if (QFileInfo::exists(c)) {
                file = c;
                break;
            }
        }
        table = loaded.value(file);
        if (!table) {
            // A failure is not kept: the next import tries again, after the user mended it.
            if (!QFileInfo::exists(file))
                return {ReadResult::Failed,
                        {},
                        QStringLiteral("Модуль чтения выписок «%1» не найден. Выписка не "
                                       "импортирована.")
                            .arg(file)};
            Loaded l = load(file);
            if (!l.table)
                return {ReadResult::Failed, {}, l.errorText};
            loaded.insert(file, l.table);
            table = l.table;
        }
    }
    return table->read(path, mapping);
}

ReadResult readStatementLazily(const QString& path, const ColumnMapping* mapping) {
    const QString exe = runningExecutable();
    if (exe.isEmpty())
        return {ReadResult::Failed,
                {},
                QStringLiteral("Не удалось узнать, где лежит программа: модуль чтения выписок "
                               "не загружен. Выписка не импортирована.")};
    return readThroughModule(exe, path, mapping);
}

} // namespace kx::statements
