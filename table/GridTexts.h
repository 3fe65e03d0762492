// TGridTexts: what a change of the place list puts into the window, built from
// the places and the distance memory.
//
// With n places the grid has n + 1 columns and rows, addressed (column, row):
// "Entfernung" in (0, 0), the names in row 0 and column 0, "0" on the
// diagonal, and in every other cell (c, r) the remembered distance between
// place c - 1 and place r - 1 as distance text (2 decimals), or nothing. Every
// cell is written, whatever it held before. The memory is asked with the
// column's name first.
//
// Each selector holds "Beliebig" and then the places; its selection stays by
// position, and nothing selected before becomes the first place.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <optional>
#include <vector>

class TGridTexts {
public:
    // The remembered distance of a pair of names, if any.
    using Lookup = std::function<std::optional<double>(QStringView first, QStringView second)>;

    static inline const QString kCorner = QStringLiteral("Entfernung");
    static inline const QString kAny = QStringLiteral("Beliebig");
    static inline const QString kDiagonal = QStringLiteral("0");

    TGridTexts(const QStringList &places, const Lookup &lookup);

    // Places + 1: the grid's row count and column count.
    int Size() const { return size_; }
    const QString &Cell(int col, int row) const { return cells_[Index(col, row)]; }
    // Column by column, (0, 0), (0, 1), ... as a grid takes them in one go.
    std::vector<QString> TakeCells() { return std::move(cells_); }

    QStringList SelectorItems() const;
    // The selection a selector keeps when its items are refilled (-1: none before).
    static int KeptSelection(int previous) { return previous < 0 ? 1 : previous; }

private:
    std::size_t Index(int col, int row) const
    {
        return static_cast<std::size_t>(col) * static_cast<std::size_t>(size_) +
               static_cast<std::size_t>(row);
    }

    QStringList places_;
    int size_;
    std::vector<QString> cells_;
};
