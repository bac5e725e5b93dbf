// "Brightness / Color balance": a luminosity slider over one slider per
// colour, each -100..100 around 0, with the transfer curves beside them.
//
// "Contrast linear", "Gamma correct" and "Contrast exponential (S curve)"
// keep these four sliders and change what they mean: the first slider's
// name, the labels' value and the operation.
#pragma once

#include "adjust/ToneCurves.h"
#include "dialogs/DlgCustomFilter.h"
#include "dialogs/adjust/AdjustSliders.h"

class TFrmLuminosity : public TFrmCustomCurves {
    Q_OBJECT
public:
    explicit TFrmLuminosity(QWidget *parent = nullptr);

    bool CanApply() override { return ::CanApply(FSliders.Params<TLuminosityParams>()); }
    // The first slider, then "Red", "Green", "Blue".
    TSlider *Slider(int index) const { return FSliders.Slider(index); }

protected:
    // All four labels of one kind, showing value(position) when given.
    TFrmLuminosity(QWidget *parent, const QString &firstName, TLabelKind kind, TSliderValue value = nullptr);

    void ApplyFilter(THdrImage &image, const TRect &rect) override
    {
        Apply(image, rect, FSliders.Params<TLuminosityParams>());
    }
    void ResetParams() override { FSliders.Reset(); }
    void ControlChanged(QObject *) override { DrawCurve(); }

    TBalanceSliders FSliders;
};
