// TMainForm: the main window. Its handlers keep the names of the form's events
// and live in MainForm*.cpp, one file per subsystem; each reads its widgets,
// calls the core and writes the widgets back.
#pragma once

#include "app/FileDialog.h"
#include "search/RouteSheet.h"

#include <QMainWindow>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <memory>

class QCloseEvent;
class TAboutBox;
class TDistanceMemory;
class TDynaArray;
class TGridPaste;
class TProject;
class TResultPrinter;
class TSharedSettingsFile;
class QTimer;
struct TDistanceTable;
struct TMerkeRec;
namespace Ui {
class TMainForm;
}

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

    Ui::TMainForm *ui() const { return ui_.get(); }

    // Application shell
    void FormCreate();
    void FormClose();
    void Neu1Click();
    void ffnen1Click();
    void Speichern1Click();
    void Speichernunter1Click();
    void Druckereinrichten1Click();
    void Drucken1Click();
    void Beenden1Click();
    void ber1Click();
    void ComboBox1Change();
    void ComboBox2Change();

    // Edit commands, and the distance table as a table file
    void Rckgngig1Click();
    void Wiederholen1Click();
    void Ausschneiden1Click();
    void Kopieren1Click();
    void Einfgen1Click();
    void Allesmarkieren1Click();
    void Tabelleimportieren1Click();
    void Tabelleexportieren1Click();
    // The file steps of the two table commands, after the dialog.
    void importTable(const QString &fname);
    void exportTable(const QString &fname);

    // Printing and the About box
    TResultPrinter &resultPrinter();
    void setAboutBox(TAboutBox *box) { aboutBox_ = box; }

    // Place list, distance grid and distance memory
    void Memo1Change();
    void StringGrid1SetEditText(int ACol, int ARow, const QString &Value);
    bool WeistDu(QStringView str1, QStringView str2, double &ent);
    void MerkeDir(QStringView str1, QStringView str2, double ent);

    // Route search run
    void BerechnenBtnClick();
    void BitBtn1Click();
    void BerechneWeg();
    void cancelKeyPressed(); // Esc: the cancel button's key while a run is running
    // After a refused run: the first cell that does not read becomes the current cell, in view.
    void showFirstFault();
    // "Wegliste...": the legs of the last run's route (RouteSheet), to copy, export and print.
    void Wegliste1Click();

    // Project file and settings file
    void SaveOptionsFile(const QString &fname);
    void LoadOptionsFile(const QString &fname);
    QString GetProgramDir(bool create);
    void LoadOptions();
    void SaveOptions();
    void LoadOptionsFile2(const QString &fname);
    void SaveOptionsFile2(const QString &fname);
    // How long after a change of the memory it is written to the settings file.
    static constexpr int kMemorySaveDelayMs = 1500;
    // Writes a changed memory to the settings file now (what the timer does).
    void saveMemoryNow();

    bool breakrender = false; // cancel requested
    bool inrender = false;    // a route search is running
    QString progpath;         // program folder, ends with "/"
    std::unique_ptr<TDynaArray> merke;
    TMerkeRec *amerke = nullptr; // follows merke's cursor
    TFileDialog OpenDialog1{TFileDialog::Kind::Open};
    TFileDialog SaveDialog1{TFileDialog::Kind::Save};
    TFileDialog OpenDialog2{TFileDialog::Kind::Open, TFileDialog::Content::Table}; // table files
    TFileDialog SaveDialog2{TFileDialog::Kind::Save, TFileDialog::Content::Table};
    TFileDialog SaveDialog3{TFileDialog::Kind::Save, TFileDialog::Content::RouteSheet};

    // The project being edited, with its history; set up by FormCreate.
    TProject &project() { return *project_; }
    TDistanceMemory &memory() { return *memory_; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void connectHandlers();
    // The grid's part of the edit commands (MainFormEdit.cpp).
    void copyFromGrid();
    void cutFromGrid();
    void pasteIntoGrid();
    void pasteIntoGrid(int col, int row);
    // Replaces the place list by the table's places and fills the rebuilt grid with its distances.
    void applyTable(const TDistanceTable &table, const QString &step = QStringLiteral("Einfügen"));
    void applyPaste(const TGridPaste &paste, const QString &step);
    void keepRouteSheet(std::vector<TRouteLeg> legs);
    // Tells the user in one message what reading a table or a project assumed; nothing when `notes` are
    // empty.
    void tellOnce(const QStringList &notes);
    // Lets `change` change the project, then shows the project as it is
    // (MainFormTable.cpp), also when `change` throws.
    void changeProject(const std::function<void()> &change);
    void showProject();
    void showUndoCommands();
    // Writes the memory a moment after it changes (MainFormSettings.cpp).
    void watchMemory();
    // "Speichern": false when nothing was written (the dialog was cancelled).
    bool saveProject();
    // Asks whether to save changes before the window closes; false: it stays open.
    bool mayClose();
    // Wraps a handler so that what it throws reaches the general error report.
    template <class... Args>
    auto handler(void (TMainForm::*method)(Args...));

    std::unique_ptr<Ui::TMainForm> ui_;
    std::unique_ptr<TResultPrinter> printer_; // made on the first print or set-up
    TAboutBox *aboutBox_ = nullptr;           // not owned
    // The window was closed during a run: it closes once the run has returned.
    bool closeAfterRender_ = false;
    std::unique_ptr<TDistanceMemory> memory_; // merke as the program uses it
    std::unique_ptr<TProject> project_;
    std::uint64_t shownLayout_ = 0; // the project's layout that the selectors show
    int placesUndoLevels_ = 0;      // the place list's undo levels at its last change
    QString projectFile_;           // the project file last opened or saved
    QString unreadSettings_;        // a settings file not read at start: replaced only if the user agrees
    std::unique_ptr<TSharedSettingsFile> settingsFile_;
    std::uint64_t savedRevision_ = 0; // the memory's revision when it was last read or written
    QTimer *memoryTimer_ = nullptr;
    bool memorySaveFailed_ = false; // the user was told that the last write failed
    // The route sheet of the last run that found a route.
    struct {
        TSheetHead head;
        std::vector<TRouteLeg> legs;
    } routeSheet_;
};
