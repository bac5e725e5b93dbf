// "R-Touch": a disc around a chosen centre is processed by one of six local
// filters and blended back with a radial fall-off and a blend mode.
//
// The patch (the disc's bounding square cut to the image and the area) is
// copied out, processed on its own — its filters see nothing beyond it —
// and laid back: a pixel at the rounded distance d < radius from the
// centre takes the processed patch pixel through the blend mode at
// opacity f(d / radius) x amount, with the fall-off
//   f(t) = cos(pi / 2 x t^(c - (c - 0.3) t)),  c = 1 + contour / 4,
// which is 1 at the centre and reaches 0 at the radius; a larger contour
// keeps the full effect further out. Pixels at the radius or beyond are
// left alone. Only blue, green and red change; alpha is kept.
//
// The operation form of image/HdrOps.h: without a centre (CanApply false),
// with a zero amount or an empty area the image is left as it is.
#pragma once

#include "adjust/HdrLayers.h"
#include "image/HdrOps.h"

enum TRetouchFilter {
    rfNone,
    rfHighlights,
    rfShadows,
    rfAdjust,
    rfToneMapping,
    rfSoften,
    rfMicroDetails,
};
inline constexpr int RetouchFilterCount = 7;
// Items of the "Filter" list, indexed by TRetouchFilter.
inline constexpr const char *RetouchFilterNames[RetouchFilterCount] = {
    "None", "Highlights", "Shadows", "Adjust", "Tone mapping", "Soften", "Micro details"};

// The dialog's values; the defaults are its controls at creation.
struct TRadialRetouchParams {
    int X = -1, Y = -1;    // centre in image pixels; negative: none chosen
    int Filter = rfAdjust; // TRetouchFilter
    int Mode = bmNormal;   // TBlendMode
    int Luminosity = 0;    // -100..100, applied as a fraction
    int Contrast = 0;      // -100..100, applied as a fraction
    int Saturation = 0;    // -100..100, applied as a fraction
    int Gamma = 0;         // -100..100, the exponent SliderToExponent(Gamma)
    int Radius = 50;       // 10..1000 pixels
    int Contour = 3;       // "Progressive contour" 0..12
    int Amount = 90;       // percent 0..100

    static constexpr auto Fields();
};
inline constexpr int MinRetouchRadius = 10, MaxRetouchRadius = 1000;
inline constexpr int MaxRetouchContour = 12;

constexpr auto TRadialRetouchParams::Fields()
{
    using P = TRadialRetouchParams;
    return std::tuple{Field("Filter", &P::Filter, rfNone, rfMicroDetails),
                      Field("Mode", &P::Mode, bmNormal, bmColor),
                      Field("Luminosity", &P::Luminosity, -100, 100),
                      Field("Contrast", &P::Contrast, -100, 100),
                      Field("Saturation", &P::Saturation, -100, 100),
                      Field("Gamma", &P::Gamma, -100, 100),
                      Field("Radius", &P::Radius, MinRetouchRadius, MaxRetouchRadius),
                      Field("Contour", &P::Contour, 0, MaxRetouchContour),
                      Field("Amount", &P::Amount, 0, 100)};
}

// A centre has been chosen.
bool CanApply(const TRadialRetouchParams &params);
// The disc's bounding square (before clipping).
TRect RadialRetouchRect(const TRadialRetouchParams &params);
// f(t) for t in 0..1 and c = 1 + contour / 4.
float RadialFalloff(float t, float c);
bool Apply(THdrImage &image, const TRect &area, const TRadialRetouchParams &params);
