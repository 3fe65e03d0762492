// TUntypedFile: one of the program's files on disk, as a byte stream.
//
// Reading opens an existing file with read access only; a reader takes it in one
// pass (TFieldReader). Writing never touches the named file until Commit(): the
// bytes go to a fresh file beside it, which takes its place only when every byte
// was written and flushed; closing without a commit throws the new file away, so
// a failed save leaves the old file as it was. Creating makes a file under a name
// that is still free and never replaces one; closing it without a commit removes
// it again.
#pragma once

#include "util/ByteStream.h"
#include "util/InOutError.h"

#include <QString>
#include <cstddef>
#include <cstdint>

class TUntypedFile final : public TByteStream {
public:
    // ReadToEnd reads like Read, but a pipe, a terminal or a device is read to
    // its end (Size() is kUntilEnd), and the path "-" is the standard input.
    enum class Mode { Read, ReadToEnd, Write, CreateNew };

    // Failures that tests inject into the system calls that no stream can stand
    // in for; all off by default. Each makes that call fail with its errno.
    struct Faults {
        int openError = 0;
        int syncError = 0;
        int closeError = 0;
        int renameError = 0;
    };
    static Faults &InjectedFaults();

    TUntypedFile() = default;
    ~TUntypedFile() override;
    TUntypedFile(const TUntypedFile &) = delete;
    TUntypedFile &operator=(const TUntypedFile &) = delete;

    // Returns 0 when the file is open, else the system's error number. Reading
    // refuses a folder (EISDIR); writing refuses a target that may not be
    // written; creating refuses a name that is taken (EEXIST).
    int Open(const QString &path, Mode mode);

    std::int64_t Size() const override { return size_; }
    std::int64_t Read(void *buffer, std::size_t bytes) override;
    std::int64_t Write(const void *buffer, std::size_t bytes) override;

    // Writing and creating: flushes the new file to the disk and, when writing,
    // puts it in the target's place. Raises the I/O error when that fails; the old
    // file then stays, and the new one is removed at Close().
    void Commit();
    void Close();

private:
    void Discard();

    int fd_ = -1;
    QString target_;  // the file that Commit() makes
    QString written_; // the file being written, removed unless committed
    std::int64_t size_ = 0;
};
