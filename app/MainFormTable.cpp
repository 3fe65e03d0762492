// The place list, the distance grid, the selectors and the distance memory.
#include "app/MainForm.h"

#include "app/TypedText.h"

#include "table/DistanceText.h"
#include "table/GridTexts.h"
#include "table/MerkeIndex.h"
#include "table/MerkeRec.h"
#include "table/PlaceList.h"
#include "ui_MainForm.h"
#include "util/DynaArray.h"

#include <QSignalBlocker>

namespace {

void RefillSelector(QComboBox *box, const QStringList &items, int previous)
{
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(GridTexts::KeptSelection(previous));
}

} // namespace

void TMainForm::Memo1Change()
{
    const QString text = TypedText(*ui()->Memo1->document());
    const QStringList places = PlaceList::FromText(text);
    try {
        PlaceList::CheckCount(places.size());
    } catch (...) {
        // The list goes back to what it was; the grid has not been touched.
        const QSignalBlocker quiet(ui()->Memo1);
        ui()->Memo1->setPlainText(placesText_);
        throw;
    }
    placesText_ = text;
    if (places.isEmpty())
        return;
    const GridTexts::Lookup lookup = [this](QStringView a, QStringView b) -> std::optional<double> {
        double ent = 0;
        if (WeistDu(a, b, ent))
            return ent;
        return std::nullopt;
    };
    ui()->StringGrid1->rebuild([&](TCellTexts &cells) { GridTexts::Fill(cells, places, lookup); });

    const int start = ui()->ComboBox1->currentIndex();
    const int dest = ui()->ComboBox2->currentIndex();
    const QStringList items = GridTexts::SelectorItems(places);
    RefillSelector(ui()->ComboBox1, items, start);
    RefillSelector(ui()->ComboBox2, items, dest);
}

void TMainForm::StringGrid1SetEditText(int ACol, int ARow, const QString &Value)
{
    TStringGrid *grid = ui()->StringGrid1;
    grid->setCell(ARow, ACol, Value);
    if (ACol == ARow) {
        grid->setCell(ARow, ACol, GridTexts::kDiagonal);
        return;
    }
    // Only a finished edit is remembered: "1" on the way to "1.5" is not a distance the user gave.
    if (!grid->typing())
        rememberEdit(ACol, ARow, Value);
}

void TMainForm::rememberEdit(int ACol, int ARow, const QString &Value)
{
    if (ACol == ARow || Value.isEmpty())
        return;
    const auto d = DistanceText::Parse(Value);
    if (!d)
        return; // not a number: the text stays, the memory keeps what it had
    const TStringGrid *grid = ui()->StringGrid1;
    try {
        MerkeDir(grid->cell(ARow, 0), grid->cell(0, ACol), *d);
    } catch (...) {
        // a failed edit is not worth a message; the text stays in the grid
    }
}

bool TMainForm::WeistDu(QStringView str1, QStringView str2, double &ent)
{
    const TMerkeRec *rec = merkeIndex_.Find(*merke, str1, str2);
    if (!rec)
        return false;
    ent = rec->ent;
    return true;
}

void TMainForm::MerkeDir(QStringView str1, QStringView str2, double ent)
{
    if (merkeIndex_.Find(*merke, str1, str2)) {
        amerke->ent = ent;
        return;
    }
    AddPair(*merke, str1, str2, ent); // a refused block: the array has said so
}
