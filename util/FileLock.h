// TFileLock: an advisory lock on a lock file, held while the object lives, so
// that several running copies of the program take turns at a file they share.
// The lock file is made when missing and never removed: removing it would let
// two copies lock two different files.
//
// A lock file that cannot be made (a folder that is not there yet, or is read
// only) gives no lock; the caller goes on without one, as a program alone would.
#pragma once

#include <QString>

class TFileLock {
public:
    enum class Kind { Shared, Exclusive };

    // Waits until the lock on `path` is given.
    TFileLock(const QString &path, Kind kind);
    ~TFileLock();
    TFileLock(const TFileLock &) = delete;
    TFileLock &operator=(const TFileLock &) = delete;

    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// The lock file that guards `path`.
inline QString LockFileOf(const QString &path) { return path + QStringLiteral(".lock"); }
