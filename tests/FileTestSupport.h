// Helpers for the tests of the program's files: fixtures, raw bytes, streams that
// fail, injected faults of the system calls.
#pragma once

#include "TestPrinting.h"
#include "util/ByteStream.h"
#include "util/FileFields.h"
#include "util/UntypedFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <gtest/gtest.h>
#include <stdexcept>
#include <unistd.h>
#include <vector>

// A fixture file under tests/data.
inline QString TestData(const QString &name) { return QStringLiteral(TRASSILO_TEST_DATA "/") + name; }

inline QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

inline void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// Everything in a folder, hidden files too: a failed save must leave no stray file.
inline QStringList FilesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Permissions do not stop root, so tests of them inject the failure instead.
inline bool RunningAsRoot() { return ::geteuid() == 0; }

// A file in memory that fails as a disk can: once `budget` bytes have moved,
// every transfer fails with `error`, or with error 0 moves nothing (a file that
// ends early, a full disk). A budget of -1 never runs out. Counts its calls.
class TFailStream final : public TByteStream {
public:
    explicit TFailStream(QByteArray content = {}, std::int64_t budget = -1, int error = 0)
        : content_(std::move(content)), budget_(budget), error_(error)
    {
    }

    QByteArray written;
    int reads = 0;
    int writes = 0;

    std::int64_t Size() const override { return content_.size(); }
    std::int64_t Read(void *buffer, std::size_t bytes) override
    {
        ++reads;
        const auto n =
            allowed(std::min<std::int64_t>(static_cast<std::int64_t>(bytes), content_.size() - at_));
        if (n > 0)
            std::copy_n(content_.constData() + at_, n, static_cast<char *>(buffer));
        at_ += std::max<std::int64_t>(n, 0);
        return n;
    }
    std::int64_t Write(const void *buffer, std::size_t bytes) override
    {
        ++writes;
        const auto n = allowed(static_cast<std::int64_t>(bytes));
        if (n > 0)
            written.append(static_cast<const char *>(buffer), n);
        return n;
    }

private:
    std::int64_t allowed(std::int64_t wanted)
    {
        if (budget_ < 0 || wanted == 0)
            return wanted;
        const std::int64_t n = std::min(wanted, budget_);
        budget_ -= n;
        return n == 0 && error_ ? -error_ : n;
    }

    QByteArray content_;
    std::int64_t at_ = 0;
    std::int64_t budget_;
    int error_;
};

// Passes every call on to another stream and counts them.
class TCountingStream final : public TByteStream {
public:
    explicit TCountingStream(TByteStream &inner) : inner_(inner) {}
    int reads = 0;
    int writes = 0;
    std::int64_t Size() const override { return inner_.Size(); }
    std::int64_t Read(void *buffer, std::size_t bytes) override
    {
        return ++reads, inner_.Read(buffer, bytes);
    }
    std::int64_t Write(const void *buffer, std::size_t bytes) override
    {
        return ++writes, inner_.Write(buffer, bytes);
    }

private:
    TByteStream &inner_;
};

// Failures injected into the system calls for one test.
class TFaultScope {
public:
    explicit TFaultScope(const TUntypedFile::Faults &faults) { TUntypedFile::InjectedFaults() = faults; }
    ~TFaultScope() { TUntypedFile::InjectedFaults() = {}; }
    TFaultScope(const TFaultScope &) = delete;
    TFaultScope &operator=(const TFaultScope &) = delete;
};

// The message of the I/O error that `f` raises, or "" when it raises none.
template <class F>
std::string IoErrorOf(F &&f)
{
    try {
        f();
    } catch (const EInOutError &e) {
        return e.what();
    }
    return {};
}

// The fields of a file written and read in memory.
class FileTest : public ::testing::Test {
protected:
    // Writes the fields with `writeFields` and returns the bytes.
    template <class F>
    static QByteArray saved(F &&writeFields)
    {
        TFailStream out;
        TFieldWriter writer(out);
        writeFields(writer);
        writer.Flush();
        return out.written;
    }

    // Reads `in` with `readFields`; returns the message of the I/O error that
    // this raises, "" for none.
    template <class F>
    static std::string loaded(TByteStream &in, F &&readFields)
    {
        TFieldReader reader(in);
        return IoErrorOf([&] { readFields(reader); });
    }
    template <class F>
    static std::string loaded(const QByteArray &bytes, F &&readFields)
    {
        TFailStream in(bytes);
        return loaded(in, readFields);
    }
};

// The ways the bytes of a file can stop after `at` of them: the file is cut
// short, shrinks while it is read, or the read fails; with the error the reader
// then reports, unless `at` is the whole file.
struct TStoppedRead {
    const char *how;
    TFailStream stream;
    std::string error;
};
inline std::vector<TStoppedRead> StoppedReads(const QByteArray &whole, qsizetype at)
{
    return {{"cut short", TFailStream(whole.left(at)), "Read beyond end of file"},
            {"shrinks while read", TFailStream(whole, at), "Read beyond end of file"},
            {"read fails", TFailStream(whole, at, EIO), "I/O error 5"}};
}
