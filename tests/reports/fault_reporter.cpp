// fault_reporter <program folder> <fault>: writes one report into <program folder>/Отчеты
// with a fault on the way, as if the program were killed there or the disk refused:
//   kill-writing-pdf     killed while the PDF's bytes are written
//   kill-before-rename   killed before the first file takes its name
//   kill-after-renames   killed right after the second did
//   fail-rename-1/-2     that rename into the folder is refused (EIO)
// Prints "done" or the error's text. A fault that is never reached exits with 4.
#include "faultreport.h"
#include "platform/error.h"
#include "support/fakeclock.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::string g_folder; // "<canonical program folder>/", set before the report starts
std::string g_fault;
int g_renames = 0;

bool inFolder(const char* path) {
    return !g_folder.empty() && std::strncmp(path, g_folder.c_str(), g_folder.size()) == 0;
}

bool fdInFolder(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return false;
    target[n] = '\0';
    return inFolder(target);
}

} // namespace

// Both stand in for the C library's, for Qt's calls too: the executable's definitions come
// first. The real work is the system call itself.
extern "C" ssize_t write(int fd, const void* buf, size_t n) {
    if (g_fault == "kill-writing-pdf" && n >= 4 && std::memcmp(buf, "%PDF", 4) == 0 &&
        fdInFolder(fd))
        ::raise(SIGKILL);
    return ::syscall(SYS_write, fd, buf, n);
}

extern "C" int rename(const char* from, const char* to) noexcept {
    if (inFolder(to)) {
        ++g_renames;
        if (g_fault == "kill-before-rename")
            ::raise(SIGKILL);
        if (g_fault == "fail-rename-" + std::to_string(g_renames)) {
            errno = EIO;
            return -1;
        }
    }
    const int result = ::renameat(AT_FDCWD, from, AT_FDCWD, to);
    if (inFolder(to) && g_fault == "kill-after-renames" && g_renames == 2)
        ::raise(SIGKILL);
    return result;
}

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    QApplication app(argc, argv); // the charts are widgets
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).canonicalPath();
    const kx::ReportData data = faultReportData();
    const kx::test::FakeClock clock(QDate(2026, 12, 31), QTime(14, 5));
    g_folder = QFile::encodeName(folder).toStdString() + '/';
    g_fault = argv[2];
    try {
        kx::writeReport(folder, clock, data);
    } catch (const kx::Error& e) {
        std::fputs(e.text().toUtf8().constData(), stdout);
        return 3;
    }
    std::fputs("done", stdout);
    return g_fault.starts_with("kill") || g_fault.starts_with("fail") ? 4 : 0;
}
