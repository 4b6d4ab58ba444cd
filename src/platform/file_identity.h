#pragma once
// What tells one state of a file from another without reading it. A header of its
// own, so that the system calls under the file jobs can name it without including
// the jobs themselves.

namespace pelmora::platform {

// What tells one state of a file from another without reading it.
struct FileIdentity {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = 0;
    long long modified_s = 0, modified_ns = 0;
    long long changed_s = 0, changed_ns = 0;
    bool operator==(const FileIdentity&) const = default;
};

} // namespace pelmora::platform
