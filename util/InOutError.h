// EInOutError: a failed transfer on one of the program's files, with the error
// number and the message the user sees in the general error report.
//
// Numbers: 100 the file ended before a field was read in full, 101 the disk took
// fewer bytes than given (also a full disk), 4 too many open files, 5 access
// denied; any other failure keeps the system's own error number.
#pragma once

#include <stdexcept>

class EInOutError : public std::runtime_error {
public:
    static constexpr int kReadBeyondEnd = 100;
    static constexpr int kDiskFull = 101;
    static constexpr int kTooManyOpenFiles = 4;
    static constexpr int kAccessDenied = 5;

    static EInOutError ReadBeyondEnd();
    static EInOutError DiskFull();
    // A failed system call, by its errno.
    static EInOutError FromSystem(int systemError);

    int ErrorCode() const { return code_; }

private:
    EInOutError(int code, const std::string &message);
    int code_;
};
