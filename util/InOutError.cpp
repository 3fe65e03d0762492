/*
 * Builds the errors through named factories, which go through the private constructor, so code and
 * message stay paired.
 */
#include "util/InOutError.h"

#include <cerrno>
#include <string>

EInOutError::EInOutError(int code, const std::string &message) : std::runtime_error(message), code_(code) {}

EInOutError EInOutError::ReadBeyondEnd() { return {kReadBeyondEnd, "Read beyond end of file"}; }

EInOutError EInOutError::DiskFull() { return {kDiskFull, "Disk full"}; }

EInOutError EInOutError::FromSystem(int systemError)
{
    switch (systemError) {
    case EACCES:
    case EPERM:
        return {kAccessDenied, "File access denied"};
    case EMFILE:
    case ENFILE:
        return {kTooManyOpenFiles, "Too many open files"};
    // A used-up quota counts as a full disk: EDQUOT gives 101, not its own number.
    case ENOSPC:
    case EDQUOT:
        return DiskFull();
    default:
        // For example ENOENT, 2 on Linux, keeps code 2 and reads "I/O error 2".
        return {systemError, "I/O error " + std::to_string(systemError)};
    }
}
