// TDistanceMemory: the distance memory as the rest of the program uses it: one
// remembered distance per unordered pair of place names, kept in the record
// array `merke` (TMerkeRec records, TDynaArray, as the settings file has always
// held them) and found through a TMerkeIndex.
//
// The face does not own the array: the window does, and the settings file reads
// and writes it as before. Whatever replaces records behind the face's back (the
// settings file) must call Reindex().
//
// Remember and Forget report what they changed (TMemoryChange), so that an undo
// can give every pair its earlier distance or forget it again. Revision()
// counts the changes, for whoever keeps a copy of the memory elsewhere.
//
// It also knows which pairs changed since the memory was last read or written
// (Saved), so that a settings file another window wrote meanwhile can be taken
// in without losing a pair of either (TakeInSaved).
#pragma once

#include "table/MerkeIndex.h"
#include "util/DynaArray.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// What remembering or forgetting did to one pair.
struct TMemoryChange {
    QString first; // the names as the change was asked for
    QString second;
    std::optional<double> before; // the pair's distance before; none: the pair was not known
    std::optional<double> after;  // and after; none: the pair was forgotten
    std::uint32_t record = 0;     // the index of the pair\'s record at the time
};

class TDistanceMemory {
public:
    explicit TDistanceMemory(TDynaArray &merke) : merke_(merke) {}

    // The remembered distance of (a, b) or (b, a).
    std::optional<double> Find(QStringView a, QStringView b);
    // Calls visit(i, j, distance) for each remembered pair i < j of `names`,
    // with the distance Find gives; much cheaper than asking each pair.
    void FindAmong(const QStringList &names, const std::function<void(int i, int j, double ent)> &visit);
    // Remembers `ent` for the pair: a known pair gets the new distance and
    // keeps its names, an unknown one is added with a and b in this order. A
    // refused block (the array has said so) changes nothing: the change has no
    // `after` then. Throws std::bad_alloc when a name cannot be made.
    TMemoryChange Remember(const QString &a, const QString &b, double ent);
    // Forgets the pair; nothing happens to a pair the memory does not know.
    TMemoryChange Forget(const QString &a, const QString &b);
    // Forgets every pair of `pairs` at once, in one pass over the records.
    void ForgetAll(const std::vector<std::pair<QString, QString>> &pairs);
    // Sets each pair back to its `before` (forgetting those that had none),
    // the last change first: undoes `changes`.
    void Revert(const std::vector<TMemoryChange> &changes);
    // Makes each pair's `after` true again, the first change first.
    void Replay(const std::vector<TMemoryChange> &changes);

    // While the returned object lives, up to `records` new pairs take one block.
    TDynaArray::TBulkAdd Bulk(std::uint32_t records) { return TDynaArray::TBulkAdd(merke_, records); }

    // Every record in index order.
    void ForEach(const std::function<void(QStringView first, QStringView second, double ent)> &visit) const;
    std::uint32_t Count() const { return merke_.count; }
    std::uint64_t Revision() const { return revision_; }

    // Called after every change of a pair (not after Reindex).
    void SetChangeHook(std::function<void()> hook) { changeHook_ = std::move(hook); }

    // The records were replaced behind the face (the settings file was read):
    // the memory is what was saved.
    void Reindex();
    // The memory was written: it is what was saved.
    void Saved();
    // Takes in `saved`, the records of the settings file as another window left
    // it, and becomes the merge of both: the saved records in their order, a
    // pair changed here since Saved with this memory's distance (or gone, when
    // it was forgotten here), then this memory's pairs that `saved` lacks, in
    // their order. Nothing is held twice that was not twice before. `saved`
    // is left empty.
    void TakeInSaved(TDynaArray &saved);
    TDynaArray &Records() { return merke_; }

private:
    // Removes the records for which `drop` is true, keeping the order of the others.
    void RemoveRecords(const std::vector<bool> &drop, std::uint32_t dropped);
    // Revert for changes that added the last records of the array, in order,
    // and changed no other record since: no look-up at all. False (nothing
    // done) when the records are not where the changes left them.
    bool RevertAtTheEnd(const std::vector<TMemoryChange> &changes);
    bool Holds(std::uint32_t record, const TMemoryChange &change) const;
    void Changed();
    void MarkChanged(std::uint32_t record);

    TDynaArray &merke_;
    TMerkeIndex index_;
    std::uint64_t revision_ = 0;
    std::function<void()> changeHook_;
    // Since the memory was last saved: the records whose pair changed (by
    // index; records read behind the face count as unchanged) and the pairs forgotten.
    std::vector<bool> changed_;
    std::vector<std::pair<QString, QString>> forgotten_;
};
