/*
 * Reduces a text change to one replaced span that can be applied in both directions, and keeps
 * finished steps in a deque that done_ splits into steps to undo and steps to redo. An edit stores
 * no check of its text, so Forward and Backward need exactly the text it was made for.
 */
#include "table/ProjectHistory.h"

#include <algorithm>

TTextEdit TTextEdit::Between(const QString &before, const QString &after)
{
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype start = 0;
    while (start < shorter && before[start] == after[start])
        ++start;
    qsizetype end = 0;
    // The common end may not overlap the common start: "aa" to "aaa" gives start 2 and end 0, so
    // "a" is inserted at 2.
    while (end < shorter - start && before[before.size() - 1 - end] == after[after.size() - 1 - end])
        ++end;
    return {start, before.mid(start, before.size() - start - end),
            after.mid(start, after.size() - start - end)};
}

QString TTextEdit::Forward(const QString &before) const
{
    QString text = before;
    return text.replace(at, removed.size(), inserted);
}

QString TTextEdit::Backward(const QString &after) const
{
    QString text = after;
    return text.replace(at, inserted.size(), removed);
}

bool TProjectStep::IsEmpty() const
{
    // A rebuild counts even with unchanged text, since it can replace edited cells.
    return places.IsEmpty() && !rebuilt && cellsBefore.empty() && memory.empty() &&
           startBefore == startAfter && destBefore == destAfter;
}

void TProjectHistory::Push(TProjectStep step)
{
    steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(done_), steps_.end());
    // Serials are not reused, so a saved state whose step was dropped never matches a new step.
    step.serial = nextSerial_++;
    steps_.push_back(std::move(step));
    if (steps_.size() > kMaxSteps)
        steps_.pop_front();
    // Set after the trim, so it fits the shortened deque.
    done_ = steps_.size();
}

namespace {

std::size_t TextBytes(const QString &text)
{
    return sizeof(QString) + static_cast<std::size_t>(text.size()) * 2;
}

std::size_t CellBytes(const std::vector<TCellText> &cells)
{
    // Capacity includes each QString object; only the characters are added below.
    std::size_t bytes = cells.capacity() * sizeof(TCellText);
    for (const TCellText &cell : cells)
        bytes += static_cast<std::size_t>(cell.text.size()) * 2;
    return bytes;
}

} // namespace

std::size_t TProjectHistory::Bytes() const
{
    std::size_t bytes = 0;
    for (const TProjectStep &step : steps_) {
        bytes += sizeof(TProjectStep) + TextBytes(step.name) + TextBytes(step.places.removed) +
                 TextBytes(step.places.inserted);
        if (step.namesBefore)
            for (const QString &name : *step.namesBefore)
                bytes += TextBytes(name);
        bytes += CellBytes(step.kept) + CellBytes(step.cellsBefore) + CellBytes(step.cellsAfter);
        bytes += step.memory.capacity() * sizeof(TMemoryChange);
        for (const TMemoryChange &change : step.memory)
            bytes += static_cast<std::size_t>(change.first.size() + change.second.size()) * 2;
    }
    return bytes;
}
