// TMerkeIndex: finds a pair in the distance memory without scanning it.
//
// Find gives exactly the record that FindPair's scan gives: the first record,
// by index, whose two names are the pair in either order, compared code unit
// by code unit. It makes that record current, so the owner's pointer follows
// it. Records appended to the memory are taken in at the next look-up; a
// memory whose records were replaced or removed (read anew from the settings
// file) must be announced with Invalidate().
//
// Each distinct name is kept once with a number; a pair is the two numbers.
// A look-up costs two hash probes of the names and one of the pair, whatever
// the size of the memory.
#pragma once

#include "table/PairTable.h"

#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class TDynaArray;
struct TMerkeRec;

class TMerkeIndex {
public:
    // The record for the pair (a, b) or (b, a), made current; nullptr if none.
    TMerkeRec *Find(TDynaArray &merke, QStringView a, QStringView b);
    // Calls visit(i, j, record) for each pair i < j of `names` that a record
    // holds, with the record Find would give; each name is hashed once.
    void FindAmong(TDynaArray &merke, const QStringList &names,
                   const std::function<void(int i, int j, const TMerkeRec &record)> &visit);
    void Invalidate();

private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view s) const { return std::hash<std::u16string_view>{}(s); }
    };
    static std::uint64_t PairKey(std::uint32_t a, std::uint32_t b);
    // The number of a name, or -1 when no record holds it.
    std::int64_t NumberOf(QStringView name) const;
    std::uint32_t Number(QStringView name);
    void TakeIn(TDynaArray &merke);
    // FindAmong by one pass over the records, without the index: for the few
    // names of a new window's first grid, that pass costs a fraction of
    // building the index, which the first single look-up then builds.
    static constexpr qsizetype kFewNames = 8;
    static void ScanAmong(TDynaArray &merke, const QStringList &names,
                          const std::function<void(int i, int j, const TMerkeRec &record)> &visit);
    // The first record of the pair of two name numbers (-1: no name), made current; nullptr if none.
    TMerkeRec *RecordOf(TDynaArray &merke, std::int64_t a, std::int64_t b) const;
    void AddNeighbours(std::uint64_t key, std::uint32_t record);

    std::unordered_map<std::u16string, std::uint32_t, NameHash, std::equal_to<>> names_;
    TPairTable pairs_; // pair -> first record with it
    // Per name number, the other name and record of each of its pairs (as in
    // pairs_); made by the first FindAmong and kept up from then on.
    std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>> neighbours_;
    bool withNeighbours_ = false;
    std::uint32_t indexed_ = 0; // records taken in so far
    qsizetype longestName_ = 0;
};
