// "Blur": the fast or full box blur of the work rectangle.
#pragma once

#include "dialogs/DlgCustomFilter.h"
#include "dialogs/filters/FilterControls.h"
#include "filters/BlurFilters.h"

class TFrmBlur : public TFrmCustomFilter {
    Q_OBJECT
public:
    explicit TFrmBlur(QWidget *parent = nullptr);

    // The radius is the slider / 10.
    TBlurParams Params() const;
    TSlider *RadiusSlider() const { return FRadius; }
    const TVariantButtons &Variant() const { return FVariant; }

protected:
    void ApplyFilter(THdrImage &image, const TRect &rect) override;

private:
    TSlider *FRadius;
    TVariantButtons FVariant;
};
