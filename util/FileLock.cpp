/*
 * Opens the lock file and waits in flock(); fd_ is nonnegative after construction only when the
 * lock is held.
 */
#include "util/FileLock.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

TFileLock::TFileLock(const QString &path, Kind kind)
{
    const QByteArray name = QFile::encodeName(path);
    // Without O_CLOEXEC, a program started meanwhile would inherit the descriptor and keep the
    // lock after this object closes it.
    fd_ = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0)
        return;
    const int operation = kind == Kind::Exclusive ? LOCK_EX : LOCK_SH;
    int result;
    do
        result = ::flock(fd_, operation);
    while (result != 0 && errno == EINTR);
    if (result != 0) { // a file system without locks: as if alone
        ::close(fd_);
        fd_ = -1;
    }
}

TFileLock::~TFileLock()
{
    if (fd_ >= 0)
        ::close(fd_); // gives the lock back
}
