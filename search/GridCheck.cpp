#include "search/GridCheck.h"

#include "table/DistanceText.h"

namespace {

QStringView TrimControls(QStringView text)
{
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
            const QString text = cell(c, r);
            const auto value = DistanceText::Parse(TrimControls(text));
            if (!value)
                return std::nullopt;
            matrix.SetLeg(c - 1, r - 1, *value);
        }
    }
    return matrix;
}
