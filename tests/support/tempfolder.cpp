/*
 * Makes a temporary directory the working folder on construction and restores the earlier one on
 * destruction.
 */
#include "support/tempfolder.h"

#include <QFile>
#include <QFileInfo>

namespace kx::test {

TempProgramFolder::TempProgramFolder() : previous_(QDir::currentPath()) {
    QDir::setCurrent(dir_.path());
}

TempProgramFolder::~TempProgramFolder() {
    // This body runs before dir_ is destroyed, so the process has left the directory by the time
    // QTemporaryDir removes it.
    QDir::setCurrent(previous_);
}

void TempProgramFolder::write(const QString& relative, const QByteArray& bytes) const {
    const QString p = file(relative);
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

// A missing file and an empty one both give an empty array; exists() tells them apart.
QByteArray TempProgramFolder::read(const QString& relative) const {
    QFile f(file(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool TempProgramFolder::exists(const QString& relative) const {
    return QFileInfo::exists(file(relative));
}

} // namespace kx::test
