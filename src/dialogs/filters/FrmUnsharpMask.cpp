/*
 * Soften's controls with the radius maximum set to 300, that is 30.0, passed on as
 * TUnsharpMaskParams.
 */
#include "dialogs/filters/FrmUnsharpMask.h"

TFrmUnsharpMask::TFrmUnsharpMask(QWidget *parent) : TFrmSoften(parent)
{
    RadiusSlider()->SetMax(300);
}

void TFrmUnsharpMask::ApplyFilter(THdrImage &image, const TRect &rect)
{
    Apply(image, rect, TUnsharpMaskParams{Params()});
}
