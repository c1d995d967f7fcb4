#pragma once

#include <QString>

#include <cstdint>

namespace kx {

// What tells one state of a file from another without reading it: the file's identity on
// its device, its size and its modification time. Two equal valid stamps mean the same bytes
// for every purpose of this program.
struct FileIdentity {
    bool valid = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t mtimeNs = 0;
    std::int64_t ctimeNs = 0;

    bool operator==(const FileIdentity&) const = default;
};

// Invalid when nothing (or no regular file) is at the path.
FileIdentity fileIdentity(const QString& path);

} // namespace kx
