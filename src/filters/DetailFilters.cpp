/*
 * Implements the two detail filters and their dialog entry points. MicroDetails builds a Gaussian
 * kernel and gives ConvolveCross a per-channel rule that combines a pixel value u with its cross
 * blur b. PartialDesaturate converts each pixel to luminance/chrominance, weighs how close its
 * chroma is to the reference with a Gaussian in each chroma axis, and moves Cb and Cr by that
 * weight times the intensity. The Apply overloads hand the parameters to ApplyChecked with a
 * lambda that runs the filter on a parameter set p. CanApply clamps the parameters to their field
 * ranges and then tests them for the neutral cases the filter rejects.
 */
#include "filters/DetailFilters.h"

#include "filters/HdrConv.h"
#include "filters/LumaChroma.h"
#include "image/HdrOps.h"

#include <cmath>

namespace {

// Neutral chroma is 0.5; the sign of the distance from it.
int NeutralSide(float c)
{
    // Gives -1, 0 or 1: c = 0.7 gives 1, and c = 0.5 gives 0.
    const float d = c - 0.5f;
    return (d > 0) - (d < 0);
}

// Pulls (a < 0) a chroma value towards neutral without crossing it, or
// pushes it (a >= 0) away, clamped to 0..1.
float MoveChroma(float c, float a)
{
    // Scales the distance from 0.5 by 1 + a. With c = 0.7 and a = -0.5 the result is 0.6. With a =
    // -3 it would be 0.1, which is on the other side of neutral, so the next line returns 0.5
    // instead.
    const float moved = c + a * (c - 0.5f);
    if (a >= 0)
        return ClampUnit(moved);
    return NeutralSide(moved) == NeutralSide(c) ? moved : 0.5f;
}

// Gaussian weight exp(-d x²), computed in double, with an exact 1 at x = 0. For x = 0.1 and d = 1
// the weight is about 0.990.
float Closeness(float x, float d)
{
    if (x == 0)
        return 1;
    return float(std::exp(double(-d * x * x)));
}

} // namespace

bool MicroDetails(THdrImage &image, bool logarithmic, float radius, float amount, const TRect &rect)
{
    TRect r = rect;
    // The self-comparison rejects a NaN amount, and !(radius > 0) also rejects a NaN radius.
    if (amount == 0 || amount != amount || !(radius > 0) || !IsValidKernelRadius(radius) || !ClipToImage(r, image))
        return false;
    const TFilterMatrix kernel = GaussKernel(radius, 0, KernelExponent, 1.0f);
    if (logarithmic)
        ConvolveCross(image, kernel, r, [amount](float u, float b) {
            // A logarithm needs positive values, so a zero or negative u or b gives 0.
            if (u <= 0 || b <= 0)
                return 0.0f;
            const double lu = std::log(double(u));
            const float difference = float(lu - std::log(double(b)));
            // Equals u x (u / b)^amount: u = 0.5, b = 0.25 and amount 0.5 give about 0.707.
            return float(std::exp(double(difference * amount) + lu));
        });
    else
        ConvolveCross(image, kernel, r, [amount](float u, float b) { return (u - b) * amount + u; });
    return true;
}

bool PartialDesaturate(THdrImage &image, const TPixelHdr &reference, float intensity, float details, bool invert,
                       const TRect &rect)
{
    TRect r = rect;
    if (intensity == 0 || intensity != intensity || !ClipToImage(r, image))
        return false;
    // Limits details to 1..8, and NaN becomes 1. Invert maps 1..8 onto 8..1.
    float d = !(details >= 1) ? 1.0f : (details > 8 ? 8.0f : details);
    if (invert)
        d = 9 - d;
    const TYcc ref = PixelToYcc(reference);
    ForEachPixel(image, r, [&](TPixelHdr &p) {
        TYcc c = PixelToYcc(p);
        // Near 1 when both chroma axes match the reference, falling faster for a larger d.
        float w = Closeness(c.Cb - ref.Cb, d) * Closeness(c.Cr - ref.Cr, d);
        if (invert)
            w = 1 - w;
        // A reference-like colour takes the full intensity; distant colours take almost none.
        const float a = w * intensity;
        c.Cb = MoveChroma(c.Cb, a);
        c.Cr = MoveChroma(c.Cr, a);
        YccToPixel(c, p);
    });
    return true;
}

// ---------------------------------------------------------------- dialogs

bool CanApply(const TMicroDetailsParams &params)
{
    const TMicroDetailsParams p = ClampToRanges(params);
    return p.Amount != 0 && p.Amount == p.Amount && p.Radius > 0;
}

bool Apply(THdrImage &image, const TRect &area, const TMicroDetailsParams &params)
{
    return ApplyChecked(
        params, [&](const TMicroDetailsParams &p) { MicroDetails(image, p.Logarithmic, p.Radius, p.Amount, area); });
}

// The division is done in double, so slider 3 gives exactly the default Details value.
float PartialDesaturateDetails(int slider)
{
    return float(slider / 1.42 + 1);
}

bool CanApply(const TPartialDesaturateParams &params)
{
    const TPartialDesaturateParams p = ClampToRanges(params);
    return p.Intensity != 0 && p.Intensity == p.Intensity;
}

bool Apply(THdrImage &image, const TRect &area, const TPartialDesaturateParams &params)
{
    return ApplyChecked(params, [&](const TPartialDesaturateParams &p) {
        PartialDesaturate(image, PixelFromColor(p.Colour), p.Intensity, p.Details, p.Invert, area);
    });
}
