#include "table/Project.h"

#include "table/DistanceText.h"
#include "table/GridPaste.h"
#include "table/GridTexts.h"
#include "table/PlaceList.h"
#include "util/Assert.h"

#include <QScopeGuard>
#include <QSet>

namespace {

const QString kEdit = QStringLiteral("Eingabe");
const QString kPlaces = QStringLiteral("Ortsliste");

// Below this many cells a step keeps each cell once; a larger one (a whole
// table) wrote each cell once anyway.
constexpr std::size_t kMergedCells = 4096;

} // namespace

TProject::TProject(TDistanceMemory &memory) : memory_(memory) { cells_.SetJournal(&journal_); }

QStringList TProject::SelectorItems() const { return GridTexts::SelectorItems(names_); }

int TProject::Fit(int index, qsizetype items) { return index >= 0 && index < items ? index : -1; }

void TProject::Build(const QStringList &names)
{
    std::vector<TCellText> *journal = cells_.Journal();
    cells_.SetJournal(nullptr); // a rebuild is kept as names, not as cells
    names_ = names;
    GridTexts::Fill(cells_, names_, [this](const QStringList &places, const GridTexts::PairVisit &visit) {
        memory_.FindAmong(places, visit);
    });
    cells_.MarkBuilt();
    cells_.SetJournal(journal);
    repeated_.clear();
    QHash<QString, QList<int>> at;
    bool twice = false;
    for (int i = 0; i < names_.size(); ++i) {
        QList<int> &where = at[names_[i]];
        where << i + 1;
        twice = twice || where.size() > 1;
    }
    if (twice)
        repeated_ = std::move(at);
    ++layout_;
}

QString TProject::Expected(int col, int row) const
{
    if (col == 0 && row == 0)
        return GridTexts::kCorner;
    if (row == 0)
        return names_[col - 1];
    if (col == 0)
        return names_[row - 1];
    if (col == row)
        return GridTexts::kDiagonal;
    const auto distance = memory_.Find(names_[col - 1], names_[row - 1]);
    return distance ? DistanceText::Format(*distance) : QString();
}

std::vector<TCellText> TProject::Deviations() const
{
    std::vector<TCellText> kept;
    if (cells_.Size() != names_.size() + 1) { // not built from the names: keep it all
        for (int c = 0; c < cells_.Size(); ++c)
            for (int r = 0; r < cells_.Size(); ++r)
                kept.push_back({c, r, cells_.Cell(c, r)});
        return kept;
    }
    cells_.ForEachWritten([&](int c, int r) {
        if (cells_.Cell(c, r) != Expected(c, r))
            kept.push_back({c, r, cells_.Cell(c, r)});
    });
    return kept;
}

// A changed pair changes what a rebuild would put into each of its cells, not
// only into the one edited: those cells no longer hold what the build made.
void TProject::NotePairs(const std::vector<TMemoryChange> &changes)
{
    if (repeated_.isEmpty())
        return; // each pair has its two cells, which the change wrote
    for (const TMemoryChange &change : changes)
        for (const int c : repeated_.value(change.first))
            for (const int r : repeated_.value(change.second))
                if (c != r && cells_.Contains(c, r)) {
                    cells_.MarkWritten(c, r);
                    cells_.MarkWritten(r, c);
                }
}

void TProject::FlushStray()
{
    if (journal_.empty() || depth_ > 0)
        return;
    Open(kEdit);
    Close();
}

void TProject::Open(const QString &name)
{
    if (depth_++ > 0)
        return;
    open_.emplace();
    open_->name = name;
    open_->startBefore = start_;
    open_->destBefore = dest_;
}

