// "Soften": the fast or full soften of the work rectangle. "Gaussian blur"
// and "Unsharp mask" derive from it and only lengthen the radius slider.
#pragma once

#include "dialogs/DlgCustomFilter.h"
#include "dialogs/filters/FilterControls.h"
#include "filters/BlurFilters.h"

class TFrmSoften : public TFrmCustomFilter {
    Q_OBJECT
public:
    explicit TFrmSoften(QWidget *parent = nullptr);

    // Radius and sensitivity are the sliders / 10.
    TSoftenParams Params() const;
    TSlider *RadiusSlider() const { return FRadius; }
    TSlider *SensitivitySlider() const { return FSensitivity; }
    const TVariantButtons &Variant() const { return FVariant; }

protected:
    void ApplyFilter(THdrImage &image, const TRect &rect) override;

private:
    TSlider *FRadius;
    TSlider *FSensitivity;
    TVariantButtons FVariant;
};
