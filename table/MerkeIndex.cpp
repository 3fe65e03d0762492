/*
 * Answers look-ups of name pairs from hash tables filled from the records on demand. TakeIn has to
 * run before NumberOf, or names in newly appended records would be missed. Name numbers run from 0
 * without gaps and serve both as halves of a pair key and as vector indexes, so Invalidate drops
 * names, pairs and neighbours together. FindAmong chooses between a plain scan, single look-ups
 * and neighbour lists by how many names and pairs there are.
 */
#include "table/MerkeIndex.h"

#include "table/MerkeRec.h"
#include "util/DynaArray.h"

#include <algorithm>
#include <vector>

namespace {

std::u16string_view View(QStringView s) { return {s.utf16(), static_cast<std::size_t>(s.size())}; }

} // namespace

std::uint64_t TMerkeIndex::PairKey(std::uint32_t a, std::uint32_t b)
{
    // The smaller number goes into the high half, so (7, 3) and (3, 7) both give 3 << 32 | 7.
    // Widening has to come before the shift, as 32 bits could not hold the result.
    return std::uint64_t{std::min(a, b)} << 32 | std::max(a, b);
}

std::int64_t TMerkeIndex::NumberOf(QStringView name) const
{
    if (name.size() > longestName_)
        return -1; // not worth hashing: no record holds a name this long
    const auto it = names_.find(View(name));
    return it == names_.end() ? std::int64_t{-1} : std::int64_t{it->second};
}

std::uint32_t TMerkeIndex::Number(QStringView name)
{
    // The size before the insertion is the next free number; try_emplace ignores it when the name
    // already has one.
    const auto next = static_cast<std::uint32_t>(names_.size());
    longestName_ = std::max(longestName_, name.size());
    return names_.try_emplace(std::u16string(View(name)), next).first->second;
}

void TMerkeIndex::Invalidate()
{
    names_.clear();
    pairs_.Clear();
    neighbours_.clear();
    withNeighbours_ = false;
    indexed_ = 0;
    longestName_ = 0;
}

void TMerkeIndex::TakeIn(TDynaArray &merke)
{
    if (merke.count < indexed_)
        Invalidate();            // records went away: start afresh
    pairs_.Reserve(merke.count); // a whole settings file: one table, not twenty growing ones
    // A table's pairs come row by row: the first name is often the one before.
    QStringView lastName;
    std::uint32_t lastNumber = 0;
    for (; indexed_ < merke.count; ++indexed_) {
        const auto *rec = static_cast<const TMerkeRec *>(merke.GetObject(indexed_));
        const QStringView name1 = NameOf(rec->str1);
        // An empty name equals the null view that lastName starts as; without the data() test it
        // would take number 0 without being entered in names_.
        if (lastName.data() == nullptr || name1 != lastName) {
            lastName = name1;
            lastNumber = Number(name1);
        }
        const std::uint64_t key = PairKey(lastNumber, Number(NameOf(rec->str2)));
        // An earlier record of the same pair stays the answer.
        if (pairs_.Add(key, indexed_) && withNeighbours_)
            AddNeighbours(key, indexed_);
    }
}

void TMerkeIndex::AddNeighbours(std::uint64_t key, std::uint32_t record)
{
    // The key 3 << 32 | 7 gives a = 3 and b = 7. The resize makes room for names numbered since
    // the last call. A pair of a name with itself is listed once.
    const auto a = static_cast<std::uint32_t>(key >> 32), b = static_cast<std::uint32_t>(key);
    neighbours_.resize(names_.size());
    neighbours_[a].emplace_back(b, record);
    if (a != b)
        neighbours_[b].emplace_back(a, record);
}

TMerkeRec *TMerkeIndex::Find(TDynaArray &merke, QStringView a, QStringView b)
{
    TakeIn(merke);
    return RecordOf(merke, NumberOf(a), NumberOf(b));
}

TMerkeRec *TMerkeIndex::RecordOf(TDynaArray &merke, std::int64_t a, std::int64_t b) const
{
    if (a < 0 || b < 0)
        return nullptr;
    const std::uint32_t *record =
        pairs_.Find(PairKey(static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b)));
    return record ? static_cast<TMerkeRec *>(merke.GetObject(*record)) : nullptr;
}

