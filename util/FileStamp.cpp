/*
 * Turns one stat() call, which follows symbolic links, into a comparable stamp.
 */
#include "util/FileStamp.h"

#include <QFile>
#include <sys/stat.h>

TFileStamp TFileStamp::Of(const QString &path)
{
    struct stat st {};
    // Any stat() failure, not only a missing file, gives the default stamp.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {true, static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::int64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}
