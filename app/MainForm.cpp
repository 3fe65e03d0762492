/*
 * Builds the main window, wires its widgets to the handlers and decides whether it may close. The
 * constructor fills the form, lets FormCreate make the memory, the project and the settings, and
 * connects the signals last, so that set-up does not trigger handlers. Handlers connected through
 * handler() report what they throw instead of letting it pass into Qt. Closing runs through
 * closeEvent, which first deals with a running search, then with unsaved changes, then with the
 * settings.
 */
#include "app/MainForm.h"

#include "app/AppIdentity.h"
#include "app/ErrorReport.h"
#include "app/MessageBox.h"
#include "app/ResultPrinter.h"
#include "store/SharedSettingsFile.h"
#include "table/DistanceMemory.h"
#include "table/MerkeRec.h"
#include "table/PlaceList.h"
#include "table/Project.h"
#include "ui_MainForm.h"
#include "util/DynaArray.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTimer>

// The lambda takes exactly the method's parameters, so Qt drops surplus signal arguments:
// clicked(bool) can drive a method that takes none. As the return type is deduced, this definition
// must stand before its uses in connectHandlers.
template <class... Args>
auto TMainForm::handler(void (TMainForm::*method)(Args...))
{
    return [this, method](Args... args) { Guarded([&] { (this->*method)(args...); }); };
}

TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent), ui_(std::make_unique<Ui::TMainForm>())
{
    ui_->setupUi(this);
    // Nothing is connected yet, so this does not run Memo1Change; FormCreate calls it itself.
    ui_->Memo1->setPlainText(PlaceList::kStartPlaces);
    ui_->BerechnenBtn->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    ui_->BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    // The menu's height is added to the 418 pixels: with a hint of 22 the window becomes 440 high.
    resize(707, 418 + ui_->MainMenu1->sizeHint().height());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // If set-up fails, the error is reported and the window still comes up. Members that
    // FormCreate had not reached stay null, which is why the destructor tests merke and mayClose
    // tests project_.
    Guarded([this] { FormCreate(); });
    connectHandlers();
}

TMainForm::~TMainForm()
{
    // Widgets may still commit an open cell editor while they are torn down;
    // by then the handlers must no longer run.
    for (QObject *sender : {static_cast<QObject *>(ui_->StringGrid1), static_cast<QObject *>(ui_->Memo1)})
        disconnect(sender, nullptr, this, nullptr);
    // Members are destroyed before the base class deletes the child widgets, so the grid would
    // otherwise outlive the cells it points to.
    ui_->StringGrid1->setCells(nullptr); // the project's cells go before the grid
    if (merke)
        ClearMemory(*merke);
}

