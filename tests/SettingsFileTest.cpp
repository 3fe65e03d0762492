/*
 * Checks the stored distance memory, from the bytes of the file up to loading it at start. A file
 * is a count of four bytes followed by records of two names and a distance; Memory holds the array
 * that WriteSettings writes and ReadSettings replaces. The first fixture works on byte arrays and
 * on streams that stop at a chosen point, the second mainly on real files in a temporary folder.
 * Both rest on one rule: complete records before the damage stay in the memory, and the error says
 * how the read ended.
 */
#include "FileTestSupport.h"

#include "store/SettingsFile.h"
#include "store/SettingsLoad.h"
#include "table/MerkeRec.h"
#include "util/DynaArray.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <climits>
#include <gtest/gtest.h>
#include <string_view>

namespace {

struct Pair {
    QString str1, str2;
    double ent;
    bool operator==(const Pair &) const = default;
};

// A distance memory as the main window holds it.
class Memory {
public:
    Memory(std::initializer_list<Pair> pairs)
    {
        for (const Pair &p : pairs)
            AddPair(merke, p.str1, p.str2, p.ent);
    }
    ~Memory() { ClearMemory(merke); }
    Memory(const Memory &) = delete;
    Memory &operator=(const Memory &) = delete;

    // Fails the test on a record without a name buffer.
    std::vector<Pair> pairs()
    {
        std::vector<Pair> result;
        for (std::uint32_t i = 0; i < merke.count; ++i) {
            const auto *rec = static_cast<const TMerkeRec *>(merke.GetObject(i));
            // EXPECT and not ASSERT, since ASSERT returns without a value and would not compile in
            // a function that returns a vector.
            EXPECT_TRUE(rec->str1 && rec->str2) << "record " << i << " has no names";
            result.push_back({NameOf(rec->str1).toString(), NameOf(rec->str2).toString(), rec->ent});
        }
        return result;
    }

    // Declared before merke, which is given its address: members are initialised in this order,
    // and a later initialiser would reset to null whatever merke had stored here.
    TMerkeRec *amerke = nullptr;
    TDynaArray merke{static_cast<std::uint32_t>(sizeof(TMerkeRec)), &amerke};
};

// The second record covers an empty name and a character outside the 16-bit range, which takes two
// UTF-16 units. With 2 bytes per unit the records take 42, 28 and 36 bytes and end at offsets 46,
// 74 and 110.
const std::vector<Pair> kThreeRecords{
    {QStringLiteral("Berlin"), QStringLiteral("München"), 584.25},
    {QString(), QString::fromUtf8("\xF0\x9F\x98\x80 Ort"), 0.0},
    {QStringLiteral("Ort 2"), QStringLiteral("Ort 1"), -1e300},
};

class SettingsFile : public FileTest {
protected:
    static QByteArray save(Memory &memory)
    {
        return saved([&](TFieldWriter &file) { WriteSettings(file, memory.merke); });
    }
    template <class Bytes>
    static std::string load(Bytes &&bytes, Memory &memory)
    {
        return loaded(bytes, [&](TFieldReader &file) { ReadSettings(file, memory.merke); });
    }
};

} // namespace

TEST_F(SettingsFile, ExamplesByteForByte)
{
    Memory one{{QStringLiteral("Ort 1"), QStringLiteral("Ort 2"), 12.5}};
    const QByteArray example = ReadAll(TestData(QStringLiteral("settings/one-record.dat")));
    // 4 bytes of count, then for each name a length of 4 bytes and 5 units of 2 bytes, then 8
    // bytes of distance: 4 + 14 + 14 + 8 = 40.
    ASSERT_EQ(example.size(), 40);
    EXPECT_EQ(save(one).toHex(), example.toHex());
    Memory none{};
    EXPECT_EQ(save(none).toHex(), QByteArray("00000000"));
    EXPECT_EQ(ReadAll(TestData(QStringLiteral("settings/empty.dat"))).toHex(), QByteArray("00000000"));
}

TEST_F(SettingsFile, ReadingReplacesTheMemoryAndWritesBackTheSameBytes)
{
    const QByteArray three = ReadAll(TestData(QStringLiteral("settings/three-records.dat")));
    Memory memory{{QStringLiteral("alt"), QStringLiteral("alt"), 1}};
    ASSERT_EQ(load(three, memory), "");
    EXPECT_EQ(memory.pairs(), kThreeRecords);
    EXPECT_EQ(save(memory).toHex(), three.toHex());
}