void TMerkeIndex::FindAmong(TDynaArray &merke, const QStringList &names,
                            const std::function<void(int i, int j, const TMerkeRec &record)> &visit)
{
    if (indexed_ == 0 && names.size() <= kFewNames) {
        ScanAmong(merke, names, visit);
        return;
    }
    TakeIn(merke);
    std::vector<std::int64_t> numbers;
    numbers.reserve(static_cast<std::size_t>(names.size()));
    for (const QString &name : names)
        numbers.push_back(NumberOf(name));
    // With 20 names the product is 400, so asking pair by pair needs at least 1604 indexed pairs.
    const int n = static_cast<int>(names.size());
    // A few names among many pairs (a new window) ask pair by pair.
    if (!withNeighbours_ && static_cast<std::size_t>(n) * static_cast<std::size_t>(n) < pairs_.Size() / 4) {
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j)
                if (const TMerkeRec *rec = RecordOf(merke, numbers[static_cast<std::size_t>(i)],
                                                    numbers[static_cast<std::size_t>(j)]))
                    visit(i, j, *rec);
        return;
    }
    // TakeIn ran above with the flag off, so this walk enters each pair once; later calls of
    // TakeIn add the new ones.
    if (!withNeighbours_) {
        withNeighbours_ = true;
        pairs_.ForEach([this](std::uint64_t key, std::uint32_t record) { AddNeighbours(key, record); });
    }
    neighbours_.resize(names_.size());
    // Row by row: the pairs of one name are spread over a table by the other
    // name's number, so that each later name costs one look at that table.
    constexpr std::uint32_t kNone = UINT32_MAX;
    // Indexed by name number. If name i has number 2 and shares record 9 with number 5,
    // recordWith[5] is 9 during row i, and a later name numbered 5 visits that record.
    std::vector<std::uint32_t> recordWith(names_.size(), kNone);
    for (int i = 0; i < n; ++i) {
        const std::int64_t a = numbers[static_cast<std::size_t>(i)];
        if (a < 0)
            continue;
        const auto &pairs = neighbours_[static_cast<std::size_t>(a)];
        for (const auto &[other, record] : pairs)
            recordWith[other] = record;
        for (int j = i + 1; j < n; ++j) {
            const std::int64_t b = numbers[static_cast<std::size_t>(j)];
            if (b >= 0 && recordWith[static_cast<std::size_t>(b)] != kNone)
                visit(i, j,
                      *static_cast<const TMerkeRec *>(
                          merke.GetObject(recordWith[static_cast<std::size_t>(b)])));
        }
        // Resets just the entries this row set, so the next row finds kNone everywhere without a
        // refill of the whole table.
        for (const auto &pair : pairs)
            recordWith[pair.first] = kNone;
    }
}

void TMerkeIndex::ScanAmong(TDynaArray &merke, const QStringList &names,
                            const std::function<void(int i, int j, const TMerkeRec &record)> &visit)
{
    const auto n = static_cast<std::size_t>(names.size());
    constexpr std::uint32_t kNone = UINT32_MAX;
    std::vector<std::uint32_t> first(n * n, kNone); // per pair i < j, its first record
    for (std::uint32_t r = 0; r < merke.count; ++r) {
        const auto *rec = static_cast<const TMerkeRec *>(merke.GetObject(r));
        const QStringView a = NameOf(rec->str1), b = NameOf(rec->str2);
        for (std::size_t i = 0; i < n; ++i) {
            if (names[static_cast<qsizetype>(i)] != a)
                continue;
            for (std::size_t j = 0; j < n; ++j) {
                if (i == j || names[static_cast<qsizetype>(j)] != b)
                    continue;
                // Both orders share the slot of the pair i < j: with n = 3, i = 2 and j = 1 give 1
                // * 3 + 2 = 5. The loops go on after a match, as a name may occur twice in names.
                std::uint32_t &slot = first[std::min(i, j) * n + std::max(i, j)];
                slot = std::min(slot, r);
            }
        }
    }
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            if (first[i * n + j] != kNone)
                visit(static_cast<int>(i), static_cast<int>(j),
                      *static_cast<const TMerkeRec *>(merke.GetObject(first[i * n + j])));
}
