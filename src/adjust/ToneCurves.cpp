/*
 * Implements tone curves (colour balance, contrast, gamma, S-curve, linear and exponential levels)
 * and the Apply and CanApply pairs of their dialogs. Each curve is a small function object that
 * maps one channel value. MapChannels runs three of them over every pixel with ForEachPixel.
 * Curves that call PowerPositive go through MapChannelsMemo, which caches results per input value
 * in one memo per slot. The public functions return early on neutral or invalid arguments, and
 * each Apply turns slider values into curve parameters inside ApplyChecked.
 */
#include "adjust/ToneCurves.h"

#include "adjust/CurveMemo.h"
#include "image/FastPower.h"
#include "image/HdrOps.h"

#include <algorithm>

namespace {

// Applies one curve object per channel; the curves are plain values so
// each operation's loop inlines them.
template <class C> void MapChannels(THdrImage &image, const TRect &rect, const C &b, const C &g, const C &r)
{
    // Writes blue, green and red only; alpha is left as it was.
    ForEachPixel(image, rect, [&](TPixelHdr &p) {
        p.Blue = b(p.Blue);
        p.Green = g(p.Green);
        p.Red = r(p.Red);
    });
}

// The same for curves that take a power: their results are remembered per
// input value (exact, see TCurveMemo), in memos of each thread's own.
template <class C> void MapChannelsMemo(THdrImage &image, const TRect &rect, C b, C g, C r)
{
    TPerSlot<TRgbCurveMemo<C>> memos(b, g, r);
    ForEachPixelWith(image, rect, memos, [](TPixelHdr &p, TRgbCurveMemo<C> &m) { m.Map(p); });
}

struct TBalance {
    float D;
    // A negative D scales toward 0, as v = 0.8, D = -0.25 gives 0.6; a positive D moves toward 1,
    // as v = 0.5, D = 0.5 gives 0.75.
    float operator()(float v) const { return D <= 0 ? ClampUnit(v + v * D) : ClampUnit(v + (1 - v) * D); }
};

struct TContrastCurve {
    float C;
    // Pivots on 0.5: v = 0.75, C = 1 gives 1; C = -1 sends every value to 0.5.
    float operator()(float v) const { return ClampUnit(v + (v - 0.5f) * C); }
};

struct TSCurveFn {
    float G;
    float operator()(float v) const
    {
        // Symmetric about 0.5, which always maps to itself: with G = 2, 0.25 becomes 0.125 and
        // 0.75 becomes 0.875.
        if (v <= 0.5f)
            return PowerPositive(2 * v, G) * 0.5f;
        return 1 - PowerPositive(2 * (1 - v), G) * 0.5f;
    }
};

struct TLinearLevel {
    float Low, High, Pivot, Intensity;
    float operator()(float v) const
    {
        // Values outside the range, and NaN, pass unchanged.
        if (!(v >= Low && v <= High))
            return v;
        // When Pivot equals Low, as in the shadow call, every value uses the second branch: High
        // 0.5, I 0.5, v 0.2 give 0.5 - 0.5 × 0.3 = 0.35.
        if (v <= Pivot && Pivot > Low)
            return ClampUnit((1 + Intensity) * (v - Low) + Low);
        return ClampUnit(High - (1 - Intensity) * (High - v));
    }
};

struct TExponentialLevel {
    float Low, High, Pivot, Exponent;
    float operator()(float v) const
    {
        if (!(v >= Low && v <= High))
            return v;
        // The range maps onto itself with both ends fixed: Low 0, Pivot 0.5, exponent 2, v 0.25
        // give 0.5² × 0.5 = 0.125.
        if (v <= Pivot && Pivot - Low > 0)
            return PowerPositive((v - Low) / (Pivot - Low), Exponent) * (Pivot - Low) + Low;
        return High - PowerPositive((High - v) / (High - Pivot), Exponent) * (High - Pivot);
    }
};

bool ValidLevelRange(float low, float high, float pivot)
{
    // low < high rejects an empty range, so a threshold of 0 in the shadow calls does nothing.
    return low >= 0 && low <= 1 && high >= 0 && high <= 1 && low < high && pivot >= low && pivot <= high;
}

} // namespace

