// "Contrast linear": the contrast around middle grey, then the balance of
// each colour.
#pragma once

#include "dialogs/adjust/FrmLuminosity.h"

class TFrmContrast : public TFrmLuminosity {
    Q_OBJECT
public:
    explicit TFrmContrast(QWidget *parent = nullptr);
    bool CanApply() override { return ::CanApply(FSliders.Params<TContrastParams>()); }

protected:
    void ApplyFilter(THdrImage &image, const TRect &rect) override
    {
        Apply(image, rect, FSliders.Params<TContrastParams>());
    }
};
