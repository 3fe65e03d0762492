// TProject: the project being edited (the place list, the distance grid and
// both selectors) with the distance memory that fills the grid, and the history
// of every change, for undo and redo. The window shows it and hands it what the
// user does; tests drive it without a window.
//
// Each change is one step of the history, named as the edit menu shows it.
// Several changes become one step between Begin and End (TStep). Cells written
// through Cells() outside a step (an open cell editor writes as the user types)
// join the next step that a finished cell edit ends; any other change first
// makes them a step of their own.
//
// A change of the place list rebuilds the grid from the names and the memory
// (GridTexts), unless the list is empty: then grid and selectors stay. Each
// selector keeps its position; nothing selected becomes the first place, and a
// position beyond the places selects nothing. Undo brings back the place list,
// every cell, both selectors and the memory exactly as they were before the
// step; redo, exactly as the step left them. See ProjectHistory.h for what a
// step keeps.
#pragma once

#include "store/ProjectSink.h"
#include "table/CellTexts.h"
#include "table/DistanceMemory.h"
#include "table/ProjectHistory.h"
#include "table/TableText.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class TGridPaste;

class TProject {
public:
    explicit TProject(TDistanceMemory &memory);

    const QString &Places() const { return places_; }
    // The places of the grid: those of the last place list that was not empty.
    const QStringList &Names() const { return names_; }
    const TCellTexts &Cells() const { return cells_; }
    // Writes through it belong to the next step (see above).
    TCellTexts &Cells() { return cells_; }
    int Start() const { return start_; }
    int Dest() const { return dest_; }
    QStringList SelectorItems() const;
    TDistanceMemory &Memory() { return memory_; }
    // Changes with every rebuild of the grid (its size, names and the selectors' items).
    std::uint64_t Layout() const { return layout_; }

    // The place list's new text. `continues`: the text box counts it as part
    // of the run of typing before, so it joins that run's step if nothing else
    // came between. Throws std::length_error beyond the most places; then
    // nothing changes.
    void SetPlaces(const QString &text, bool continues = false);
    // The text of distance cell (col, row) changed in an open editor
    // (`finished` false) or the editor closed with it (`finished` true): the
    // text goes into the cell and its mirror, the diagonal stays "0". A
    // finished edit is remembered for the pair of names when it reads as a
    // distance, and ends the step.
    void EditCell(int col, int row, const QString &text, bool finished);
    // Pastes `paste`, which fits, as a step named `name`; every pasted
    // distance is remembered as a finished edit.
    void Paste(const TGridPaste &paste, const QString &name);
    // Replaces the place list by `names` and fills the grid with `distances`
    // (rows of distance texts, without headings). Throws as SetPlaces.
    void SetTable(const QStringList &names, const TTableRows &distances, const QString &name);
    void SetStart(int index);
    void SetDest(int index);
    // "Neu": empties the place list; grid and selectors stay.
    void New();

    // Several changes as one step named `name`.
    void Begin(const QString &name);
    void End();
    class TStep {
    public:
        TStep(TProject &project, const QString &name) : project_(project) { project_.Begin(name); }
        ~TStep() { project_.End(); }
        TStep(const TStep &) = delete;
        TStep &operator=(const TStep &) = delete;

    private:
        TProject &project_;
    };

    // False when there is nothing to undo / redo.
    bool Undo();
    bool Redo();
    // The name of the step that Undo / Redo would take; empty when none.
    QString UndoName() const;
    QString RedoName() const;
    const TProjectHistory &History() const { return history_; }

    // The history starts here: a new start of the program.
    void StartHistory();
    // Changed since the project was started, opened or saved (MarkSaved).
    bool Modified() const;
    void MarkSaved();

private:
    friend class TProjectFileSink;
    void Build(const QStringList &names);
    std::vector<TCellText> Deviations() const;
    QString Expected(int col, int row) const;
    void RememberEdit(int col, int row, const QString &text);
    void NotePairs(const std::vector<TMemoryChange> &changes);
    void FlushStray();
    void Open(const QString &name);
    void Close();
    static int Fit(int index, qsizetype items);
    void KeepSelectors();

    TDistanceMemory &memory_;
    QString places_;
    QStringList names_;
    TCellTexts cells_;
    int start_ = -1;
    int dest_ = -1;
    std::uint64_t layout_ = 0;
    // Where each name stands in the grid, when a name stands there twice: a
    // remembered pair then changes cells beyond the one edited.
    QHash<QString, QList<int>> repeated_;

    TProjectHistory history_;
    std::optional<TProjectStep> open_;
    int depth_ = 0;
    std::vector<TCellText> journal_; // old texts of the cells written since the last step
    bool typingRun_ = false;         // the last step is a run of typing that may go on
    std::uint64_t saved_ = 0;        // the history's state when the project was last started, opened or saved
};

// Takes the fields of a project file into a project as they are read (see
// ProjectFile); the result text goes to `showResult`. Use inside a step.
class TProjectFileSink final : public TProjectSink {
public:
    TProjectFileSink(TProject &project, std::function<void(const QString &)> showResult)
        : project_(project), showResult_(std::move(showResult))
    {
    }
    void SetPlaces(const QString &text) override;
    void SetResult(const QString &text) override { showResult_(text); }
    void SetStart(std::int32_t index) override;
    void SetDest(std::int32_t index) override;
    void SetCell(int col, int row, const QString &text) override;

private:
    TProject &project_;
    std::function<void(const QString &)> showResult_;
};
