// "Gamma correct": each slider is an exponent 0.2..5 (SliderToExponent,
// shown with two decimals); the luminosity exponent multiplies each
// colour's.
#pragma once

#include "dialogs/adjust/FrmLuminosity.h"

class TFrmGamma : public TFrmLuminosity {
    Q_OBJECT
public:
    explicit TFrmGamma(QWidget *parent = nullptr);
    bool CanApply() override { return ::CanApply(FSliders.Exponents<TGammaParams>()); }

protected:
    void ApplyFilter(THdrImage &image, const TRect &rect) override
    {
        Apply(image, rect, FSliders.Exponents<TGammaParams>());
    }
};
