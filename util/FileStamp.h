// TFileStamp: what tells one version of a file from another without reading
// it: its identity on the disk, size and time of change. A file replaced
// whole (written beside and renamed) gets a new identity.
#pragma once

#include <QString>
#include <cstdint>

struct TFileStamp {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t changedNs = 0; // last change of the contents, in ns

    // The file at `path` as it is now; a missing file has exists false.
    static TFileStamp Of(const QString &path);
    bool operator==(const TFileStamp &) const = default;
};
