#pragma once

#include "platform/shell.h"

#include <QString>
#include <QStringList>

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

    QStringList opened;
    QStringList started;
    QStringList startedIn;
    bool startResult = true;
};

} // namespace kx::test
