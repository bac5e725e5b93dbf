// "Micro details": local contrast of the work rectangle, linear or in the
// logarithmic domain.
#pragma once

#include "dialogs/DlgCustomFilter.h"
#include "filters/DetailFilters.h"

class QRadioButton;

class TFrmMicroDetails : public TFrmCustomFilter {
    Q_OBJECT
public:
    explicit TFrmMicroDetails(QWidget *parent = nullptr);

    // Applicable while the amount is not 0.
    bool CanApply() override;
    // Radius = slider / 10, amount = slider / 100.
    TMicroDetailsParams Params() const;
    TSlider *RadiusSlider() const { return FRadius; }
    TSlider *AmountSlider() const { return FAmount; }
    QRadioButton *LinearButton() const { return FLinear; }
    QRadioButton *LogarithmicButton() const { return FLogarithmic; }

protected:
    void ApplyFilter(THdrImage &image, const TRect &rect) override;

private:
    TSlider *FRadius;
    TSlider *FAmount;
    QRadioButton *FLinear;
    QRadioButton *FLogarithmic;
};
