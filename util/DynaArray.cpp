/*
 * Keeps records in one allocated block and moves a cursor over them, copying each cursor move to
 * the owner's pointer variable. Adding raises count first, then takes another block if
 * BlockSizeFor no longer matches amemsize; a refusal puts count back. A new block leaves pointers
 * into the old one dangling, so Add, Insert and Delete end by setting or clearing the cursor. The
 * allocator and the message hook are shared by all arrays of the program.
 */
#include "util/DynaArray.h"

#include "util/Assert.h"

#include <algorithm>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void *zeroedAlloc(std::size_t bytes) { return std::calloc(1, bytes); }

TDynaArray::Allocator g_allocator{&zeroedAlloc, &std::free};

void stderrHook(const std::string &text) { std::fprintf(stderr, "%s\n", text.c_str()); }

TDynaArray::MessageHook g_messageHook = &stderrHook;

} // namespace

// A block is released through the allocator set at that moment, so swap it only while no array
// holds a block or when the new release fits the old blocks.
void TDynaArray::SetAllocator(Allocator allocator) { g_allocator = allocator; }

TDynaArray::Allocator TDynaArray::DefaultAllocator() { return {&zeroedAlloc, &std::free}; }

// A null hook restores stderr, so TakeBlock can call the hook unchecked.
void TDynaArray::SetMessageHook(MessageHook hook) { g_messageHook = hook ? hook : &stderrHook; }

TDynaArray::TDynaArray(std::uint32_t thesize, void *typpoi, OuterStore store)
    : outeraobj(typpoi), size(thesize), storeouter_(store)
{
}

TDynaArray::~TDynaArray()
{
    if (poi)
        g_allocator.release(poi);
    poi = nullptr;
    aobj = nullptr;
    aobjnr = -1;
}

// Rounds up to whole steps: with 8-byte records and a step of 100, n = 100 gives 800 bytes and n =
// 101 gives 1600.
std::uint64_t TDynaArray::BlockSizeFor(std::uint32_t n) const
{
    if (n == 0)
        return 0;
    return (static_cast<std::uint64_t>(n - 1) / buffersize + 1) * size * buffersize;
}

unsigned char *TDynaArray::Record(std::uint32_t index) const
{
    return static_cast<unsigned char *>(poi) + static_cast<std::size_t>(index) * size;
}

void TDynaArray::SetOuter(void *rec)
{
    if (outeraobj && storeouter_)
        storeouter_(outeraobj, rec);
}

void TDynaArray::SetCursor(std::int32_t index)
{
    aobjnr = index;
    aobj = Record(static_cast<std::uint32_t>(index));
    SetOuter(aobj);
}

void TDynaArray::ClearCursor()
{
    aobjnr = -1;
    aobj = nullptr;
    SetOuter(nullptr);
}

void *TDynaArray::TakeBlock(std::uint64_t bytes, int errorNumber)
{
    // amemsize has 32 bits, so a larger request counts as refused without reaching the allocator.
    void *block = bytes <= UINT32_MAX ? g_allocator.alloc(static_cast<std::size_t>(bytes)) : nullptr;
    if (!block)
        g_messageHook("Error " + std::to_string(errorNumber) + " while trying to allocate " +
                      std::to_string(bytes) + " bytes of RAM. Not enough memory.");
    return block;
}

// False means either refused or already the right size, so Add and Insert compare the sizes before
// calling.
bool TDynaArray::AllocMoreMem()
{
    const std::uint64_t bytes = BlockSizeFor(count);
    if (bytes == amemsize)
        return false;
    void *block = TakeBlock(bytes, poi ? 2 : 1);
    if (!block)
        return false;
    if (poi) {
        // The old block may be the larger one (a shrink that was refused, or a
        // bulk step just ended); only what fits is needed: every record does.
        std::memcpy(block, poi, std::min<std::uint64_t>(amemsize, bytes));
        g_allocator.release(poi);
    }
    poi = block;
    amemsize = static_cast<std::uint32_t>(bytes);
    return true;
}

void TDynaArray::AllocLessMem()
{
    const std::uint64_t bytes = BlockSizeFor(count); // never above the current block
    if (bytes == amemsize)
        return;
    if (count >= 1) {
        void *block = TakeBlock(bytes, 3);
        if (!block)
            return; // keep the larger block; it still holds every record
        std::memcpy(block, poi, bytes);
        g_allocator.release(poi);
        poi = block;
    } else {
        g_allocator.release(poi);
        poi = nullptr;
    }
    amemsize = static_cast<std::uint32_t>(bytes);
}

