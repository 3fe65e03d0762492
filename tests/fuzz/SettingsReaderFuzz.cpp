// Feeds arbitrary bytes to the settings file reader.
#include "FuzzInput.h"

#include "store/SettingsFile.h"
#include "table/MerkeRec.h"
#include "util/DynaArray.h"
#include "util/FileFields.h"
#include "util/UntypedFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static TFuzzInput input;
    TMerkeRec *amerke = nullptr;
    TDynaArray merke(static_cast<std::uint32_t>(sizeof(TMerkeRec)), &amerke);
    TUntypedFile file;
    if (file.Open(input.Put(data, size), TUntypedFile::Mode::Read) != 0)
        std::abort();
    TFieldReader in(file);
    try {
        ReadSettings(in, merke);
    } catch (const EInOutError &) {
        // a broken file keeps the records read in full
    }
    for (std::uint32_t i = 0; i < merke.count; ++i) {
        auto *rec = static_cast<TMerkeRec *>(merke.GetObject(i));
        if (!rec->str1 || !rec->str2) // every record kept has both names
            std::abort();
        FreeNames(*rec);
    }
    return 0;
}
