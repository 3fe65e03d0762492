// The settings file: the distance memory between runs.
#include "app/MainUnit.h"

QString TMainForm::GetProgramDir(bool) { return progpath; }
void TMainForm::LoadOptions() {}
void TMainForm::SaveOptions() {}
void TMainForm::LoadOptionsFile2(const QString &) {}
void TMainForm::SaveOptionsFile2(const QString &) {}
