// Tonal curves: brightness and colour balance, contrast, gamma, S curve and
// the two levels curves, each channel on its own.
//
// Shared rules: the rectangle is clipped to the image and nothing happens
// when the result is empty; rows are visited top to bottom, pixels left to
// right; only blue, green and red change, never alpha. Three-parameter forms
// take blue, green, red in that order; the one-parameter forms pass the same
// value three times. Neutral or invalid parameters leave the image as it is.
// clamp01 below is ClampUnit and p(x, e) is PowerPositive.
#pragma once

#include "image/HdrImg.h"

// v + v d for d <= 0 (toward 0), v + (1 - v) d for d > 0 (toward 1),
// clamp01. Nothing when all three are 0.
void ColorBalance(THdrImage &image, float dB, float dG, float dR, const TRect &rect);
void Brightness(THdrImage &image, float d, const TRect &rect);
// clamp01(v + (v - 0.5) c). Nothing when all three are 0.
void ContrastRGB(THdrImage &image, float cB, float cG, float cR, const TRect &rect);
void Contrast(THdrImage &image, float c, const TRect &rect);
// p(v, 1 / g), no upper clamp. Nothing when a g is 0 or all three are 1.
void GammaRGB(THdrImage &image, float gB, float gG, float gR, const TRect &rect);
void Gamma(THdrImage &image, float g, const TRect &rect);
// p(2v, g) / 2 below 0.5, 1 - p(2 (1 - v), g) / 2 above. Nothing when a g
// is 0 or all three are 1.
void SCurveRGB(THdrImage &image, float gB, float gG, float gR, const TRect &rect);
void SCurve(THdrImage &image, float g, const TRect &rect);
// Values in [low, high] move linearly: those at or below a pivot above low
// are stretched from low by 1 + intensity, the others pulled toward high by
// 1 - intensity; clamp01. Nothing when intensity is 0, low or high leaves
// 0..1, low >= high, or the pivot leaves [low, high].
void LevelsLinear(THdrImage &image, float low, float high, float pivot, float intensity, const TRect &rect);
// The same ranges bent by a power: p((v - low) / (pivot - low), e) below the
// pivot, mirrored from high above it; no clamp. Nothing when the exponent
// is 0 or 1 or the ranges are invalid as for LevelsLinear.
void LevelsExponential(THdrImage &image, float low, float high, float pivot, float exponent, const TRect &rect);

// Slider -100..100 to an exponent 0.2..5: 1 + s / 25 upward, 1 + s / 125
// downward.
float SliderToExponent(int s);
// A percentage slider as a fraction.
inline float SliderPercent(int s)
{
    return float(s / 100.0);
}

// ---------------------------------------------------------------- dialogs
// Slider positions of the curve dialogs; the defaults are their Reset
// values. Each dialog applies when CanApply is true.

// "Brightness / Color balance": sliders -100..100.
struct TLuminosityParams {
    int Luminosity = 0, Red = 0, Green = 0, Blue = 0;
};
void Apply(const TLuminosityParams &params, THdrImage &image, const TRect &rect);
bool CanApply(const TLuminosityParams &params);

// "Contrast linear".
struct TContrastParams {
    int Contrast = 0, Red = 0, Green = 0, Blue = 0;
};
void Apply(const TContrastParams &params, THdrImage &image, const TRect &rect);
bool CanApply(const TContrastParams &params);

// "Gamma correct": each slider is an exponent (SliderToExponent); the
// luminosity exponent multiplies each colour's.
struct TGammaParams {
    int Luminosity = 0, Red = 0, Green = 0, Blue = 0;
};
void Apply(const TGammaParams &params, THdrImage &image, const TRect &rect);
bool CanApply(const TGammaParams &params);

// "Contrast exponential (S curve)": exponents as for "Gamma correct".
struct TSCurveParams {
    int Luminosity = 0, Red = 0, Green = 0, Blue = 0;
};
void Apply(const TSCurveParams &params, THdrImage &image, const TRect &rect);
bool CanApply(const TSCurveParams &params);

// "Levels linear": intensities -100..100, shadow threshold 0..128,
// highlight threshold 128..255.
struct TLevelsParams {
    int ShadowIntensity = 0, ShadowThreshold = 128, HighlightIntensity = 0, HighlightThreshold = 128;
};
void Apply(const TLevelsParams &params, THdrImage &image, const TRect &rect);
bool CanApply(const TLevelsParams &params);

// "Levels exponential": the "Level" sliders are exponents.
struct TLevelsCurveParams {
    int ShadowLevel = 0, ShadowThreshold = 128, HighlightLevel = 0, HighlightThreshold = 128;
};
void Apply(const TLevelsCurveParams &params, THdrImage &image, const TRect &rect);
bool CanApply(const TLevelsCurveParams &params);
