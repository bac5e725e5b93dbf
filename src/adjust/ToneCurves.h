// Tonal curves: brightness and colour balance, contrast, gamma, S curve and
// the two levels curves, each channel on its own.
//
// Shared rules: the rectangle is clipped to the image and nothing happens
// when the result is empty; rows are visited in bands on every core
// (image/HdrOps.h); only blue, green and red change, never alpha. Three-parameter forms
// take blue, green, red in that order; the one-parameter forms pass the same
// value three times. Neutral or invalid parameters leave the image as it is.
// clamp01 below is ClampUnit and p(x, e) is PowerPositive.
#pragma once

#include "image/HdrOps.h"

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
// downward; ExponentToSlider is its inverse, rounded.
float SliderToExponent(int s);
int ExponentToSlider(float exponent);
// A percentage slider as a fraction.
inline float SliderPercent(int s)
{
    return float(s / 100.0);
}

// ---------------------------------------------------------------- operations
// Slider positions (percentages) or exponents of the curve dialogs and the
// batch commands; the defaults are the dialogs' Reset values. Each dialog
// applies when CanApply is true.

// "Brightness / Color balance": each colour moves by its own percentage
// plus the luminosity's. The colour percentages take any value (the
// batch's "balance" passes them unlimited).
struct TLuminosityParams {
    int Luminosity = 0, Red = 0, Green = 0, Blue = 0;

    static constexpr auto Fields()
    {
        return std::tuple{Field("Luminosity", &TLuminosityParams::Luminosity, -100, 100),
                          Field("Red", &TLuminosityParams::Red), Field("Green", &TLuminosityParams::Green),
                          Field("Blue", &TLuminosityParams::Blue)};
    }
};
bool CanApply(const TLuminosityParams &params);
bool Apply(THdrImage &image, const TRect &area, const TLuminosityParams &params);

// "Contrast linear": contrast by a percentage (any value), then the colour
// balance of the three colour sliders.
struct TContrastParams {
    int Contrast = 0, Red = 0, Green = 0, Blue = 0;

    static constexpr auto Fields()
    {
        return std::tuple{Field("Contrast", &TContrastParams::Contrast), Field("Red", &TContrastParams::Red, -100, 100),
                          Field("Green", &TContrastParams::Green, -100, 100),
                          Field("Blue", &TContrastParams::Blue, -100, 100)};
    }
};
bool CanApply(const TContrastParams &params);
bool Apply(THdrImage &image, const TRect &area, const TContrastParams &params);

// Contrast of each channel by its own percentage (any value): the batch's
// "contrast r,g,b".
struct TContrastRGBParams {
    int Red = 0, Green = 0, Blue = 0;

    static constexpr auto Fields()
    {
        return std::tuple{Field("Red", &TContrastRGBParams::Red), Field("Green", &TContrastRGBParams::Green),
                          Field("Blue", &TContrastRGBParams::Blue)};
    }
};
bool CanApply(const TContrastRGBParams &params);
bool Apply(THdrImage &image, const TRect &area, const TContrastRGBParams &params);

// "Gamma correct": exponents 0.2..5 (a dialog shows SliderToExponent of its
// sliders); the luminosity exponent multiplies each colour's.
struct TGammaParams {
    float Luminosity = 1, Red = 1, Green = 1, Blue = 1;

    static constexpr auto Fields()
    {
        return std::tuple{
            Field("Luminosity", &TGammaParams::Luminosity, 0.2f, 5.0f), Field("Red", &TGammaParams::Red, 0.2f, 5.0f),
            Field("Green", &TGammaParams::Green, 0.2f, 5.0f), Field("Blue", &TGammaParams::Blue, 0.2f, 5.0f)};
    }
};
bool CanApply(const TGammaParams &params);
bool Apply(THdrImage &image, const TRect &area, const TGammaParams &params);

// "Contrast exponential (S curve)": exponents as for "Gamma correct".
struct TSCurveParams {
    float Luminosity = 1, Red = 1, Green = 1, Blue = 1;

    static constexpr auto Fields()
    {
        return std::tuple{
            Field("Luminosity", &TSCurveParams::Luminosity, 0.2f, 5.0f), Field("Red", &TSCurveParams::Red, 0.2f, 5.0f),
            Field("Green", &TSCurveParams::Green, 0.2f, 5.0f), Field("Blue", &TSCurveParams::Blue, 0.2f, 5.0f)};
    }
};
bool CanApply(const TSCurveParams &params);
bool Apply(THdrImage &image, const TRect &area, const TSCurveParams &params);

// "Levels linear": intensities in percent, thresholds in 1/255.
struct TLevelsParams {
    int ShadowIntensity = 0, ShadowThreshold = 128, HighlightIntensity = 0, HighlightThreshold = 128;

    static constexpr auto Fields()
    {
        return std::tuple{Field("ShadowIntensity", &TLevelsParams::ShadowIntensity, -100, 100),
                          Field("ShadowThreshold", &TLevelsParams::ShadowThreshold, 0, 128),
                          Field("HighlightIntensity", &TLevelsParams::HighlightIntensity, -100, 100),
                          Field("HighlightThreshold", &TLevelsParams::HighlightThreshold, 128, 255)};
    }
};
bool CanApply(const TLevelsParams &params);
bool Apply(THdrImage &image, const TRect &area, const TLevelsParams &params);

// "Levels exponential": the "Level" sliders are exponents
// (SliderToExponent).
struct TLevelsCurveParams {
    int ShadowLevel = 0, ShadowThreshold = 128, HighlightLevel = 0, HighlightThreshold = 128;

    static constexpr auto Fields()
    {
        return std::tuple{Field("ShadowLevel", &TLevelsCurveParams::ShadowLevel, -100, 100),
                          Field("ShadowThreshold", &TLevelsCurveParams::ShadowThreshold, 0, 128),
                          Field("HighlightLevel", &TLevelsCurveParams::HighlightLevel, -100, 100),
                          Field("HighlightThreshold", &TLevelsCurveParams::HighlightThreshold, 128, 255)};
    }
};
bool CanApply(const TLevelsCurveParams &params);
bool Apply(THdrImage &image, const TRect &area, const TLevelsCurveParams &params);
