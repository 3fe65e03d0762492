// TByteStream: where the program's files take their bytes from and put them to.
// TUntypedFile is the one in the program; tests put streams of their own in its
// place (one that fails after N bytes, one that counts its calls).
//
// Read and Write behave like the system calls read(2) and write(2) with
// interrupted calls already retried: they return how many bytes moved, 0 at the
// end of the bytes (Read) or when nothing more fits (Write), or the system's error
// number negated when the call failed.
#pragma once

#include <cstddef>
#include <cstdint>

class TByteStream {
public:
    virtual ~TByteStream() = default;

    // Bytes a reader takes from the stream at most: a file's size when it was
    // opened; 0 for anything that is not a plain file. kUntilEnd: a stream whose
    // length nobody knows in advance (a pipe), which a reader takes to its end.
    static constexpr std::int64_t kUntilEnd = -1;
    virtual std::int64_t Size() const = 0;
    virtual std::int64_t Read(void *buffer, std::size_t bytes) = 0;
    virtual std::int64_t Write(const void *buffer, std::size_t bytes) = 0;
};
