// Feeds arbitrary bytes to the project file reader.
#include "FuzzInput.h"

#include "store/ProjectFile.h"
#include "store/ProjectSink.h"
#include "util/FileFields.h"
#include "util/UntypedFile.h"

#include <stdexcept>

namespace {

class TCheckingSink final : public TProjectSink {
public:
    void SetPlaces(const QString &text) override { check(!text.contains(u'\r')); }
    void SetResult(const QString &text) override { check(!text.contains(u'\r')); }
    void SetStart(std::int32_t) override {}
    void SetDest(std::int32_t) override {}
    void SetCell(int col, int row, const QString &) override { check(col >= 0 && row >= 0); }

private:
    static void check(bool ok)
    {
        if (!ok)
            std::abort();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static TFuzzInput input;
    TUntypedFile file;
    if (file.Open(input.Put(data, size), TUntypedFile::Mode::Read) != 0)
        std::abort();
    TFieldReader in(file);
    TCheckingSink sink;
    try {
        ReadProject(in, sink);
    } catch (const EInOutError &) {
        // a broken file: reported to the user, nothing else to see here
    } catch (const std::length_error &) {
        // a grid beyond the place limit: refused with its message before its cells are read
    }
    return 0;
}
