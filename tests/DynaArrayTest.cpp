/*
 * Tests an array of equally sized records that keeps them in one block and writes the current
 * record's address into a variable of its owner. The fixture ties such an array to cur and marks
 * records by number, so that a moved or lost record shows. The first tests cover block sizes,
 * zeroed records, moves and the cursor. The RefusedBlock tests swap the allocator and the message
 * hook, which are shared by all arrays, to make allocations fail at a chosen moment and to check
 * that the records survive.
 */
#include "util/DynaArray.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Two 64-bit fields make 16 bytes, so a block for 100 records takes 1600.
struct Rec {
    std::uint64_t a;
    std::uint64_t b;
};

bool AllZero(const void *p, std::size_t n)
{
    const auto *bytes = static_cast<const unsigned char *>(p);
    for (std::size_t i = 0; i < n; ++i)
        if (bytes[i])
            return false;
    return true;
}

class DynaArrayTest : public ::testing::Test {
protected:
    // Add leaves the cursor on the new record and has already counted it, so the mark is 1000 plus
    // the record's index.
    void AddMarked(std::uint32_t n)
    {
        for (std::uint32_t i = 0; i < n; ++i) {
            arr.Add();
            cur->a = 1000 + arr.count - 1;
            cur->b = ~cur->a;
        }
    }
    // Holds only while the first n records still stand where AddMarked put them; it also moves the
    // cursor.
    void ExpectMarked(std::uint32_t n)
    {
        for (std::uint32_t i = 0; i < n; ++i) {
            arr.GetObject(i);
            ASSERT_EQ(cur->a, 1000 + i) << i;
        }
    }

    // Declared before arr, which gets its address: members are initialised in this order, so the
    // initialiser here cannot overwrite what arr stores.
    Rec *cur = nullptr;
    TDynaArray arr{sizeof(Rec), &cur};
};

TEST_F(DynaArrayTest, BlockGrowsAndShrinksInStepsOfOneHundredRecords)
{
    EXPECT_EQ(arr.poi, nullptr);
    EXPECT_EQ(arr.amemsize, 0u);
    struct Step {
        std::uint32_t count;
        std::uint32_t bytes;
    };
    // Record 101 needs a second hundred: 200 records of 16 bytes are 3200.
    for (Step s : {Step{1, 1600}, Step{100, 1600}, Step{101, 3200}, Step{200, 3200}, Step{201, 4800}}) {
        AddMarked(s.count - arr.count);
        EXPECT_EQ(arr.amemsize, s.bytes) << s.count;
        ExpectMarked(s.count);
    }
    // The block shrinks as soon as the count is back on a full hundred: 101 records keep 3200
    // bytes, 100 take 1600. Deleting from the end leaves the other marks in place.
    for (Step s : {Step{200, 3200}, Step{101, 3200}, Step{100, 1600}, Step{1, 1600}}) {
        while (arr.count > s.count)
            arr.Delete(static_cast<std::int32_t>(arr.count) - 1);
        EXPECT_EQ(arr.amemsize, s.bytes) << s.count;
    }
    ExpectMarked(1);
    arr.Delete(0);
    EXPECT_EQ(arr.poi, nullptr);
    EXPECT_EQ(arr.amemsize, 0u);
    EXPECT_EQ(cur, nullptr);
}

TEST_F(DynaArrayTest, NewRecordsAreZeroEvenInReusedSlots)
{
    AddMarked(3);
    // The freed slot held a marked record, so the Add that follows has to clear it.
    arr.Delete(2);
    Rec *r = static_cast<Rec *>(arr.Add());
    EXPECT_EQ(r, cur);
    EXPECT_TRUE(AllZero(r, sizeof(Rec)));
    arr.Delete(0);
    r = static_cast<Rec *>(arr.Insert(1));
    EXPECT_TRUE(AllZero(r, sizeof(Rec)));
}

