/*
 * Finds, changes and merges the remembered distances, which live in a record array owned
 * elsewhere. Look-ups go through index_, which leaves the found record as the array's current one,
 * so several methods read merke_.aobjnr straight after a Find and must do so before the next.
 * Removal and merging rebuild the array and then invalidate the index, because record numbers
 * shift. Alongside the records, changed_ and forgotten_ collect what happened since the last load
 * or save, and TakeInSaved uses them to settle which side's distance counts.
 */
#include "table/DistanceMemory.h"

#include "table/MerkeRec.h"

#include <QPair>
#include <QSet>
#include <algorithm>
#include <new>

std::optional<double> TDistanceMemory::Find(QStringView a, QStringView b)
{
    if (const TMerkeRec *rec = index_.Find(merke_, a, b))
        return rec->ent;
    return std::nullopt;
}

void TDistanceMemory::FindAmong(const QStringList &names,
                                const std::function<void(int i, int j, double ent)> &visit)
{
    index_.FindAmong(merke_, names, [&visit](int i, int j, const TMerkeRec &rec) { visit(i, j, rec.ent); });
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
    change.record = static_cast<std::uint32_t>(merke_.aobjnr); // Find and Add leave the cursor on it
    // A refused block leaves `after` empty, and then neither the flags nor the revision move.
    if (change.after) {
        MarkChanged(change.record);
        Changed();
    }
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
    // One flag per record, so a pair listed twice, or once in each order, is counted once.
    // RemoveRecords sizes its blocks by that count.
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
    // MarkChanged lengthens the flags only when needed, so they may be shorter than the array
    // here.
    changed_.resize(count, false);
    std::vector<TMerkeRec> kept;
    kept.reserve(count - dropped);
    std::vector<bool> keptChanged;
    keptChanged.reserve(count - dropped);
    for (std::uint32_t i = 0; i < count; ++i) {
        auto *rec = static_cast<TMerkeRec *>(merke_.GetObject(i));
        if (drop[i]) {
            // The names are copied out before FreeNames releases them.
            forgotten_.emplace_back(NameOf(rec->str1).toString(), NameOf(rec->str2).toString());
            FreeNames(*rec);
        } else {
            kept.push_back(*rec); // the names go with the copy
            keptChanged.push_back(changed_[i]);
        }
    }
    changed_ = std::move(keptChanged);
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
    // Records after a removed one have new numbers, so the old index no longer fits.
    index_.Invalidate();
    Changed();
}

bool TDistanceMemory::Holds(std::uint32_t record, const TMemoryChange &change) const
{
    if (record >= merke_.count)
        return false;
    const auto *rec = static_cast<const TMerkeRec *>(merke_.GetObject(record));
    const QStringView s1 = NameOf(rec->str1), s2 = NameOf(rec->str2);
    return (s1 == change.first && s2 == change.second) || (s1 == change.second && s2 == change.first);
}

// Undoes additions by cutting off the array's tail. With 10 records and two additions among the
// changes, tail is 8 and the additions must be records 8 and 9, in that order. The checks come
// before the first write, so a false return leaves the memory untouched and Revert can take the
// slower way.
bool TDistanceMemory::RevertAtTheEnd(const std::vector<TMemoryChange> &changes)
{
    std::uint32_t added = 0;
    for (const TMemoryChange &change : changes) {
        if (!change.after)
            return false; // a pair forgotten: not what a step of the user's does
        if (!change.before)
            ++added;
    }
    if (added > merke_.count)
        return false;
    const std::uint32_t tail = merke_.count - added;
    std::uint32_t next = tail;
    for (const TMemoryChange &change : changes) {
        // An added record must be the next one of the tail and still hold its pair; an older one
        // must still hold its pair too. A changed record within the tail needs no check, as it is
        // dropped anyway.
        if (!change.before ? change.record != next++ || !Holds(change.record, change)
                           : change.record < tail && !Holds(change.record, change))
            return false;
    }
    // Backwards, so that a pair changed twice ends at its earliest distance: for 10 to 12 to 15
    // this writes 12, then 10.
    for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
        if (it->before && it->record < tail) {
            static_cast<TMerkeRec *>(merke_.GetObject(it->record))->ent = *it->before;
            MarkChanged(it->record);
        }
    }
    std::vector<bool> drop(merke_.count, false);
    std::fill(drop.begin() + tail, drop.end(), true);
    RemoveRecords(drop, added);
    Changed();
    return true;
}

