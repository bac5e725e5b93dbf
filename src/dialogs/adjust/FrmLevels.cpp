/*
 * Shadow and highlight sliders for a curve dialog. Each intensity runs -100..100 from 0. The
 * shadow threshold runs 0..128 and the highlight threshold 128..255, both starting at 128. Every
 * control change redraws the curve, and Reset returns the sliders to those starting positions.
 */
#include "dialogs/adjust/FrmLevels.h"

TFrmLevels::TFrmLevels(QWidget *parent) : TFrmLevels(parent, QStringLiteral("Intensity"), lkPercent) {}

TFrmLevels::TFrmLevels(QWidget *parent, const QString &intensityName, TLabelKind kind, TSliderValue value)
    : TFrmCustomCurves(parent)
{
    // Of the graph's five curves, only the last is drawn.
    CurveBox()->Shown = {false, false, false, false, true};
    const TColor shade = ShadeColor(this);
    // The threshold labels show position / 255, so 128 reads 0.50.
    const auto threshold = [](int p) { return p / 255.0; };
    const auto title = [this](const QString &text, int gap) {
        SetBold(AddLabel(text, gap));
        AddSeparator(2, 1);
    };

    title(QStringLiteral("Shadows"), 0);
    FShadowIntensity = AddLabelledSlider(*this, intensityName, kind, 6, -100, 100, 0, false, value);
    SetGradientTrack(FShadowIntensity, 0x000000, 0xFFFFFF);
    FShadowThreshold =
        AddLabelledSlider(*this, QStringLiteral("Threshold"), lkTwoDecimals, 2, 0, 128, 128, false, threshold);
    SetFilledTrack(FShadowThreshold, 0x000000, shade);

    title(QStringLiteral("Highlights"), 12);
    FHighlightIntensity = AddLabelledSlider(*this, intensityName, kind, 6, -100, 100, 0, false, value);
    SetGradientTrack(FHighlightIntensity, 0x000000, 0xFFFFFF);
    FHighlightThreshold =
        AddLabelledSlider(*this, QStringLiteral("Threshold"), lkTwoDecimals, 2, 128, 255, 128, false, threshold);
    SetFilledTrack(FHighlightThreshold, shade, 0xFFFFFF);
    AddResetButton(12);
}

void TFrmLevels::ResetParams()
{
    FShadowIntensity->SetPosition(0, 0);
    FShadowThreshold->SetPosition(0, 128);
    FHighlightIntensity->SetPosition(0, 0);
    FHighlightThreshold->SetPosition(0, 128);
}

void TFrmLevels::ControlChanged(QObject *)
{
    DrawCurve();
}