void ColorBalance(THdrImage &image, float dB, float dG, float dR, const TRect &rect)
{
    if (dB == 0 && dG == 0 && dR == 0)
        return;
    MapChannels(image, rect, TBalance{dB}, TBalance{dG}, TBalance{dR});
}

void Brightness(THdrImage &image, float d, const TRect &rect)
{
    ColorBalance(image, d, d, d, rect);
}

void ContrastRGB(THdrImage &image, float cB, float cG, float cR, const TRect &rect)
{
    if (cB == 0 && cG == 0 && cR == 0)
        return;
    MapChannels(image, rect, TContrastCurve{cB}, TContrastCurve{cG}, TContrastCurve{cR});
}

void Contrast(THdrImage &image, float c, const TRect &rect)
{
    ContrastRGB(image, c, c, c, rect);
}

void GammaRGB(THdrImage &image, float gB, float gG, float gR, const TRect &rect)
{
    // A gamma of 0 would make its exponent 1 / 0, so any zero returns.
    if (gB == 0 || gG == 0 || gR == 0 || (gB == 1 && gG == 1 && gR == 1))
        return;
    // Exponents are reciprocals: g = 2 raises to 0.5.
    const float eB = 1 / gB, eG = 1 / gG, eR = 1 / gR;
    ForEachRow(image, rect,
               [=](TRawHdr row, int left, int right, int) { PowerPositiveRGB(row + left, right - left, eB, eG, eR); });
}

void Gamma(THdrImage &image, float g, const TRect &rect)
{
    GammaRGB(image, g, g, g, rect);
}

void SCurveRGB(THdrImage &image, float gB, float gG, float gR, const TRect &rect)
{
    if (gB == 0 || gG == 0 || gR == 0 || (gB == 1 && gG == 1 && gR == 1))
        return;
    MapChannelsMemo(image, rect, TSCurveFn{gB}, TSCurveFn{gG}, TSCurveFn{gR});
}

void SCurve(THdrImage &image, float g, const TRect &rect)
{
    SCurveRGB(image, g, g, g, rect);
}

void LevelsLinear(THdrImage &image, float low, float high, float pivot, float intensity, const TRect &rect)
{
    if (intensity == 0 || !ValidLevelRange(low, high, pivot))
        return;
    const TLinearLevel c{low, high, pivot, intensity};
    MapChannels(image, rect, c, c, c);
}

void LevelsExponential(THdrImage &image, float low, float high, float pivot, float exponent, const TRect &rect)
{
    if (exponent == 0 || exponent == 1 || !ValidLevelRange(low, high, pivot))
        return;
    const TExponentialLevel c{low, high, pivot, exponent};
    MapChannelsMemo(image, rect, c, c, c);
}

// s = 100 gives 5, s = -100 gives 0.2, s = 0 gives 1.
float SliderToExponent(int s)
{
    return float(s >= 0 ? 1 + s / 25.0 : 1 + s / 125.0);
}

int ExponentToSlider(float exponent)
{
    const double e = double(exponent) - 1;
    // Inverse of SliderToExponent, rounded: 5 gives 100 and 0.2 gives -100.
    return std::clamp(RoundEven(e >= 0 ? e * 25 : e * 125), -100, 100);
}

// ---------------------------------------------------------------- operations

namespace {

float PercentSum(int a, int b)
{
    // Example: Blue 20 and Luminosity 30 give 0.5.
    return float(a / 100.0 + b / 100.0);
}

bool AnyNonZero(int a, int b, int c, int d)
{
    return a != 0 || b != 0 || c != 0 || d != 0;
}

bool AnyNotOne(float a, float b, float c, float d)
{
    return a != 1 || b != 1 || c != 1 || d != 1;
}

} // namespace

bool CanApply(const TLuminosityParams &p)
{
    return AnyNonZero(p.Luminosity, p.Red, p.Green, p.Blue);
}

