/*
 * Turns the cell texts into a distance matrix and explains a text that does not read. Read, Reads
 * and Fault share the same trimming and parser, so they agree on which texts count as distances,
 * and FirstFault goes through the cells in the same order as Read.
 */
#include "search/GridCheck.h"

#include "table/DecimalMark.h"
#include "table/DistanceText.h"

namespace {

QStringView TrimControls(QStringView text)
{
    // Only characters up to U+0020 go; a no-break space (U+00A0) stays and reaches the parser.
    while (!text.isEmpty() && text.front() <= u' ')
        text = text.mid(1);
    while (!text.isEmpty() && text.back() <= u' ')
        text.chop(1);
    return text;
}

} // namespace

std::optional<TDistanceMatrix> GridCheck::Read(int places, const CellText &cell, bool withDiagonal)
{
    TDistanceMatrix matrix(places);
    for (int c = 1; c <= places; ++c) {
        for (int r = 1; r <= places; ++r) {
            if (c == r && !withDiagonal)
                continue;
            // The trimmed view points into this string, so it must live until the parse is done.
            const QString text = cell(c, r);
            const auto value = DistanceText::Parse(TrimControls(text));
            if (!value)
                return std::nullopt;
            matrix.SetLeg(c - 1, r - 1, *value);
        }
    }
    return matrix;
}

bool GridCheck::Reads(QStringView text) { return DistanceText::Parse(TrimControls(text)).has_value(); }

std::optional<std::pair<int, int>> GridCheck::FirstFault(int places, const CellText &cell)
{
    for (int c = 1; c <= places; ++c)
        for (int r = 1; r <= places; ++r)
            if (c != r && !Reads(cell(c, r)))
                return std::pair{c, r};
    return std::nullopt;
}

QString GridCheck::Fault(QStringView text)
{
    const QString separator = DistanceText::DecimalSeparator();
    QString why =
        QStringLiteral("Keine Entfernung: Eine Entfernung ist eine Zahl mit „%1“ als Dezimalzeichen, "
                       "ohne Tausendertrennzeichen und ohne Einheit.")
            .arg(separator);
    // The hint is added only if the text would read with the other mark, so the mark is then its
    // one fault.
    if (DistanceText::Parse(TrimControls(text), DecimalMark::Other(separator)))
        why += QStringLiteral(" Hier steht „%1“ statt „%2“.").arg(DecimalMark::Other(separator), separator);
    return why;
}
