#include "dialogs/adjust/FrmHue.h"

TFrmHue::TFrmHue(QWidget *parent) : TFrmCustomFilter(parent)
{
    FResetOnShow = true;
    FSliders.Build(*this, QStringLiteral("Hue"), lkDegree, 180, lkPercent);
    // The track shows the hue each position turns red into: red in the
    // middle, cyan at both ends.
    FSliders.Slider(0)->SetTrackStyle(TSlider::TrackHue);
    FSliders.Slider(0)->SetHueOffset(180);
    AddResetButton(12);
}