void TMainForm::connectHandlers()
{
    connect(ui_->Memo1, &QPlainTextEdit::textChanged, this, handler(&TMainForm::Memo1Change));
    connect(ui_->StringGrid1, &TStringGrid::setEditText, this, handler(&TMainForm::StringGrid1SetEditText));
    connect(ui_->ComboBox1, &QComboBox::currentIndexChanged, this, handler(&TMainForm::ComboBox1Change));
    connect(ui_->ComboBox2, &QComboBox::currentIndexChanged, this, handler(&TMainForm::ComboBox2Change));
    connect(ui_->BerechnenBtn, &QPushButton::clicked, this, handler(&TMainForm::BerechnenBtnClick));
    connect(ui_->BitBtn1, &QPushButton::clicked, this, handler(&TMainForm::BitBtn1Click));
    // Owned by the cancel button, the key works only while the button is enabled.
    const auto *cancelKey = new QShortcut(QKeySequence(Qt::Key_Escape), ui_->BitBtn1);
    connect(cancelKey, &QShortcut::activated, this, handler(&TMainForm::cancelKeyPressed));
    connect(ui_->Neu1, &QAction::triggered, this, handler(&TMainForm::Neu1Click));
    connect(ui_->ffnen1, &QAction::triggered, this, handler(&TMainForm::ffnen1Click));
    connect(ui_->Speichern1, &QAction::triggered, this, handler(&TMainForm::Speichern1Click));
    connect(ui_->Speichernunter1, &QAction::triggered, this, handler(&TMainForm::Speichernunter1Click));
    connect(ui_->Druckereinrichten1, &QAction::triggered, this, handler(&TMainForm::Druckereinrichten1Click));
    connect(ui_->Drucken1, &QAction::triggered, this, handler(&TMainForm::Drucken1Click));
    connect(ui_->Wegliste1, &QAction::triggered, this, handler(&TMainForm::Wegliste1Click));
    connect(ui_->Beenden1, &QAction::triggered, this, handler(&TMainForm::Beenden1Click));
    connect(ui_->ber1, &QAction::triggered, this, handler(&TMainForm::ber1Click));
    connect(ui_->Rckgngig1, &QAction::triggered, this, handler(&TMainForm::Rckgngig1Click));
    connect(ui_->Wiederholen1, &QAction::triggered, this, handler(&TMainForm::Wiederholen1Click));
    // eventFilter reads this list, so a key added here is also kept from the place list.
    ui_->Wiederholen1->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    // The place list leaves the undo keys and commands to the project's history, which knows its text too.
    ui_->Memo1->installEventFilter(this);
    ui_->Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui_->Memo1, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // The caller owns the menu that createStandardContextMenu returns; the unique_ptr deletes
        // it once exec has returned.
        const std::unique_ptr<QMenu> menu(ui_->Memo1->createStandardContextMenu(at));
        // actions() returns a copy of the list, so the menu can be changed inside the loop.
        for (QAction *own : menu->actions()) {
            if (own->objectName() == QLatin1String("edit-undo") ||
                own->objectName() == QLatin1String("edit-redo")) {
                // Inserted before the built-in action is removed, because that action marks the
                // position.
                menu->insertAction(own, own->objectName() == QLatin1String("edit-undo") ? ui_->Rckgngig1
                                                                                        : ui_->Wiederholen1);
                menu->removeAction(own);
            }
        }
        menu->exec(ui_->Memo1->viewport()->mapToGlobal(at));
    });
    connect(ui_->Ausschneiden1, &QAction::triggered, this, handler(&TMainForm::Ausschneiden1Click));
    connect(ui_->Kopieren1, &QAction::triggered, this, handler(&TMainForm::Kopieren1Click));
    connect(ui_->Einfgen1, &QAction::triggered, this, handler(&TMainForm::Einfgen1Click));
    connect(ui_->Allesmarkieren1, &QAction::triggered, this, handler(&TMainForm::Allesmarkieren1Click));
    connect(ui_->Tabelleimportieren1, &QAction::triggered, this,
            handler(&TMainForm::Tabelleimportieren1Click));
    connect(ui_->Tabelleexportieren1, &QAction::triggered, this,
            handler(&TMainForm::Tabelleexportieren1Click));
    // An import replaces the grid, which a run needs as it found it, just as opening a project does.
    connect(ui_->ffnen1, &QAction::enabledChanged, ui_->Tabelleimportieren1, &QAction::setEnabled);
    // The context menu is made of the actions added next, the same objects the handlers above are
    // connected to, so a disabled command is disabled here too.
    ui_->StringGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    ui_->StringGrid1->addActions({ui_->Rckgngig1, ui_->Wiederholen1, ui_->N5, ui_->Ausschneiden1,
                                  ui_->Kopieren1, ui_->Einfgen1, ui_->N4, ui_->Allesmarkieren1});
}

