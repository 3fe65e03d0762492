// "Über...": the About box.
#include "app/MainUnit.h"

void TMainForm::ber1Click() {}