void TProject::Close()
{
    TRASSILO_ASSERT(depth_ > 0); // every Close ends an Open
    if (--depth_ > 0)
        return;
    TProjectStep step = std::move(*open_);
    open_.reset();
    std::vector<TCellText> written = std::move(journal_);
    journal_.clear();
    if (written.size() <= kMergedCells) {
        // Each cell once, with its oldest text; a cell that holds it again is no change.
        QSet<quint64> seen;
        for (const TCellText &cell : written) {
            const quint64 key = quint64(quint32(cell.col)) << 32 | quint32(cell.row);
            if (!seen.contains(key)) {
                seen.insert(key);
                if (cells_.Cell(cell.col, cell.row) != cell.text)
                    step.cellsBefore.push_back(cell);
            }
        }
    } else {
        step.cellsBefore = std::move(written);
    }
    step.cellsAfter.reserve(step.cellsBefore.size());
    for (const TCellText &cell : step.cellsBefore)
        step.cellsAfter.push_back({cell.col, cell.row, cells_.Cell(cell.col, cell.row)});
    step.startAfter = start_;
    step.destAfter = dest_;
    if (step.IsEmpty())
        return;
    if (step.rebuilt) {
        // Its undo builds the grid before it anew; the cells written after the
        // rebuild need only their new texts, for the redo.
        step.cellsBefore.clear();
        step.cellsBefore.shrink_to_fit();
    }
    typingRun_ = step.typing;
    history_.Push(std::move(step));
}

void TProject::Begin(const QString &name)
{
    if (depth_ == 0)
        FlushStray();
    Open(name);
}

void TProject::End() { Close(); }

void TProject::KeepSelectors()
{
    const qsizetype items = names_.size() + 1;
    start_ = Fit(GridTexts::KeptSelection(start_), items);
    dest_ = Fit(GridTexts::KeptSelection(dest_), items);
}

void TProject::SetPlaces(const QString &text, bool continues)
{
    const QStringList places = PlaceList::FromText(text); // refuses too many places before anything changes
    TProjectStep *run = history_.ToUndo();
    if (continues && depth_ == 0 && journal_.empty() && typingRun_ && run && run->typing && run->rebuilt &&
        !history_.ToRedo() && !places.isEmpty()) {
        // The text box counts this keystroke as part of the run: the step now ends here.
        const QString before = run->places.Backward(places_);
        places_ = text;
        Build(places);
        KeepSelectors();
        run->places = TTextEdit::Between(before, places_);
        run->startAfter = start_;
        run->destAfter = dest_;
        return;
    }
    Begin(kPlaces);
    const auto end = qScopeGuard([this] { End(); });
    open_->typing = depth_ == 1; // a change of the list alone: typing may go on in it
    open_->places = TTextEdit::Between(open_->places.Backward(places_), text);
    if (!places.isEmpty()) {
        if (!open_->rebuilt) {
            TRASSILO_ASSERT(journal_.empty() && open_->memory.empty()); // a rebuild comes first in a step
            open_->rebuilt = true;
            open_->kept = Deviations();
            if (places_.isEmpty())
                open_->namesBefore = names_;
        }
        Build(places);
        KeepSelectors();
    }
    places_ = text;
}

void TProject::RememberEdit(int col, int row, const QString &text)
{
    if (col == row || text.isEmpty())
        return;
    const auto d = DistanceText::Parse(text);
    if (!d)
        return; // not a number: the text stays, the memory keeps what it had
    try {
        TMemoryChange change = memory_.Remember(cells_.Cell(row, 0), cells_.Cell(0, col), *d);
        if (!change.after || change.before == change.after)
            return; // nothing changed
        NotePairs({change});
        open_->memory.push_back(std::move(change));
    } catch (...) {
        // a failed edit is not worth a message; the text stays in the grid
    }
}

void TProject::EditCell(int col, int row, const QString &text, bool finished)
{
    if (!cells_.Contains(col, row) || !cells_.Contains(row, col))
        return;
    if (cells_.Cell(col, row) != text)
        cells_.SetCell(col, row, text);
    if (col == row) {
        if (cells_.Cell(col, row) != GridTexts::kDiagonal)
            cells_.SetCell(col, row, GridTexts::kDiagonal);
    } else if (cells_.Cell(row, col) != text) {
        cells_.SetCell(row, col, text);
    }
    if (!finished)
        return;
    Open(kEdit); // with what the editor wrote before
    const auto end = qScopeGuard([this] { Close(); });
    RememberEdit(col, row, text);
}