void *TDynaArray::GetObject(std::uint32_t Index)
{
    TRASSILO_ASSERT(Index < count);
    SetCursor(static_cast<std::int32_t>(Index));
    return aobj;
}

void *TDynaArray::Add()
{
    ++count;
    if (BlockSizeFor(count) != amemsize && !AllocMoreMem()) {
        --count; // refused: the array stays as it was
        return nullptr;
    }
    // The slot may still hold the bytes of a deleted record.
    std::memset(Record(count - 1), 0, size);
    return GetObject(count - 1);
}

void *TDynaArray::Insert(std::int32_t nr)
{
    if (nr < 0 || static_cast<std::uint32_t>(nr) > count)
        return nullptr;
    ++count;
    if (BlockSizeFor(count) != amemsize && !AllocMoreMem()) {
        --count;
        return nullptr;
    }
    const auto at = static_cast<std::uint32_t>(nr);
    // count already includes the new record: inserting at 1 of 3 records moves 4 - 1 - 1 = 2 of
    // them, appending moves none.
    std::memmove(Record(at + 1), Record(at), static_cast<std::size_t>(count - at - 1) * size);
    std::memset(Record(at), 0, size);
    SetCursor(nr);
    return aobj;
}

void TDynaArray::Delete(std::int32_t nr)
{
    if (nr < 0 || static_cast<std::uint32_t>(nr) >= count)
        return;
    for (auto k = static_cast<std::uint32_t>(nr); k + 1 < count; ++k)
        std::memcpy(Record(k), Record(k + 1), size);
    --count;
    AllocLessMem();
    // With the cursor at -1, Next starts again at record 0.
    ClearCursor();
}

void TDynaArray::Change(std::int32_t nr1, std::int32_t nr2)
{
    if (nr1 < 0 || nr2 < 0 || static_cast<std::uint32_t>(nr1) >= count ||
        static_cast<std::uint32_t>(nr2) >= count)
        return;
    std::vector<unsigned char> scratch(size);
    std::memcpy(scratch.data(), Record(static_cast<std::uint32_t>(nr1)), size);
    std::memcpy(Record(static_cast<std::uint32_t>(nr1)), Record(static_cast<std::uint32_t>(nr2)), size);
    std::memcpy(Record(static_cast<std::uint32_t>(nr2)), scratch.data(), size);
    // The cursor follows the record that stood at nr1.
    SetCursor(nr2);
}

void TDynaArray::Clear()
{
    count = 0;
    if (poi)
        g_allocator.release(poi);
    poi = nullptr;
    amemsize = 0;
    ClearCursor();
}

void TDynaArray::First()
{
    if (count == 0)
        return;
    SetCursor(0);
}

bool TDynaArray::Next()
{
    if (count == 0 || aobjnr < -1 || aobjnr >= static_cast<std::int64_t>(count) - 1)
        return false;
    SetCursor(aobjnr + 1);
    return true;
}

// Call First before the loop, since an index of -1 ends it at once. aobjnr runs one ahead of aobj:
// with 3 records the calls deliver 0, 1 and 2, leaving aobjnr at 3, and the fourth returns false.
bool TDynaArray::WhileNext()
{
    if (count == 0 || aobjnr < 0 || aobjnr > static_cast<std::int64_t>(count) - 1)
        return false;
    SetCursor(aobjnr);
    ++aobjnr;
    return true;
}

TDynaArray::TBulkAdd::TBulkAdd(TDynaArray &array, std::uint32_t records)
    : array_(array), step_(array.buffersize)
{
    // The step becomes the whole expected count: 250 records plus 1000 make a step of 1250, so the
    // next Add takes one block for all of them. The cap keeps a single step within 32 bits.
    const std::uint64_t wanted = std::uint64_t{array.count} + records;
    const std::uint64_t most = UINT32_MAX / std::max<std::uint32_t>(array.size, 1);
    array.buffersize = static_cast<std::uint32_t>(std::clamp<std::uint64_t>(wanted, step_, most));
}

TDynaArray::TBulkAdd::~TBulkAdd()
{
    array_.buffersize = step_;
    if (array_.count > 0)
        array_.AllocMoreMem(); // back to the block of the usual steps; refused, the larger one stays
}
