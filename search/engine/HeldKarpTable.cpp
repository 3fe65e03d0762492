#include "search/engine/HeldKarpTable.h"

#include "search/engine/SearchControl.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <system_error>
#include <thread>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr std::uint64_t kChunk = 1024;         // sets per unit of work handed to a thread
constexpr std::uint64_t kChunksPerHelper = 16; // fewer chunks per thread and a layer stays on one

std::uint64_t Binomial(int n, int k)
{
    if (k < 0 || k > n)
        return 0;
    std::uint64_t value = 1;
    for (int i = 1; i <= k; ++i)
        value = value * static_cast<std::uint64_t>(n - k + i) / static_cast<std::uint64_t>(i);
    return value;
}

// The next set of the same size in ascending order of the masks.
std::uint32_t NextSameSize(std::uint32_t set)
{
    const std::uint32_t t = set | (set - 1);
    return (t + 1) | (((~t & (t + 1)) - 1) >> (std::countr_zero(set) + 1));
}

// The set of `size` members with this rank in ascending order of the masks.
std::uint32_t SetOfRank(std::uint64_t rank, int size)
{
    std::uint32_t set = 0;
    for (int i = size; i >= 1; --i) {
        int c = i - 1;
        while (Binomial(c + 1, i) <= rank)
            ++c;
        set |= std::uint32_t{1} << c;
        rank -= Binomial(c, i);
    }
    return set;
}

double Min(double a, double b) { return b < a ? b : a; }

} // namespace

std::uint64_t THeldKarpTable::BytesFor(int freeCount)
{
    const auto sets = std::uint64_t{1} << freeCount;
    return sets * sizeof(std::uint32_t) + sets / 2 * static_cast<std::uint64_t>(freeCount) * sizeof(double);
}

namespace {
int Stride(int freeCount) { return std::max(8, (freeCount + 7) / 8 * 8); }
} // namespace

std::uint64_t THeldKarpTable::WorkFor(int freeCount)
{
    std::uint64_t work = 0;
    for (int size = 1; size < freeCount; ++size)
        work += Binomial(freeCount, size) * static_cast<std::uint64_t>(size * Stride(freeCount));
    return work;
}

THeldKarpTable::THeldKarpTable(const TRouteFrame &frame) : frame_(frame), m_(frame.FreeCount())
{
    const auto m = static_cast<std::size_t>(m_);
    stride_ = Stride(m_);
    legOut_.assign(m * static_cast<std::size_t>(stride_), kInf);
    for (int from = 0; from < m_; ++from)
        for (int to = 0; to < m_; ++to)
            if (from != to)
                legOut_[static_cast<std::size_t>(from * stride_ + to)] = frame.Leg(from, to);
    const auto sets = std::size_t{1} << m_;
    offsetBlock_ = std::make_unique<TLargeBlock>(sets * sizeof(std::uint32_t));
    cellBlock_ = std::make_unique<TLargeBlock>(std::max<std::size_t>(1, sets / 2 * m) * sizeof(double));
    offsets_ = offsetBlock_->As<std::uint32_t>();
    cells_ = cellBlock_->As<double>();
    // Sets by size, ascending within a size: a layer is written front to back.
    offsets_[0] = 0;
    std::uint32_t position = 0;
    for (int size = 1; size <= m_; ++size) {
        std::uint32_t set = (std::uint32_t{1} << size) - 1;
        const std::uint64_t count = Binomial(m_, size);
        for (std::uint64_t r = 0; r < count; ++r, set = NextSameSize(set)) {
            offsets_[set] = position;
            position += static_cast<std::uint32_t>(size);
        }
    }
    workTotal_ = WorkFor(m_);
}

// Every entry whose set is `set` plus one place: entry(set + j, j) is the
// minimum over i in set of entry(set, i) + leg(i, j). All j are computed at
// once over a row of legs out of i, so the loop runs over whole rows.
template <int kStride>
void THeldKarpTable::Extend(std::uint32_t set)
{
    alignas(64) double best[kStride];
    for (int j = 0; j < kStride; ++j)
        best[j] = kInf;
    const double *entry = cells_ + offsets_[set];
    for (std::uint32_t rest = set; rest != 0; rest &= rest - 1, ++entry) {
        const double before = *entry;
        const double *leg = legOut_.data() + static_cast<std::size_t>(std::countr_zero(rest)) * kStride;
        for (int j = 0; j < kStride; ++j) {
            const double length = before + leg[j];
            best[j] = length < best[j] ? length : best[j];
        }
    }
    std::uint32_t below = 0; // members of set below j: the rank of j in the target
    for (int j = 0; j < m_; ++j) {
        const std::uint32_t bit = std::uint32_t{1} << j;
        if ((set & bit) != 0)
            ++below;
        else
            cells_[offsets_[set | bit] + below] = best[j];
    }
}

void THeldKarpTable::ExtendSet(std::uint32_t set)
{
    switch (stride_) {
    case 8:
        Extend<8>(set);
        break;
    case 16:
        Extend<16>(set);
        break;
    case 24:
        Extend<24>(set);
        break;
    default:
        Extend<32>(set);
        break;
    }
}

void THeldKarpTable::FillLayer(int size, TSearchControl &control, double from, double to)
{
    // The sets one place smaller are extended; each entry of the layer has one of them as its source.
    const std::uint64_t count = Binomial(m_, size - 1);
    const std::uint64_t chunks = (count + kChunk - 1) / kChunk;
    const auto workPerSet = static_cast<std::uint64_t>((size - 1) * stride_);
    std::atomic<std::uint64_t> nextChunk{0};
    const auto work = [&] {
        for (std::uint64_t c; (c = nextChunk.fetch_add(1)) < chunks;) {
            if (control.Cancelled())
                return;
            const std::uint64_t first = c * kChunk;
            const std::uint64_t n = std::min(kChunk, count - first);
            std::uint32_t set = SetOfRank(first, size - 1);
            for (std::uint64_t i = 0; i < n; ++i, set = NextSameSize(set))
                ExtendSet(set);
            const std::uint64_t done = workDone_.fetch_add(n * workPerSet) + n * workPerSet;
            control.RaiseProgress(from +
                                  (to - from) * static_cast<double>(done) / static_cast<double>(workTotal_));
        }
    };
    std::vector<std::thread> helpers;
    // A helper pays off only on a long layer: starting it costs more than a few chunks.
    for (int t = 1; t < threads_ && chunks >= kChunksPerHelper * static_cast<std::uint64_t>(t); ++t) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error &) {
            break; // no thread to be had: those running share the layer
        }
    }
    work();
    for (auto &helper : helpers)
        helper.join();
}

bool THeldKarpTable::Fill(TSearchControl &control, int threads, double progressFrom, double progressTo)
{
    threads_ = threads;
    for (int j = 0; j < m_; ++j)
        cells_[offsets_[std::uint32_t{1} << j]] = frame_.FirstPrefix(j);
    for (int size = 2; size <= m_ && !control.Cancelled(); ++size)
        FillLayer(size, control, progressFrom, progressTo);
    return !control.Cancelled();
}

double THeldKarpTable::ShortestLength() const
{
    double best = kInf;
    for (int j = 0; j < m_; ++j) {
        const double entry = Entries(AllFree())[j];
        best = Min(best, frame_.HasDest() ? entry + frame_.DestLeg(j) : entry);
    }
    return best;
}
