// The project's history without a window: every kind of step, undone and done
// again, must give back exactly the place list, every cell, both selectors and
// the distance memory.
#include "table/Project.h"

#include "CellRows.h"
#include "TestPrinting.h"
#include "table/DistanceText.h"
#include "table/GridPaste.h"
#include "table/MerkeRec.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// Everything a step may change, as text.
struct TState {
    // Kept apart from the names, because emptying the place list leaves the grid and its names
    // standing.
    QString places;
    QStringList names;
    QStringList cells;
    int start;
    int dest;
    // One text per record in the memory's own order, so a record put back in another position
    // counts as a difference too.
    QStringList memory;
    bool operator==(const TState &) const = default;
};

// GoogleTest finds this by the argument's type and prints with it when a comparison fails.
void PrintTo(const TState &s, std::ostream *os)
{
    *os << "places " << s.places.toStdString() << ", names " << s.names.join(u'|').toStdString()
        << ", cells\n"
        << s.cells.join(u'\n').toStdString() << "\nselectors " << s.start << "/" << s.dest << ", memory "
        << s.memory.join(u' ').toStdString();
}

// Owns the array, the pointer to its records and the memory working on them. Members are built in
// the order written: merke takes the address of amerke and memory takes merke, so that order must
// stay. A copied merke would still point to the other object's amerke, so copying is forbidden.
class Memory {
public:
    Memory() = default;
    ~Memory() { ClearMemory(merke); }
    Memory(const Memory &) = delete;
    Memory &operator=(const Memory &) = delete;

    TMerkeRec *amerke = nullptr;
    TDynaArray merke{static_cast<std::uint32_t>(sizeof(TMerkeRec)), &amerke};
    TDistanceMemory memory{merke};
};

TState StateOf(TProject &project)
{
    TState s{project.Places(), project.Names(), CellRows(project.Cells()),
             project.Start(),  project.Dest(),  {}};
    // Gives texts like "Ort 2/Ort 3=7.5"; arg writes the number with a point whatever separator
    // the test has set.
    project.Memory().ForEach([&](QStringView a, QStringView b, double ent) {
        s.memory << QStringLiteral("%1/%2=%3").arg(a.toString(), b.toString()).arg(ent);
    });
    return s;
}

// A project as a user leaves it after a while: remembered pairs, a cell opened
// from a project file that the memory does not know, a typed text that is no
// distance, a chosen destination. The history starts after it.
void Prepare(TProject &project, const QString &places)
{
    // Remembered before the places are set, so building the grid can fill these cells. With names
    // like A and B the pairs touch no cell.
    project.Memory().Remember(QStringLiteral("Ort 1"), QStringLiteral("Ort 2"), 5);
    project.Memory().Remember(QStringLiteral("Ort 2"), QStringLiteral("Ort 3"), 7.5);
    project.SetPlaces(places);
    {
        // The braces end this step before the typing below begins.
        TProject::TStep open(project, QStringLiteral("Öffnen"));
        TProjectFileSink sink(project, [](const QString &) {});
        sink.SetCell(3, 1, QStringLiteral("12")); // from the file, not remembered
    }
    // The editor's order: the text is in the grid before EditCell hears of it, and true marks the
    // end of the edit.
    project.Cells().SetCell(4, 2, QStringLiteral("weit"));
    project.EditCell(4, 2, QStringLiteral("weit"), true);
    project.SetDest(3);
    // From here nothing can be undone and the project counts as unmodified, so a test sees only
    // its own steps.
    project.StartHistory();
}

// Types `text` into cell (col, row) as the grid's editor hands it over.
void Type(TProject &project, int col, int row, const QString &text)
{
    // For "9,5" the grid gets "9", "9," and "9,5", each reported as unfinished, then the full text
    // is reported once more as finished. All of it must become one step.
    for (qsizetype n = 1; n <= text.size(); ++n) {
        project.Cells().SetCell(col, row, text.left(n));
        project.EditCell(col, row, text.left(n), false);
    }
    project.EditCell(col, row, text, true);
}

struct StepCase {
    const char *name;
    QString undoName;
    std::function<void(TProject &)> step;
};
void PrintTo(const StepCase &c, std::ostream *os) { *os << c.name; }

