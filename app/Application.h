// Application-wide set-up shared by the program and the widget tests.
#pragma once

class QApplication;

// Title, icon, German translations of Qt's standard texts, and the hook that shows
// allocation failures of the record array.
void SetUpApplication(QApplication &app);
