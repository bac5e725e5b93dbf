// "Partial desaturate": pulls the chroma of colours near a reference colour
// towards neutral, or pushes it away. A click in the image picks the
// reference colour.
#pragma once

#include "dialogs/DlgCustomFilter.h"
#include "filters/DetailFilters.h"

class TFrmPDesaturate : public TFrmCustomFilter {
    Q_OBJECT
public:
    explicit TFrmPDesaturate(QWidget *parent = nullptr);

    // Applicable while the intensity is not 0.
    bool CanApply() override;
    // Intensity = slider / 100, details = slider / 1.42 + 1.
    TPartialDesaturateParams Params() const;
    TColorDropDown *ColorBox() const { return FColor; }
    TSlider *IntensitySlider() const { return FIntensity; }
    TSlider *DetailsSlider() const { return FDetails; }
    QCheckBox *InvertBox() const { return FInvert; }

protected:
    void PickColor(TColor colour) override;
    void ApplyFilter(THdrImage &image, const TRect &rect) override;

private:
    TColorDropDown *FColor;
    TSlider *FIntensity;
    TSlider *FDetails;
    QCheckBox *FInvert;
};
