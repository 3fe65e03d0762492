/*
 * Shows errors in a message box without a parent; ReportCurrentException runs inside a catch
 * block, as in Guarded.
 */
#include "app/ErrorReport.h"
#include "app/AppIdentity.h"

#include "app/MessageBox.h"

void ReportError(const QString &message)
{
    TMessageBox::show(nullptr, ErrorReportText(message), kAppTitle, QMessageBox::Ok, QMessageBox::Critical);
}

void ReportCurrentException() { ReportError(CurrentExceptionText()); }
