// "Öffnen..." and "Speichern unter...": the project file.
#include "app/MainForm.h"

#include "app/TypedText.h"
#include "store/ProjectData.h"
#include "store/ProjectFile.h"
#include "store/ProjectSink.h"
#include "table/DecimalMark.h"
#include "table/DistanceText.h"
#include "table/Project.h"
#include "ui_MainForm.h"
#include "util/FileFields.h"

#include <QScopeGuard>
#include <optional>

namespace {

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

void TMainForm::Speichern1Click() { saveProject(); }

bool TMainForm::saveProject()
{
    if (projectFile_.isEmpty()) {
        if (!SaveDialog1.Execute(this))
            return false;
        SaveOptionsFile(SaveDialog1.FileName);
    } else {
        SaveOptionsFile(projectFile_);
    }
    return true;
}

void TMainForm::Speichernunter1Click()
{
    if (SaveDialog1.Execute(this))
        SaveOptionsFile(SaveDialog1.FileName);
}

void TMainForm::SaveOptionsFile(const QString &fname)
{
    ui()->StringGrid1->finishEditing(true); // what is being typed belongs to the project
    SaveFile(fname, [this](TFieldWriter &out) { WriteProject(out, ProjectOf(*ui())); });
    projectFile_ = fname;
    project().MarkSaved();
    showUndoCommands();
}

void TMainForm::LoadOptionsFile(const QString &fname)
{
    TFieldReader in = TakeFile(fname); // the window is filled from memory, with the file already closed
    std::optional<QString> result;
    const QString separator = DistanceText::DecimalSeparator();
    bool otherMark = false;
    changeProject([&] {
        TProject::TStep step(project(), QStringLiteral("Öffnen"));
        TProjectFileSink sink(project(), [&result](const QString &text) { result = text; });
        const auto showResult = qScopeGuard([&] {
            if (result)
                ui()->Memo2->setPlainText(*result);
        });
        ReadProject(in, sink); // a file that ends early leaves what came before it in place
        // A project from other regional settings: its distances as their maker meant them.
        otherMark = DecimalMark::ReadAsMeant(project().Cells(), separator);
    });
    projectFile_ = fname;
    project().MarkSaved();
    showUndoCommands();
    keepRouteSheet({}); // the result box now shows the file's result, not the last run's route
    if (otherMark)
        tellOnce({DecimalMark::Note(separator)});
}