// The order matters: memory_ is built on merke and project_ on memory_, and the grid needs the
// project's cells before anything is loaded. The history starts after loading and Memo1Change, so
// that it begins with the finished start state.
void TMainForm::FormCreate()
{
    // The check keeps a program folder of "/" from becoming "//".
    progpath = QCoreApplication::applicationDirPath();
    if (!progpath.endsWith(u'/'))
        progpath += u'/';
    // merke is given the address of amerke, not its value, so this member has to stay in place
    // while merke is in use.
    merke = std::make_unique<TDynaArray>(static_cast<std::uint32_t>(sizeof(TMerkeRec)), &amerke);
    memory_ = std::make_unique<TDistanceMemory>(*merke);
    settingsFile_ = std::make_unique<TSharedSettingsFile>();
    project_ = std::make_unique<TProject>(*memory_);
    ui_->StringGrid1->setCells(&project_->Cells());
    Guarded([this] { LoadOptions(); }); // a broken settings file must not keep the grid from being built
    Memo1Change();
    project_->StartHistory();
    showUndoCommands();
    watchMemory();
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    // Qt sends ShortcutOverride to the focused widget before it looks for a matching shortcut. A
    // text box would claim the undo keys at this point, and the menu would not see them.
    if (watched == ui_->Memo1 && event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The platform's standard redo key may be just one of the two that Wiederholen1 accepts,
        // so its own list is checked as well.
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
            ui_->Wiederholen1->shortcuts().contains(QKeySequence(key->keyCombination())))
            return true; // not taken by the text box: the menu's command gets the key
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    if (inrender) {
        // Closing cancels the run; the window closes (and saves) once the run has returned.
        breakrender = true;
        // The ignored event does not come back, so this flag keeps the wish to close until the run
        // has returned.
        closeAfterRender_ = true;
        event->ignore();
        return;
    }
    if (!mayClose()) {
        event->ignore();
        return;
    }
    // Caught here and not by Guarded, because a failed write must decide the close event and not
    // only be reported.
    try {
        FormClose();
        memoryTimer_->stop(); // written just now
        event->accept();
    } catch (...) {
        // The settings were not written; their old file is still intact.
        const QString text = QStringLiteral("Die gemerkten Entfernungen konnten nicht gespeichert werden:\n"
                                            "%1\n\nTrotzdem beenden?")
                                 .arg(ErrorReportText(CurrentExceptionText()));
        // Enter keeps the window open: the remembered distances are still there to be saved.
        const auto answer = TMessageBox::show(this, text, kAppTitle, QMessageBox::Yes | QMessageBox::No,
                                              QMessageBox::Warning, QMessageBox::No);
        // Yes closes without the write; any other answer keeps the window.
        event->setAccepted(answer == QMessageBox::Yes);
    }
}

// Lets exceptions from SaveOptions through, which closeEvent turns into a question.
void TMainForm::FormClose() { SaveOptions(); }

void TMainForm::Neu1Click()
{
    // Asks even when nothing has changed, unlike mayClose, which first looks at Modified().
    const auto answer =
        TMessageBox::show(this,
                          QStringLiteral("Alle nicht gespeicherten Daten gehen verloren! "
                                         "Trotzdem fortsetzen?"),
                          QStringLiteral("Datei/Neu"),
                          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Critical);
    if (answer != QMessageBox::Yes)
        return;
    changeProject([this] { project_->New(); });
    project_->MarkSaved(); // a new project, which has no file yet
    // Unties the new project from the file of the previous one.
    projectFile_.clear();
    showUndoCommands();
}

bool TMainForm::mayClose()
{
    // Ends an open cell edit first, so that its text is in the project before Modified() is asked.
    ui_->StringGrid1->finishEditing(true);
    if (!project_ || !project_->Modified())
        return true;
    const auto answer = TMessageBox::show(
        this,
        QStringLiteral("Die Änderungen am Projekt wurden nicht gespeichert. Vor dem Beenden speichern?"),
        kAppTitle, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Question,
        QMessageBox::Yes);
    if (answer == QMessageBox::No)
        return true;
    if (answer != QMessageBox::Yes)
        return false;
    // Guarded swallows the exception after reporting it, so only this flag shows the outcome: it
    // stays false when saveProject throws and is false when its dialog was cancelled.
    bool saved = false;
    Guarded([&] { saved = saveProject(); }); // a failed save keeps the window open
    return saved;
}

// Goes through close() and so through closeEvent, with the same checks as the window's own close
// button.
void TMainForm::Beenden1Click() { close(); }
