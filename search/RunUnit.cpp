// The route search run behind "Weg berechnen".
#include "app/MainUnit.h"

void TMainForm::BerechnenBtnClick() { BerechneWeg(); }

void TMainForm::BitBtn1Click() { breakrender = true; }

void TMainForm::BerechneWeg() {}
