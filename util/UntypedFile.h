// TUntypedFile: one of the program's files, moved front to back in blocks of bytes.
//
// Reading opens an existing file with read access only. Writing never touches the
// named file until Commit(): the bytes go to a fresh file beside it, which takes
// its place only when every block was written and flushed; closing without a
// commit throws the new file away, so a failed save leaves the old file as it was.
//
// Plain transfers raise nothing: a failure, or a transfer that comes up short,
// becomes the pending error (the first one is kept). Check() raises and clears
// it; Close() drops it, so it never reaches a later file.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "util/InOutError.h"

class TUntypedFile {
public:
    enum class Mode { Read, Write };

    // Failures that tests inject into the system calls; all off by default.
    struct Faults {
        int openError = 0;             // every open fails with this errno
        std::int64_t writeBudget = -1; // bytes that writes may still take (-1: no limit)
        int writeError = 0;            // then a write fails with this errno; 0: it comes up short
    };
    static Faults &InjectedFaults();

    TUntypedFile() = default;
    ~TUntypedFile();
    TUntypedFile(const TUntypedFile &) = delete;
    TUntypedFile &operator=(const TUntypedFile &) = delete;

    // Returns 0 when the file is open, else the system's error number; nothing is
    // pending afterwards. Writing is refused for a target that may not be written.
    int Open(const QString &path, Mode mode);

    void BlockWrite(const void *buffer, std::size_t bytes);
    // The bytes that did arrive stand in the buffer; the rest is left as it was.
    void BlockRead(void *buffer, std::size_t bytes);
    void Check();

    // Bytes between the position and the end of a file open for reading.
    std::int64_t Remaining() const { return size_ - position_; }

    // Writing: raises a pending error, else flushes the new file and puts it in the
    // target's place. Raises when that fails; the old file then stays.
    void Commit();
    void Close();

private:
    void fail(EInOutError error);
    void discard();

    int fd_ = -1;
    QString target_; // writing: the file that Commit() replaces
    QString temp_;   // writing: the new file until Commit()
    std::int64_t size_ = 0;
    std::int64_t position_ = 0;
    std::optional<EInOutError> pending_;
};
