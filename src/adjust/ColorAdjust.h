// Colour adjustments: saturation, hue, grayscale, negative, automatic
// equalization and white balance, and the HSL model they and the blend
// modes share.
//
// Shared rules: the rectangle is clipped to the image and nothing happens
// when the result is empty; rows are visited in bands on every core
// (image/HdrOps.h); only blue, green and red change, never alpha. Neutral or invalid
// parameters leave the image as it is.
//
// Two grey measures, which differ: luminosity = 0.3 red + 0.59 green + 0.11
// blue formed in double and stored as single (ColorLuminosity), and the mean
// (blue + green + red) / 3 in single.
#pragma once

#include "image/HdrOps.h"

inline float ColorLuminosity(const TPixelHdr &p)
{
    return float(double(p.Red) * 0.3 + (double(p.Green) * 0.59 + double(p.Blue) * 0.11));
}
inline float ColorMean(const TPixelHdr &p)
{
    return (p.Blue + p.Green + p.Red) / 3;
}

// ---------------------------------------------------------------- HSL

struct THsl {
    float Hue = 0, Saturation = 0, Lightness = 0;
};

// Channels outside 0..1 can put the saturation divisor (2 - max - min, or
// max + min below lightness 0.5) at exactly 0; such a pixel gets saturation
// 0, so it converts back as grey at its lightness instead of infinities.
// Elsewhere a negative divisor gives a negative saturation that converts
// back to the same channels.
THsl RGBToHSL(float red, float green, float blue);
void HSLToRGB(const THsl &hsl, float &red, float &green, float &blue);

// ---------------------------------------------------------------- operations

// clamp01(v + (v - luminosity) s) with each channel's own s (-1 grey, 1
// twice as far from grey). Nothing when all three are 0.
void SaturationRGB(THdrImage &image, float sB, float sG, float sR, const TRect &rect);
void Saturation(THdrImage &image, float s, const TRect &rect);
// Rotates the hue by a fraction of the circle (clamped to -1..1); converts
// every pixel, also for a shift of 0.
void Hue(THdrImage &image, float shift, const TRect &rect);

// Grey value of Grayscale: 0 luminosity (and any unknown mode), 1 mean,
// 2 minimum, 3 maximum, 4 blue, 5 green, 6 red.
enum TGrayMode : int {
    gmLuminosity = 0,
    gmAverage = 1,
    gmMinimum = 2,
    gmMaximum = 3,
    gmBlue = 4,
    gmGreen = 5,
    gmRed = 6
};
void Grayscale(THdrImage &image, TGrayMode mode, const TRect &rect);
void GreyLuminosity(THdrImage &image, const TRect &rect);
// 1 - v, without clamping.
void Negative(THdrImage &image, const TRect &rect);

// Measures the range of the mean over the rectangle shrunk by margin
// (clamped to 0..0.3) of its width and height on each side, and stretches
// the whole rectangle's levels from that range to 0..1.
void AutoEqualize(THdrImage &image, const TRect &rect, float margin);
// The same per channel: each channel's own range in the inner rectangle is
// stretched to 0..1, neutralising a colour cast.
void AutoWhiteBalance(THdrImage &image, const TRect &rect, float margin);

// ---------------------------------------------------------------- operations

// "Saturation": saturation by a percentage (any value), then the colour
// balance of the three colour sliders; reset to 0 at every showing.
struct TSaturationParams {
    int Saturation = 0, Red = 0, Green = 0, Blue = 0;

    static constexpr auto Fields()
    {
        return std::tuple{
            Field("Saturation", &TSaturationParams::Saturation), Field("Red", &TSaturationParams::Red, -100, 100),
            Field("Green", &TSaturationParams::Green, -100, 100), Field("Blue", &TSaturationParams::Blue, -100, 100)};
    }
};
bool CanApply(const TSaturationParams &params);
bool Apply(THdrImage &image, const TRect &area, const TSaturationParams &params);

// Saturation of each channel by its own percentage (any value): the
// batch's "saturate r,g,b".
struct TSaturationRGBParams {
    int Red = 0, Green = 0, Blue = 0;

    static constexpr auto Fields()
    {
        return std::tuple{Field("Red", &TSaturationRGBParams::Red), Field("Green", &TSaturationRGBParams::Green),
                          Field("Blue", &TSaturationRGBParams::Blue)};
    }
};
bool CanApply(const TSaturationRGBParams &params);
bool Apply(THdrImage &image, const TRect &area, const TSaturationRGBParams &params);

// "Hue": the hue turned by degrees, then the colour balance.
struct THueParams {
    int Hue = 0, Red = 0, Green = 0, Blue = 0;

    static constexpr auto Fields()
    {
        return std::tuple{Field("Hue", &THueParams::Hue, -180, 180), Field("Red", &THueParams::Red, -100, 100),
                          Field("Green", &THueParams::Green, -100, 100), Field("Blue", &THueParams::Blue, -100, 100)};
    }
};
bool CanApply(const THueParams &params);
bool Apply(THdrImage &image, const TRect &area, const THueParams &params);

// "Grayscale": the chosen radio button's mode; the batch's "grey" is
// gmLuminosity.
struct TGrayscaleParams {
    static constexpr bool AlwaysApplies = true;
    TGrayMode Mode = gmLuminosity;

    static constexpr auto Fields() { return std::tuple{Field("Mode", &TGrayscaleParams::Mode, gmLuminosity, gmRed)}; }
};
bool Apply(THdrImage &image, const TRect &area, const TGrayscaleParams &params);

// "Negative".
struct TNegativeParams {
    static constexpr bool AlwaysApplies = true;
};
bool Apply(THdrImage &image, const TRect &area, const TNegativeParams &params);

// "Automatic equalization" and "Automatic white balance": the part of the
// area measured leaves out Margin of its width and height on each side.
struct TAutoEqualizeParams {
    static constexpr bool AlwaysApplies = true;
    float Margin = 0.2f;

    static constexpr auto Fields() { return std::tuple{Field("Margin", &TAutoEqualizeParams::Margin, 0.0f, 0.3f)}; }
};
bool Apply(THdrImage &image, const TRect &area, const TAutoEqualizeParams &params);

struct TAutoWhiteBalanceParams {
    static constexpr bool AlwaysApplies = true;
    float Margin = 0.2f;

    static constexpr auto Fields() { return std::tuple{Field("Margin", &TAutoWhiteBalanceParams::Margin, 0.0f, 0.3f)}; }
};
bool Apply(THdrImage &image, const TRect &area, const TAutoWhiteBalanceParams &params);