TEST_F(SettingsFile, CountOfZeroOrLessIsAnEmptyMemory)
{
    for (const std::int32_t count : {0, -1, INT32_MIN}) {
        SCOPED_TRACE(count);
        QByteArray bytes(4, '\0');
        qToLittleEndian(count, bytes.data());
        Memory memory{{QStringLiteral("alt"), QStringLiteral("alt"), 1}};
        EXPECT_EQ(load(bytes + QByteArray(40, 'x'), memory), "");
        EXPECT_TRUE(memory.pairs().empty());
    }
}

// Stopped at every offset: the records that lie wholly before the stop are kept,
// the interrupted one is dropped, and the read ends with the error of the stop.
TEST_F(SettingsFile, StoppedAtEveryOffsetKeepsTheRecordsReadInFull)
{
    const QByteArray three = ReadAll(TestData(QStringLiteral("settings/three-records.dat")));
    QList<int> recordEnds;
    int at = 4;
    // Here size() counts UTF-16 units, not characters, which is what the file stores. The
    // assertion below ties this sum to the real file.
    for (const Pair &p : kThreeRecords)
        recordEnds << (at += 4 + 2 * int(p.str1.size()) + 4 + 2 * int(p.str2.size()) + 8);
    ASSERT_EQ(recordEnds.back(), three.size());

    for (int stop = 0; stop <= three.size(); ++stop) {
        for (auto &stopped : StoppedReads(three, stop)) {
            SCOPED_TRACE(testing::Message() << stopped.how << " at " << stop);
            Memory memory{{QStringLiteral("alt"), QStringLiteral("alt"), 1}};
            const std::string error = load(stopped.stream, memory);
            // A record counts once its last byte lies before the stop: a stop at 73 keeps one
            // record, at 74 two. A stop inside the count keeps none, and the old entry is gone as
            // well.
            const auto kept =
                std::count_if(recordEnds.begin(), recordEnds.end(), [&](int e) { return e <= stop; });
            EXPECT_EQ(error, stop == three.size() ? "" : stopped.error);
            EXPECT_EQ(memory.pairs(), std::vector<Pair>(kThreeRecords.begin(), kThreeRecords.begin() + kept));
        }
    }
}

TEST_F(SettingsFile, WriteFailingAtEveryByteRaisesTheDisksError)
{
    Memory memory{{QStringLiteral("Ort 1"), QStringLiteral("Ort 2"), 12.5}};
    const qsizetype size = save(memory).size();
    // With error 0 the refused write is expected to be reported as a full disk; EIO is 5 and
    // appears with its number.
    for (const int error : {0, EIO}) {
        for (qsizetype budget = 0; budget < size; ++budget) {
            SCOPED_TRACE(testing::Message() << "error " << error << " after " << budget << " bytes");
            TFailStream out({}, budget, error);
            TFieldWriter writer(out);
            // Only errors raised inside WriteSettings are caught here, so it must hand all bytes
            // on before it returns and not leave them to the writer's destructor.
            EXPECT_EQ(IoErrorOf([&] { WriteSettings(writer, memory.merke); }),
                      error ? "I/O error 5" : "Disk full");
        }
    }
}

TEST_F(SettingsFile, HugeCountEndsAtTheEndOfTheFile)
{
    QByteArray bytes = ReadAll(TestData(QStringLiteral("settings/one-record.dat")));
    qToLittleEndian(std::int32_t{INT32_MAX}, bytes.data());
    Memory memory{};
    EXPECT_EQ(load(bytes, memory), "Read beyond end of file");
    EXPECT_EQ(memory.pairs().size(), 1u);
}

namespace {

// The settings file in a folder of its own, loaded at start.
class SettingsLoad : public FileTest {
protected:
    QString settings() const { return dir_.filePath(QStringLiteral("options.dat")); }
    QString backup() const { return settings() + QStringLiteral(".bak"); }
    QStringList files() const { return FilesIn(dir_.path()); }

