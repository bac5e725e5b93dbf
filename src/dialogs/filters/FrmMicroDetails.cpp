/*
 * Micro details dialog: a radius slider (0.1 to 50.0 through Tenths), an amount slider in percent
 * and a linear or logarithmic radio pair. Params packs all of them for both CanApply and
 * ApplyFilter.
 */
#include "dialogs/filters/FrmMicroDetails.h"

#include "dialogs/filters/FilterControls.h"

TFrmMicroDetails::TFrmMicroDetails(QWidget *parent) : TFrmCustomFilter(parent)
{
    FNoDirectPreviewAtShow = true;
    FRadius = AddValueSlider(*this, QStringLiteral("Radius"), lkTwoDecimals, 1, 500, 30, 0, Tenths);
    FAmount = AddValueSlider(*this, QStringLiteral("Amount"), lkPercent, 0, 100, 50, 8);
    FLinear = AddRadioButton(QStringLiteral("Linear"), true, 12);
    FLogarithmic = AddRadioButton(QStringLiteral("Logaritmic"), false, 2);
}

bool TFrmMicroDetails::CanApply()
{
    return ::CanApply(Params());
}

TMicroDetailsParams TFrmMicroDetails::Params() const
{
    // Only the logarithmic button is read: false selects linear. An amount of 50 gives 0.5.
    return {Tenths(FRadius->Position(0)), float(FAmount->Position(0)) / 100.0f, FLogarithmic->isChecked()};
}

void TFrmMicroDetails::ApplyFilter(THdrImage &image, const TRect &rect)
{
    Apply(image, rect, Params());
}
