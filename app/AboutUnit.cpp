// "Über...": the About box.
#include "app/MainUnit.h"

#include "app/AboutBoxUnit.h"

void TMainForm::ber1Click()
{
    if (aboutBox_)
        aboutBox_->exec();
}
