// The general error report: whatever a handler throws ends here, in one message
// box with the application's title, and the program carries on.
#pragma once

#include "util/ErrorText.h"

#include <QString>
#include <exception>
#include <utility>

void ReportError(const QString &message);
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
