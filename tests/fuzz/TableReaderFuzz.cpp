// Feeds arbitrary bytes to the table reading of an import or a paste: decoding,
// rows, the table with headings and the paste into a grid.
#include "table/GridPaste.h"
#include "table/GridTable.h"
#include "table/GridTexts.h"
#include "table/TableText.h"

#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text =
        TableText::Decode(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    for (const QStringView separators : {TableText::kFileSeparators, TableText::kClipboardSeparators}) {
        const QChar separator = TableText::DetectSeparator(text, separators);
        const TTableRows rows = TableText::Parse(text, separator);
        // Whatever was read writes back to the same rows.
        Check(TableText::Parse(TableText::Write(rows, separator, u"\r\n"), separator) == rows);
        TCellTexts cells;
        auto names = GridTable::Headings(rows);
        if (names && names->size() > 100)
            names.reset(); // a grid of many places costs time, not coverage
        GridTexts::Fill(cells, names.value_or(QStringList{"A", "B", "C"}),
                        [](QStringView, QStringView) { return std::nullopt; });
        const TGridPaste paste(names ? GridTable::Distances(rows) : rows, 1, 1);
        Check(!names || paste.FitsInto(cells.Size()));
        if (paste.FitsInto(cells.Size()))
            paste.Apply(cells);
    }
    return 0;
}
