#pragma once

#include <QString>

#include <functional>
#include <sys/types.h>

namespace kx::test {

// Root passes every permission check, so a test that wants a refusal runs its access in a
// process that is not root. As an ordinary user nothing changes: the permission binds anyway.

// The user a root test drops to: "nobody" (65534 when the system names none).
uid_t unprivilegedUid();
gid_t unprivilegedGid();

// Makes this process the unprivileged user, without supplementary groups, when it runs as
// root. True when it is not root afterwards.
bool dropRoot();

// When running as root, gives path and everything under it to the unprivileged user, so the
// owner permissions a test sets bind the child as they bind an ordinary user. False when the
// child could not reach the path (a folder above it closed to others) or a change failed.
bool handOver(const QString& path);

// Runs body in a forked child that is not root. The Qt Test checks in body (QVERIFY, QCOMPARE,
// QFAIL) fail the child; true when it ran to the end with none failed, no exception and no
// crash.
bool runUnprivileged(const std::function<void()>& body);

} // namespace kx::test
