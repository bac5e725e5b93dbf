/*
 * Converts pixels between RGB and HSL and applies the colour adjustments to a rectangle of an HDR
 * image, each one a per-pixel function handed to ForEachPixel. The automatic equalization and
 * white balance first measure a range over an inner part of the rectangle, then pass it to the
 * levels functions, which stretch that range to 0..1 over the whole rectangle. The Apply overloads
 * run each dialog's parameter struct through ApplyChecked and turn its integer sliders into the
 * fractions the operations take.
 */
#include "adjust/ColorAdjust.h"

#include "adjust/HdrHistog.h"
#include "adjust/ToneCurves.h"
#include "image/HdrOps.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------- HSL

THsl RGBToHSL(float red, float green, float blue)
{
    const float mx = std::max({red, green, blue});
    const float mn = std::min({red, green, blue});
    THsl hsl;
    hsl.Lightness = (mx + mn) * 0.5f;
    // With all channels equal, hue and saturation stay 0, and HSLToRGB turns that back into grey
    // at this lightness.
    if (mx == mn)
        return hsl;
    const float d = mx - mn;
    const float divisor = hsl.Lightness >= 0.5f ? 2 - mx - mn : mx + mn;
    hsl.Saturation = divisor != 0 ? d / divisor : 0;
    // The hue is counted in sixths from the sector of the largest channel, then made a fraction of
    // the circle. Example: red 1, green 0.5, blue 0 gives lightness 0.5, divisor 1, saturation 1,
    // and (0.5 - 0) / 1 / 6 = 0.083.
    float h;
    if (red == mx)
        h = (green - blue) / d;
    else if (green == mx)
        h = (blue - red) / d + 2;
    else
        h = (red - green) / d + 4;
    h = h / 6;
    if (h < 0)
        h = h + 1;
    hsl.Hue = h;
    return hsl;
}

namespace {

inline float HuePart(float m1, float m2, float x)
{
    // Wrapping x into 0..1 lets callers pass the hue plus or minus a third. The value rises from
    // m1 to m2 over the first sixth, holds m2 until one half, falls back to m1 by two thirds and
    // stays there.
    x = x - std::floor(x);
    if (6 * x < 1)
        return m1 + (m2 - m1) * 6 * x;
    if (2 * x < 1)
        return m2;
    if (3 * x < 2)
        return float(m1 + (m2 - m1) * (2.0 / 3.0 - x) * 6);
    return m1;
}

} // namespace

void HSLToRGB(const THsl &hsl, float &red, float &green, float &blue)
{
    const float l = hsl.Lightness, s = hsl.Saturation;
    if (s == 0) {
        red = green = blue = l;
        return;
    }
    // Continuing the example (hue 0.083, saturation 1, lightness 0.5): m2 = 1 and m1 = 0. Red
    // samples 0.417 and gets 1, green samples 0.083 and gets 0.5, and blue wraps -0.25 to 0.75 and
    // gets 0, which restores 1, 0.5, 0.
    const float m2 = l <= 0.5f ? l * (1 + s) : l + s - l * s;
    const float m1 = 2 * l - m2;
    red = HuePart(m1, m2, float(double(hsl.Hue) + 1.0 / 3.0));
    green = HuePart(m1, m2, hsl.Hue);
    blue = HuePart(m1, m2, float(double(hsl.Hue) - 1.0 / 3.0));
}

// ---------------------------------------------------------------- operations

void SaturationRGB(THdrImage &image, float sB, float sG, float sR, const TRect &rect)
{
    // This skip matters: running the pass with factors of 0 would still clamp channels above 1 or
    // below 0.
    if (sB == 0 && sG == 0 && sR == 0)
        return;
    ForEachPixel(image, rect, [=](TPixelHdr &p) {
        // Example with sR = 1 on pure red: the luminosity is 0.3, red 1.7 clamps to 1, and green
        // -0.3 clamps to 0.
        const float y = ColorLuminosity(p);
        p.Blue = ClampUnit(p.Blue + (p.Blue - y) * sB);
        p.Green = ClampUnit(p.Green + (p.Green - y) * sG);
        p.Red = ClampUnit(p.Red + (p.Red - y) * sR);
    });
}

