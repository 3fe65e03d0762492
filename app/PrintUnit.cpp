// Printing the result box.
#include "app/MainUnit.h"

void TMainForm::Druckereinrichten1Click() {}
void TMainForm::Drucken1Click() {}
