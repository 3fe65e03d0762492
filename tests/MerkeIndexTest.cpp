#include "table/MerkeIndex.h"

#include "table/MerkeRec.h"
#include "util/DynaArray.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <random>

namespace {

class MerkeIndexTest : public ::testing::Test {
protected:
    ~MerkeIndexTest() override { ClearMemory(merke); }

    // Looks the pair up both ways and checks the index against the scan.
    void ExpectSameAsScan(const QString &a, const QString &b)
    {
        const TMerkeRec *scanned = FindPair(merke, a, b);
        const TMerkeRec *found = index.Find(merke, a, b);
        ASSERT_EQ(found, scanned) << a.toStdString() << " / " << b.toStdString();
        if (found) {
            EXPECT_EQ(current, found); // the found record is current
        }
    }

    void ExpectAmongSameAsScan(TMerkeIndex &among, const QStringList &places)
    {
        const auto n = static_cast<std::size_t>(places.size());
        std::vector<const TMerkeRec *> found(n * n);
        among.FindAmong(merke, places, [&](int i, int j, const TMerkeRec &rec) {
            found[static_cast<std::size_t>(i) * n + static_cast<std::size_t>(j)] = &rec;
        });
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = i + 1; j < n; ++j)
                EXPECT_EQ(found[i * n + j], FindPair(merke, places[static_cast<qsizetype>(i)],
                                                     places[static_cast<qsizetype>(j)]));
    }

    TMerkeRec *current = nullptr;
    TDynaArray merke{static_cast<std::uint32_t>(sizeof(TMerkeRec)), &current};
    TMerkeIndex index;
};

// Names from a small set (with an empty name and names that differ only in
// case or by a no-break space), pairs stored in both orders and more than once,
// as a settings file may hold them: the index answers every pair as the scan.
TEST_F(MerkeIndexTest, AnswersEveryPairAsTheScanDoes)
{
    const QStringList names{"A", "a", "B", "", "Ort 1", QString("Ort") + QChar(0x00A0) + "1", "C"};
    std::mt19937 random(17);
    std::uniform_int_distribution<qsizetype> pick(0, names.size() - 1);
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < 12; ++i)
            ASSERT_TRUE(AddPair(merke, names[pick(random)], names[pick(random)], i));
        for (const QString &a : names)
            for (const QString &b : names)
                ExpectSameAsScan(a, b);
        ExpectSameAsScan("D", "A"); // a name that no record holds
        // Many pairs at once (a place list with a name twice and one unknown)
        // give what the scan gives for each of them; so do a few names asked
        // of an index not built yet (one pass over the records) and of one
        // built (pair by pair).
        ExpectAmongSameAsScan(index, names + QStringList{"A", "D"});
        TMerkeIndex fresh;
        ExpectAmongSameAsScan(fresh, names + QStringList{"A"});
        TMerkeIndex built;
        built.Find(merke, u"A", u"B");
        ExpectAmongSameAsScan(built, {names[0], names[2]});
    }
}

TEST_F(MerkeIndexTest, TakesInAppendedRecordsAndStartsAfreshWhenTold)
{
    ASSERT_TRUE(AddPair(merke, u"A", u"B", 1));
    ExpectSameAsScan("B", "A");
    ExpectSameAsScan("A", "C");
    ASSERT_TRUE(AddPair(merke, u"C", u"A", 2)); // appended after a look-up
    ExpectSameAsScan("A", "C");

    // Replaced as the settings file replaces them: as many records, other pairs.
    ClearMemory(merke);
    ASSERT_TRUE(AddPair(merke, u"X", u"Y", 3));
    ASSERT_TRUE(AddPair(merke, u"Y", u"Z", 4));
    index.Invalidate();
    ExpectSameAsScan("A", "B");
    ExpectSameAsScan("Y", "X");
    ExpectSameAsScan("Z", "Y");
}

TEST_F(MerkeIndexTest, FewerRecordsThanIndexedStartAfreshByThemselves)
{
    ASSERT_TRUE(AddPair(merke, u"A", u"B", 1));
    ASSERT_TRUE(AddPair(merke, u"B", u"C", 2));
    ExpectSameAsScan("A", "B");
    ClearMemory(merke);
    ASSERT_TRUE(AddPair(merke, u"C", u"D", 3));
    ExpectSameAsScan("A", "B");
    ExpectSameAsScan("D", "C");
}

} // namespace
