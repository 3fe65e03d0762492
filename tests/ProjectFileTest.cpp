/*
 * Checks the binary form of a project: little-endian 32-bit numbers, and texts stored as a count
 * of UTF-16 units followed by the units. WriteProject turns a project into bytes, and ReadProject
 * hands the fields to a recorder in file order: places, result, start, destination and, after the
 * last row and column, the cells. The tests compare with example files, stop reads and writes at
 * each byte, and build odd sizes by hand. The last test reads a project by path, from a file and
 * from a pipe.
 */
#include "FileTestSupport.h"
#include "ProjectRecorder.h"

#include "store/ProjectFile.h"
#include "util/FileFields.h"

#include "table/PlaceList.h"
#include <QtEndian>
#include <algorithm>
#include <climits>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace {

// The main window right after start-up without a settings file.
TProjectData StartupProject()
{
    const QStringList names{QStringLiteral("Ort 1"), QStringLiteral("Ort 2"), QStringLiteral("Ort 3"),
                            QStringLiteral("Ort 4")};
    TProjectData project;
    project.places = names.join(u'\n') + u'\n';
    project.start = project.dest = 1;
    project.lastRow = project.lastCol = 4;
    // Cells go column by column, heading first: column 0 is Entfernung and the four names, column
    // 2 is Ort 2, empty, 0, empty, empty. That makes 5 × 5 = 25 texts.
    project.cells << QStringLiteral("Entfernung") << names;
    for (int c = 1; c <= 4; ++c) {
        project.cells << names[c - 1];
        for (int r = 1; r <= 4; ++r)
            project.cells << (r == c ? QStringLiteral("0") : QString());
    }
    return project;
}

// Used inside EXPECT_TRUE, because the lookup by argument type in GoogleTest's own templates does
// not reach into an unnamed namespace.
bool operator==(const TProjectData &a, const TProjectData &b)
{
    return a.places == b.places && a.result == b.result && a.start == b.start && a.dest == b.dest &&
           a.lastRow == b.lastRow && a.lastCol == b.lastCol && a.cells == b.cells;
}

class ProjectFile : public FileTest {
protected:
    static QByteArray save(const TProjectData &project)
    {
        return saved([&](TFieldWriter &file) { WriteProject(file, project); });
    }
    // Returns the text of the read error, empty after a full read. The recorder keeps what it got
    // before the error, so a test can check both.
    template <class Bytes>
    static std::string load(Bytes &&bytes, TProjectRecorder &recorder)
    {
        return loaded(bytes, [&](TFieldReader &file) { ReadProject(file, recorder); });
    }
};

