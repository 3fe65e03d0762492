#include "FileTestSupport.h"

#include "store/SettingsFile.h"
#include "table/MerkeRec.h"
#include "util/DynaArray.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <climits>
#include <gtest/gtest.h>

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
            EXPECT_TRUE(rec->str1 && rec->str2) << "record " << i << " has no names";
            result.push_back({NameOf(rec->str1).toString(), NameOf(rec->str2).toString(), rec->ent});
        }
        return result;
    }

    TMerkeRec *amerke = nullptr;
    TDynaArray merke{static_cast<std::uint32_t>(sizeof(TMerkeRec)), &amerke};
};

const std::vector<Pair> kThreeRecords{
    {QStringLiteral("Berlin"), QStringLiteral("München"), 584.25},
    {QString(), QString::fromUtf8("\xF0\x9F\x98\x80 Ort"), 0.0},
    {QStringLiteral("Ort 2"), QStringLiteral("Ort 1"), -1e300},
};

class SettingsFile : public FileTest {
protected:
    QByteArray save(Memory &memory)
    {
        return saved([&](TUntypedFile &file) { WriteSettings(file, memory.merke); });
    }
    std::string load(const QByteArray &bytes, Memory &memory)
    {
        return loaded(bytes, [&](TUntypedFile &file) { ReadSettings(file, memory.merke); });
    }
};

} // namespace

TEST_F(SettingsFile, ExamplesByteForByte)
{
    Memory one{{QStringLiteral("Ort 1"), QStringLiteral("Ort 2"), 12.5}};
    const QByteArray example = ReadAll(TestData(QStringLiteral("settings/one-record.dat")));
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

// Cut at every offset: the records that lie wholly before the cut are kept, the
// interrupted one is dropped, and the read ends with "Read beyond end of file".
TEST_F(SettingsFile, CutAtEveryOffsetKeepsTheRecordsReadInFull)
{
    const QByteArray three = ReadAll(TestData(QStringLiteral("settings/three-records.dat")));
    QList<int> recordEnds;
    int at = 4;
    for (const Pair &p : kThreeRecords)
        recordEnds << (at += 4 + 2 * int(p.str1.size()) + 4 + 2 * int(p.str2.size()) + 8);
    ASSERT_EQ(recordEnds.back(), three.size());

    for (int cut = 0; cut <= three.size(); ++cut) {
        SCOPED_TRACE(cut);
        Memory memory{{QStringLiteral("alt"), QStringLiteral("alt"), 1}};
        const std::string error = load(three.left(cut), memory);
        const auto kept =
            std::count_if(recordEnds.begin(), recordEnds.end(), [&](int e) { return e <= cut; });
        EXPECT_EQ(error, cut == three.size() ? "" : "Read beyond end of file");
        EXPECT_EQ(memory.pairs(), std::vector<Pair>(kThreeRecords.begin(), kThreeRecords.begin() + kept));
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
