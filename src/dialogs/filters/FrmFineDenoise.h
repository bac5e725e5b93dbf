// "Fine denoise": edge-preserving weighted mean of the work rectangle,
// compared against the image itself or a blurred guide ("Prefiltering"),
// with the undo step's unfiltered copy as data.
#pragma once

#include "dialogs/DlgCustomFilter.h"
#include "dialogs/filters/FilterControls.h"
#include "filters/NoiseFilters.h"

class TFrmFineDenoise : public TFrmCustomFilter {
    Q_OBJECT
public:
    explicit TFrmFineDenoise(QWidget *parent = nullptr);

    // Applicable while luminance or chrominance is above 0.
    bool CanApply() override;
    TFineDenoiseParams Params() const;
    TSlider *LuminanceSlider() const { return FLuminance; }
    TSlider *ChrominanceSlider() const { return FChrominance; }
    TSlider *DetailsSlider() const { return FDetails; }
    QCheckBox *ProgressiveBox() const { return FProgressive; }
    QCheckBox *PrefilteringBox() const { return FPrefiltering; }
    const TVariantButtons &Variant() const { return FVariant; }

protected:
    void ResetParams() override;
    void ApplyFilter(THdrImage &image, const TRect &rect) override;

private:
    TSlider *FLuminance;
    TSlider *FChrominance;
    TSlider *FDetails;
    QCheckBox *FProgressive;
    QCheckBox *FPrefiltering;
    TVariantButtons FVariant;
};
