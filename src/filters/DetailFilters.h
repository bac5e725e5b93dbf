// "Micro details" and "Partial desaturate".
//
// Micro details raises local contrast: a one-row Gaussian kernel (centre
// factor 1) is run once along the row and once down the column of every
// pixel, and each channel moves away from that cross blur by the amount,
// linearly or in the logarithmic domain, then is clamped to 0..1.
//
// Partial desaturate pulls the chroma of colours near a reference colour
// towards neutral (negative intensity, never past neutral) or pushes it away
// (positive intensity, clamped to 0..1), keeping luminance; "Invert"
// affects all colours except those near the reference. The back conversion
// from luminance/chrominance is not clamped.
//
// Shared rules: the rectangle is clipped to the image; neutral parameters
// (a zero amount or intensity, a non-positive radius) or an empty rectangle
// leave the image unchanged and the functions return false. Only blue, green
// and red change; alpha is untouched.
#pragma once

#include "image/HdrOps.h"

bool MicroDetails(THdrImage &image, bool logarithmic, float radius, float amount, const TRect &rect);
bool PartialDesaturate(THdrImage &image, const TPixelHdr &reference, float intensity, float details, bool invert,
                       const TRect &rect);

// ---------------------------------------------------------------- operations

// "Micro details": radius = "Radius" slider / 10, amount = "Amount"
// slider / 100, Logarithmic = "Logaritmic" checked.
struct TMicroDetailsParams {
    float Radius = 3.0f;
    float Amount = 0.5f;
    bool Logarithmic = false;

    static constexpr auto Fields()
    {
        return std::tuple{Field("Radius", &TMicroDetailsParams::Radius, 0.1f, 50.0f),
                          Field("Amount", &TMicroDetailsParams::Amount, 0.0f, 1.0f)};
    }
};
bool CanApply(const TMicroDetailsParams &params);
bool Apply(THdrImage &image, const TRect &area, const TMicroDetailsParams &params);

// slider / 1.42 + 1 in double: 1 .. 8.04 for the slider's 0 .. 10.
float PartialDesaturateDetails(int slider);

// "Partial desaturate": Colour is the colour control's value, intensity =
// "Intensity" slider / 100, details = PartialDesaturateDetails of the
// "Details" slider.
struct TPartialDesaturateParams {
    TColor32 Colour = 0xFF808080;
    float Intensity = 0.0f;
    float Details = float(3 / 1.42 + 1);
    bool Invert = false;

    static constexpr auto Fields()
    {
        return std::tuple{Field("Intensity", &TPartialDesaturateParams::Intensity, -2.0f, 2.0f),
                          Field("Details", &TPartialDesaturateParams::Details, 1.0f, float(10 / 1.42 + 1))};
    }
};
bool CanApply(const TPartialDesaturateParams &params);
bool Apply(THdrImage &image, const TRect &area, const TPartialDesaturateParams &params);
