/*
 * Levels dialog whose intensity sliders, labelled "Level", show exponents.
 */
#include "dialogs/adjust/FrmLevelsCurve.h"

TFrmLevelsCurve::TFrmLevelsCurve(QWidget *parent)
    : TFrmLevels(parent, QStringLiteral("Level"), lkTwoDecimals, [](int p) { return SliderToExponent(p); })
{
}