void TProject::Paste(const TGridPaste &paste, const QString &name)
{
    TStep step(*this, name);
    paste.Apply(cells_);
    // A whole table may add millions of pairs: room for all of them at once.
    const TCellRange range = paste.Range();
    const auto bulk = memory_.Bulk(range.IsEmpty() ? 0u
                                                   : static_cast<std::uint32_t>(range.Width()) *
                                                         static_cast<std::uint32_t>(range.Height()));
    paste.ForEachEdit([this](int col, int row, const QString &text) { RememberEdit(col, row, text); });
}

void TProject::SetTable(const QStringList &names, const TTableRows &distances, const QString &name)
{
    PlaceList::CheckCount(names.size()); // beyond the limit nothing changes
    TStep step(*this, name);
    SetPlaces(PlaceList::ToText(names));
    Paste(TGridPaste(distances, 1, 1), name);
}

void TProject::SetStart(int index)
{
    TStep step(*this, QStringLiteral("Startort"));
    start_ = Fit(index, names_.size() + 1);
}

void TProject::SetDest(int index)
{
    TStep step(*this, QStringLiteral("Zielort"));
    dest_ = Fit(index, names_.size() + 1);
}

void TProject::New()
{
    TStep step(*this, QStringLiteral("Neu"));
    SetPlaces(QString());
}

bool TProject::Undo()
{
    FlushStray();
    const TProjectStep *step = history_.ToUndo();
    if (!step || depth_ > 0)
        return false;
    cells_.SetJournal(nullptr);
    memory_.Revert(step->memory);
    places_ = step->places.Backward(places_);
    if (step->rebuilt) {
        Build(step->namesBefore ? *step->namesBefore : PlaceList::FromText(places_));
        for (const TCellText &cell : step->kept)
            cells_.SetCell(cell.col, cell.row, cell.text);
    } else {
        NotePairs(step->memory);
        for (auto it = step->cellsBefore.rbegin(); it != step->cellsBefore.rend(); ++it)
            if (cells_.Contains(it->col, it->row))
                cells_.SetCell(it->col, it->row, it->text);
    }
    start_ = step->startBefore;
    dest_ = step->destBefore;
    cells_.SetJournal(&journal_);
    history_.StepBack();
    typingRun_ = false;
    return true;
}

bool TProject::Redo()
{
    FlushStray();
    const TProjectStep *step = history_.ToRedo();
    if (!step || depth_ > 0)
        return false;
    cells_.SetJournal(nullptr);
    places_ = step->places.Forward(places_);
    if (step->rebuilt)
        Build(PlaceList::FromText(places_));
    for (const TCellText &cell : step->cellsAfter)
        if (cells_.Contains(cell.col, cell.row))
            cells_.SetCell(cell.col, cell.row, cell.text);
    memory_.Replay(step->memory);
    NotePairs(step->memory);
    start_ = step->startAfter;
    dest_ = step->destAfter;
    cells_.SetJournal(&journal_);
    history_.StepForward();
    typingRun_ = false;
    return true;
}

QString TProject::UndoName() const
{
    const TProjectStep *step = history_.ToUndo();
    if (!journal_.empty())
        return kEdit;
    return step ? step->name : QString();
}

QString TProject::RedoName() const
{
    const TProjectStep *step = history_.ToRedo();
    return step && journal_.empty() ? step->name : QString();
}

void TProject::StartHistory()
{
    journal_.clear();
    history_ = TProjectHistory();
    typingRun_ = false;
    saved_ = history_.State();
}

bool TProject::Modified() const { return !journal_.empty() || history_.State() != saved_; }

void TProject::MarkSaved()
{
    FlushStray();
    saved_ = history_.State();
    typingRun_ = false; // typing after the save is a change of its own
}

void TProjectFileSink::SetPlaces(const QString &text)
{
    project_.SetPlaces(text); // rebuilds even when the text was the same
}

void TProjectFileSink::SetStart(std::int32_t index)
{
    project_.start_ = TProject::Fit(index, project_.names_.size() + 1);
}

void TProjectFileSink::SetDest(std::int32_t index)
{
    project_.dest_ = TProject::Fit(index, project_.names_.size() + 1);
}

void TProjectFileSink::SetCell(int col, int row, const QString &text)
{
    if (project_.cells_.Contains(col, row))
        project_.cells_.SetCell(col, row, text);
}
