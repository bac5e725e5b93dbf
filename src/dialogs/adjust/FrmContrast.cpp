/*
 * The luminosity dialog's four sliders, with the first labelled "Contrast" in percent and given a
 * filled track.
 */
#include "dialogs/adjust/FrmContrast.h"

#include "dialogs/adjust/AdjustSliders.h"

TFrmContrast::TFrmContrast(QWidget *parent) : TFrmLuminosity(parent, QStringLiteral("Contrast"), lkPercent)
{
    SetFilledTrack(FSliders.Slider(0), 0x333333, ShadeColor(this));
}
