/*
 * Box blur dialog: a radius slider from 1 to 500, shown and passed as 0.1 to 50.0 through Tenths,
 * plus the fast or full buttons, all read into TBlurParams when the filter runs.
 */
#include "dialogs/filters/FrmBlur.h"

TFrmBlur::TFrmBlur(QWidget *parent) : TFrmCustomFilter(parent)
{
    FNoDirectPreviewAtShow = true;
    FRadius = AddValueSlider(*this, QStringLiteral("Radius"), lkTwoDecimals, 1, 500, 30, 0, Tenths);
    FVariant = AddVariantButtons(*this, 12);
}

TBlurParams TFrmBlur::Params() const
{
    return {Tenths(FRadius->Position(0)), FVariant.Full->isChecked()};
}

void TFrmBlur::ApplyFilter(THdrImage &image, const TRect &rect)
{
    Apply(image, rect, Params());
}
