// "Öffnen..." and "Speichern unter...": the project file.
#include "app/MainUnit.h"

void TMainForm::ffnen1Click() {}
void TMainForm::Speichernunter1Click() {}
void TMainForm::SaveOptionsFile(const QString &) {}
void TMainForm::LoadOptionsFile(const QString &) {}
