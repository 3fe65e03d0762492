// TDynaArray: a growable array of fixed-size records in one zero-filled block,
// with a built-in cursor that is mirrored into an owner's pointer variable.
//
// The array treats records as plain bytes: it copies, moves and zero-fills
// them, never looks inside, and owns only its block (not what records point
// to). Blocks grow and shrink in steps of `buffersize` records and are never
// resized in place. A refused block is reported through the message hook and
// the operation leaves the array as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class TDynaArray {
public:
    // Where blocks come from; replaceable so tests can refuse a block.
    struct Allocator {
        void *(*alloc)(std::size_t bytes); // zero-filled, nullptr when refused
        void (*release)(void *block);
    };
    static void SetAllocator(Allocator allocator);
    static Allocator DefaultAllocator();

    // Shows an allocation failure to the user. The window installs its own.
    using MessageHook = void (*)(const std::string &text);
    static void SetMessageHook(MessageHook hook);

    // `typpoi` is the owner's pointer variable that follows the cursor, or nullptr.
    template <class T>
    TDynaArray(std::uint32_t thesize, T **typpoi)
        : TDynaArray(thesize, static_cast<void *>(typpoi), typpoi ? &StoreOuter<T> : nullptr)
    {
    }
    TDynaArray(std::uint32_t thesize, std::nullptr_t) : TDynaArray(thesize, nullptr, nullptr) {}
    ~TDynaArray();
    TDynaArray(const TDynaArray &) = delete;
    TDynaArray &operator=(const TDynaArray &) = delete;

    bool AllocMoreMem();
    void AllocLessMem();
    void *GetObject(std::uint32_t Index); // Index < count; checked by assertions only
    void *Add();
    void *Insert(std::int32_t nr); // nullptr when nr is outside 0..count
    void Delete(std::int32_t nr);
    void Change(std::int32_t nr1, std::int32_t nr2);
    void Clear();
    void First();
    bool Next();
    bool WhileNext();

    // For a caller about to add up to `records` records at once: while it
    // lives, the array takes one block for all of them at its next growth
    // instead of a new block, and a copy of every record, each `buffersize`
    // records. Afterwards the block is fitted to the usual steps again.
    class TBulkAdd {
    public:
        TBulkAdd(TDynaArray &array, std::uint32_t records);
        ~TBulkAdd();
        TBulkAdd(const TBulkAdd &) = delete;
        TBulkAdd &operator=(const TBulkAdd &) = delete;

    private:
        TDynaArray &array_;
        std::uint32_t step_;
    };

    // Block size in bytes for n records (0 for none). Computed in 64 bits: a
    // block beyond the 32-bit size field is refused, never wrapped to a small one.
    std::uint64_t BlockSizeFor(std::uint32_t n) const;

    void *outeraobj = nullptr;      // the owner's pointer variable
    void *aobj = nullptr;           // current record
    void *poi = nullptr;            // the block
    std::uint32_t count = 0;        // number of records
    std::int32_t aobjnr = -1;       // index of the current record, -1 = none
    std::uint32_t amemsize = 0;     // block size in bytes
    std::uint32_t buffersize = 100; // growth step in records
    std::uint32_t size = 0;         // record size in bytes

private:
    using OuterStore = void (*)(void *variable, void *record);
    TDynaArray(std::uint32_t thesize, void *typpoi, OuterStore store);

    template <class T>
    static void StoreOuter(void *variable, void *record)
    {
        *static_cast<T **>(variable) = static_cast<T *>(record);
    }

    unsigned char *Record(std::uint32_t index) const;
    void SetCursor(std::int32_t index);
    void ClearCursor();
    void SetOuter(void *record);
    void *TakeBlock(std::uint64_t bytes, int errorNumber);

    OuterStore storeouter_ = nullptr;
};
