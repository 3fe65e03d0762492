#include "table/DistanceMemory.h"

#include "table/MerkeRec.h"

#include <new>

std::optional<double> TDistanceMemory::Find(QStringView a, QStringView b)
{
    if (const TMerkeRec *rec = index_.Find(merke_, a, b))
        return rec->ent;
    return std::nullopt;
}

TMemoryChange TDistanceMemory::Remember(const QString &a, const QString &b, double ent)
{
    TMemoryChange change{a, b, std::nullopt, std::nullopt};
    if (TMerkeRec *rec = index_.Find(merke_, a, b)) {
        change.before = rec->ent;
        rec->ent = ent;
        change.after = ent;
    } else if (AddPair(merke_, a, b, ent)) {
        change.after = ent;
    }
    if (change.after)
        ++revision_;
    return change;
}

TMemoryChange TDistanceMemory::Forget(const QString &a, const QString &b)
{
    TMemoryChange change{a, b, Find(a, b), std::nullopt};
    if (change.before)
        ForgetAll({{a, b}});
    return change;
}

void TDistanceMemory::ForgetAll(const std::vector<std::pair<QString, QString>> &pairs)
{
    std::vector<bool> drop(merke_.count, false);
    std::uint32_t dropped = 0;
    for (const auto &[a, b] : pairs) {
        if (!index_.Find(merke_, a, b))
            continue;
        const auto at = static_cast<std::uint32_t>(merke_.aobjnr); // Find made the record current
        if (!drop[at]) {
            drop[at] = true;
            ++dropped;
        }
    }
    RemoveRecords(drop, dropped);
}

void TDistanceMemory::RemoveRecords(const std::vector<bool> &drop, std::uint32_t dropped)
{
    if (dropped == 0)
        return;
    const std::uint32_t count = merke_.count;
    std::vector<TMerkeRec> kept;
    kept.reserve(count - dropped);
    for (std::uint32_t i = 0; i < count; ++i) {
        auto *rec = static_cast<TMerkeRec *>(merke_.GetObject(i));
        if (drop[i])
            FreeNames(*rec);
        else
            kept.push_back(*rec); // the names go with the copy
    }
    // One new block for the records that stay, not a block and a copy of all
    // of them each hundred records removed.
    merke_.Clear();
    {
        const TDynaArray::TBulkAdd bulk(merke_, static_cast<std::uint32_t>(kept.size()));
        for (const TMerkeRec &rec : kept) {
            auto *slot = static_cast<TMerkeRec *>(merke_.Add());
            if (!slot)
                throw std::bad_alloc(); // the array has said so; the names of the rest are lost with it
            *slot = rec;
        }
    }
    index_.Invalidate();
    ++revision_;
}

void TDistanceMemory::Revert(const std::vector<TMemoryChange> &changes)
{
    std::vector<std::pair<QString, QString>> added;
    for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
        if (it->before) {
            Remember(it->first, it->second, *it->before);
        } else if (it->after) {
            added.emplace_back(it->first, it->second);
        }
    }
    ForgetAll(added);
}

void TDistanceMemory::Replay(const std::vector<TMemoryChange> &changes)
{
    const TDynaArray::TBulkAdd bulk(merke_, static_cast<std::uint32_t>(changes.size()));
    for (const TMemoryChange &change : changes) {
        if (change.after)
            Remember(change.first, change.second, *change.after);
        else if (change.before)
            Forget(change.first, change.second);
    }
}

void TDistanceMemory::ForEach(
    const std::function<void(QStringView first, QStringView second, double ent)> &visit) const
{
    for (std::uint32_t i = 0; i < merke_.count; ++i) {
        const auto *rec = static_cast<const TMerkeRec *>(merke_.GetObject(i));
        visit(NameOf(rec->str1), NameOf(rec->str2), rec->ent);
    }
}

void TDistanceMemory::Reindex()
{
    index_.Invalidate();
    ++revision_;
}
