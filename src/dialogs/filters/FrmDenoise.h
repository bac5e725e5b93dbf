// "Denoise": edge-preserving weighted median of the work rectangle, fast
// (rows, then columns) or full (the whole window, read from the undo
// step's unfiltered copy).
#pragma once

#include "dialogs/DlgCustomFilter.h"
#include "dialogs/filters/FilterControls.h"
#include "filters/NoiseFilters.h"

class TFrmDenoise : public TFrmCustomFilter {
    Q_OBJECT
public:
    explicit TFrmDenoise(QWidget *parent = nullptr);

    // Applicable while luminance or chrominance is above 0.
    bool CanApply() override;
    TDenoiseParams Params() const;
    TDlgComboBox *NoiseSizeBox() const { return FNoiseSize; }
    TSlider *LuminanceSlider() const { return FLuminance; }
    TSlider *ChrominanceSlider() const { return FChrominance; }
    TSlider *DetailsSlider() const { return FDetails; }
    QCheckBox *ProgressiveBox() const { return FProgressive; }
    QCheckBox *HighDensityBox() const { return FHighDensity; }
    const TVariantButtons &Variant() const { return FVariant; }

protected:
    void ResetParams() override;
    void ApplyFilter(THdrImage &image, const TRect &rect) override;

private:
    TDlgComboBox *FNoiseSize;
    TSlider *FLuminance;
    TSlider *FChrominance;
    TSlider *FDetails;
    QCheckBox *FProgressive;
    QCheckBox *FHighDensity;
    TVariantButtons FVariant;
};
