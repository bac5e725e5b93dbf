/*
 * Balance sliders under "Saturation", all in percent, with a filled first track and a reset
 * button.
 */
#include "dialogs/adjust/FrmSaturation.h"

TFrmSaturation::TFrmSaturation(QWidget *parent) : TFrmCustomFilter(parent)
{
    FResetOnShow = true;
    FSliders.Build(*this, QStringLiteral("Saturation"), lkPercent, 100, lkPercent);
    SetFilledTrack(FSliders.Slider(0), 0x000000, ShadeColor(this));
    AddResetButton(12);
}
