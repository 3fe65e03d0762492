#include "table/MerkeIndex.h"

#include "table/MerkeRec.h"
#include "util/DynaArray.h"

#include <algorithm>

namespace {

std::u16string_view View(QStringView s) { return {s.utf16(), static_cast<std::size_t>(s.size())}; }

} // namespace

std::uint64_t TMerkeIndex::PairKey(std::uint32_t a, std::uint32_t b)
{
    return std::uint64_t{std::min(a, b)} << 32 | std::max(a, b);
}

std::int64_t TMerkeIndex::NumberOf(QStringView name) const
{
    if (name.size() > longestName_)
        return -1; // not worth hashing: no record holds a name this long
    const auto it = names_.find(View(name));
    return it == names_.end() ? -1 : it->second;
}

std::uint32_t TMerkeIndex::Number(QStringView name)
{
    const auto next = static_cast<std::uint32_t>(names_.size());
    longestName_ = std::max(longestName_, name.size());
    return names_.try_emplace(std::u16string(View(name)), next).first->second;
}

void TMerkeIndex::Invalidate()
{
    names_.clear();
    pairs_.clear();
    indexed_ = 0;
    longestName_ = 0;
}

void TMerkeIndex::TakeIn(TDynaArray &merke)
{
    if (merke.count < indexed_)
        Invalidate(); // records went away: start afresh
    for (; indexed_ < merke.count; ++indexed_) {
        const auto *rec = static_cast<const TMerkeRec *>(merke.GetObject(indexed_));
        const std::uint64_t key = PairKey(Number(NameOf(rec->str1)), Number(NameOf(rec->str2)));
        pairs_.try_emplace(key, indexed_); // an earlier record of the same pair stays the answer
    }
}

TMerkeRec *TMerkeIndex::Find(TDynaArray &merke, QStringView a, QStringView b)
{
    TakeIn(merke);
    const std::int64_t na = NumberOf(a), nb = NumberOf(b);
    if (na < 0 || nb < 0)
        return nullptr;
    const auto it = pairs_.find(PairKey(static_cast<std::uint32_t>(na), static_cast<std::uint32_t>(nb)));
    if (it == pairs_.end())
        return nullptr;
    return static_cast<TMerkeRec *>(merke.GetObject(it->second));
}