void Saturation(THdrImage &image, float s, const TRect &rect)
{
    SaturationRGB(image, s, s, s, rect);
}

void Hue(THdrImage &image, float shift, const TRect &rect)
{
    // A hue in 0..1 plus a clamped shift lies in -1..2, so a single wrap below brings it back into
    // range.
    shift = std::clamp(shift, -1.0f, 1.0f);
    ForEachPixel(image, rect, [shift](TPixelHdr &p) {
        THsl hsl = RGBToHSL(p.Red, p.Green, p.Blue);
        hsl.Hue += shift;
        if (hsl.Hue < 0)
            hsl.Hue += 1;
        else if (hsl.Hue > 1)
            hsl.Hue -= 1;
        // Colours far beyond the float range's middle overflow the
        // conversion; such a pixel keeps its colour.
        float red, green, blue;
        HSLToRGB(hsl, red, green, blue);
        if (std::isfinite(red) && std::isfinite(green) && std::isfinite(blue)) {
            p.Red = red;
            p.Green = green;
            p.Blue = blue;
        }
    });
}

void Grayscale(THdrImage &image, TGrayMode mode, const TRect &rect)
{
    // grey runs one pass with the mode's function, writing the same value to blue, green and red
    // and leaving alpha alone.
    const auto grey = [&](auto f) {
        ForEachPixel(image, rect, [&f](TPixelHdr &p) { p.Blue = p.Green = p.Red = f(p); });
    };
    switch (mode) {
    case gmAverage: grey([](const TPixelHdr &p) { return ColorMean(p); }); break;
    case gmMinimum: grey([](const TPixelHdr &p) { return std::min({p.Red, p.Green, p.Blue}); }); break;
    case gmMaximum: grey([](const TPixelHdr &p) { return std::max({p.Red, p.Green, p.Blue}); }); break;
    case gmBlue: grey([](const TPixelHdr &p) { return p.Blue; }); break;
    case gmGreen: grey([](const TPixelHdr &p) { return p.Green; }); break;
    case gmRed: grey([](const TPixelHdr &p) { return p.Red; }); break;
    default: grey([](const TPixelHdr &p) { return ColorLuminosity(p); }); break;
    }
}

void GreyLuminosity(THdrImage &image, const TRect &rect)
{
    Grayscale(image, gmLuminosity, rect);
}

void Negative(THdrImage &image, const TRect &rect)
{
    // Example: 0.2 becomes 0.8, and an HDR 1.5 becomes -0.5.
    ForEachPixel(image, rect, [](TPixelHdr &p) {
        p.Blue = 1 - p.Blue;
        p.Green = 1 - p.Green;
        p.Red = 1 - p.Red;
    });
}

namespace {

// The measured part of the rectangle: margin (0..0.3) of its width and of
// its height cut away on each side. May be empty.
TRect InnerRect(const TRect &r, float margin)
{
    // A NaN margin fails the test and counts as 0. Example: a width of 100 with margin 0.2 cuts 20
    // columns from each side.
    if (!(margin >= 0))
        margin = 0;
    else if (margin > 0.3f)
        margin = 0.3f;
    const int dx = RoundEven(margin * float(r.Width()));
    const int dy = RoundEven(margin * float(r.Height()));
    return {r.Left + dx, r.Top + dy, r.Right - dx, r.Bottom - dy};
}

} // namespace

