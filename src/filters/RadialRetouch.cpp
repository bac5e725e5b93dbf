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
    case rfToneMapping: ToneMapImage(patch, 3, false, 0, all); break;
    case rfSoften: GaussianBlur(patch, 5, 0, all); break;
    case rfMicroDetails: MicroDetails(patch, false, 7, 1.0f, all); break;
    default: break;
    }
}

} // namespace

bool CanApplyRadialRetouch(const TRadialRetouchParams &params)
{
    return params.X >= 0 && params.Y >= 0;
}

TRect RadialRetouchRect(const TRadialRetouchParams &params)
{
    const int r = std::clamp(params.Radius, MinRetouchRadius, MaxRetouchRadius);
    return {params.X - r, params.Y - r, params.X + r, params.Y + r};
}

float RadialFalloff(float t, float c)
{
    const float k = float(double(c) - 0.3);
    const float e = c - k * t;
    return float(std::cos(std::numbers::pi / 2 * double(PowerPositive(t, e))));
}

bool ApplyRadialRetouch(THdrImage &image, const TRect &rect, const TRadialRetouchParams &params)
{
    if (!CanApplyRadialRetouch(params) || params.Amount <= 0)
        return false;
    TRect area = rect;
    if (!ClipToImage(area, image) || !IntersectRects(area, RadialRetouchRect(params), area))
        return false;
    THdrImage patch(area.Width(), area.Height());
    CopyRect(&image, area, &patch, 0, 0, WholeRect);
    ProcessPatch(patch, params);

    // The weight depends only on the rounded distance: one entry per pixel
    // of radius.
    const int radius = std::clamp(params.Radius, MinRetouchRadius, MaxRetouchRadius);
    const float amount = float(std::min(params.Amount, 100)) / 100.0f;
    const float c = 1 + 0.25f * float(std::clamp(params.Contour, 0, MaxRetouchContour));
    std::vector<float> weight(static_cast<size_t>(radius));
    for (int d = 0; d < radius; ++d)
        weight[size_t(d)] = RadialFalloff(float(d) / float(radius), c) * amount;

    SetBlendMode(params.Mode);
    ForEachRow(image, area, [&](TRawHdr row, int left, int right, int y) {
        const TRawHdr top = patch.Row(y - area.Top);
        const double dy = double(y - params.Y);
        for (int x = left; x < right; ++x) {
            const int d = RoundEven(std::hypot(double(x - params.X), dy));
            if (d < radius)
                BlendPixel(top[x - area.Left], row[x], weight[size_t(d)]);
        }
    });
    return true;
}
