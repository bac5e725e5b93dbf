// "Levels exponential": the two ranges of "Levels linear" bent by the
// exponents of their "Level" sliders (SliderToExponent).
#pragma once

#include "dialogs/adjust/FrmLevels.h"

class TFrmLevelsCurve : public TFrmLevels {
    Q_OBJECT
public:
    explicit TFrmLevelsCurve(QWidget *parent = nullptr);
    bool CanApply() override { return ::CanApply(Params<TLevelsCurveParams>()); }

protected:
    void ApplyFilter(THdrImage &image, const TRect &rect) override { Apply(image, rect, Params<TLevelsCurveParams>()); }
};
