#include "store/SettingsFile.h"

#include "table/DistanceMemory.h"
#include "table/MerkeRec.h"
#include "util/DynaArray.h"
#include "util/FileFields.h"

#include <algorithm>
#include <new>

namespace {

constexpr std::int64_t kLeastRecordBytes = 16; // two empty names and the distance

} // namespace

void WriteSettings(TFieldWriter &file, TDynaArray &merke) { WriteSettings(file, TDistanceMemory(merke)); }

void WriteSettings(TFieldWriter &file, const TDistanceMemory &memory)
{
    WriteInt32(file, static_cast<std::int32_t>(memory.Count()));
    memory.ForEach([&file](QStringView first, QStringView second, double ent) {
        WriteWString(file, first);
        WriteWString(file, second);
        WriteDouble(file, ent);
    });
    file.Flush();
}

void ReadSettings(TFieldReader &file, TDynaArray &merke)
{
    ClearMemory(merke);
    const std::int32_t count = ReadInt32(file);
    file.Check();
    // The records arrive in one block, not in a new block (and a copy of all
    // before) every hundred records.
    const std::int64_t fits = std::clamp<std::int64_t>(count, 0, file.Remaining() / kLeastRecordBytes);
    const TDynaArray::TBulkAdd bulk(merke, static_cast<std::uint32_t>(fits));
    // Each record takes at least 16 bytes, so a crafted count ends at the end of the file.
    QString buffer1, buffer2;
    for (std::int32_t i = 0; i < count; ++i) {
        const QStringView str1 = ReadWStringView(file, buffer1);
        const QStringView str2 = ReadWStringView(file, buffer2);
        const double ent = ReadDouble(file);
        file.Check();
        if (!AddPair(merke, str1, str2, ent))
            throw std::bad_alloc();
    }
}