void TDistanceMemory::Revert(const std::vector<TMemoryChange> &changes)
{
    if (RevertAtTheEnd(changes))
        return;
    std::vector<std::pair<QString, QString>> added;
    // The general way, by look-up. A forgotten pair has a `before` and is added again; pairs that
    // were new are collected and removed in one pass, after any later change to them has been
    // reverted.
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
    // The number of changes is an upper bound, since known pairs take no new record.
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

void TDistanceMemory::Changed()
{
    ++revision_;
    if (changeHook_)
        changeHook_();
}

void TDistanceMemory::MarkChanged(std::uint32_t record)
{
    if (changed_.size() < merke_.count)
        changed_.resize(merke_.count, false);
    changed_[record] = true;
}

void TDistanceMemory::Reindex()
{
    index_.Invalidate();
    Saved();
    ++revision_;
}

void TDistanceMemory::Saved()
{
    changed_.assign(merke_.count, false);
    forgotten_.clear();
}

void TDistanceMemory::TakeInSaved(TDynaArray &saved)
{
    changed_.resize(merke_.count, false);
    // The smaller name goes first, so that (A, B) and (B, A) give the same key.
    const auto key = [](QStringView a, QStringView b) {
        return a < b ? qMakePair(a.toString(), b.toString()) : qMakePair(b.toString(), a.toString());
    };
    QSet<QPair<QString, QString>> forgotten;
    for (const auto &[a, b] : forgotten_)
        forgotten.insert(key(a, b));

    // The saved records stay in their order, with this memory's distance where it changed the pair.
    std::vector<bool> dropSaved(saved.count, false), mineSaved(merke_.count, false);
    for (std::uint32_t i = 0; i < saved.count; ++i) {
        auto *rec = static_cast<TMerkeRec *>(saved.GetObject(i));
        if (const TMerkeRec *mine = index_.Find(merke_, NameOf(rec->str1), NameOf(rec->str2))) {
            const auto at = static_cast<std::uint32_t>(merke_.aobjnr);
            mineSaved[at] = true;
            // If the file says 10 and this memory 12, the merge gets 12 when the pair was changed
            // here, else 10.
            if (changed_[at])
                rec->ent = mine->ent;
        } else if (!forgotten_.empty()) {
            // A saved pair unknown here was either added elsewhere or forgotten here; only the
            // latter is dropped. A pair forgotten and then remembered again was found above and
            // stays.
            dropSaved[i] = forgotten.contains(key(NameOf(rec->str1), NameOf(rec->str2)));
        }
    }
    // Then this memory's pairs that were not saved. A pair held twice here (a
    // settings file may do so) goes with its first record, the one look-ups find.
    std::vector<bool> addMine(merke_.count, false);
    for (std::uint32_t i = 0; i < merke_.count; ++i) {
        if (mineSaved[i])
            continue;
        const auto *rec = static_cast<const TMerkeRec *>(merke_.GetObject(i));
        index_.Find(merke_, NameOf(rec->str1), NameOf(rec->str2));
        addMine[i] =
            !mineSaved[static_cast<std::uint32_t>(merke_.aobjnr)]; // Find made the first record current
    }
    // From here each record's names have one owner: they move into `merged` or are freed, never
    // both. Freeing the names of a record that was pushed would leave `merged` with dead ones.
    std::vector<TMerkeRec> merged;
    merged.reserve(saved.count + merke_.count);
    for (std::uint32_t i = 0; i < saved.count; ++i) {
        auto *rec = static_cast<TMerkeRec *>(saved.GetObject(i));
        if (dropSaved[i])
            FreeNames(*rec);
        else
            merged.push_back(*rec); // the names go with the copy
    }
    for (std::uint32_t i = 0; i < merke_.count; ++i) {
        auto *rec = static_cast<TMerkeRec *>(merke_.GetObject(i));
        if (addMine[i])
            merged.push_back(*rec);
        else
            FreeNames(*rec);
    }
    saved.Clear();
    merke_.Clear();
    {
        const TDynaArray::TBulkAdd bulk(merke_, static_cast<std::uint32_t>(merged.size()));
        for (const TMerkeRec &rec : merged) {
            auto *slot = static_cast<TMerkeRec *>(merke_.Add());
            if (!slot)
                throw std::bad_alloc(); // the array has said so
            *slot = rec;
        }
    }
    // The new array needs a new index, and the old flags no longer match its record numbers.
    Reindex();
}