const StepCase kSteps[] = {
    {"CellEdit", "Eingabe", [](TProject &p) { Type(p, 2, 1, QStringLiteral("9,5")); }},
    {"CellEditOfTheRemembered", "Eingabe", [](TProject &p) { Type(p, 3, 2, QStringLiteral("8")); }},
    {"Paste", "Einfügen",
     [](TProject &p) {
         p.Paste(TGridPaste({{"1", "2"}, {"3", "x"}}, 2, 1), QStringLiteral("Einfügen"));
     }},
    {"Cut", "Ausschneiden",
     [](TProject &p) {
         // A cut is a paste of an empty block, so it takes the same path as the case above.
         p.Paste(TGridPaste::Empty({1, 1, 3, 3}), QStringLiteral("Ausschneiden"));
     }},
    {"Import", "Tabelle importieren",
     [](TProject &p) {
         // Three places instead of four, two known ones in another order and a new one, so size,
         // names and cells change at once.
         p.SetTable({"Ort 2", "Neustadt", "Ort 1"}, {{"0", "4", "5"}, {"4", "0", "6"}, {"5", "6", "0"}},
                    QStringLiteral("Tabelle importieren"));
     }},
    {"PlaceListTyping", "Ortsliste",
     [](TProject &p) {
         // Taken before the first call changes the list. The false begins a step and the true of
         // the later calls continues it, so three calls make one step.
         const QString text = p.Places();
         p.SetPlaces(text + u'N', false);
         p.SetPlaces(text + QStringLiteral("Ne"), true);
         p.SetPlaces(text + QStringLiteral("Neu"), true);
     }},
    {"PlaceListEmptied", "Ortsliste", [](TProject &p) { p.SetPlaces(QString(), false); }},
    {"PlaceRenamed", "Ortsliste",
     [](TProject &p) { p.SetPlaces(QString(p.Places()).replace(u'3', u'9'), false); }},
    {"Selector", "Startort", [](TProject &p) { p.SetStart(4); }},
    {"New", "Neu", [](TProject &p) { p.New(); }},
    {"Open", "Öffnen",
     [](TProject &p) {
         // The five sink calls count as one step because they happen while this object lives;
         // declared first, it outlives the sink.
         TProject::TStep open(p, QStringLiteral("Öffnen"));
         TProjectFileSink sink(p, [](const QString &) {});
         sink.SetPlaces(QStringLiteral("Ort 1\nOrt 2\n"));
         sink.SetStart(2);
         sink.SetDest(7); // beyond the places: nothing selected
         sink.SetCell(1, 2, QStringLiteral("3"));
         sink.SetCell(2, 1, QStringLiteral("4"));
     }},
};

// Each step from a project with distinct names and from one where a name
// stands twice (a remembered pair then fills more than the edited cells).
struct Start {
    const char *name;
    QString places;
};
const Start kStarts[] = {{"DistinctNames", QStringLiteral("Ort 1\nOrt 2\nOrt 3\nOrt 4\n")},
                         {"RepeatedName", QStringLiteral("Ort 1\nOrt 2\nOrt 3\nOrt 2\n")}};

class ProjectStep : public ::testing::TestWithParam<std::tuple<Start, StepCase>> {
protected:
    // Sets the decimal comma while the test object lives, so "9,5" is read as a number under any
    // locale.
    DistanceText::TSeparatorOverride comma_{QStringLiteral(",")};
};

TEST_P(ProjectStep, UndoGivesBackTheStateBeforeAndRedoTheStateAfter)
{
    const auto &[start, stepCase] = GetParam();
    Memory memory;
    TProject project(memory.memory);
    Prepare(project, start.places);
    const TState before = StateOf(project);
    EXPECT_FALSE(project.Modified());

    stepCase.step(project);
    const TState after = StateOf(project);
    // If the step did nothing, undo and redo would pass without proving anything.
    ASSERT_NE(after, before) << "the step changed nothing";
    EXPECT_EQ(project.History().Size(), 1u) << "one step";
    EXPECT_EQ(project.UndoName(), stepCase.undoName);
    EXPECT_TRUE(project.Modified());

    // The second round shows that the first left the step's records intact.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(project.Undo());
        EXPECT_EQ(StateOf(project), before) << "undo, round " << round;
        EXPECT_FALSE(project.Modified());
        EXPECT_EQ(project.UndoName(), QString());
        EXPECT_EQ(project.RedoName(), stepCase.undoName);
        ASSERT_TRUE(project.Redo());
        EXPECT_EQ(StateOf(project), after) << "redo, round " << round;
    }
    // What the grid shows after the undo is what the next rebuild shows: an
    // undone distance does not come back.
    ASSERT_TRUE(project.Undo());
    // Nothing is left to undo at this point, so the next Undo can succeed only if SetPlaces
    // records a step even for unchanged text.
    project.SetPlaces(project.Places().isEmpty() ? QStringLiteral("Ort 1\n") : project.Places());
    ASSERT_TRUE(project.Undo());
    EXPECT_EQ(StateOf(project), before);
    EXPECT_TRUE(project.Redo());
}

