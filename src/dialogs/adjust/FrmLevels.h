// "Levels linear": the shadows below a threshold are pulled toward it or
// away from it by an intensity, and likewise the highlights above a second
// threshold. The graph shows the luminosity curve.
//
// "Levels exponential" bends the same two ranges by an exponent instead.
#pragma once

#include "adjust/ToneCurves.h"
#include "dialogs/DlgCustomFilter.h"
#include "dialogs/adjust/AdjustSliders.h"

class TFrmLevels : public TFrmCustomCurves {
    Q_OBJECT
public:
    explicit TFrmLevels(QWidget *parent = nullptr);

    bool CanApply() override { return ::CanApply(Params<TLevelsParams>()); }
    TSlider *ShadowIntensity() const { return FShadowIntensity; }
    TSlider *ShadowThreshold() const { return FShadowThreshold; }
    TSlider *HighlightIntensity() const { return FHighlightIntensity; }
    TSlider *HighlightThreshold() const { return FHighlightThreshold; }

protected:
    // The intensity sliders under labels of a name and kind, showing
    // value(position) when given.
    TFrmLevels(QWidget *parent, const QString &intensityName, TLabelKind kind, TSliderValue value = nullptr);

    // Positions in the order of the records: shadow intensity and threshold,
    // highlight intensity and threshold.
    template <class P> P Params() const
    {
        return P{FShadowIntensity->Position(0), FShadowThreshold->Position(0), FHighlightIntensity->Position(0),
                 FHighlightThreshold->Position(0)};
    }
    void ApplyFilter(THdrImage &image, const TRect &rect) override { Apply(image, rect, Params<TLevelsParams>()); }
    void ResetParams() override;
    void ControlChanged(QObject *control) override;

private:
    TSlider *FShadowIntensity;
    TSlider *FShadowThreshold;
    TSlider *FHighlightIntensity;
    TSlider *FHighlightThreshold;
};