TEST_F(DynaArrayTest, InsertDeleteAndChangeMoveRecords)
{
    AddMarked(4);                      // 1000 1001 1002 1003
    ASSERT_NE(arr.Insert(4), nullptr); // appends
    EXPECT_EQ(arr.count, 5u);
    EXPECT_EQ(arr.Insert(-1), nullptr);
    EXPECT_EQ(arr.Insert(6), nullptr);
    EXPECT_EQ(arr.count, 5u);
    arr.Delete(4);
    arr.Insert(1);
    cur->a = 7;
    // Change swaps two records and leaves the cursor on the second position: 1000 7 1001 1002 1003
    // becomes 1002 7 1001 1000 1003.
    arr.Change(0, 3); // 1002 7 1001 1000
    EXPECT_EQ(arr.aobjnr, 3);
    EXPECT_EQ(cur->a, 1000u);
    std::vector<std::uint64_t> got;
    for (std::uint32_t i = 0; i < arr.count; ++i)
        got.push_back(static_cast<Rec *>(arr.GetObject(i))->a);
    EXPECT_EQ(got, (std::vector<std::uint64_t>{1002, 7, 1001, 1000, 1003}));
    arr.Delete(1);
    EXPECT_EQ(arr.aobjnr, -1);
    EXPECT_EQ(cur, nullptr);
    EXPECT_EQ(static_cast<Rec *>(arr.GetObject(1))->a, 1001u);
}

TEST_F(DynaArrayTest, RejectedCallsChangeNothing)
{
    arr.Delete(0);
    arr.Change(0, 0);
    arr.First();
    EXPECT_EQ(arr.aobjnr, -1);
    AddMarked(2);
    arr.GetObject(1);
    // An accepted Delete would reset the cursor to -1; index 2 of two records is refused, so the
    // cursor must stay on 1.
    arr.Delete(2);
    arr.Change(0, 2);
    arr.Change(-1, 0);
    EXPECT_EQ(arr.count, 2u);
    EXPECT_EQ(arr.aobjnr, 1);
    ExpectMarked(2);
}

TEST_F(DynaArrayTest, CursorWalks)
{
    AddMarked(3);
    std::vector<std::uint64_t> seen;
    arr.First();
    while (arr.WhileNext())
        seen.push_back(cur->a);
    EXPECT_EQ(seen, (std::vector<std::uint64_t>{1000, 1001, 1002}));
    // The finished walk leaves the index one past the end, while cur still points to the last
    // record.
    EXPECT_EQ(arr.aobjnr, 3);
    EXPECT_EQ(cur->a, 1002u);
    EXPECT_FALSE(arr.WhileNext());

    arr.Delete(0); // clears the cursor: a walk must start with First
    EXPECT_FALSE(arr.WhileNext());
    EXPECT_TRUE(arr.Next()); // from -1 to record 0
    EXPECT_EQ(arr.aobjnr, 0);
    EXPECT_TRUE(arr.Next());
    EXPECT_FALSE(arr.Next()); // already on the last record
    EXPECT_EQ(arr.aobjnr, 1);
    EXPECT_EQ(cur->a, 1002u);

    arr.Clear();
    EXPECT_EQ(arr.count, 0u);
    EXPECT_EQ(arr.poi, nullptr);
    EXPECT_EQ(cur, nullptr);
    // Any address but null will do, as it is not dereferenced; it shows that Clear writes the
    // variable even without a block.
    cur = reinterpret_cast<Rec *>(&arr);
    arr.Clear(); // harmless without a block, still clears the owner's variable
    EXPECT_EQ(cur, nullptr);
}

std::vector<std::string> g_messages;
int g_allowedBlocks = 0;

// Grants as many blocks as rationed, then refuses; the counter running below zero keeps refusing.
void *RationedAlloc(std::size_t bytes) { return g_allowedBlocks-- > 0 ? std::calloc(1, bytes) : nullptr; }
void RecordMessage(const std::string &text) { g_messages.push_back(text); }

class RefusedBlock : public DynaArrayTest {
protected:
    void SetUp() override
    {
        g_messages.clear();
        TDynaArray::SetMessageHook(&RecordMessage);
    }
    // Both settings are static and would otherwise carry over into other tests.
    void TearDown() override
    {
        TDynaArray::SetAllocator(TDynaArray::DefaultAllocator());
        TDynaArray::SetMessageHook(nullptr);
    }
    void Ration(int blocks)
    {
        g_allowedBlocks = blocks;
        TDynaArray::SetAllocator({&RationedAlloc, &std::free});
    }
};

