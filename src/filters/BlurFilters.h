// "Soften", "Blur", "Gaussian blur" and "Unsharp mask".
//
// Each filter has two variants. The fast one builds a one-row kernel and
// runs it along the rows and then down the columns, each pass normalising
// and clamping on its own (square support). The full one builds a
// two-dimensional kernel with circular support and runs it once. The two
// do not give the same picture.
//
// The radius enters as ceil(r): 0.1 .. 1.0 all give the same three-tap
// kernel, and so on. The sensitivity s is clamped to 0..1 and sets the
// centre factor (12 s + 1 for soften and Gaussian blur, s + 1.23 for unsharp
// mask): a larger s keeps more of the centre pixel and weakens the effect.
//
// Shared rules: the rectangle is clipped to the image; a non-positive or
// NaN radius, a radius beyond MaxKernelRadius or an empty rectangle leaves
// the image unchanged (the kernel functions then return false, true when
// they ran). Only blue, green and red change, each clamped to 0..1; alpha
// is untouched. Everything happens in place, in bands of rows on every core,
// with progress per band (HdrConv).
#pragma once

#include "image/HdrOps.h"

bool Soften(THdrImage &image, float radius, float sensitivity, const TRect &rect);
bool SoftenFull(THdrImage &image, float rx, float ry, float sensitivity, const TRect &rect);
bool Blur(THdrImage &image, float radius, const TRect &rect);
bool BlurFull(THdrImage &image, float rx, float ry, const TRect &rect);
bool GaussianBlur(THdrImage &image, float radius, float sensitivity, const TRect &rect);
bool GaussianBlurFull(THdrImage &image, float rx, float ry, float sensitivity, const TRect &rect);
bool UnsharpMask(THdrImage &image, float radius, float sensitivity, const TRect &rect);
bool UnsharpMaskFull(THdrImage &image, float rx, float ry, float sensitivity, const TRect &rect);

// ---------------------------------------------------------------- operations

// "Soften", "Gaussian blur" and "Unsharp mask" share one layout: radius =
// "Radius" slider / 10, sensitivity = "Sensitivity" slider / 10, Full =
// "Full (slow)" checked; the full variant runs with rx = ry = Radius. The
// three operations have record types of their own so that each has its
// Apply; a dialog of the family can work on the shared base.
struct TSoftenParams {
    float Radius = 3.0f;
    float Sensitivity = 0.5f;
    bool Full = false;

    static constexpr auto Fields()
    {
        return std::tuple{Field("Radius", &TSoftenParams::Radius, 0.1f, 50.0f),
                          Field("Sensitivity", &TSoftenParams::Sensitivity, 0.0f, 1.0f)};
    }
};
struct TGaussBlurParams : TSoftenParams {};
struct TUnsharpMaskParams : TSoftenParams {};

// "Blur".
struct TBlurParams {
    float Radius = 3.0f;
    bool Full = false;

    static constexpr auto Fields() { return std::tuple{Field("Radius", &TBlurParams::Radius, 0.1f, 50.0f)}; }
};

// Any radius within the range blurs; a NaN one does nothing.
bool CanApply(const TSoftenParams &params);
bool CanApply(const TBlurParams &params);
bool Apply(THdrImage &image, const TRect &area, const TSoftenParams &params);
bool Apply(THdrImage &image, const TRect &area, const TGaussBlurParams &params);
bool Apply(THdrImage &image, const TRect &area, const TUnsharpMaskParams &params);
bool Apply(THdrImage &image, const TRect &area, const TBlurParams &params);