INSTANTIATE_TEST_SUITE_P(Steps, ProjectStep,
                         ::testing::Combine(::testing::ValuesIn(kStarts), ::testing::ValuesIn(kSteps)),
                         [](const auto &test) {
                             // Gives names like RepeatedName_Paste; GoogleTest accepts only
                             // letters, digits and underscores here, and no name twice.
                             return std::string(std::get<0>(test.param).name) + "_" +
                                    std::get<1>(test.param).name;
                         });

class ProjectHistoryTest : public ::testing::Test {
protected:
    DistanceText::TSeparatorOverride comma_{QStringLiteral(",")};
    Memory memory_;
    // Works on memory_, so it must be declared after it: built later, destroyed earlier.
    TProject project_{memory_.memory};
};

TEST_F(ProjectHistoryTest, AStepOfTheseStepsAndTheRedoneOnesGoWithANewStep)
{
    Prepare(project_, QStringLiteral("A\nB\nC\nE\n"));
    // states[i] is the project after i steps, so each change below must add exactly one step.
    std::vector<TState> states{StateOf(project_)};
    Type(project_, 2, 1, QStringLiteral("1"));
    states.push_back(StateOf(project_));
    project_.SetPlaces(QStringLiteral("A\nB\nC\nE\nD\n"));
    states.push_back(StateOf(project_));
    Type(project_, 4, 1, QStringLiteral("2"));
    states.push_back(StateOf(project_));
    project_.Paste(TGridPaste({{"5"}}, 3, 2), QStringLiteral("Einfügen"));
    states.push_back(StateOf(project_));
    project_.SetPlaces(QString()); // the grid stays
    states.push_back(StateOf(project_));
    // Passed as continued typing, yet it must not join the step before, or the six undos below
    // would fall one short.
    project_.SetPlaces(QStringLiteral("B\n"), true); // a grid of its own again
    states.push_back(StateOf(project_));

    for (std::size_t i = states.size() - 1; i > 0; --i) {
        ASSERT_TRUE(project_.Undo());
        EXPECT_EQ(StateOf(project_), states[i - 1]) << "after undoing step " << i;
    }
    EXPECT_FALSE(project_.Undo());
    for (std::size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(project_.Redo());
        EXPECT_EQ(StateOf(project_), states[i]) << "after redoing step " << i;
    }
    while (project_.Undo()) {
    }
    // With all six steps undone, two redos lead to states[2], where a new step must cut off the
    // rest.
    ASSERT_TRUE(project_.Redo());
    ASSERT_TRUE(project_.Redo());
    EXPECT_EQ(StateOf(project_), states[2]);
    project_.SetStart(2); // drops the two steps undone
    EXPECT_FALSE(project_.Redo());
    ASSERT_TRUE(project_.Undo());
    EXPECT_EQ(StateOf(project_), states[2]);
}

