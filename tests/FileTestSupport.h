// Helpers for the tests of the program's files: fixtures, raw bytes, injected faults.
#pragma once

#include "util/UntypedFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>
#include <unistd.h>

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

// Faults injected into the file calls for one test.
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

// A test with a file of its own in a temporary folder.
class FileTest : public ::testing::Test {
protected:
    QString path() const { return dir_.filePath(QStringLiteral("file")); }

    // Writes the file with `writeFields`, commits, and returns its bytes.
    template <class F>
    QByteArray saved(F &&writeFields)
    {
        TUntypedFile file;
        EXPECT_EQ(file.Open(path(), TUntypedFile::Mode::Write), 0);
        writeFields(file);
        file.Commit();
        return ReadAll(path());
    }

    // Puts `bytes` into the file and reads it with `readFields`; returns the
    // message of the I/O error that this raises, "" for none.
    template <class F>
    std::string loaded(const QByteArray &bytes, F &&readFields)
    {
        WriteAll(path(), bytes);
        TUntypedFile file;
        EXPECT_EQ(file.Open(path(), TUntypedFile::Mode::Read), 0);
        return IoErrorOf([&] { readFields(file); });
    }

    QTemporaryDir dir_;
};