void AutoEqualize(THdrImage &image, const TRect &rect, float margin)
{
    TRect r = rect;
    if (!ClipToImage(r, image))
        return;
    // Lo starts above Hi. An empty inner rectangle, or a flat one, therefore reaches ApplyLevels
    // with InLow not below InHigh, and ApplyLevelsRGB then changes nothing.
    struct TRange {
        float Lo = 1, Hi = 0;
    } range;
    ReducePixels(
        image, InnerRect(r, margin), range,
        [](TRange &part, const TPixelHdr &p) {
            const float m = ColorMean(p);
            part.Lo = std::min(part.Lo, m);
            part.Hi = std::max(part.Hi, m);
        },
        [](TRange &acc, const TRange &part) {
            acc.Lo = std::min(acc.Lo, part.Lo);
            acc.Hi = std::max(acc.Hi, part.Hi);
        });
    ApplyLevels(image, 1, range.Lo, range.Hi, 0, 1, r);
}

void AutoWhiteBalance(THdrImage &image, const TRect &rect, float margin)
{
    TRect r = rect;
    if (!ClipToImage(r, image))
        return;
    const TRect inner = InnerRect(r, margin);
    if (RectIsEmpty(inner))
        return;
    float loR = 99999, hiR = -99999, loG = 99999, hiG = -99999, loB = 99999, hiB = -99999;
    image.GetChannelMinMax(inner, loR, hiR, loG, hiG, loB, hiB);
    // Each channel maps its measured low..high onto 0..1 with gamma 1. If any one channel's low is
    // not below its high, ApplyLevelsRGB leaves all channels unchanged.
    ApplyLevelsRGB(image, {loB, hiB, 0, 1, 1}, {loG, hiG, 0, 1, 1}, {loR, hiR, 0, 1, 1}, r);
}

// ---------------------------------------------------------------- operations

bool CanApply(const TSaturationParams &p)
{
    return p.Saturation != 0 || p.Red != 0 || p.Green != 0 || p.Blue != 0;
}

bool Apply(THdrImage &image, const TRect &area, const TSaturationParams &params)
{
    return ApplyChecked(params, [&](const TSaturationParams &p) {
        Saturation(image, SliderPercent(p.Saturation), area);
        ColorBalance(image, SliderPercent(p.Blue), SliderPercent(p.Green), SliderPercent(p.Red), area);
    });
}

bool CanApply(const TSaturationRGBParams &p)
{
    return p.Red != 0 || p.Green != 0 || p.Blue != 0;
}

bool Apply(THdrImage &image, const TRect &area, const TSaturationRGBParams &params)
{
    return ApplyChecked(params, [&](const TSaturationRGBParams &p) {
        SaturationRGB(image, SliderPercent(p.Blue), SliderPercent(p.Green), SliderPercent(p.Red), area);
    });
}

bool CanApply(const THueParams &p)
{
    return p.Hue != 0 || p.Red != 0 || p.Green != 0 || p.Blue != 0;
}

bool Apply(THdrImage &image, const TRect &area, const THueParams &params)
{
    return ApplyChecked(params, [&](const THueParams &p) {
        // Degrees become a fraction of the circle: 90 gives 0.25, and the field's -180..180 gives
        // at most half a turn.
        Hue(image, float(p.Hue / 360.0), area);
        ColorBalance(image, SliderPercent(p.Blue), SliderPercent(p.Green), SliderPercent(p.Red), area);
    });
}

bool Apply(THdrImage &image, const TRect &area, const TGrayscaleParams &params)
{
    return ApplyChecked(params, [&](const TGrayscaleParams &p) { Grayscale(image, p.Mode, area); });
}

bool Apply(THdrImage &image, const TRect &area, const TNegativeParams &params)
{
    return ApplyChecked(params, [&](const TNegativeParams &) { Negative(image, area); });
}

bool Apply(THdrImage &image, const TRect &area, const TAutoEqualizeParams &params)
{
    return ApplyChecked(params, [&](const TAutoEqualizeParams &p) { AutoEqualize(image, area, p.Margin); });
}

bool Apply(THdrImage &image, const TRect &area, const TAutoWhiteBalanceParams &params)
{
    return ApplyChecked(params, [&](const TAutoWhiteBalanceParams &p) { AutoWhiteBalance(image, area, p.Margin); });
}
