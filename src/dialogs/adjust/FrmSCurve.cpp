/*
 * The gamma dialog with a filled track on each of its four sliders, each in its own colour against
 * the shade colour.
 */
#include "dialogs/adjust/FrmSCurve.h"

#include "dialogs/adjust/AdjustSliders.h"

TFrmSCurve::TFrmSCurve(QWidget *parent) : TFrmGamma(parent)
{
    const TColor shade = ShadeColor(this);
    const TColor filled[4] = {0x333333, 0x0000FF, 0x008000, 0xFF0000};
    for (int i = 0; i < 4; ++i)
        SetFilledTrack(FSliders.Slider(i), filled[i], shade);
}
