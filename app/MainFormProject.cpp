// "Öffnen..." and "Speichern unter...": the project file.
#include "app/MainForm.h"

#include "app/TypedText.h"
#include "store/ProjectData.h"
#include "store/ProjectFile.h"
#include "store/ProjectSink.h"
#include "table/DecimalMark.h"
#include "table/DistanceText.h"
#include "table/PlaceList.h"
#include "ui_MainForm.h"
#include "util/FileFields.h"

namespace {

// Puts each field of a project into the window as it is read, so a file that
// ends early leaves what came before it in place.
class TWindowProjectSink final : public TProjectSink {
public:
    explicit TWindowProjectSink(TMainForm &form) : form_(form), ui_(*form.ui()) {}

    void SetPlaces(const QString &text) override
    {
        PlaceList::CheckCount(PlaceList::FromText(text).size()); // beyond the limit nothing is applied
        ui_.Memo1->setPlainText(text);
        form_.Memo1Change(); // rebuild even when the text was the same
    }
    void SetResult(const QString &text) override { ui_.Memo2->setPlainText(text); }
    void SetStart(std::int32_t index) override { ui_.ComboBox1->setCurrentIndex(index); }
    void SetDest(std::int32_t index) override { ui_.ComboBox2->setCurrentIndex(index); }
    void SetCell(int col, int row, const QString &text) override { ui_.StringGrid1->setCell(col, row, text); }

private:
    TMainForm &form_;
    Ui::TMainForm &ui_;
};

TProjectData ProjectOf(const Ui::TMainForm &ui)
{
    TProjectData project;
    project.places = TypedText(*ui.Memo1->document());
    project.result = TypedText(*ui.Memo2->document());
    project.start = ui.ComboBox1->currentIndex();
    project.dest = ui.ComboBox2->currentIndex();
    const TStringGrid *grid = ui.StringGrid1;
    project.lastRow = grid->rowCount() - 1;
    project.lastCol = grid->columnCount() - 1;
    for (int c = 0; c < grid->columnCount(); ++c)
        for (int r = 0; r < grid->rowCount(); ++r)
            project.cells << grid->cell(c, r);
    return project;
}

} // namespace

void TMainForm::ffnen1Click()
{
    if (OpenDialog1.Execute(this))
        LoadOptionsFile(OpenDialog1.FileName);
}

void TMainForm::Speichernunter1Click()
{
    if (SaveDialog1.Execute(this))
        SaveOptionsFile(SaveDialog1.FileName);
}

void TMainForm::SaveOptionsFile(const QString &fname)
{
    SaveFile(fname, [this](TFieldWriter &out) { WriteProject(out, ProjectOf(*ui())); });
}

void TMainForm::LoadOptionsFile(const QString &fname)
{
    TFieldReader in = TakeFile(fname); // the window is filled from memory, with the file already closed
    TWindowProjectSink sink(*this);
    ReadProject(in, sink);
    // A project from other regional settings: its distances as their maker meant them.
    const QString separator = DistanceText::DecimalSeparator();
    bool otherMark = false;
    ui()->StringGrid1->rebuild(
        [&](TCellTexts &cells) { otherMark = DecimalMark::ReadAsMeant(cells, separator); });
    if (otherMark)
        tellOnce({DecimalMark::Note(separator)});
}
