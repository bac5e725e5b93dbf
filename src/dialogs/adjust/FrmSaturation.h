// "Saturation": the distance of every pixel from its grey, then the balance
// of each colour; all sliders -100..100, back at 0 whenever the dialog is
// shown.
#pragma once

#include "adjust/ColorAdjust.h"
#include "dialogs/DlgCustomFilter.h"
#include "dialogs/adjust/AdjustSliders.h"

class TFrmSaturation : public TFrmCustomFilter {
    Q_OBJECT
public:
    explicit TFrmSaturation(QWidget *parent = nullptr);

    bool CanApply() override { return ::CanApply(FSliders.Params<TSaturationParams>()); }
    // "Saturation", then "Red", "Green", "Blue".
    TSlider *Slider(int index) const { return FSliders.Slider(index); }

protected:
    void ApplyFilter(THdrImage &image, const TRect &rect) override
    {
        Apply(image, rect, FSliders.Params<TSaturationParams>());
    }
    void ResetParams() override { FSliders.Reset(); }

private:
    TBalanceSliders FSliders;
};
