#include "util/UntypedFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Native(const QString &path) { return QFile::encodeName(path); }

// Sets errno and returns true when a test made this system call fail.
bool Injected(int TUntypedFile::Faults::*call)
{
    if (const int error = TUntypedFile::InjectedFaults().*call) {
        errno = error;
        return true;
    }
    return false;
}

int OpenRetrying(const QByteArray &path, int flags, mode_t mode = 0)
{
    if (Injected(&TUntypedFile::Faults::openError))
        return -1;
    int fd;
    do
        fd = ::open(path.constData(), flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// A save replaces the file a symbolic link points to, not the link.
QString ResolvedTarget(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString target = info.canonicalFilePath();
    return target.isEmpty() ? path : target;
}

// Returns 0 or the errno that forbids replacing `target`.
int CheckReplaceable(const QByteArray &target, struct stat &old, bool &exists)
{
    exists = ::stat(target.constData(), &old) == 0;
    if (!exists)
        return errno == ENOENT ? 0 : errno;
    if (S_ISDIR(old.st_mode))
        return EISDIR;
    if (::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
        return errno;
    return 0;
}

QString TempNameBeside(const QString &target)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString name = target + u'.';
    for (int i = 0; i < 6; ++i)
        name += QChar(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
    return name;
}

// Makes a directory entry change durable; a failure here loses nothing.
void SyncFolderOf(const QString &path)
{
    const int fd =
        ::open(Native(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A transfer's result as TByteStream gives it.
template <class Call>
std::int64_t Retrying(Call call)
{
    ssize_t moved;
    do
        moved = call();
    while (moved < 0 && errno == EINTR);
    return moved < 0 ? -errno : moved;
}

} // namespace

TUntypedFile::Faults &TUntypedFile::InjectedFaults()
{
    static Faults faults;
    return faults;
}

TUntypedFile::~TUntypedFile() { Close(); }

int TUntypedFile::Open(const QString &path, Mode mode)
{
    Close();
    if (mode == Mode::Read || mode == Mode::ReadToEnd) {
        // Without O_NONBLOCK, opening a named pipe would wait for a writer forever.
        fd_ = mode == Mode::ReadToEnd && path == u"-" ? ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0)
                                                      : OpenRetrying(Native(path), O_RDONLY | O_NONBLOCK);
        if (fd_ < 0)
            return errno;
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
        struct stat st {};
        const int error = ::fstat(fd_, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
        if (error) {
            Close();
            return error;
        }
        // Only a plain file has bytes to give; anything else reads as empty,
        // unless it is to be read to its end.
        size_ = S_ISREG(st.st_mode) ? st.st_size : mode == Mode::ReadToEnd ? kUntilEnd : 0;
        return 0;
    }

    if (mode == Mode::CreateNew) {
        // Only its owner may read the new file: it may hold a copy of private data.
        fd_ = OpenRetrying(Native(path), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd_ < 0)
            return errno;
        target_ = written_ = path;
        return 0;
    }

    target_ = ResolvedTarget(path);
    struct stat old {};
    bool exists = false;
    if (const int error = CheckReplaceable(Native(target_), old, exists)) {
        target_.clear();
        return error;
    }
    // The new file gets the permissions of the one it replaces, else the usual ones.
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        written_ = TempNameBeside(target_);
        fd_ = OpenRetrying(Native(written_), O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd_ < 0 && errno != EEXIST)
            break;
    }
    if (fd_ < 0) {
        const int error = errno;
        written_.clear();
        target_.clear();
        return error;
    }
    if (exists)
        ::fchmod(fd_, old.st_mode & 07777);
    return 0;
}

std::int64_t TUntypedFile::Read(void *buffer, std::size_t bytes)
{
    return Retrying([&] { return ::read(fd_, buffer, std::min<std::size_t>(bytes, SSIZE_MAX)); });
}

std::int64_t TUntypedFile::Write(const void *buffer, std::size_t bytes)
{
    return Retrying([&] { return ::write(fd_, buffer, std::min<std::size_t>(bytes, SSIZE_MAX)); });
}

void TUntypedFile::Commit()
{
    if (Injected(&Faults::syncError) || ::fsync(fd_) != 0)
        throw EInOutError::FromSystem(errno);
    const int fd = fd_;
    fd_ = -1;
    // The descriptor is gone even when closing reports a failure.
    if (::close(fd) != 0 || Injected(&Faults::closeError))
        throw EInOutError::FromSystem(errno);
    if (written_ != target_ && (Injected(&Faults::renameError) ||
                                ::rename(Native(written_).constData(), Native(target_).constData()) != 0))
        throw EInOutError::FromSystem(errno);
    written_.clear();
    SyncFolderOf(target_);
    target_.clear();
}

void TUntypedFile::Discard()
{
    if (!written_.isEmpty())
        ::unlink(Native(written_).constData());
    written_.clear();
    target_.clear();
}

void TUntypedFile::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    Discard();
    size_ = 0;
}
