/*
 * Checks how a stored project becomes the grid of a window: the place list sets the size, the
 * stored cells are laid over it, and selectors are held against the names in that grid. Projects
 * are built by hand, go through ProjectGrid::Cells and are compared as rows joined with a bar.
 */
#include "store/ProjectGrid.h"

#include "CellRows.h"
#include "TestPrinting.h"
#include "store/ProjectData.h"
#include "table/GridTexts.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A project whose stored grid is `size` × `size`, every cell "cr".
TProjectData Project(const QString &places, int size)
{
    TProjectData project;
    project.places = places;
    // Size 0 gives -1 for both, a project without stored cells.
    project.lastRow = project.lastCol = size - 1;
    for (int c = 0; c < size; ++c)
        for (int r = 0; r < size; ++r)
            project.cells << QStringLiteral("%1%2").arg(c).arg(r);
    return project;
}

TEST(ProjectGrid, StoredCellsLieOverTheGridOfThePlaceList)
{
    // Each text is column then row, so the first row reads 00|10|20; swapped indexes would show
    // 00|01|02.
    EXPECT_EQ(CellRows(ProjectGrid::Cells(Project("A\nB\n", 3))),
              (QStringList{"00|10|20", "01|11|21", "02|12|22"}));
    // Fewer cells stored than places: the rest is the rebuild's, without remembered distances.
    EXPECT_EQ(CellRows(ProjectGrid::Cells(Project("A\nB\nC", 2))),
              (QStringList{"00|10|B|C", "01|11||", "B||0|", "C|||0"}));
    // More cells stored than places: those beyond the grid are not shown.
    EXPECT_EQ(CellRows(ProjectGrid::Cells(Project("A", 3))), (QStringList{"00|10", "01|11"}));
}

TEST(ProjectGrid, AnEmptyPlaceListKeepsTheGridOfAFreshWindow)
{
    const TCellTexts cells = ProjectGrid::Cells(Project("", 0));
    EXPECT_EQ(CellRows(cells), (QStringList{"Entfernung|Ort 1|Ort 2|Ort 3|Ort 4", "Ort 1|0|||", "Ort 2||0||",
                                            "Ort 3|||0|", "Ort 4||||0"}));
    EXPECT_EQ(GridTexts::Names(cells), (QStringList{"Ort 1", "Ort 2", "Ort 3", "Ort 4"}));
}

TEST(ProjectGrid, NamesComeFromTheHeadingRowAsStored)
{
    // The place list says A and B, but the stored heading row lies over it and decides the names.
    TProjectData project = Project("A\nB", 0);
    project.lastRow = 0;
    project.lastCol = 2;
    project.cells = QStringList{"Entfernung", "X", "Y"}; // (0,0), (1,0), (2,0)
    EXPECT_EQ(GridTexts::Names(ProjectGrid::Cells(project)), (QStringList{"X", "Y"}));
}

TEST(ProjectGrid, SelectorsOutsideTheItemsSelectNothing)
{
    const TCellTexts cells = ProjectGrid::Cells(Project("A\nB", 0)); // items: Beliebig, A, B
    EXPECT_EQ(ProjectGrid::Selector(0, cells), 0);
    EXPECT_EQ(ProjectGrid::Selector(2, cells), 2);
    // Two places make items 0 to 2, so 3 is the first index past the end. It becomes -1 and is not
    // clamped to 2.
    EXPECT_EQ(ProjectGrid::Selector(3, cells), -1);
    EXPECT_EQ(ProjectGrid::Selector(-5, cells), -1);
}

TEST(ProjectGrid, TooManyPlacesAreRefused)
{
    QStringList names;
    // The bound is inclusive: 0 to 2000 are 2001 names.
    for (int i = 0; i <= 2000; ++i)
        names << QString::number(i);
    EXPECT_THROW(ProjectGrid::Cells(Project(names.join(u'\n'), 0)), std::length_error);
}

} // namespace
