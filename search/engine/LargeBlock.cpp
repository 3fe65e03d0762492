/*
 * Takes large blocks straight from the system by mmap and others from the heap; mapped_, zero for
 * a heap block, tells the destructor which way to give the memory back.
 */
#include "search/engine/LargeBlock.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kSmall = 4 * kHugePage; // below this, ordinary heap memory
} // namespace

TLargeBlock::TLargeBlock(std::size_t bytes)
{
#ifdef __linux__
    if (bytes >= kSmall) {
        // Map a huge page more than needed, so the block can start on a huge-page boundary.
        mapped_ = (bytes + 2 * kHugePage - 1) / kHugePage * kHugePage;
        base_ = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base_ == MAP_FAILED)
            throw std::bad_alloc();
        const auto address = reinterpret_cast<std::uintptr_t>(base_);
        // Rounding up skips less than one huge page, which the extra one covers: 9 MB maps 12,
        // leaving over 10 from data_ on.
        data_ = reinterpret_cast<void *>((address + kHugePage - 1) / kHugePage * kHugePage);
        // Only a hint: if refused, the block works on ordinary pages.
        madvise(data_, mapped_ - (reinterpret_cast<std::uintptr_t>(data_) - address), MADV_HUGEPAGE);
        return;
    }
#endif
    // malloc(0) may return null, which would pass for refused memory.
    base_ = data_ = std::malloc(bytes == 0 ? 1 : bytes);
    if (base_ == nullptr)
        throw std::bad_alloc();
}

TLargeBlock::~TLargeBlock()
{
#ifdef __linux__
    if (mapped_ != 0) {
        munmap(base_, mapped_);
        return;
    }
#endif
    std::free(base_);
}
