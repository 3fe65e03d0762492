// TProjectHistory: the steps of a project's history, for undo and redo.
//
// A step holds what one change did, not the project before and after it:
// - the place list's text as an edit (where, what went, what came);
// - when the step rebuilt the grid from the place list and the distance memory
//   (TProject), the cells of the grid before that the rebuild did not give
//   back by itself: those that differed from what the names and the memory
//   make; and the names of that grid when the place list was empty;
// - every cell written after the rebuild (its new text), or without one (its
//   old and new text);
// - both selectors before and after;
// - every change of the distance memory.
// So it grows with what the step changed, not with the grid: a keystroke in a
// list of thousands of places keeps that keystroke.
//
// The history keeps the last kMaxSteps steps. Undo and redo move along it; a
// new step drops the steps undone before it. Each step has a serial number, so
// that "nothing changed since it was saved" survives an undo and a redo.
#pragma once

#include "table/CellTexts.h"
#include "table/DistanceMemory.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

// The change of a text: at position `at`, `removed` was replaced by `inserted`.
struct TTextEdit {
    qsizetype at = 0;
    QString removed;
    QString inserted;

    // The smallest edit from `before` to `after` (their common start and end kept).
    static TTextEdit Between(const QString &before, const QString &after);
    QString Forward(const QString &before) const;
    QString Backward(const QString &after) const;
    bool IsEmpty() const { return removed.isEmpty() && inserted.isEmpty(); }
};

struct TProjectStep {
    QString name; // what the step did, as the menu names it: "Einfügen"
    std::uint64_t serial = 0;
    bool typing = false; // a run of typing in the place list, which later keystrokes may join

    TTextEdit places;
    bool rebuilt = false;                   // the step rebuilt the grid first
    std::optional<QStringList> namesBefore; // the grid's names before, when the place list was empty
    std::vector<TCellText> kept;            // cells before the rebuild that it does not make again
    std::vector<TCellText> cellsBefore;     // cells written without a rebuild, old texts
    std::vector<TCellText> cellsAfter;      // cells written (after the rebuild, if any), new texts
    std::vector<TMemoryChange> memory;
    int startBefore = -1, startAfter = -1;
    int destBefore = -1, destAfter = -1;

    bool IsEmpty() const;
};

class TProjectHistory {
public:
    static constexpr std::size_t kMaxSteps = 100;

    // Adds a step after the current one, dropping those undone before.
    void Push(TProjectStep step);
    // The step that Undo would take back / Redo would make again; nullptr when none.
    TProjectStep *ToUndo() { return done_ ? &steps_[done_ - 1] : nullptr; }
    const TProjectStep *ToUndo() const { return done_ ? &steps_[done_ - 1] : nullptr; }
    const TProjectStep *ToRedo() const { return done_ < steps_.size() ? &steps_[done_] : nullptr; }
    // Move along after the project made the step's change undone or done again.
    void StepBack() { --done_; }
    void StepForward() { ++done_; }

    // The serial number of the state the project is in: that of the last step done, 0 before any.
    std::uint64_t State() const { return done_ ? steps_[done_ - 1].serial : 0; }
    std::size_t Size() const { return steps_.size(); }
    // The bytes the steps hold, texts included (an estimate: shared texts count once per use).
    std::size_t Bytes() const;

private:
    std::deque<TProjectStep> steps_;
    std::size_t done_ = 0;
    std::uint64_t nextSerial_ = 1;
};
