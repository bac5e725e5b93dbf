/*
 * Builds the four balance sliders with a reset button below them. The first slider gets the given
 * name and a black-to-white gradient track.
 */
#include "dialogs/adjust/FrmLuminosity.h"

TFrmLuminosity::TFrmLuminosity(QWidget *parent) : TFrmLuminosity(parent, QStringLiteral("Luminosity"), lkPercent) {}

TFrmLuminosity::TFrmLuminosity(QWidget *parent, const QString &firstName, TLabelKind kind, TSliderValue value)
    : TFrmCustomCurves(parent)
{
    FSliders.Build(*this, firstName, kind, 100, kind, value);
    SetGradientTrack(FSliders.Slider(0), 0x000000, 0xFFFFFF);
    AddResetButton(12);
}
