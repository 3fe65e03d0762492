#include "store/ProjectFile.h"

#include "store/ProjectData.h"
#include "store/ProjectSink.h"
#include "table/PlaceList.h"
#include "util/FileFields.h"

#include <algorithm>

namespace {

QString WithCrLf(QString text) { return text.replace(u'\n', QStringLiteral("\r\n")); }

QString WithLf(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

QString ReadText(TFieldReader &file)
{
    QString text;
    ReadWString(file, text);
    return text;
}

// A fixed field is used only when it was read in full.
std::int32_t ReadCheckedInt32(TFieldReader &file)
{
    const std::int32_t value = ReadInt32(file);
    file.Check();
    return value;
}

// A project file's fields as they are read.
class TProjectDataSink final : public TProjectSink {
public:
    TProjectData data;

    void SetPlaces(const QString &text) override { data.places = text; }
    void SetResult(const QString &text) override { data.result = text; }
    void SetStart(std::int32_t index) override { data.start = index; }
    void SetDest(std::int32_t index) override { data.dest = index; }
    void SetCell(int col, int row, const QString &text) override
    {
        data.cells << text; // column by column, as TProjectData keeps them
        data.lastCol = std::max(data.lastCol, col);
        data.lastRow = std::max(data.lastRow, row);
    }
};

} // namespace

void WriteProject(TFieldWriter &file, const TProjectData &project)
{
    WriteWString(file, WithCrLf(project.places));
    WriteWString(file, WithCrLf(project.result));
    WriteInt32(file, project.start);
    WriteInt32(file, project.dest);
    WriteInt32(file, project.lastRow);
    WriteInt32(file, project.lastCol);
    if (project.lastRow >= 0 && project.lastCol >= 0)
        for (std::int64_t c = 0; c <= project.lastCol; ++c)
            for (std::int64_t r = 0; r <= project.lastRow; ++r)
                WriteWString(file, project.Cell(static_cast<int>(c), static_cast<int>(r)));
    file.Flush();
}

void ReadProject(TFieldReader &file, TProjectSink &sink)
{
    sink.SetPlaces(WithLf(ReadText(file)));
    sink.SetResult(WithLf(ReadText(file)));
    sink.SetStart(ReadCheckedInt32(file));
    sink.SetDest(ReadCheckedInt32(file));
    const std::int32_t lastRow = ReadCheckedInt32(file);
    const std::int32_t lastCol = ReadCheckedInt32(file);
    if (lastRow < 0 || lastCol < 0)
        return; // no cells, and no idle walk over up to two billion columns
    // A grid larger than any the program makes is refused before its cells are held.
    PlaceList::CheckCount(std::max(lastRow, lastCol));
    // Each cell takes at least 4 bytes, so a crafted size ends at the end of the file.
    for (std::int64_t c = 0; c <= lastCol; ++c)
        for (std::int64_t r = 0; r <= lastRow; ++r)
            sink.SetCell(static_cast<int>(c), static_cast<int>(r), ReadText(file));
}

TProjectData ReadProjectData(const QString &path)
{
    TFieldReader in = TakeFile(path, TUntypedFile::Mode::ReadToEnd);
    TProjectDataSink sink;
    ReadProject(in, sink);
    return sink.data;
}
