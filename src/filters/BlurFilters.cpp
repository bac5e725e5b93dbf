/*
 * Implements the four blur filters. Each one checks its radius and rectangle, builds a kernel from
 * a builder and a centre factor, and hands the kernel to ConvolveSeparable for the fast variant or
 * to Convolve for the full one. Soften, Gaussian blur and unsharp mask share the Fast and Full
 * helpers and differ only in their kernel builder and factor. Blur calls BoxKernel directly
 * because it has no sensitivity. The Apply overloads pass a parameter record to ApplyChecked, and
 * the callback picks the full variant with rx = ry = Radius or the fast one.
 */
#include "filters/BlurFilters.h"

#include "filters/HdrConv.h"
#include "image/HdrOps.h"

namespace {

using TKernelBuilder = TFilterMatrix (*)(float rx, float ry, float exponent, float centreFactor);

float SoftenFactor(float sensitivity)
{
    // Maps sensitivity 0..1 onto 1..13; for example, s = 0.5 gives 12 * 0.5 + 1 = 7.
    return 12 * ClampUnit(sensitivity) + 1;
}
float SharpenFactor(float sensitivity)
{
    // Maps sensitivity 0..1 onto 1.23..2.23, summed in double and then narrowed; for example, s =
    // 0.5 gives 1.73.
    return float(double(ClampUnit(sensitivity)) + 1.23);
}

bool FastRadius(float r)
{
    // A NaN radius fails r > 0, since every comparison with NaN is false, so NaN is rejected
    // together with zero and negative radii.
    return r > 0 && IsValidKernelRadius(r);
}

bool FullRadii(float rx, float ry)
{
    // One radius may be zero as long as the other is positive: rx = 0, ry = 2 passes, but rx = ry
    // = 0 does not. A NaN in either radius fails the first two comparisons.
    return rx >= 0 && ry >= 0 && (rx > 0 || ry > 0) && IsValidKernelRadius(rx) && IsValidKernelRadius(ry);
}

bool RunFast(THdrImage &image, const TRect &rect, const TFilterMatrix &kernel)
{
    // Reaching this point means the checks already passed, so the false result comes only from the
    // callers' guards.
    ConvolveSeparable(image, kernel, rect);
    return true;
}

bool HasPixels(const THdrImage &image, TRect rect)
{
    // The rectangle is a copy, so the caller's rectangle is not clipped here; only the result of
    // ClipToImage is used.
    return ClipToImage(rect, image);
}

bool Fast(THdrImage &image, float r, float factor, const TRect &rect, TKernelBuilder build)
{
    if (!FastRadius(r) || !HasPixels(image, rect))
        return false;
    // The fast kernel is built with ry = 0, a single row that ConvolveSeparable runs along the
    // rows and then down the columns.
    return RunFast(image, rect, build(r, 0, KernelExponent, factor));
}

bool Full(THdrImage &image, float rx, float ry, float factor, const TRect &rect, TKernelBuilder build)
{
    if (!FullRadii(rx, ry) || !HasPixels(image, rect))
        return false;
    // The full kernel is built from both radii and applied in one pass.
    Convolve(image, build(rx, ry, KernelExponent, factor), rect);
    return true;
}

} // namespace

bool Soften(THdrImage &image, float radius, float sensitivity, const TRect &rect)
{
    return Fast(image, radius, SoftenFactor(sensitivity), rect, SoftenKernel);
}

bool SoftenFull(THdrImage &image, float rx, float ry, float sensitivity, const TRect &rect)
{
    return Full(image, rx, ry, SoftenFactor(sensitivity), rect, SoftenKernel);
}

bool Blur(THdrImage &image, float radius, const TRect &rect)
{
    if (!FastRadius(radius) || !HasPixels(image, rect))
        return false;
    // BoxKernel takes no exponent or centre factor, which is why Blur cannot go through Fast.
    return RunFast(image, rect, BoxKernel(radius, 0));
}

bool BlurFull(THdrImage &image, float rx, float ry, const TRect &rect)
{
    if (!FullRadii(rx, ry) || !HasPixels(image, rect))
        return false;
    Convolve(image, BoxKernel(rx, ry), rect);
    return true;
}

bool GaussianBlur(THdrImage &image, float radius, float sensitivity, const TRect &rect)
{
    return Fast(image, radius, SoftenFactor(sensitivity), rect, GaussKernel);
}

bool GaussianBlurFull(THdrImage &image, float rx, float ry, float sensitivity, const TRect &rect)
{
    return Full(image, rx, ry, SoftenFactor(sensitivity), rect, GaussKernel);
}

bool UnsharpMask(THdrImage &image, float radius, float sensitivity, const TRect &rect)
{
    return Fast(image, radius, SharpenFactor(sensitivity), rect, SharpenKernel);
}

bool UnsharpMaskFull(THdrImage &image, float rx, float ry, float sensitivity, const TRect &rect)
{
    return Full(image, rx, ry, SharpenFactor(sensitivity), rect, SharpenKernel);
}

// ---------------------------------------------------------------- operations

bool CanApply(const TSoftenParams &params)
{
    // The radius is tested after ClampToRanges, not as the record holds it.
    return FastRadius(ClampToRanges(params).Radius);
}

bool CanApply(const TBlurParams &params)
{
    return FastRadius(ClampToRanges(params).Radius);
}

namespace {

using TFastFilter = bool (*)(THdrImage &, float, float, const TRect &);
using TFullFilter = bool (*)(THdrImage &, float, float, float, const TRect &);

// The soften family: the full variant with rx = ry = Radius, or the fast one.
bool ApplyVariant(THdrImage &image, const TRect &area, const TSoftenParams &params, TFastFilter fast, TFullFilter full)
{
    // The callback drops the filter's own bool result, so this function returns only what
    // ApplyChecked reports.
    return ApplyChecked(params, [&](const TSoftenParams &p) {
        if (p.Full)
            full(image, p.Radius, p.Radius, p.Sensitivity, area);
        else
            fast(image, p.Radius, p.Sensitivity, area);
    });
}

} // namespace

bool Apply(THdrImage &image, const TRect &area, const TSoftenParams &params)
{
    // The derived parameter records bind to const TSoftenParams &, which lets all three overloads
    // share ApplyVariant.
    return ApplyVariant(image, area, params, Soften, SoftenFull);
}

bool Apply(THdrImage &image, const TRect &area, const TGaussBlurParams &params)
{
    return ApplyVariant(image, area, params, GaussianBlur, GaussianBlurFull);
}

bool Apply(THdrImage &image, const TRect &area, const TUnsharpMaskParams &params)
{
    return ApplyVariant(image, area, params, UnsharpMask, UnsharpMaskFull);
}

bool Apply(THdrImage &image, const TRect &area, const TBlurParams &params)
{
    // Blur's filters take no sensitivity, so their signatures do not match TFastFilter and
    // TFullFilter, and this overload spells out its own callback.
    return ApplyChecked(params, [&](const TBlurParams &p) {
        if (p.Full)
            BlurFull(image, p.Radius, p.Radius, area);
        else
            Blur(image, p.Radius, area);
    });
}