TEST_F(RefusedBlock, IsReportedAndLeavesTheArrayAsItWas)
{
    Ration(0);
    EXPECT_EQ(arr.Add(), nullptr);
    EXPECT_EQ(arr.count, 0u);

    TDynaArray::SetAllocator(TDynaArray::DefaultAllocator());
    AddMarked(100);
    Ration(0);
    EXPECT_EQ(arr.Add(), nullptr);
    EXPECT_EQ(arr.Insert(0), nullptr);
    EXPECT_EQ(arr.count, 100u);
    ExpectMarked(100);

    TDynaArray::SetAllocator(TDynaArray::DefaultAllocator());
    // Record 101 takes a block for 200, so deleting it asks for one of 100 again. That is refused,
    // yet the record is gone and the rest stay intact.
    AddMarked(1);
    Ration(0);
    arr.Delete(100); // shrinking needs a new block too
    EXPECT_EQ(arr.count, 100u);
    ExpectMarked(100);

    // The number tells the occasion: 1 the first block, 2 growing, 3 shrinking. Add and Insert
    // were each refused once at 100 records, hence the same text twice.
    const std::vector<std::string> expected{
        "Error 1 while trying to allocate " + std::to_string(100 * sizeof(Rec)) +
            " bytes of RAM. Not enough memory.",
        "Error 2 while trying to allocate " + std::to_string(200 * sizeof(Rec)) +
            " bytes of RAM. Not enough memory.",
        "Error 2 while trying to allocate " + std::to_string(200 * sizeof(Rec)) +
            " bytes of RAM. Not enough memory.",
        "Error 3 while trying to allocate " + std::to_string(100 * sizeof(Rec)) +
            " bytes of RAM. Not enough memory.",
    };
    EXPECT_EQ(g_messages, expected);
}

// A refused shrink keeps the larger block; growing later takes a block that
// may be smaller than that one, and only what fits in it is copied.
TEST_F(RefusedBlock, GrowingAfterARefusedShrinkCopiesOnlyWhatFits)
{
    AddMarked(301); // a block for 400
    Ration(0);
    for (std::int32_t last = 300; last >= 200; --last)
        arr.Delete(last);
    EXPECT_EQ(arr.amemsize, 400 * sizeof(Rec)); // both shrinks were refused
    Ration(1);
    // Copying the whole old block of 6400 bytes would run past the new one of 4800.
    AddMarked(1); // 201 records: a block for 300
    EXPECT_EQ(arr.amemsize, 300 * sizeof(Rec));
    ExpectMarked(201);
}

// A bulk of records arrives in one block; afterwards the block has the usual size again.
TEST_F(RefusedBlock, ABulkAddTakesOneBlockForAll)
{
    AddMarked(50);
    Ration(2); // one block for the bulk, one to fit it afterwards
    {
        // Without the announcement, growing from 100 to 1000 in steps of 100 would take nine
        // blocks, more than the ration. The scope must end before the sizes below are checked, as
        // its end fits the block.
        const TDynaArray::TBulkAdd bulk(arr, 950);
        AddMarked(950);
        EXPECT_EQ(arr.amemsize, 1000 * sizeof(Rec));
    }
    EXPECT_EQ(arr.buffersize, 100u);
    EXPECT_EQ(arr.amemsize, arr.BlockSizeFor(arr.count));
    ExpectMarked(1000);
    EXPECT_TRUE(g_messages.empty());

    // Fewer records than announced: the spare room goes again.
    TDynaArray::SetAllocator(TDynaArray::DefaultAllocator());
    {
        const TDynaArray::TBulkAdd bulk(arr, 5000);
        AddMarked(10);
    }
    EXPECT_EQ(arr.amemsize, 1100 * sizeof(Rec));
    ExpectMarked(1010);
}

TEST_F(RefusedBlock, ABlockBeyondTheSizeFieldIsRefusedNotWrapped)
{
    // 100 records of 50 MB need 5,000,000,000 bytes, more than 32 bits count.
    TDynaArray huge(50'000'000, nullptr);
    // Cut to 32 bits, the size would be 705,032,704 bytes, a block that might be granted and be
    // far too small.
    EXPECT_EQ(huge.Add(), nullptr);
    EXPECT_EQ(huge.count, 0u);
    EXPECT_EQ(huge.poi, nullptr);
    EXPECT_EQ(g_messages,
              std::vector<std::string>{
                  "Error 1 while trying to allocate 5000000000 bytes of RAM. Not enough memory."});
}

} // namespace
