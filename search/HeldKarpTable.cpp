/*
 * Computes, for each non-empty set of free places and each member as its last place, the shortest
 * prefix that visits the set and ends there. The constructor lays out the cells, sets of one size
 * together. Fill then writes these layers by ascending size, since a set reads only sets with one
 * member fewer. Threads share a layer without locks because every set has its own cells. The
 * results hold only once Fill has returned true.
 */
#include "search/HeldKarpTable.h"

#include "search/SearchControl.h"

#include <limits>
#include <thread>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr std::uint64_t kChunk = 1024; // sets per unit of work handed to a thread

std::uint64_t Binomial(int n, int k)
{
    if (k < 0 || k > n)
        return 0;
    std::uint64_t value = 1;
    // Multiplying first keeps each division exact, as the value after step i is C(n - k + i, i):
    // C(5, 2) goes 4, then 4 * 5 / 2 = 10.
    for (int i = 1; i <= k; ++i)
        value = value * static_cast<std::uint64_t>(n - k + i) / static_cast<std::uint64_t>(i);
    return value;
}

// The next set of the same size in ascending order of the masks.
std::uint32_t NextSameSize(std::uint32_t set)
{
    // The carry in t + 1 moves the top of the lowest run of members one bit up, and the shifted
    // term puts the rest of the run at the bottom: 0110 gives t = 0111, t + 1 = 1000 and the term
    // 0001, so 1001. The set must not be empty.
    const std::uint32_t t = set | (set - 1);
    return (t + 1) | (((~t & (t + 1)) - 1) >> (std::countr_zero(set) + 1));
}

// The set of `size` members with this rank in ascending order of the masks.
std::uint32_t SetOfRank(std::uint64_t rank, int size)
{
    std::uint32_t set = 0;
    // Members are found from the highest down, as Binomial(c, i) sets of i members lie wholly
    // below c. Rank 3 of size 2 takes c = 3, since C(3, 2) = 3, then member 0 for the remaining
    // rank 0: 1001.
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
    // Each place is in half of the sets, hence sets / 2 * freeCount cells: 12 for 3 free places.
    return sets * sizeof(std::uint32_t) + sets / 2 * static_cast<std::uint64_t>(freeCount) * sizeof(double);
}

THeldKarpTable::THeldKarpTable(const TRouteFrame &frame) : frame_(frame), m_(frame.FreeCount())
{
    const auto m = static_cast<std::size_t>(m_);
    legIn_.resize(m * m);
    for (int to = 0; to < m_; ++to)
        for (int from = 0; from < m_; ++from)
            legIn_[static_cast<std::size_t>(to) * m + static_cast<std::size_t>(from)] =
                from == to ? kInf : frame.Leg(from, to);
    const auto sets = std::size_t{1} << m_;
    // Both arrays start uninitialised; the offsets are set below, the cells only by Fill.
    offsets_ = std::make_unique_for_overwrite<std::uint32_t[]>(sets);
    cells_ = std::make_unique_for_overwrite<double[]>(sets / 2 * m);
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
        if (size >= 2)
            workTotal_ += count * static_cast<std::uint64_t>(size * (size - 1));
    }
}

void THeldKarpTable::FillSet(std::uint32_t set, int size)
{
    int member[32];
    std::uint32_t rest = set;
    for (int t = 0; t < size; ++t, rest &= rest - 1)
        member[t] = std::countr_zero(rest);
    double *out = cells_.get() + offsets_[set];
    for (int t = 0; t < size; ++t) {
        const int last = member[t];
        // Without `last`, the later members move down one entry. For members 0, 1, 3 and last = 1,
        // entry 0 belongs to place 0 and entry 1 to place 3, which is member[2].
        const double *before = cells_.get() + offsets_[set ^ (std::uint32_t{1} << last)];
        const double *leg = legIn_.data() + static_cast<std::size_t>(last) * static_cast<std::size_t>(m_);
        // Entry r of `before` belongs to member r below t and to member r + 1 above it.
        double a = kInf, b = kInf;
        int r = 0;
        for (; r + 1 < t; r += 2) {
            a = Min(a, before[r] + leg[member[r]]);
            b = Min(b, before[r + 1] + leg[member[r + 1]]);
        }
        if (r < t)
            a = Min(a, before[r] + leg[member[r]]);
        for (r = t; r + 1 < size - 1; r += 2) {
            a = Min(a, before[r] + leg[member[r + 1]]);
            b = Min(b, before[r + 1] + leg[member[r + 2]]);
        }
        if (r < size - 1)
            a = Min(a, before[r] + leg[member[r + 1]]);
        out[t] = Min(a, b);
    }
}

void THeldKarpTable::FillLayer(int size, TSearchControl &control, double from, double to)
{
    const std::uint64_t count = Binomial(m_, size);
    const std::uint64_t chunks = (count + kChunk - 1) / kChunk;
    const auto workPerSet = static_cast<std::uint64_t>(size * (size - 1));
    std::atomic<std::uint64_t> nextChunk{0};
    const auto work = [&] {
        // Each chunk number goes to one thread only; the last chunk may be short.
        for (std::uint64_t c; (c = nextChunk.fetch_add(1)) < chunks;) {
            if (control.Cancelled())
                return;
            const std::uint64_t first = c * kChunk;
            const std::uint64_t n = std::min(kChunk, count - first);
            std::uint32_t set = SetOfRank(first, size);
            for (std::uint64_t i = 0; i < n; ++i, set = NextSameSize(set))
                FillSet(set, size);
            const std::uint64_t done = workDone_.fetch_add(n * workPerSet) + n * workPerSet;
            control.RaiseProgress(from + (to - from) * static_cast<double>(done) /
                                             static_cast<double>(workTotal_));
        }
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads_ && static_cast<std::uint64_t>(t) < chunks; ++t)
        helpers.emplace_back(work);
    work();
    // The next layer reads these cells, so all threads must have finished first.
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
        const double entry = Entry(AllFree(), j);
        // The leg to the destination is added last, in route order, so the sum rounds as the
        // route's own length does.
        best = Min(best, frame_.HasDest() ? entry + frame_.DestLeg(j) : entry);
    }
    return best;
}
