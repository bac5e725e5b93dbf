// "Contrast exponential (S curve)": the exponents of "Gamma correct" bend
// each channel into an S around middle grey.
#pragma once

#include "dialogs/adjust/FrmGamma.h"

class TFrmSCurve : public TFrmGamma {
    Q_OBJECT
public:
    explicit TFrmSCurve(QWidget *parent = nullptr);
    bool CanApply() override { return ::CanApply(FSliders.Exponents<TSCurveParams>()); }

protected:
    void ApplyFilter(THdrImage &image, const TRect &rect) override
    {
        Apply(image, rect, FSliders.Exponents<TSCurveParams>());
    }
};
