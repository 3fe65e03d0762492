#include "store/SettingsFile.h"

#include "table/MerkeRec.h"
#include "util/DynaArray.h"
#include "util/FileFields.h"

#include <new>

void WriteSettings(TFieldWriter &file, TDynaArray &merke)
{
    WriteInt32(file, static_cast<std::int32_t>(merke.count));
    for (std::uint32_t i = 0; i < merke.count; ++i) {
        const auto *rec = static_cast<const TMerkeRec *>(merke.GetObject(i));
        WriteWString(file, NameOf(rec->str1));
        WriteWString(file, NameOf(rec->str2));
        WriteDouble(file, rec->ent);
    }
    file.Flush();
}

void ReadSettings(TFieldReader &file, TDynaArray &merke)
{
    ClearMemory(merke);
    const std::int32_t count = ReadInt32(file);
    file.Check();
    // Each record takes at least 16 bytes, so a crafted count ends at the end of the file.
    for (std::int32_t i = 0; i < count; ++i) {
        QString str1, str2;
        ReadWString(file, str1);
        ReadWString(file, str2);
        const double ent = ReadDouble(file);
        file.Check();
        if (!AddPair(merke, str1, str2, ent))
            throw std::bad_alloc();
    }
}
