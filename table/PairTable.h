// TPairTable: a hash table from a pair key (two 32-bit numbers in 64 bits) to
// a record index, in two flat arrays with open addressing: millions of pairs
// cost no block each and are found with one look at memory, mostly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TPairTable {
public:
    // No pair of two names has this key: it would need 2^32 names.
    static constexpr std::uint64_t kNoKey = ~std::uint64_t{0};

    std::size_t Size() const { return size_; }
    void Clear()
    {
        keys_.clear();
        records_.clear();
        size_ = 0;
    }
    // Makes room for `count` pairs at once.
    void Reserve(std::size_t count)
    {
        if (2 * count > keys_.size())
            Grow(2 * count);
    }
    // Adds the pair unless it is there: the first record given stays its answer.
    bool Add(std::uint64_t key, std::uint32_t record)
    {
        if (2 * (size_ + 1) > keys_.size())
            Grow(2 * (size_ + 1));
        std::size_t at = Slot(key);
        while (keys_[at] != kNoKey) {
            if (keys_[at] == key)
                return false;
            at = (at + 1) & (keys_.size() - 1);
        }
        keys_[at] = key;
        records_[at] = record;
        ++size_;
        return true;
    }
    // The record of the pair, or nullptr.
    const std::uint32_t *Find(std::uint64_t key) const
    {
        if (keys_.empty())
            return nullptr;
        for (std::size_t at = Slot(key);; at = (at + 1) & (keys_.size() - 1)) {
            if (keys_[at] == key)
                return &records_[at];
            if (keys_[at] == kNoKey)
                return nullptr;
        }
    }
    template <class Visit>
    void ForEach(Visit visit) const
    {
        for (std::size_t at = 0; at < keys_.size(); ++at)
            if (keys_[at] != kNoKey)
                visit(keys_[at], records_[at]);
    }

private:
    std::size_t Slot(std::uint64_t key) const
    {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> shift_);
    }
    void Grow(std::size_t least)
    {
        std::size_t capacity = 16;
        int bits = 4;
        while (capacity < least) {
            capacity *= 2;
            ++bits;
        }
        std::vector<std::uint64_t> keys(capacity, kNoKey);
        std::vector<std::uint32_t> records(capacity);
        keys.swap(keys_);
        records.swap(records_);
        shift_ = 64 - bits;
        size_ = 0;
        for (std::size_t at = 0; at < keys.size(); ++at)
            if (keys[at] != kNoKey)
                Add(keys[at], records[at]);
    }

    std::vector<std::uint64_t> keys_;
    std::vector<std::uint32_t> records_;
    std::size_t size_ = 0;
    int shift_ = 64;
};
