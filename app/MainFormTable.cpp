// The place list, the distance grid, the selectors and the distance memory.
#include "app/MainForm.h"

#include "table/DistanceText.h"
#include "table/MerkeRec.h"
#include "ui_MainForm.h"
#include "util/DynaArray.h"

namespace {

const QString kCorner = QStringLiteral("Entfernung");
const QString kAny = QStringLiteral("Beliebig");

// Fills a selector with "Beliebig" and the places; the selection stays by position.
void RefillSelector(QComboBox *box, const QStringList &places, int index)
{
    box->clear();
    box->addItem(kAny);
    box->addItems(places);
    box->setCurrentIndex(index < 0 ? 1 : index);
}

} // namespace

// The place list is the text's lines, split at line breaks only: a long name
// that the box wraps on screen stays one place. A final line break adds none.
QStringList TMainForm::PlaceList() const
{
    QString text = ui()->Memo1->toPlainText();
    if (text.isEmpty())
        return {};
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text.split(u'\n');
}

void TMainForm::Memo1Change()
{
    const QStringList places = PlaceList();
    if (places.isEmpty())
        return;
    TStringGrid *grid = ui()->StringGrid1;
    const int n = static_cast<int>(places.size());
    grid->setRowCount(n + 1);
    grid->setColumnCount(n + 1);
    grid->setCell(0, 0, kCorner);
    for (int i = 0; i < n; ++i) {
        grid->setCell(i + 1, 0, places[i]);
        grid->setCell(0, i + 1, places[i]);
        grid->setCell(i + 1, i + 1, QStringLiteral("0"));
    }
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            if (i == j)
                continue;
            double ent = 0;
            const bool known = WeistDu(grid->cell(i + 1, 0), grid->cell(0, j + 1), ent);
            grid->setCell(i + 1, j + 1, known ? DistanceText::Format(ent) : QString());
        }
    }

    const int start = ui()->ComboBox1->currentIndex();
    const int dest = ui()->ComboBox2->currentIndex();
    RefillSelector(ui()->ComboBox1, places, start);
    RefillSelector(ui()->ComboBox2, places, dest);
}

void TMainForm::StringGrid1SetEditText(int ACol, int ARow, const QString &Value)
{
    TStringGrid *grid = ui()->StringGrid1;
    grid->setCell(ARow, ACol, Value);
    if (ACol == ARow) {
        grid->setCell(ARow, ACol, QStringLiteral("0"));
        return;
    }
    if (Value.isEmpty())
        return;
    const auto d = DistanceText::Parse(Value);
    if (!d)
        return; // not a number: the text stays, the memory keeps what it had
    try {
        MerkeDir(grid->cell(ARow, 0), grid->cell(0, ACol), *d);
    } catch (...) {
        // a failed edit is not worth a message; the text stays in the grid
    }
}

bool TMainForm::WeistDu(QStringView str1, QStringView str2, double &ent)
{
    const TMerkeRec *rec = FindPair(*merke, str1, str2);
    if (!rec)
        return false;
    ent = rec->ent;
    return true;
}

void TMainForm::MerkeDir(QStringView str1, QStringView str2, double ent)
{
    if (FindPair(*merke, str1, str2)) {
        amerke->ent = ent;
        return;
    }
    AddPair(*merke, str1, str2, ent); // a refused block: the array has said so
}
