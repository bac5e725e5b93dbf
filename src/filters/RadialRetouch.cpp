/*
 * Implements "R-Touch". Apply cuts the area to the image and to the disc's bounding square, then
 * copies that patch and runs the chosen filter on the copy alone. It then blends the copy back
 * pixel by pixel, with a weight looked up by rounded distance from the centre. SetBlendMode must
 * run before the row loop, because BlendPixel takes no mode argument.
 */
#include "filters/RadialRetouch.h"

#include "adjust/ColorAdjust.h"
#include "adjust/ToneCurves.h"
#include "adjust/ToneMap.h"
#include "filters/BlurFilters.h"
#include "filters/DetailFilters.h"
#include "image/HdrOps.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// rfNone and any unknown index leave the patch as it was copied.
void ProcessPatch(THdrImage &patch, const TRadialRetouchParams &p)
{
    const TRect all = patch.BoundsRect();
    switch (p.Filter) {
    case rfHighlights: FillRectRGB(WhitePixel, &patch, all, 1); break;
    case rfShadows: FillRectRGB(BlackPixel, &patch, all, 1); break;
    case rfAdjust:
        Brightness(patch, SliderPercent(p.Luminosity), all);
        Contrast(patch, SliderPercent(p.Contrast), all);
        Saturation(patch, SliderPercent(p.Saturation), all);
        Gamma(patch, SliderToExponent(p.Gamma), all);
        break;
    case rfToneMapping: ToneMapImage(patch, tmJimAndRichard, false, 0, all); break;
    case rfSoften: GaussianBlur(patch, 5, 0, all); break;
    case rfMicroDetails: MicroDetails(patch, false, 7, 1.0f, all); break;
    default: break;
    }
}

} // namespace

bool CanApply(const TRadialRetouchParams &params)
{
    return params.X >= 0 && params.Y >= 0;
}

TRect RadialRetouchRect(const TRadialRetouchParams &params)
{
    // Example: centre (100, 80) and radius 50 give the square (50, 30, 150, 130).
    const int r = std::clamp(params.Radius, MinRetouchRadius, MaxRetouchRadius);
    return {params.X - r, params.Y - r, params.X + r, params.Y + r};
}

float RadialFalloff(float t, float c)
{
    // Contour 3 gives c = 1.75 and k = 1.45; at t = 0.5 the exponent is 1.025, so cos(pi/2 x
    // 0.4915) is about 0.717. At t = 1 the exponent is 0.3 and the result is cos(pi/2) = 0.
    const float k = float(double(c) - 0.3);
    const float e = c - k * t;
    return float(std::cos(std::numbers::pi / 2 * double(PowerPositive(t, e))));
}

bool Apply(THdrImage &image, const TRect &area, const TRadialRetouchParams &params)
{
    return ApplyChecked(params, [&](const TRadialRetouchParams &p) {
        TRect r = area;
        // A zero amount, or an area that misses the image or the square, returns before anything
        // is copied.
        if (p.Amount <= 0 || !ClipToImage(r, image) || !IntersectRects(r, RadialRetouchRect(p), r))
            return;
        THdrImage patch(r.Width(), r.Height());
        CopyRect(&image, r, &patch, 0, 0, WholeRect);
        ProcessPatch(patch, p);

        // The weight depends only on the rounded distance: one entry per
        // pixel of radius.
        const float amount = float(p.Amount) / 100.0f;
        const float c = 1 + 0.25f * float(p.Contour);
        // The table has p.Radius entries, and the d < p.Radius test below keeps indexes inside it.
        std::vector<float> weight(static_cast<size_t>(p.Radius));
        for (int d = 0; d < p.Radius; ++d)
            weight[size_t(d)] = RadialFalloff(float(d) / float(p.Radius), c) * amount;

        SetBlendMode(p.Mode);
        ForEachRow(image, r, [&](TRawHdr row, int left, int right, int y) {
            const TRawHdr top = patch.Row(y - r.Top);
            const double dy = double(y - p.Y);
            for (int x = left; x < right; ++x) {
                // Example: an offset of (30, 40) rounds to d = 50, so at radius 50 that pixel is
                // skipped, like every corner pixel of the square.
                const int d = RoundEven(std::hypot(double(x - p.X), dy));
                if (d < p.Radius)
                    BlendPixel(top[x - r.Left], row[x], weight[size_t(d)]);
            }
        });
    });
}
