// TResultPrinter: the program's one printer and the way the result box goes on
// paper.
//
// The printer lives as long as its owner, so a printer, paper or orientation
// confirmed in the setup dialog holds for every later print until the program
// ends; nothing of it is stored. Until the dialog has confirmed a choice, each
// print goes to the system's current default printer.
//
// A print lays a copy of the document out inside the printable area less half
// an inch (half the printer's resolution, remainder dropped) on every side and
// puts it down page after page under the given job title. An empty document
// gives one blank page.
#pragma once

#include <QString>
#include <memory>

class QPrinter;
class QTextDocument;
class QWidget;

class TResultPrinter {
public:
    TResultPrinter();
    ~TResultPrinter();
    TResultPrinter(const TResultPrinter &) = delete;
    TResultPrinter &operator=(const TResultPrinter &) = delete;

    // The printer, made on first use.
    QPrinter &printer();

    // Shows the printer dialog; what the user confirms becomes the printer's
    // setting. Returns whether the user confirmed.
    bool setup(QWidget *parent);

    // Throws std::runtime_error when there is no printer to print on, or when a
    // print is still being handed over.
    void print(const QTextDocument &document, const QString &title);

    // Half an inch in device pixels at `dotsPerInch`.
    static int halfInch(int dotsPerInch) { return dotsPerInch / 2; }

private:
    void selectTarget();

    std::unique_ptr<QPrinter> printer_;
    bool chosen_ = false; // the setup dialog has confirmed a printer
    bool busy_ = false;   // a print is being handed over
};
