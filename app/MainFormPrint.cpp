// Printing the result box.
#include "app/MainForm.h"

#include "app/ResultPrinter.h"
#include "ui_MainForm.h"

TResultPrinter &TMainForm::resultPrinter()
{
    // Created on first use and then kept, so a printer chosen in the setup dialog still applies to
    // later prints.
    if (!printer_)
        printer_ = std::make_unique<TResultPrinter>();
    return *printer_;
}

void TMainForm::Druckereinrichten1Click() { resultPrinter().setup(this); }

void TMainForm::Drucken1Click()
{
    resultPrinter().print(*ui_->Memo2->document(), QStringLiteral("Optimaler Weg"));
}
