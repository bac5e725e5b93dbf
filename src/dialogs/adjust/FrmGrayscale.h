// "Grayscale": the three colours become one grey taken from the pixel as
// the chosen radio button says. The choice is remembered.
#pragma once

#include "adjust/ColorAdjust.h"
#include "dialogs/DlgCustomFilter.h"

#include <array>

class QRadioButton;

class TFrmGrayscale : public TFrmCustomFilter {
    Q_OBJECT
public:
    explicit TFrmGrayscale(QWidget *parent = nullptr);

    // "Luminosity", "Red", "Green", "Blue", "Average", "Minimum", "Maximum".
    QRadioButton *Button(int index) const { return FButtons[size_t(index)]; }
    // The TGrayMode of the button switched on.
    TGrayMode Mode() const;

protected:
    void ApplyFilter(THdrImage &image, const TRect &rect) override { Apply(image, rect, TGrayscaleParams{Mode()}); }

private:
    std::array<QRadioButton *, 7> FButtons{};
};
