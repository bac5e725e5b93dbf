// "Hue": turns every pixel's hue by -180..180 degrees, then balances each
// colour; all sliders back at 0 whenever the dialog is shown.
#pragma once

#include "adjust/ColorAdjust.h"
#include "dialogs/DlgCustomFilter.h"
#include "dialogs/adjust/AdjustSliders.h"

class TFrmHue : public TFrmCustomFilter {
    Q_OBJECT
public:
    explicit TFrmHue(QWidget *parent = nullptr);

    bool CanApply() override { return ::CanApply(FSliders.Params<THueParams>()); }
    // "Hue", then "Red", "Green", "Blue".
    TSlider *Slider(int index) const { return FSliders.Slider(index); }

protected:
    void ApplyFilter(THdrImage &image, const TRect &rect) override
    {
        Apply(image, rect, FSliders.Params<THueParams>());
    }
    void ResetParams() override { FSliders.Reset(); }

private:
    TBalanceSliders FSliders;
};
