/*
 * Implements the blend modes and the colored layer declared in the header. Each mode number M
 * instantiates BlendRGB, a keep-alpha and an over-alpha composite, and a whole-rectangle routine
 * LayerRows. MakeOpsTable collects these into BlendOpsTable, indexed by the normalized mode, so
 * every public call dispatches through one function pointer to arithmetic specialised for that
 * mode. BlendPixel and BlendPixelAlpha read the shared CurrentMode, so SetBlendMode must run
 * before them; ColoredLayer calls it itself. "Diffuse" advances the shared DiffuseState on every
 * draw.
 */
#include "adjust/HdrLayers.h"

#include "adjust/ColorAdjust.h"
#include "adjust/CurveMemo.h"
#include "adjust/ToneCurves.h"
#include "image/HdrOps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

namespace {

// Limits of the modes that divide or raise to a power. The comparisons
// widen the channel to double; a replaced value is the single constant.
constexpr double LowLimit = 0.0001, HighLimit = 0.9999;
constexpr float LowValue = 0.0001f, HighValue = 0.9999f;

// Keeps a divisor or exponent away from 0: t = 0 becomes 0.0001f, so Darken's (1 - b) / t stays
// finite.
inline float AtLeastLow(float t)
{
    return double(t) < LowLimit ? LowValue : t;
}
// Keeps 1 - t away from 0: t = 1 becomes 0.9999f, so Lighten divides by about 0.0001 instead of 0.
inline float AtMostHigh(float t)
{
    return double(t) > HighLimit ? HighValue : t;
}

// One channel of each per-channel mode: b bottom, t top.
template <int M> inline float BlendChannel(float b, float t)
{
    if constexpr (M == bmNormal) {
        return t;
    } else if constexpr (M == bmMultiply) {
        return b * t;
    } else if constexpr (M == bmDarken) {
        // Only the lower end is clamped: b = 0.5, t = 0.25 gives 1 - 0.5 / 0.25 = -1, so 0.
        const float r = 1 - (1 - b) / AtLeastLow(t);
        return r < 0 ? 0 : r;
    } else if constexpr (M == bmMinimum) {
        return std::min(b, t);
    } else if constexpr (M == bmGammaMinus) {
        // A top near 1 leaves the bottom unchanged; b = 0.5, t = 0.5 gives 1 - sqrt(0.5) ≈ 0.293.
        if (double(t) > HighLimit)
            return b;
        return 1 - PowerPositive(1 - b, AtLeastLow(t));
    } else if constexpr (M == bmScreen) {
        return 1 - (1 - t) * (1 - b);
    } else if constexpr (M == bmLighten) {
        // b = 0.5, t = 0.5 gives 0.5 / 0.5 = 1; results above 1 are capped.
        const float r = b / (1 - AtMostHigh(t));
        return r > 1 ? 1 : r;
    } else if constexpr (M == bmAddition) {
        return std::min(b + t, 1.0f);
    } else if constexpr (M == bmMaximum) {
        return std::max(b, t);
    } else if constexpr (M == bmGammaPlus) {
        if (double(t) < LowLimit)
            return b;
        // A top near 0 leaves the bottom unchanged; b = 0.25, t = 0.5 gives 0.25^0.5 = 0.5.
        return PowerPositive(b, 1 - AtMostHigh(t));
    } else if constexpr (M == bmOverlay) {
        // With t = 0.5 the bracket is b + 1 - b = 1, so a mid-grey top returns the bottom
        // unchanged.
        return ClampUnit(b * (b + 2 * t * (1 - b)));
    } else if constexpr (M == bmSoftLight) {
        // t = 0.5 returns b; t = 0 gives b - (b - b²) = b².
        if (t <= 0.5f)
            return ClampUnit(b + (2 * t - 1) * (b - b * b));
        // A negative bottom has no square root; it counts as 0, which keeps
        // the result at or below 0 instead of a NaN that clamps to white.
        return ClampUnit(b + (2 * t - 1) * (std::sqrt(std::max(b, 0.0f)) - b));
    } else if constexpr (M == bmHardLight) {
        if (t <= 0.5f)
            return ClampUnit(2 * b * t);
        return ClampUnit(1 - 2 * (1 - t) * (1 - b));
    } else if constexpr (M == bmGammaLight) {
        // At t = 0.5 both branches give b; a top at or near 0 gives 0 and at or near 1 gives 1.
        if (t <= 0.5f)
            return double(t) > LowLimit ? 1 - PowerPositive(1 - b, 2 * t) : 0.0f;
        return double(t) >= HighLimit ? 1.0f : PowerPositive(b, 2 * (1 - t));
    } else if constexpr (M == bmDivide) {
        // Only the upper end is capped; a top below 0.0001 divides by 0.0001 instead.
        const float r = double(t) >= LowLimit ? b / t : b / LowValue;
        return r > 1 ? 1 : r;
    } else if constexpr (M == bmSubstract) {
        return std::max(b - t, 0.0f);
    } else if constexpr (M == bmDifference) {
        return std::fabs(b - t);
    } else if constexpr (M == bmGrainExtract) {
        // Equal bottom and top give 0.5.
        return ClampUnit(b - t + 0.5f);
    } else if constexpr (M == bmGrainMerge) {
        return ClampUnit(b + t - 0.5f);
    } else {
        static_assert(M < 0, "not a per-channel mode");
        return 0;
    }
}

// Process-wide generator of "Diffuse" (xorshift64*, one bit per pixel).
uint64_t DiffuseState = 0x9E3779B97F4A7C15ull;

// One xorshift step, then the top bit of the multiplied state decides the pixel.
inline bool DiffuseTakesTop()
{
    DiffuseState ^= DiffuseState >> 12;
    DiffuseState ^= DiffuseState << 25;
    DiffuseState ^= DiffuseState >> 27;
    return ((DiffuseState * 0x2545F4914F6CDD1Dull) >> 63) != 0;
}

// The HSL modes: the bottom's hue, saturation and lightness with some of
// them taken from the top.
template <int M> inline void HslBlend(const THsl &t, const TPixelHdr &bottom, TPixelHdr &r)
{
    // Hue and Color take the top's hue, Saturation and Color its saturation, Luminosity its
    // lightness; the rest is the bottom's.
    THsl mix = RGBToHSL(bottom.Red, bottom.Green, bottom.Blue);
    if constexpr (M == bmHue || M == bmColor)
        mix.Hue = t.Hue;
    if constexpr (M == bmSaturation || M == bmColor)
        mix.Saturation = t.Saturation;
    if constexpr (M == bmLuminosity)
        mix.Lightness = t.Lightness;
    HSLToRGB(mix, r.Red, r.Green, r.Blue);
}

template <int M> inline TPixelHdr BlendRGB(const TPixelHdr &top, const TPixelHdr &bottom)
{
    // Starting from the bottom keeps its alpha in the result and leaves a Diffuse pixel unchanged
    // when the draw picks the bottom.
    TPixelHdr r = bottom;
    if constexpr (M == bmDiffuse) {
        if (DiffuseTakesTop()) {
            r.Blue = top.Blue;
            r.Green = top.Green;
            r.Red = top.Red;
        }
    } else if constexpr (M >= bmHue) {
        HslBlend<M>(RGBToHSL(top.Red, top.Green, top.Blue), bottom, r);
    } else {
        r.Blue = BlendChannel<M>(bottom.Blue, top.Blue);
        r.Green = BlendChannel<M>(bottom.Green, top.Green);
        r.Red = BlendChannel<M>(bottom.Red, top.Red);
    }
    return r;
}

inline void SetRGB(TPixelHdr &p, const TPixelHdr &c)
{
    p.Blue = c.Blue;
    p.Green = c.Green;
    p.Red = c.Red;
}

inline void CompositeKeepAlpha(const TPixelHdr &result, TPixelHdr &bottom, float w)
{
    if (w >= 1)
        SetRGB(bottom, result);
    else
        MixRGB(result, bottom, w);
}

inline void CompositeOverAlpha(const TPixelHdr &result, TPixelHdr &bottom, float w)
{
    if (w >= 1) {
        SetRGB(bottom, result);
        bottom.Alpha = 1;
        return;
    }
    // Example a = 0.5, w = 0.5: alpha becomes 0.75 and the colour moves 0.5 / 0.75 ≈ 0.67 toward
    // the result. With no coverage (a <= 0) the old colour does not show, so it is replaced.
    const float a = bottom.Alpha;
    if (a >= 1) {
        MixRGB(result, bottom, w);
    } else if (a > 0) {
        const float c = std::min(a + w - a * w, 1.0f);
        bottom.Alpha = c;
        MixRGB(result, bottom, w / c);
    } else {
        SetRGB(bottom, result);
        bottom.Alpha = w;
    }
}

template <int M> inline void BlendKeepAlpha(const TPixelHdr &top, TPixelHdr &bottom, float w)
{
    CompositeKeepAlpha(BlendRGB<M>(top, bottom), bottom, w);
}

template <int M> inline void BlendOverAlpha(const TPixelHdr &top, TPixelHdr &bottom, float w)
{
    CompositeOverAlpha(BlendRGB<M>(top, bottom), bottom, w);
}

// Modes whose per-channel result calls PowerPositive with an exponent taken from the top.
constexpr bool TakesPower(int m)
{
    return m == bmGammaMinus || m == bmGammaPlus || m == bmGammaLight;
}

// One row per mode: Result serves BlendResult, Keep and Over serve BlendPixel and BlendPixelAlpha,
// Layer serves ColoredLayer.
struct TBlendOps {
    TPixelHdr (*Result)(const TPixelHdr &, const TPixelHdr &);
    void (*Keep)(const TPixelHdr &, TPixelHdr &, float);
    void (*Over)(const TPixelHdr &, TPixelHdr &, float);
    void (*Layer)(const TPixelHdr &, THdrImage &, const TRect &, float, bool);
};

template <int M> void LayerRows(const TPixelHdr &colour, THdrImage &image, const TRect &rect, float w, bool over)
{
    if constexpr (TakesPower(M)) {
        // Under one top colour each channel's result depends on the bottom
        // value alone: remember the powers per value (exact, TCurveMemo).
        const auto channel = [](float t) { return [t](float b) { return BlendChannel<M>(b, t); }; };
        using TMemo = TRgbCurveMemo<decltype(channel(0.0f))>;
        // Each curve fixes t to one channel of the layer colour.
        TPerSlot<TMemo> memos(channel(colour.Blue), channel(colour.Green), channel(colour.Red));
        if (over)
            ForEachPixelWith(image, rect, memos, [w](TPixelHdr &p, TMemo &m) {
                // Map overwrites its argument, so it works on a copy; the composite still needs
                // the unchanged bottom p.
                TPixelHdr r = p;
                m.Map(r);
                CompositeOverAlpha(r, p, w);
            });
        else
            ForEachPixelWith(image, rect, memos, [w](TPixelHdr &p, TMemo &m) {
                TPixelHdr r = p;
                m.Map(r);
                CompositeKeepAlpha(r, p, w);
            });
    } else if constexpr (M >= bmHue) {
        // The top colour's HSL is the same for every pixel.
        const THsl t = RGBToHSL(colour.Red, colour.Green, colour.Blue);
        // HslBlend writes only blue, green and red, so the copy keeps p's alpha.
        const auto result = [&](const TPixelHdr &p) {
            TPixelHdr r = p;
            HslBlend<M>(t, p, r);
            return r;
        };
        if (over)
            ForEachPixel(image, rect, [&](TPixelHdr &p) { CompositeOverAlpha(result(p), p, w); });
        else
            ForEachPixel(image, rect, [&](TPixelHdr &p) { CompositeKeepAlpha(result(p), p, w); });
    } else if (over) {
        ForEachPixel(image, rect, [&](TPixelHdr &p) { BlendOverAlpha<M>(colour, p, w); });
    } else {
        ForEachPixel(image, rect, [&](TPixelHdr &p) { BlendKeepAlpha<M>(colour, p, w); });
    }
}

// Expands one entry per mode 0..BlendModeCount-1 in order, so an entry's index equals its mode
// number.
template <int... M> constexpr auto MakeOpsTable(std::integer_sequence<int, M...>)
{
    return std::array<TBlendOps, sizeof...(M)>{
        TBlendOps{BlendRGB<M>, BlendKeepAlpha<M>, BlendOverAlpha<M>, LayerRows<M>}...};
}

constexpr auto BlendOpsTable = MakeOpsTable(std::make_integer_sequence<int, BlendModeCount>{});

// Only SetBlendMode writes it, always with a normalized mode, so indexing BlendOpsTable with it
// stays in range.
int CurrentMode = bmNormal;

} // namespace

