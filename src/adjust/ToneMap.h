// Tone mapping: compressing unbounded float values into 0..1.
//
// Shared rules of every operation here: the rectangle is clipped to the
// image and nothing happens when the result is empty; rows are visited in
// bands on every core (image/HdrOps.h); only blue, green and red change,
// alpha is never read or written. Before any curve, a negative darkest value
// m inside the rectangle is lifted to 0 by adding -m to every colour value
// of the rectangle (in every mode, "Linear" included), so the curves only
// ever see values >= 0.
//
// Precision: the exposure gain is a single (a half-stop power of two), the
// exposed value k * v is a single product, and each curve evaluates its
// logarithms, powers and rational terms in double precision and rounds the
// result to single. No interpolated table stands in for a curve: its inputs
// are arbitrary singles and only the formula gives the same single results.
// The per-channel gamma curve computes its power several values at a time
// (image/FastPower.h) and the Reinhard curve remembers its results per exact
// input value (TCurveMemo), both repeating the formula bit for bit.
#pragma once

#include "image/HdrOps.h"

#include <cmath>
#include <cstdint>

enum TToneMapMode : int { tmNone = 0, tmGamma = 1, tmReinhard = 2, tmJimAndRichard = 3 };

// Dialog items and command-line words, indexed by TToneMapMode.
inline constexpr const char *ToneMapModeNames[4] = {"Linear", "Gamma 2.2", "Reinhard", "Jim & Richard"};
inline constexpr const char *ToneMapKeywords[4] = {"tmnone", "tmgamma", "tmreinhard", "tmjimandrichard"};

// The mode of a stored number (settings, undo tags): numbers outside 0..3
// act as tmNone.
inline TToneMapMode ToneMapModeFromNumber(int number)
{
    return number >= tmGamma && number <= tmJimAndRichard ? TToneMapMode(number) : tmNone;
}

namespace tonemap_detail {
inline constexpr float GammaExponent = 0.4545f;
inline constexpr float ReinhardKey = 0.53f;
inline constexpr double JimBlack = 0.004;
inline constexpr float JimGain = 1.3f;

inline float CapAtOne(float x)
{
    return x > 1 ? 1.0f : x;
} // NaN passes
inline float JimRational(double a, double b)
{
    return float(a * (6.2 * a + 0.5) / (b * (6.2 * b + 1.7) + 0.06));
}
inline float JimPrescale(float x)
{
    return float(double(JimGain) * (double(x) - JimBlack));
}
} // namespace tonemap_detail

// ------------------------------------------------------------ curves f(x)

inline float ToneCurveLinear(float x)
{
    return tonemap_detail::CapAtOne(x);
}

inline float ToneCurveGamma(float x)
{
    if (x >= 1) // x^0.4545 >= 1 there: the cap makes it exactly 1
        return 1;
    return tonemap_detail::CapAtOne(PowerPositive(x, tonemap_detail::GammaExponent));
}

inline float ToneCurveReinhard(float x)
{
    // The tone-mapped rectangle never holds negative values; a direct call
    // with one gets 0 instead of the logarithm of a negative ratio.
    if (x <= 0)
        return 0;
    const float q = x / (tonemap_detail::ReinhardKey + x);
    return float(std::exp(double(tonemap_detail::GammaExponent) * std::log(double(q))));
}

inline float ToneCurveJimAndRichard(float x)
{
    if (double(x) <= tonemap_detail::JimBlack)
        return 0;
    const double t = tonemap_detail::JimPrescale(x);
    return tonemap_detail::JimRational(t, t);
}

// ------------------------------------------------------- curves g(x, m)
// x is the exposed pixel value, m the exposed local mean.

inline float LocalToneCurveLinear(float x, float)
{
    return tonemap_detail::CapAtOne(x);
}

