/*
 * Soften's controls with the radius maximum raised to 500, that is 50.0, with the params converted
 * to TGaussBlurParams.
 */
#include "dialogs/filters/FrmGaussBlur.h"

TFrmGaussBlur::TFrmGaussBlur(QWidget *parent) : TFrmSoften(parent)
{
    RadiusSlider()->SetMax(500);
}

void TFrmGaussBlur::ApplyFilter(THdrImage &image, const TRect &rect)
{
    Apply(image, rect, TGaussBlurParams{Params()});
}
