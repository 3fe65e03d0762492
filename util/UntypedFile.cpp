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

int OpenRetrying(const QByteArray &path, int flags, mode_t mode = 0)
{
    if (const int injected = TUntypedFile::InjectedFaults().openError) {
        errno = injected;
        return -1;
    }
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
    if (mode == Mode::Read) {
        // Without O_NONBLOCK, opening a named pipe would wait for a writer forever.
        fd_ = OpenRetrying(Native(path), O_RDONLY | O_NONBLOCK);
        if (fd_ < 0)
            return errno;
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
        struct stat st {};
        if (::fstat(fd_, &st) != 0) {
            const int error = errno;
            Close();
            return error;
        }
        size_ = S_ISREG(st.st_mode) ? st.st_size : 0;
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
        temp_ = TempNameBeside(target_);
        fd_ = OpenRetrying(Native(temp_), O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd_ < 0 && errno != EEXIST)
            break;
    }
    if (fd_ < 0) {
        const int error = errno;
        temp_.clear();
        target_.clear();
        return error;
    }
    if (exists)
        ::fchmod(fd_, old.st_mode & 07777);
    return 0;
}

void TUntypedFile::fail(EInOutError error)
{
    if (!pending_)
        pending_ = std::move(error);
}

void TUntypedFile::BlockWrite(const void *buffer, std::size_t bytes)
{
    auto *from = static_cast<const char *>(buffer);
    Faults &faults = InjectedFaults();
    while (bytes > 0) {
        std::size_t chunk = std::min<std::size_t>(bytes, SSIZE_MAX);
        if (faults.writeBudget >= 0) {
            chunk = std::min<std::size_t>(chunk, static_cast<std::size_t>(faults.writeBudget));
            if (chunk == 0) {
                if (faults.writeError)
                    return fail(EInOutError::FromSystem(faults.writeError));
                return fail(EInOutError::DiskFull());
            }
        }
        const ssize_t written = ::write(fd_, from, chunk);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return fail(EInOutError::FromSystem(errno));
        }
        if (written == 0)
            return fail(EInOutError::DiskFull());
        if (faults.writeBudget >= 0)
            faults.writeBudget -= written;
        from += written;
        bytes -= static_cast<std::size_t>(written);
    }
}

void TUntypedFile::BlockRead(void *buffer, std::size_t bytes)
{
    auto *to = static_cast<char *>(buffer);
    while (bytes > 0) {
        const ssize_t got = ::read(fd_, to, std::min<std::size_t>(bytes, SSIZE_MAX));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return fail(EInOutError::FromSystem(errno));
        }
        if (got == 0)
            return fail(EInOutError::ReadBeyondEnd());
        position_ += got;
        to += got;
        bytes -= static_cast<std::size_t>(got);
    }
}

void TUntypedFile::Check()
{
    if (!pending_)
        return;
    const EInOutError error = *pending_;
    pending_.reset();
    throw error;
}

void TUntypedFile::Commit()
{
    Check();
    if (::fsync(fd_) != 0)
        throw EInOutError::FromSystem(errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        throw EInOutError::FromSystem(errno);
    if (::rename(Native(temp_).constData(), Native(target_).constData()) != 0)
        throw EInOutError::FromSystem(errno);
    temp_.clear();
    SyncFolderOf(target_);
    target_.clear();
}

void TUntypedFile::discard()
{
    if (!temp_.isEmpty())
        ::unlink(Native(temp_).constData());
    temp_.clear();
    target_.clear();
}

void TUntypedFile::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    discard();
    pending_.reset();
    size_ = position_ = 0;
}