TEST_F(ProjectHistoryTest, KeepsAHundredStepsAndTypingAfterASaveIsAStepOfItsOwn)
{
    Prepare(project_, QStringLiteral("A\nB\nC\nE\n"));
    const TState first = StateOf(project_);
    // Alternates 2 and 1 so that the selector keeps changing. Of 150 steps the oldest 50 must be
    // gone: 100 undos work, the next fails.
    for (int i = 0; i < 150; ++i)
        project_.SetStart(i % 2 ? 1 : 2);
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(project_.Undo()) << i;
    EXPECT_FALSE(project_.Undo());
    while (project_.Redo()) {
    }

    project_.SetPlaces(QStringLiteral("A\nB\nC\nE\nD"), false);
    // The save falls between two keystrokes. If the second joined the step of the first, one undo
    // would jump past the saved text.
    project_.MarkSaved();
    project_.SetPlaces(QStringLiteral("A\nB\nC\nE\nDe"), true);
    EXPECT_TRUE(project_.Modified());
    ASSERT_TRUE(project_.Undo());
    EXPECT_EQ(project_.Places(), "A\nB\nC\nE\nD");
    EXPECT_FALSE(project_.Modified()) << "back where it was saved";
    EXPECT_NE(StateOf(project_), first);
}

TEST_F(ProjectHistoryTest, AnUndoneTypoIsForgottenAndTheEarlierDistanceComesBack)
{
    Prepare(project_, QStringLiteral("Ort 1\nOrt 2\nOrt 3\nOrt 4\n"));
    // This pair is remembered with 5 and the next one not at all, so undo has to give back a value
    // here and forget a record there.
    Type(project_, 2, 1, QStringLiteral("55")); // a typo for 5
    Type(project_, 3, 1, QStringLiteral("1000"));
    ASSERT_TRUE(project_.Undo());
    ASSERT_TRUE(project_.Undo());
    EXPECT_EQ(project_.Memory().Find(u"Ort 1", u"Ort 2"), 5.0);
    EXPECT_EQ(project_.Memory().Find(u"Ort 3", u"Ort 1"), std::nullopt);
    // Changing only the fourth name forces a rebuild that fills cells from the memory: the 5 shows
    // as 5,00 and the forgotten pair stays empty.
    project_.SetPlaces(QStringLiteral("Ort 1\nOrt 2\nOrt 3\nOrt 5\n"));
    EXPECT_EQ(project_.Cells().Cell(2, 1), "5,00");
    EXPECT_EQ(project_.Cells().Cell(3, 1), "");
}

} // namespace

namespace {

QStringList Records(const TDistanceMemory &memory)
{
    QStringList records;
    memory.ForEach([&](QStringView a, QStringView b, double ent) {
        records << QStringLiteral("%1/%2=%3").arg(a.toString(), b.toString()).arg(ent);
    });
    return records;
}

// Undo takes the quick way when the step's records are the last ones, the
// look-ups otherwise (another change came after it): the same memory either way.
TEST(DistanceMemory, RevertForgetsWhatWasAddedAndGivesBackWhatWasChanged)
{
    for (const bool later : {false, true}) {
        Memory m;
        m.memory.Remember(QStringLiteral("A"), QStringLiteral("B"), 1);
        m.memory.Remember(QStringLiteral("A"), QStringLiteral("C"), 2);
        std::vector<TMemoryChange> step;
        // B/A is the same pair as A/B, so this changes 1 to 10. D/E is added with 4 and then
        // changed to 5, so reverting must take back both and leave no such pair.
        step.push_back(m.memory.Remember(QStringLiteral("B"), QStringLiteral("A"), 10));
        step.push_back(m.memory.Remember(QStringLiteral("D"), QStringLiteral("E"), 4));
        step.push_back(m.memory.Remember(QStringLiteral("E"), QStringLiteral("D"), 5));
        step.push_back(m.memory.Remember(QStringLiteral("F"), QStringLiteral("A"), 6));
        const QStringList done = Records(m.memory);
        if (later)
            m.memory.Remember(QStringLiteral("X"), QStringLiteral("Y"), 9);
        m.memory.Revert(step);
        EXPECT_EQ(Records(m.memory),
                  later ? (QStringList{"A/B=1", "A/C=2", "X/Y=9"}) : (QStringList{"A/B=1", "A/C=2"}))
            << "later " << later;
        EXPECT_EQ(m.memory.Find(u"E", u"D"), std::nullopt);
        // The changes run again in their order, so D/E must end at 5, not 4. With the later record
        // only look-ups are compared, since done was taken before X/Y came.
        m.memory.Replay(step);
        if (!later) {
            EXPECT_EQ(Records(m.memory), done);
        }
        EXPECT_EQ(m.memory.Find(u"D", u"E"), 5.0);
        EXPECT_EQ(m.memory.Find(u"A", u"B"), 10.0);
    }
}

} // namespace
