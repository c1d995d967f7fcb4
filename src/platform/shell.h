#pragma once

#include <QString>

namespace kx {

// Hands addresses and programs to the desktop; nothing is waited for.
class Shell {
public:
    virtual ~Shell() = default;
    virtual void openUrl(const QString& address) = 0;
    // Starts a program detached; false when it could not be started.
    virtual bool startDetached(const QString& program, const QString& workingFolder = {}) = 0;
    // Opens a local file or folder with the desktop's program for its kind; false when the
    // desktop has none (nothing was started).
    virtual bool openPath(const QString& path) = 0;
};

class SystemShell : public Shell {
public:
    void openUrl(const QString& address) override;
    bool startDetached(const QString& program, const QString& workingFolder = {}) override;
    bool openPath(const QString& path) override;
};

} // namespace kx