    QTemporaryDir dir_;
    Memory memory{{QStringLiteral("alt"), QStringLiteral("alt"), 1}};
};

std::string TextOf(const std::exception_ptr &error)
{
    if (!error)
        return "(none)";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return e.what();
    }
}

// A memory of `count` records of 48 bytes each, "Ort 0000" to "Ort 0001" and so on.
void Fill(Memory &memory, int count)
{
    // Padding to four digits makes each name 8 units, so a record takes 4 + 16 + 4 + 16 + 8 = 48
    // bytes. Index 10000 has five digits: the last record of 10,000 takes 50.
    const auto name = [](int i) { return QStringLiteral("Ort %1").arg(i, 4, 10, QChar(u'0')); };
    for (int i = 0; i < count; ++i)
        AddPair(memory.merke, name(i), name(i + 1), i);
}

} // namespace

// 10,000 records: one read at start, blocks of 64 KiB at closing.
TEST_F(SettingsLoad, LargeFileInOneReadAndFewWrites)
{
    Memory many{};
    Fill(many, 10'000);
    TUntypedFile file;
    ASSERT_EQ(file.Open(settings(), TUntypedFile::Mode::Write), 0);
    TCountingStream written(file);
    TFieldWriter out(written);
    WriteSettings(out, many.merke);
    file.Commit();
    const qsizetype size = ReadAll(settings()).size();
    // 480006 bytes make 7 full blocks of 65536 and a rest, so 8 writes at most.
    EXPECT_LE(written.writes, size / (64 * 1024) + 1);

    ASSERT_EQ(file.Open(settings(), TUntypedFile::Mode::Read), 0);
    TCountingStream read(file);
    const TSettingsLoad load = LoadSettings(read, settings(), memory.merke);
    EXPECT_TRUE(load.Complete());
    EXPECT_EQ(read.reads, 1);
    EXPECT_EQ(memory.pairs(), many.pairs());
}

TEST_F(SettingsLoad, WholeOrMissingFileIsReadWithoutAWord)
{
    EXPECT_TRUE(LoadSettingsFile(settings(), memory.merke).Complete());
    EXPECT_EQ(memory.pairs().size(), 1u); // a missing file changes nothing
    EXPECT_TRUE(files().isEmpty());

    WriteAll(settings(), ReadAll(TestData(QStringLiteral("settings/three-records.dat"))));
    const TSettingsLoad load = LoadSettingsFile(settings(), memory.merke);
    EXPECT_TRUE(load.Complete());
    EXPECT_FALSE(load.MustAsk());
    EXPECT_EQ(memory.pairs(), kThreeRecords);
    EXPECT_EQ(files(), QStringList{QStringLiteral("options.dat")});
}

// A file read in part is kept unchanged beside itself; the records before the
// damage are in the memory.
TEST_F(SettingsLoad, FileReadInPartIsBackedUp)
{
    Memory thousand{};
    Fill(thousand, 1000);
    const QByteArray whole = saved([&](TFieldWriter &f) { WriteSettings(f, thousand.merke); });
    // Offset of the 500th record: 4 bytes of count and 499 records before it, 23956.
    const qsizetype record500 = 4 + 499 * 48;
    QByteArray damaged = whole;
    // Replaces the length of that record's first name with one that reaches far beyond the file,
    // so the 499 records before it are all that can be kept.
    qToLittleEndian(std::int32_t{0x7fff0000}, damaged.data() + record500);
    // Cutting 3 bytes off breaks the distance of the last record, which leaves 999. One byte too
    // many leaves all 1000 but still counts as not read in full, so the file is backed up too.
    const struct {
        const char *name;
        QByteArray bytes;
        std::size_t kept;
        std::string error;
    } cases[] = {
        {"cut short", whole.left(whole.size() - 3), 999, "Read beyond end of file"},
        {"damaged in the middle", damaged, 499, "Read beyond end of file"},
        {"bytes after the last record", whole + "x", 1000, "unbekannte Daten nach dem letzten Eintrag"},
        {"nothing at all", {}, 0, "Read beyond end of file"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the next case would find the name taken and get .bak2, and the check of
        // load.backup would fail.
        QFile::remove(backup());
        WriteAll(settings(), c.bytes);
        const TSettingsLoad load = LoadSettingsFile(settings(), memory.merke);
        EXPECT_TRUE(load.opened);
        EXPECT_EQ(TextOf(load.error), c.error);
        EXPECT_EQ(load.backup, backup());
        EXPECT_FALSE(load.MustAsk());
        EXPECT_EQ(ReadAll(backup()), c.bytes);
        EXPECT_EQ(ReadAll(settings()), c.bytes);
        EXPECT_EQ(memory.merke.count, c.kept);
    }
}

// Not read at all, or not in full and not kept: the file waits for the user's word.
TEST_F(SettingsLoad, FileNotReadOrNotKeptMustBeAskedFor)
{
    const QByteArray three = ReadAll(TestData(QStringLiteral("settings/three-records.dat")));
    WriteAll(settings(), three);
    {
        TFaultScope faults({.openError = EACCES});
        const TSettingsLoad load = LoadSettingsFile(settings(), memory.merke);
        EXPECT_FALSE(load.opened);
        EXPECT_EQ(TextOf(load.error), "File access denied");
        EXPECT_TRUE(load.MustAsk());
        EXPECT_EQ(memory.pairs().size(), 1u);
    }
    {
        // 50 lies between the ends of the first and second record, 46 and 74, so one record is
        // kept.
        TFailStream failing(three, 50, EIO); // the disk fails inside the second record
        const TSettingsLoad load = LoadSettings(failing, settings(), memory.merke);
        EXPECT_EQ(TextOf(load.error), "I/O error 5");
        EXPECT_TRUE(load.MustAsk());
        EXPECT_FALSE(load.backupError); // no backup of half a file is even tried
        EXPECT_EQ(memory.merke.count, 1u);
    }
    {
        ASSERT_TRUE(QFile::remove(settings()));
        // A folder takes the place of the file, so reading it fails with EISDIR, which is 21 on
        // Linux. It must still be there afterwards.
        ASSERT_TRUE(QDir().mkdir(settings()));
        const TSettingsLoad load = LoadSettingsFile(settings(), memory.merke);
        EXPECT_EQ(TextOf(load.error), "I/O error 21");
        EXPECT_TRUE(load.MustAsk());
        EXPECT_TRUE(QFileInfo(settings()).isDir());
    }
    {
        ASSERT_TRUE(QDir().rmdir(settings()));
        // Ten bytes end inside the first name, so a backup is due; since it cannot be flushed,
        // nothing of it may stay in the folder, which the list of files shows.
        WriteAll(settings(), three.left(10));
        TFaultScope faults({.syncError = EIO}); // the backup cannot be flushed
        const TSettingsLoad load = LoadSettingsFile(settings(), memory.merke);
        EXPECT_EQ(TextOf(load.error), "Read beyond end of file");
        EXPECT_EQ(TextOf(load.backupError), "I/O error 5");
        EXPECT_TRUE(load.MustAsk());
        EXPECT_EQ(files(), QStringList{QStringLiteral("options.dat")});
    }
}

TEST_F(SettingsLoad, BackupNeverReplacesAnEarlierOne)
{
    // The first free name wins, so a gap is filled: with only .bak2 present the backup goes to
    // .bak. A folder blocks a name just as a file does.
    const struct {
        const char *name;
        QStringList taken;
        const char *next;
    } cases[] = {
        {"none yet", {}, ".bak"},
        {"one", {".bak"}, ".bak2"},
        {"two", {".bak", ".bak2"}, ".bak3"},
        {"a gap", {".bak2"}, ".bak"},
        {"a folder in the way", {".bak"}, ".bak2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("options.dat"));
        // Each earlier backup file holds its own suffix as text, so overwriting it would show in
        // the loop at the end.
        for (const QString &suffix : c.taken) {
            if (std::string_view(c.name) == "a folder in the way")
                ASSERT_TRUE(QDir().mkdir(path + suffix));
            else
                WriteAll(path + suffix, suffix.toUtf8());
        }
        EXPECT_EQ(BackUpBeside(path, "bytes"), path + QString::fromUtf8(c.next));
        EXPECT_EQ(ReadAll(path + QString::fromUtf8(c.next)), "bytes");
        for (const QString &suffix : c.taken) {
            if (QFileInfo(path + suffix).isFile()) {
                EXPECT_EQ(ReadAll(path + suffix), suffix.toUtf8());
            }
        }
    }
}