// Normalizes its own argument and neither reads nor changes CurrentMode.
TPixelHdr BlendResult(int mode, const TPixelHdr &top, const TPixelHdr &bottom)
{
    return BlendOpsTable[size_t(NormalizeBlendMode(mode))].Result(top, bottom);
}

void SetBlendMode(int mode)
{
    CurrentMode = NormalizeBlendMode(mode);
}

int BlendMode()
{
    return CurrentMode;
}

void BlendPixel(const TPixelHdr &top, TPixelHdr &bottom, float opacity)
{
    // Example: top alpha 0.5 and opacity 0.4 give w = 0.2. The negated test also returns for a NaN
    // weight.
    const float w = top.Alpha * opacity;
    if (!(w > 0))
        return;
    BlendOpsTable[size_t(CurrentMode)].Keep(top, bottom, w);
}

void BlendPixelAlpha(const TPixelHdr &top, TPixelHdr &bottom, float opacity)
{
    const float w = top.Alpha * opacity;
    if (!(w > 0))
        return;
    BlendOpsTable[size_t(CurrentMode)].Over(top, bottom, w);
}

void ColoredLayer(const TPixelHdr &colour, THdrImage &image, const TRect &rect, float opacity, int mode, bool useAlpha)
{
    if (!(opacity > 0) || !(colour.Alpha > 0) || image.IsEmpty())
        return;
    // Leaves the shared mode set, so later BlendPixel calls use this mode too.
    SetBlendMode(mode);
    const float w = colour.Alpha * opacity;
    BlendOpsTable[size_t(CurrentMode)].Layer(colour, image, rect, w, useAlpha);
}

bool Apply(THdrImage &image, const TRect &area, const TColoredLayerParams &params)
{
    return ApplyChecked(params, [&](const TColoredLayerParams &p) {
        // With the colour's alpha forced to 1, the weight is the opacity alone.
        TPixelHdr colour = PixelFromColor(p.Color);
        colour.Alpha = 1;
        // Composites over alpha only when the check box is both enabled and checked.
        ColoredLayer(colour, image, area, SliderPercent(p.Opacity), p.Mode, p.AlphaEnabled && p.DrawOnAlpha);
    });
}

float FadeAmount(const TFadeParams &params)
{
    // Example: Fade 30 gives 1 - 0.3 = 0.7 as the weight of the saved state.
    return float(1 - ClampToRanges(params).Fade / 100.0);
}
