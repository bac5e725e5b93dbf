// Pieces the adjustment dialogs share: the track looks of their sliders and
// sliders under a label that follows their value.
#pragma once

#include "adjust/ToneCurves.h"
#include "dialogs/DlgCustom.h"

#include <array>
#include <functional>

// The dialog's background taken 10 % of the way toward black.
TColor ShadeColor(const QWidget *dialog);
// The track shades from `from` at the minimum end to `to` at the maximum.
void SetGradientTrack(TSlider *slider, TColor from, TColor to);
// The track shows `filled` from the minimum end up to the cursor and
// `rest` beyond it.
void SetFilledTrack(TSlider *slider, TColor filled, TColor rest);

// Bold font for a label, a slider (its cursors drawn nearer the text colour)
// or a button.
void SetBold(QWidget *control);

using TSliderValue = std::function<double(int position)>;

// A label made by the label rule from name and kind, then a slider 2 pixels
// below it; the label shows the slider's position, or value(position).
// Bold applies to both; the label is handed back through `label` when given.
TSlider *AddLabelledSlider(TFrmCustomDlg &dialog, const QString &name, TLabelKind kind, int labelGap, int min, int max,
                           int position, bool bold, TSliderValue value = nullptr, TSimpleText **label = nullptr);

// The four sliders of the colour-balance dialogs: a bold first slider
// (luminosity, contrast, saturation, hue) -range..range, a double-gradient
// separator, then "Red", "Green" and "Blue" -100..100 over their colours'
// gradients; every slider starts at 0. The first slider's track is the
// dialog's to set.
class TBalanceSliders {
public:
    void Build(TFrmCustomDlg &dialog, const QString &firstName, TLabelKind firstKind, int range, TLabelKind colourKind,
               TSliderValue value = nullptr);
    // The first slider, then red, green, blue.
    TSlider *Slider(int index) const { return FSliders[size_t(index)]; }
    void Reset();
    // The positions in the order of the operation records: first, red,
    // green, blue.
    template <class P> P Params() const
    {
        return P{FSliders[0]->Position(0), FSliders[1]->Position(0), FSliders[2]->Position(0),
                 FSliders[3]->Position(0)};
    }
    // The same for records of exponents ("Gamma correct", "S curve"): each
    // position through SliderToExponent.
    template <class P> P Exponents() const
    {
        return P{SliderToExponent(FSliders[0]->Position(0)), SliderToExponent(FSliders[1]->Position(0)),
                 SliderToExponent(FSliders[2]->Position(0)), SliderToExponent(FSliders[3]->Position(0))};
    }

private:
    std::array<TSlider *, 4> FSliders{};
};