bool Apply(THdrImage &image, const TRect &area, const TLuminosityParams &params)
{
    return ApplyChecked(params, [&](const TLuminosityParams &p) {
        ColorBalance(image, PercentSum(p.Blue, p.Luminosity), PercentSum(p.Green, p.Luminosity),
                     PercentSum(p.Red, p.Luminosity), area);
    });
}

bool CanApply(const TContrastParams &p)
{
    return AnyNonZero(p.Contrast, p.Red, p.Green, p.Blue);
}

bool Apply(THdrImage &image, const TRect &area, const TContrastParams &params)
{
    return ApplyChecked(params, [&](const TContrastParams &p) {
        // Contrast runs first, and the balance works on its output.
        Contrast(image, SliderPercent(p.Contrast), area);
        ColorBalance(image, SliderPercent(p.Blue), SliderPercent(p.Green), SliderPercent(p.Red), area);
    });
}

bool CanApply(const TContrastRGBParams &p)
{
    // The fourth argument is 0 because there are only three sliders to test.
    return AnyNonZero(p.Red, p.Green, p.Blue, 0);
}

bool Apply(THdrImage &image, const TRect &area, const TContrastRGBParams &params)
{
    return ApplyChecked(params, [&](const TContrastRGBParams &p) {
        ContrastRGB(image, SliderPercent(p.Blue), SliderPercent(p.Green), SliderPercent(p.Red), area);
    });
}

bool CanApply(const TGammaParams &p)
{
    return AnyNotOne(p.Luminosity, p.Red, p.Green, p.Blue);
}

bool Apply(THdrImage &image, const TRect &area, const TGammaParams &params)
{
    return ApplyChecked(params, [&](const TGammaParams &p) {
        // Luminosity scales every channel: Luminosity 2 and Blue 0.5 give a blue gamma of 1, which
        // GammaRGB treats as neutral for that channel.
        GammaRGB(image, p.Luminosity * p.Blue, p.Luminosity * p.Green, p.Luminosity * p.Red, area);
    });
}

bool CanApply(const TSCurveParams &p)
{
    return AnyNotOne(p.Luminosity, p.Red, p.Green, p.Blue);
}

bool Apply(THdrImage &image, const TRect &area, const TSCurveParams &params)
{
    return ApplyChecked(params, [&](const TSCurveParams &p) {
        SCurveRGB(image, p.Luminosity * p.Blue, p.Luminosity * p.Green, p.Luminosity * p.Red, area);
    });
}

bool CanApply(const TLevelsParams &p)
{
    return p.ShadowIntensity != 0 || p.HighlightIntensity != 0;
}

bool Apply(THdrImage &image, const TRect &area, const TLevelsParams &params)
{
    return ApplyChecked(params, [&](const TLevelsParams &p) {
        // Shadows: pivot = low, so the whole range below the threshold
        // moves toward it; highlights: pivot = high, the range above moves
        // away.
        LevelsLinear(image, 0, float(p.ShadowThreshold / 255.0), 0, SliderPercent(p.ShadowIntensity), area);
        // Pivot equals High here, so the whole range from the threshold to 1 uses the first
        // branch.
        LevelsLinear(image, float(p.HighlightThreshold / 255.0), 1, 1, SliderPercent(p.HighlightIntensity), area);
    });
}

bool CanApply(const TLevelsCurveParams &p)
{
    return p.ShadowLevel != 0 || p.HighlightLevel != 0;
}

bool Apply(THdrImage &image, const TRect &area, const TLevelsCurveParams &params)
{
    return ApplyChecked(params, [&](const TLevelsCurveParams &p) {
        const float ts = float(p.ShadowThreshold / 255.0);
        const float th = float(p.HighlightThreshold / 255.0);
        LevelsExponential(image, 0, ts, ts, SliderToExponent(p.ShadowLevel), area);
        // Using the reciprocal makes a positive level darken both ends: threshold 0.5, level 100
        // send 0.25 to about 0.016 and 0.75 to about 0.565.
        LevelsExponential(image, th, 1, th, 1 / SliderToExponent(p.HighlightLevel), area);
    });
}
