// TLargeBlock: an uninitialised block of memory for a large table, backed by
// huge pages where the system offers them (fewer page faults and TLB misses).
// Throws std::bad_alloc when the memory is refused.
#pragma once

#include <cstddef>

class TLargeBlock {
public:
    explicit TLargeBlock(std::size_t bytes);
    ~TLargeBlock();
    TLargeBlock(const TLargeBlock &) = delete;
    TLargeBlock &operator=(const TLargeBlock &) = delete;

    template <class T>
    T *As() const
    {
        return static_cast<T *>(data_);
    }

private:
    void *base_ = nullptr;
    std::size_t mapped_ = 0;
    void *data_ = nullptr;
};
