/*
 * Soften dialog: a radius slider from 1 to 120 (0.1 to 12.0) and a sensitivity slider from 0 to 10
 * (0.0 to 1.0), both through Tenths, plus the fast or full buttons. Subclasses reuse Params and
 * change only the radius maximum.
 */
#include "dialogs/filters/FrmSoften.h"

TFrmSoften::TFrmSoften(QWidget *parent) : TFrmCustomFilter(parent)
{
    FNoDirectPreviewAtShow = true;
    FRadius = AddValueSlider(*this, QStringLiteral("Radius"), lkTwoDecimals, 1, 120, 30, 0, Tenths);
    FSensitivity = AddValueSlider(*this, QStringLiteral("Sensitivity"), lkInteger, 0, 10, 5, 8);
    FVariant = AddVariantButtons(*this, 12);
}

TSoftenParams TFrmSoften::Params() const
{
    return {Tenths(FRadius->Position(0)), Tenths(FSensitivity->Position(0)), FVariant.Full->isChecked()};
}

void TFrmSoften::ApplyFilter(THdrImage &image, const TRect &rect)
{
    Apply(image, rect, Params());
}
