#pragma once

#include "platform/shell.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace kx::test {

// Records what would have gone to the desktop; starts nothing.
class FakeShell : public Shell {
public:
    void openUrl(const QString& address) override { opened.append(address); }
    bool startDetached(const QString& program, const QString& workingFolder = {}) override {
        started.append(program);
        startedIn.append(workingFolder);
        return startResult;
    }

    bool openPath(const QString& path) override {
        const bool opens = !openable || openable(path);
        (opens ? openedPaths : refusedPaths).append(path);
        return opens;
    }

    QStringList opened;
    // Paths handed to openPath that the desktop opened, and those it had no program for.
    QStringList openedPaths;
    QStringList refusedPaths;
    // Which paths the desktop can open; all when unset.
    std::function<bool(const QString&)> openable;
    QStringList started;
    QStringList startedIn;
    bool startResult = true;
};

} // namespace kx::test
