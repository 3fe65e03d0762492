// The fields that the program's files are made of, all little-endian:
// 32-bit signed integers, 64-bit IEEE 754 numbers and the wide-string field
// (a 32-bit count of UTF-16 code units, then the code units as they stand: no
// terminator, no byte-order mark, no conversion).
//
// A file is read in one pass into a TFieldReader and parsed in memory; it is
// written through a TFieldWriter, which hands the fields to the stream in large
// blocks.
//
// Reading: the wide-string routine is checked: it raises a failure of its own or
// one left pending by an earlier plain read. The fixed-size fields are plain: a
// failure stays pending, and a value not read in full is built from the bytes
// that did arrive, the rest zero. A field beyond the bytes taken fails with what
// ended them: "Read beyond end of file", or the stream's own error.
//
// Writing: a failure of the stream raises the I/O error as soon as the block
// that holds it is handed over, at the latest at Flush().
#pragma once

#include "util/InOutError.h"
#include "util/UntypedFile.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <optional>

class TFieldReader {
public:
    // Takes every byte the stream holds (its Size()), in one read when the stream
    // gives them at once; a failure or an early end keeps the bytes taken so far.
    // A stream of unknown length is taken to its end, but not beyond
    // kMostUntilEnd bytes: more is a failure, as if the stream had broken.
    explicit TFieldReader(TByteStream &in);
    static constexpr std::int64_t kMostUntilEnd = std::int64_t{256} << 20;

    // The bytes that did arrive stand in the buffer; the rest is left as it was.
    void Read(void *buffer, std::size_t bytes);
    // The next `bytes` bytes where they stand, valid while the reader lives;
    // the caller has made sure that they are there (Remaining()).
    const char *Skip(std::size_t bytes)
    {
        const char *at = bytes_.constData() + position_;
        position_ += static_cast<qsizetype>(bytes);
        return at;
    }
    void Check(); // raises and clears the pending error (the first one is kept)

    // Bytes taken but not yet read.
    std::int64_t Remaining() const { return bytes_.size() - position_; }
    // Every byte taken from the stream, and whether that was all it held.
    const QByteArray &Bytes() const { return bytes_; }
    bool TookAll() const { return !takeError_; }
    // What a read beyond the bytes taken raises.
    EInOutError EndError() const { return takeError_ ? *takeError_ : EInOutError::ReadBeyondEnd(); }

private:
    void TakeToEnd(TByteStream &in);

    QByteArray bytes_;
    qsizetype position_ = 0;
    std::optional<EInOutError> takeError_; // the stream failed before it gave all
    std::optional<EInOutError> pending_;
};

class TFieldWriter {
public:
    explicit TFieldWriter(TByteStream &out) : out_(out) { buffer_.reserve(kBlock); }

    void Write(const void *buffer, std::size_t bytes);
    // Hands what is buffered to the stream.
    void Flush();

private:
    void Hand(const char *from, std::size_t bytes);

    static constexpr std::size_t kBlock = 64 * 1024;
    TByteStream &out_;
    QByteArray buffer_;
};

void WriteWString(TFieldWriter &file, QStringView text);
// `text` receives the field only when it was read in full. A negative count is
// "Read beyond end of file"; one larger than what is left fails as a read beyond
// the end does. Both are found before any text is made.
void ReadWString(TFieldReader &file, QString &text);
// The same, as a view of the bytes taken (valid while the reader lives) where
// the machine's byte order allows, else of `buffer`: no copy of a text that
// is copied anyway.
QStringView ReadWStringView(TFieldReader &file, QString &buffer);

void WriteInt32(TFieldWriter &file, std::int32_t value);
void WriteDouble(TFieldWriter &file, double value);
std::int32_t ReadInt32(TFieldReader &file);
double ReadDouble(TFieldReader &file);

// Opens the file at `path`, takes every byte it holds and closes it again.
// Raises the I/O error when the file cannot be opened. `mode` is Read or
// ReadToEnd (TUntypedFile).
TFieldReader TakeFile(const QString &path, TUntypedFile::Mode mode = TUntypedFile::Mode::Read);

// Writes the file at `path` through `writeFields(TFieldWriter &)` and puts it in
// the old one's place; raises the I/O error when it cannot be opened or written.
template <class F>
void SaveFile(const QString &path, F &&writeFields)
{
    TUntypedFile file;
    if (const int error = file.Open(path, TUntypedFile::Mode::Write))
        throw EInOutError::FromSystem(error);
    TFieldWriter out(file);
    writeFields(out);
    out.Flush();
    file.Commit();
}