QByteArray Field(const QString &text)
{
    QByteArray bytes(4, '\0');
    // The count is in UTF-16 units, not characters: one beyond the BMP counts as 2 and takes 4
    // bytes.
    qToLittleEndian(static_cast<std::int32_t>(text.size()), bytes.data());
    return bytes + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

QByteArray Int32(std::int32_t value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

} // namespace

TEST_F(ProjectFile, StartupStateIsThe288ByteExample)
{
    const QByteArray example = ReadAll(TestData(QStringLiteral("project/startup.weg")));
    // 60 bytes for the places (4 + 28 units × 2, line breaks stored as CR LF), 4 for the empty
    // result, 16 for four numbers and 208 for the cells.
    ASSERT_EQ(example.size(), 288);
    EXPECT_EQ(save(StartupProject()).toHex(), example.toHex());
    TProjectRecorder recorder;
    EXPECT_EQ(load(example, recorder), "");
    EXPECT_TRUE(recorder.data == StartupProject());
}

// Written elsewhere: CR LF in both texts, a character beyond the BMP, decimal commas.
TEST_F(ProjectFile, ForeignProjectReadsAndWritesBackByteForByte)
{
    const QByteArray foreign = ReadAll(TestData(QStringLiteral("project/solved.weg")));
    TProjectRecorder recorder;
    ASSERT_EQ(load(foreign, recorder), "");
    const TProjectData &project = recorder.data;
    EXPECT_EQ(project.places, QString::fromUtf8("Berlin\nMünchen\n\xF0\x9F\x98\x80 Ort"));
    EXPECT_EQ(project.result,
              QString::fromUtf8("Minimale Entfernung: 10,25 km\nBerlin - \xF0\x9F\x98\x80 Ort - München"));
    EXPECT_EQ(project.start, 2);
    EXPECT_EQ(project.dest, 0);
    EXPECT_EQ(project.Cell(2, 1), QStringLiteral("12,50"));
    EXPECT_EQ(project.Cell(3, 3), QStringLiteral("0"));
    // The recorder holds bare LF and worked out the grid size from the cells, so equal bytes show
    // that writing restores both.
    EXPECT_EQ(save(project).toHex(), foreign.toHex());
}

TEST_F(ProjectFile, LineBreaksAreReadInEveryFormAndWrittenAsCrLf)
{
    const struct {
        const char *name;
        QString stored;
    } cases[] = {
        {"CR LF", QStringLiteral("A\r\nB\r\n")},
        {"LF", QStringLiteral("A\nB\n")},
        {"CR", QStringLiteral("A\rB\r")},
        {"mixed", QStringLiteral("A\rB\r\n")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TProjectRecorder recorder;
        // A last row and column of -1 mean no cells, so the bytes can end here.
        load(Field(c.stored) + Field(c.stored) + Int32(0) + Int32(0) + Int32(-1) + Int32(-1), recorder);
        EXPECT_EQ(recorder.data.places, QStringLiteral("A\nB\n"));
        EXPECT_EQ(recorder.data.result, QStringLiteral("A\nB\n"));
        // The 4-byte count and six units of 2 bytes make 16, exactly the places field.
        EXPECT_EQ(save(recorder.data).left(16), Field(QStringLiteral("A\r\nB\r\n")));
    }
}

// Stopped at every offset: every field that lies wholly before the stop is
// handed over, nothing after it, and the read ends with the error of the stop.
TEST_F(ProjectFile, StoppedAtEveryOffsetHandsOverWhatCameBefore)
{
    const QByteArray whole = ReadAll(TestData(QStringLiteral("project/startup.weg")));
    const TProjectData full = StartupProject();
    // Ends of the fields handed to the sink: the two texts, the two selector
    // indexes and, after the grid size (72..80), the 25 cells.
    QList<int> ends{60, 64, 68, 72};
    int at = 80;
    // A cell takes 4 bytes plus 2 per unit: Entfernung ends at 80 + 24 = 104, Ort 1 at 118.
    for (const QString &cell : full.cells)
        ends << (at += 4 + 2 * static_cast<int>(cell.size()));
    ASSERT_EQ(ends.back(), whole.size());

    for (int stop = 0; stop <= whole.size(); ++stop) {
        for (auto &stopped : StoppedReads(whole, stop)) {
            SCOPED_TRACE(testing::Message() << stopped.how << " at " << stop);
            TProjectRecorder recorder;
            const std::string error = load(stopped.stream, recorder);
            // Stop 70 lies beyond 60, 64 and 68, so three fields are expected. Stops 72 to 103
            // expect four, because the grid size is not handed over and the first cell ends at
            // 104.
            const auto expected =
                static_cast<int>(std::count_if(ends.begin(), ends.end(), [&](int e) { return e <= stop; }));
            EXPECT_EQ(error, stop == whole.size() ? "" : stopped.error);
            EXPECT_EQ(recorder.handed, expected);
            if (expected >= 1) {
                EXPECT_EQ(recorder.data.places, full.places);
            }
            if (expected >= 4) {
                EXPECT_EQ(recorder.data.dest, full.dest);
            }
            // The first four fields are no cells. Without the max, an expected count of 3 would
            // pass -1 to mid, which then returns the whole list.
            EXPECT_EQ(recorder.data.cells, full.cells.mid(0, std::max(0, expected - 4)));
        }
    }
}

TEST_F(ProjectFile, WriteFailingAtEveryByteRaisesTheDisksError)
{
    const qsizetype size = save(StartupProject()).size();
    for (const int error : {0, EIO}) {
        // The budget stays below the full size, since with room for the last byte the write would
        // succeed.
        for (qsizetype budget = 0; budget < size; ++budget) {
            SCOPED_TRACE(testing::Message() << "error " << error << " after " << budget << " bytes");
            TFailStream out({}, budget, error);
            TFieldWriter writer(out);
            EXPECT_EQ(IoErrorOf([&] { WriteProject(writer, StartupProject()); }),
                      error ? "I/O error 5" : "Disk full");
        }
    }
}

TEST_F(ProjectFile, CraftedSizesAndCounts)
{
    const QByteArray head = Field(QStringLiteral("A")) + Field(QString()) + Int32(1) + Int32(1);
    const QByteArray cell = Field(QStringLiteral("x"));
    const struct {
        const char *name;
        QByteArray bytes;
        int cells;
        std::string error;
    } cases[] = {
        {"negative last row: no cells", head + Int32(-1) + Int32(INT32_MAX) + cell, 0, ""},
        {"negative last column: no cells", head + Int32(3) + Int32(INT32_MIN) + cell, 0, ""},
        {"more cells than stored", head + Int32(2) + Int32(PlaceList::kMaxPlaces) + cell + cell, 2,
         "Read beyond end of file"},
        {"negative string count", head + Int32(0) + Int32(0) + Int32(-1), 0, "Read beyond end of file"},
        {"string count beyond the end", head + Int32(0) + Int32(0) + Int32(1 << 30) + cell, 0,
         "Read beyond end of file"},
    };
    // With two cells stored, both are handed over before the third fails, and kMaxPlaces itself
    // still passes as last column. A count of 1 << 30 units would need 2^31 bytes, one more than a
    // signed 32-bit number holds.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TProjectRecorder recorder;
        EXPECT_EQ(load(c.bytes, recorder), c.error);
        EXPECT_EQ(recorder.data.cells.size(), c.cells);
    }
    // More places than the program takes: refused before a cell is read.
    for (const std::int32_t last : {static_cast<std::int32_t>(PlaceList::kMaxPlaces) + 1, INT32_MAX}) {
        // The first value is the smallest one refused. This exception passes through load, which
        // turns read errors into text.
        TProjectRecorder recorder;
        EXPECT_THROW(load(head + Int32(1) + Int32(last) + cell, recorder), std::length_error);
        EXPECT_TRUE(recorder.data.cells.isEmpty());
    }
}

namespace {

// A project read whole for a run without a window: from a file, and from a
// pipe whose length nobody knows in advance, with the same result.
TEST(ProjectData, ReadsAFileAndAPipeAlike)
{
    const QString fixture = TestData(QStringLiteral("project/solved.weg"));
    const TProjectData fromFile = ReadProjectData(fixture);
    EXPECT_EQ(fromFile.places, QString::fromUtf8("Berlin\nMünchen\n\xF0\x9F\x98\x80 Ort"));
    EXPECT_EQ(fromFile.lastCol, 3);

    const QByteArray bytes = ReadAll(fixture);
    // The second payload lacks its last 20 bytes, so the pipe ends in the middle of the project.
    for (const QByteArray &sent : {bytes, bytes.left(bytes.size() - 20)}) {
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        // A write larger than the pipe's room blocks until someone reads, hence the thread.
        // Closing the write end gives the reader its end of file; otherwise it would wait for
        // more.
        std::thread writer([&sent, in = ends[1]] {
            // More than a pipe holds at once would do as well; the writer closes when done.
            EXPECT_EQ(::write(in, sent.constData(), static_cast<std::size_t>(sent.size())), sent.size());
            ::close(in);
        });
        // On Linux, opening this path opens the pipe behind the descriptor, so it can be passed
        // like a file name.
        const QString pipe = QStringLiteral("/proc/self/fd/%1").arg(ends[0]);
        if (sent.size() == bytes.size()) {
            const TProjectData fromPipe = ReadProjectData(pipe);
            EXPECT_EQ(fromPipe.cells, fromFile.cells);
            EXPECT_EQ(fromPipe.places, fromFile.places);
        } else {
            EXPECT_THROW(ReadProjectData(pipe), EInOutError);
        }
        // The read end is closed only after the join: writing to a pipe without a reader raises
        // SIGPIPE, which would end the test program.
        writer.join();
        ::close(ends[0]);
    }
}

} // namespace
