// Colour adjustments: saturation, hue, grayscale, negative, automatic
// equalization and white balance, and the HSL model they and the blend
// modes share.
//
// Shared rules: the rectangle is clipped to the image and nothing happens
// when the result is empty; rows are visited top to bottom, pixels left to
// right; only blue, green and red change, never alpha. Neutral or invalid
// parameters leave the image as it is.
//
// Two grey measures, which differ: luminosity = 0.3 red + 0.59 green + 0.11
// blue formed in double and stored as single (ColorLuminosity), and the mean
// (blue + green + red) / 3 in single.
#pragma once

#include "image/HdrImg.h"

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
void Grayscale(THdrImage &image, int mode, const TRect &rect);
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

// ---------------------------------------------------------------- dialogs

// "Saturation": sliders -100..100; reset to 0 at every showing.
struct TSaturationParams {
    int Saturation = 0, Red = 0, Green = 0, Blue = 0;
};
void Apply(const TSaturationParams &params, THdrImage &image, const TRect &rect);
bool CanApply(const TSaturationParams &params);

// "Hue": hue slider -180..180 degrees, colour sliders -100..100.
struct THueParams {
    int Hue = 0, Red = 0, Green = 0, Blue = 0;
};
void Apply(const THueParams &params, THdrImage &image, const TRect &rect);
bool CanApply(const THueParams &params);

// "Grayscale": the chosen radio button's TGrayMode.
struct TGrayscaleParams {
    int Mode = gmLuminosity;
};
void Apply(const TGrayscaleParams &params, THdrImage &image, const TRect &rect);
inline bool CanApply(const TGrayscaleParams &)
{
    return true;
}
