// ErrorText: how an error's message is worded for the user, the same in the
// window's error report and on the command line.
#pragma once

#include <QString>

// The message as shown: a full stop is added when the last character is above ".".
QString ErrorReportText(const QString &message);
// The message of the exception being handled; call inside a catch block.
QString CurrentExceptionText();
