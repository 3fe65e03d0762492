// Several windows on one settings file: what one window's memory becomes when
// it takes in the file another window wrote, and the file they leave.
#include "store/SharedSettingsFile.h"
#include "table/DistanceMemory.h"
#include "table/MerkeRec.h"
#include "util/DynaArray.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// One record as text: "A-B=3".
using Records = std::vector<std::string>;

class Memory {
public:
    explicit Memory(const Records &records = {})
    {
        for (const std::string &r : records) {
            const auto dash = r.find('-'), eq = r.find('=');
            AddPair(merke, QString::fromStdString(r.substr(0, dash)),
                    QString::fromStdString(r.substr(dash + 1, eq - dash - 1)), std::stod(r.substr(eq + 1)));
        }
        face.Reindex(); // as read from the settings file
    }
    ~Memory() { ClearMemory(merke); }
    Memory(const Memory &) = delete;
    Memory &operator=(const Memory &) = delete;

    Records records() const
    {
        Records out;
        face.ForEach([&](QStringView a, QStringView b, double ent) {
            out.push_back(a.toString().toStdString() + '-' + b.toString().toStdString() + '=' +
                          QString::number(ent).toStdString());
        });
        return out;
    }

    TMerkeRec *cursor = nullptr;
    TDynaArray merke{static_cast<std::uint32_t>(sizeof(TMerkeRec)), &cursor};
    TDistanceMemory face{merke};
};

struct MergeCase {
    const char *what;
    Records before; // what both windows read at start
    std::function<void(TDistanceMemory &)> here;
    Records saved; // the file as the other window left it
    Records merged;
};

class TakeInSaved : public ::testing::TestWithParam<MergeCase> {};

TEST_P(TakeInSaved, KeepsEveryWindowsPairsOnce)
{
    const MergeCase &c = GetParam();
    Memory mine(c.before);
    c.here(mine.face);
    Memory saved(c.saved);
    mine.face.TakeInSaved(saved.merke);
    EXPECT_EQ(mine.records(), c.merged);
    EXPECT_EQ(saved.merke.count, 0u);
    // Taken in, the memory counts as saved: a second file changes nothing of its own.
    Memory again(c.merged);
    mine.face.TakeInSaved(again.merke);
    EXPECT_EQ(mine.records(), c.merged);
}

const auto kNothing = [](TDistanceMemory &) {};

INSTANTIATE_TEST_SUITE_P(
    Cases, TakeInSaved,
    ::testing::Values(
        MergeCase{"other window added", {"A-B=1"}, kNothing, {"A-B=1", "C-D=2"}, {"A-B=1", "C-D=2"}},
        MergeCase{"both added, saved order first",
                  {"A-B=1"},
                  [](TDistanceMemory &m) { m.Remember("X", "Y", 9); },
                  {"C-D=2", "A-B=1"},
                  {"C-D=2", "A-B=1", "X-Y=9"}},
        MergeCase{"changed here wins, also when given the other way round",
                  {"A-B=1", "C-D=2"},
                  [](TDistanceMemory &m) { m.Remember("B", "A", 5); },
                  {"A-B=7", "C-D=8"},
                  {"A-B=5", "C-D=8"}},
        MergeCase{"both added the same pair: once, with this window's distance",
                  {},
                  [](TDistanceMemory &m) { m.Remember("A", "B", 3); },
                  {"B-A=4"},
                  {"B-A=3"}},
        MergeCase{"forgotten here (an undo) goes from the file too",
                  {"A-B=1"},
                  [](TDistanceMemory &m) { m.Forget("A", "B"); },
                  {"A-B=1", "C-D=2"},
                  {"C-D=2"}},
        MergeCase{
            "missing from the file is kept", {"A-B=1", "C-D=2"}, kNothing, {"C-D=2"}, {"C-D=2", "A-B=1"}},
        MergeCase{"a pair held twice is not held three times",
                  {"A-B=1", "A-B=2"},
                  kNothing,
                  {"A-B=1", "A-B=2"},
                  {"A-B=1", "A-B=2"}}),
    [](const ::testing::TestParamInfo<MergeCase> &param) {
        std::string name = param.param.what;
        for (char &ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

// Two windows, one file: each writes in turn, and the file ends with both.
TEST(SharedSettingsFile, TwoWindowsLoseNothingOfEachOther)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("options.dat"));
    Memory first, second;
    TSharedSettingsFile firstFile, secondFile;
    firstFile.Load(path, first.face); // no file yet
    secondFile.Load(path, second.face);

    first.face.Remember("A", "B", 1);
    firstFile.Save(path, first.face);
    second.face.Remember("C", "D", 2);
    secondFile.Save(path, second.face); // takes in A-B
    EXPECT_EQ(second.records(), (Records{"A-B=1", "C-D=2"}));

    first.face.Remember("A", "B", 3);
    firstFile.Save(path, first.face); // takes in C-D, keeps its own A-B
    EXPECT_EQ(first.records(), (Records{"A-B=3", "C-D=2"}));

    Memory read;
    TSharedSettingsFile readFile;
    ASSERT_TRUE(readFile.Load(path, read.face).Complete());
    EXPECT_EQ(read.records(), (Records{"A-B=3", "C-D=2"}));

    // A window that writes again without a change of its own keeps what the other wrote.
    secondFile.Save(path, second.face);
    EXPECT_EQ(second.records(), (Records{"A-B=3", "C-D=2"}));
}

} // namespace
