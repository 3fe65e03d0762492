/*
 * Turns the exception being handled into text and ends a message with a full stop.
 */
#include "util/ErrorText.h"

#include <exception>
#include <new>

QString ErrorReportText(const QString &message)
{
    // Compares code values: "Disk full" gains a stop, "Done!" does not.
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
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