inline float LocalToneCurveGamma(float x, float m)
{
    // m > 0 whenever x > 0 inside the operation; a mean lost to underflow
    // counts as black rather than dividing by it.
    if (x <= 0 || m <= 0)
        return 0;
    const double lm = std::log(double(m));
    const float d = float(std::log(double(x)) - lm);
    return tonemap_detail::CapAtOne(float(std::exp(double(d) + double(tonemap_detail::GammaExponent) * lm)));
}

inline float LocalToneCurveReinhard(float x, float m)
{
    if (x <= 0 || m <= 0)
        return 0;
    const float d = float(std::log(double(x)) - std::log(double(m)));
    const float q = x / (tonemap_detail::ReinhardKey + m);
    return tonemap_detail::CapAtOne(
        float(std::exp(double(d) + double(tonemap_detail::GammaExponent) * std::log(double(q)))));
}

inline float LocalToneCurveJimAndRichard(float x, float m)
{
    if (double(x) <= tonemap_detail::JimBlack || double(m) <= tonemap_detail::JimBlack)
        return 0;
    const float a = tonemap_detail::JimPrescale(x);
    const float b = tonemap_detail::JimPrescale(m);
    return tonemap_detail::CapAtOne(tonemap_detail::JimRational(a, b));
}

using TToneCurve = float (*)(float x);
using TLocalToneCurve = float (*)(float x, float m);

TToneCurve ToneCurve(TToneMapMode mode);
TLocalToneCurve LocalToneCurve(TToneMapMode mode);

// Linear gain of an exposure in half stops: 2^(exposure / 2), as a single.
float ExposureFactor(int8_t exposure);

// ------------------------------------------------------------ operations

// Global tone mapping: per channel v := f(k * v), or with useLuminosity the
// mean L = (b + g + r) / 3 is mapped and every channel scaled by f(k L) / L,
// capped at 1 (black pixels stay black).
void ToneMapImage(THdrImage &image, TToneMapMode mode, bool useLuminosity, int8_t exposure, const TRect &rect);

// Edge-preserving variant: each value is mapped against a weighted local
// mean of the similar (within 0.3) neighbours on a horizontal and a vertical
// line of radius ceil(radius) through it, read from the unprocessed image.
// Runs in bands of rows on every core and reports progress per band;
// the result does not depend on the number of threads. Nothing happens for a radius <= 0, not
// a number, or beyond MaxLocalToneMapRadius.
inline constexpr float MaxLocalToneMapRadius = 65535;
void LocalToneMapImage(THdrImage &image, TToneMapMode mode, bool useLuminosity, float radius, int8_t exposure,
                       const TRect &rect);

// v := ClampUnit(v + offset); nothing for an offset of exactly 0.
void OffsetImage(THdrImage &image, float offset, const TRect &rect);

// ------------------------------------------------------------ operation

// "Tone mapping": the defaults are the dialog's Reset values.
struct TToneMapParams {
    static constexpr bool AlwaysApplies = true;
    TToneMapMode Mode = tmGamma; // index of the curve list
    int8_t Exposure = 0;         // half stops
    float Offset = 0;
    bool Luminosity = false; // "Luminosity" radio button on, else "RGB"
    bool AutoWhiteBalance = false;
    bool Bilateral = false;
    int Radius = 3;

    static constexpr auto Fields()
    {
        return std::tuple{Field("Mode", &TToneMapParams::Mode, tmNone, tmJimAndRichard),
                          Field("Exposure", &TToneMapParams::Exposure, -8, 8),
                          Field("Offset", &TToneMapParams::Offset, -0.5f, 0.5f),
                          Field("Radius", &TToneMapParams::Radius, 1, 30)};
    }
};

// The curve (global or, with Bilateral, local), then the offset, then the
// automatic white balance. Every record changes the image.
bool Apply(THdrImage &image, const TRect &area, const TToneMapParams &params);
// What the dialog's curve graph shows on a ramp: the global per-channel
// curve with exposure and offset only.
void ApplyToneCurveGraph(THdrImage &ramp, const TRect &area, const TToneMapParams &params);
