// The general error report: whatever a handler throws ends here, in one message
// box with the application's title, and the program carries on.
#pragma once

#include <QString>
#include <exception>
#include <utility>

// The message as shown: a full stop is added when the last character is above ".".
QString ErrorReportText(const QString &message);
void ReportError(const QString &message);
// The message of the exception being handled; call inside a catch block.
QString CurrentExceptionText();
void ReportCurrentException();

// Runs `f`, reporting anything it throws.
template <class F>
void Guarded(F &&f)
{
    try {
        std::forward<F>(f)();
    } catch (...) {
        ReportCurrentException();
    }
}
