// Feeds arbitrary bytes to the whole way of a table into the grid: a file
// imported (decoding, rows, the checked table with headings) and the same text
// pasted (a table with headings or a block), then what the grid receives.
#include "FuzzInput.h"

#include "table/GridPaste.h"
#include "table/GridTable.h"
#include "table/GridTexts.h"
#include "table/TableFile.h"
#include "table/TableText.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

// A grid of many places costs time, not coverage.
constexpr qsizetype kMostPlacesToFill = 100;

// Fills a grid with the table's places and pastes its distances, as an import does.
void Receive(const TDistanceTable &table)
{
    Check(table.distances.size() == table.names.size());
    for (const QStringList &row : table.distances)
        Check(row.size() <= table.names.size());
    if (table.names.size() > kMostPlacesToFill)
        return;
    TCellTexts cells;
    GridTexts::Fill(cells, table.names, [](const QStringList &, const GridTexts::PairVisit &) {});
    const TGridPaste paste(table.distances, 1, 1);
    Check(paste.FitsInto(cells.Size()));
    paste.Apply(cells);
    for (qsizetype p = 0; p < table.names.size(); ++p)
        Check(cells.Cell(static_cast<int>(p) + 1, 0) == table.names[p]);
}

// The table that `read` gives, when it gives one; a refusal must say why.
template <class Read>
void ReceiveIfATable(Read read)
{
    try {
        Receive(read());
    } catch (const std::logic_error &refused) { // invalid_argument, length_error
        Check(refused.what()[0] != '\0');
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static TFuzzInput input;
    const QString &path = input.Put(data, size);
    ReceiveIfATable([&path] { return TableFile::ReadTable(path, u","); });

    const QString text = TableFile::Read(path);
    for (const QStringView separators : {TableText::kFileSeparators, TableText::kClipboardSeparators}) {
        const QChar separator = TableText::DetectSeparator(text, separators);
        const TTableRows rows = TableText::Parse(text, separator);
        // Whatever was read writes back to the same rows.
        Check(TableText::Parse(TableText::Write(rows, separator, u"\r\n"), separator) == rows);
        if (GridTable::Headings(rows)) {
            ReceiveIfATable([&rows] { return GridTable::Table(rows); });
            continue;
        }
        TCellTexts cells;
        GridTexts::Fill(cells, QStringList{"A", "B", "C"},
                        [](const QStringList &, const GridTexts::PairVisit &) {});
        const TGridPaste paste(rows, 1, 1);
        if (paste.FitsInto(cells.Size()))
            paste.Apply(cells);
    }
    return 0;
}
