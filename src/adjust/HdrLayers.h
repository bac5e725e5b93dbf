// Blend modes, the colored layer and the fade amount.
//
// A blend mode combines a top colour with a bottom pixel into a result for
// blue, green and red; the result then replaces the bottom in proportion to
// a weight w = top alpha * opacity. The modes work on floats without a
// general clamp: only the clamps of each mode apply, so values above 1 (and
// below 0 where the formula allows) pass through.
//
// Shared rules for ColoredLayer: the rectangle is clipped to the image and
// nothing happens when the result is empty; rows are visited in bands on
// every core (image/HdrOps.h); alpha changes only when compositing over alpha is
// asked for.
#pragma once

#include "image/HdrOps.h"

enum TBlendMode : int {
    bmNormal,
    bmDiffuse,
    bmMultiply,
    bmDarken,
    bmMinimum,
    bmGammaMinus,
    bmScreen,
    bmLighten,
    bmAddition,
    bmMaximum,
    bmGammaPlus,
    bmOverlay,
    bmSoftLight,
    bmHardLight,
    bmGammaLight,
    bmDivide,
    bmSubstract,
    bmDifference,
    bmGrainExtract,
    bmGrainMerge,
    bmHue,
    bmSaturation,
    bmLuminosity,
    bmColor
};
inline constexpr int BlendModeCount = 24;

// Items of the blend-mode list, indexed by TBlendMode.
inline constexpr const char *BlendModeNames[BlendModeCount] = {
    "Normal",    "Diffuse",    "Multiply",      "Darken",      "Minimum",    "Gamma -",    "Screen",      "Lighten",
    "Addition",  "Maximum",    "Gamma +",       "Overlay",     "Soft light", "Hard light", "Gamma light", "Divide",
    "Substract", "Difference", "Grain extract", "Grain merge", "Hue",        "Saturation", "Luminosity",  "Color"};

// Modes outside 0..23 act as bmNormal.
inline int NormalizeBlendMode(int mode)
{
    return mode >= 0 && mode < BlendModeCount ? mode : bmNormal;
}

// The result of a mode for top over bottom (its alpha is the bottom's).
// "Diffuse" draws one pseudo-random choice per call from a process-wide
// generator: all three channels from the top or all from the bottom.
TPixelHdr BlendResult(int mode, const TPixelHdr &top, const TPixelHdr &bottom);

// The mode used by BlendPixel and BlendPixelAlpha: one process-wide
// setting, chosen at the start of each blending operation.
void SetBlendMode(int mode);
int BlendMode();

// w = top alpha * opacity; nothing for w <= 0; w >= 1 replaces the bottom's
// blue, green, red with the result, else moves them by w toward it. The
// bottom's alpha is never changed.
void BlendPixel(const TPixelHdr &top, TPixelHdr &bottom, float opacity);
// The same result composited over the bottom's alpha a: w >= 1 replaces the
// colour and makes the pixel opaque; for a >= 1 as BlendPixel; for 0 < a < 1
// alpha becomes a + w - a w (at most 1) and the colour moves by w / that;
// for a <= 0 the colour is replaced and alpha becomes w.
void BlendPixelAlpha(const TPixelHdr &top, TPixelHdr &bottom, float opacity);

// Lays a uniform colour over the rectangle with a blend mode; with useAlpha
// it composites over the pixels' alpha (BlendPixelAlpha), else keeps alpha
// (BlendPixel). Nothing when opacity or the colour's alpha is <= 0. Selects
// the mode with SetBlendMode.
void ColoredLayer(const TPixelHdr &colour, THdrImage &image, const TRect &rect, float opacity, int mode, bool useAlpha);

// ---------------------------------------------------------------- dialogs

// "Colored layer": the defaults are the dialog's values at creation.
struct TColoredLayerParams {
    TColor32 Color = 0xFFFFFF;  // the colour drop-down (alpha ignored)
    int Opacity = 50;           // percent
    TBlendMode Mode = bmNormal; // blend-mode list index
    bool DrawOnAlpha = true;    // "Draw on Alpha transparency" checked
    bool AlphaEnabled = false;  // that check box is enabled: the document's alpha channel is shown

    static constexpr auto Fields()
    {
        return std::tuple{Field("Opacity", &TColoredLayerParams::Opacity, 0, 100),
                          Field("Mode", &TColoredLayerParams::Mode, bmNormal, bmColor)};
    }
};
inline bool CanApply(const TColoredLayerParams &params)
{
    return params.Opacity > 0;
}
bool Apply(THdrImage &image, const TRect &area, const TColoredLayerParams &params);

// "Fade": the slider 0..100 is the percentage of the last operation's
// effect that remains. The pixels are mixed back by the undo history:
// FadeAmount is the weight of the saved state, 1 - slider / 100, to pass to
// the faded record's Fade.
struct TFadeParams {
    int Fade = 100;

    static constexpr auto Fields() { return std::tuple{Field("Fade", &TFadeParams::Fade, 0, 100)}; }
};
inline bool CanApply(const TFadeParams &params)
{
    return params.Fade < 100;
}
float FadeAmount(const TFadeParams &params);
