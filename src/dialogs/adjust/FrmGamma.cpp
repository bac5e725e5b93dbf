/*
 * The luminosity dialog's four sliders, with each label showing its position's exponent.
 */
#include "dialogs/adjust/FrmGamma.h"

TFrmGamma::TFrmGamma(QWidget *parent)
    : TFrmLuminosity(parent, QStringLiteral("Luminosity"), lkTwoDecimals, [](int p) { return SliderToExponent(p); })
{
}
