#include "app/ErrorReport.h"
#include "app/AppIdentity.h"

#include "app/MessageBox.h"

#include <new>
#include <stdexcept>

QString ErrorReportText(const QString &message)
{
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

void ReportError(const QString &message)
{
    TMessageBox::show(nullptr, ErrorReportText(message), kAppTitle, QMessageBox::Ok, QMessageBox::Critical);
}

QString CurrentExceptionText()
{
    try {
        throw;
    } catch (const std::bad_alloc &) {
        return QStringLiteral("Out of memory");
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

void ReportCurrentException() { ReportError(CurrentExceptionText()); }
