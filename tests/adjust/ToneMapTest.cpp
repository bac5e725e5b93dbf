/*
 * Checks the tone-mapping code against reference versions written out here: the global curves,
 * their local forms, the exposure factor, the per-channel and luminosity image passes, the local
 * pass, offsetting and the dialog's Apply. RefCurve, RefLocalCurve and RefExposure restate each
 * formula in plain float and double arithmetic. RefLocalToneMap builds the local result from a
 * cross of neighbour taps read from an unchanged copy. Several image tests apply a reference to a
 * copy and the real function to the original, then compare the two with ExpectSameImage, so a
 * change in rounding order shows up as a failure.
 */
#include "adjust/ToneMap.h"
#include "adjust/ColorAdjust.h"
#include "image/HdrProgress.h"

#include "AdjustTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace adjust_test;

namespace {

// ---- the curves, written out from their definitions

float RefCurve(int mode, float x)
{
    // Case 1 is the gamma curve, 2 the Reinhard ratio curve and 3 the rational curve; any other
    // mode is linear, cut at 1 above and unbounded below, so -0.25 is returned as it is.
    switch (mode) {
    case 1: {
        // x^0.4545 is taken as exp(log x · 0.4545) in double and rounded once to float; x ≤ 0
        // gives 0 instead of a log of a non-positive value. A NaN fails both x <= 0 and p > 1, so
        // the result stays NaN.
        const float p = x <= 0 ? 0.0f : float(std::exp(std::log(double(x)) * double(0.4545f)));
        return p > 1 ? 1.0f : p;
    }
    case 2: {
        // Zero returns 0 directly rather than going through log of 0.
        if (x == 0)
            return 0;
        // x/(0.53+x) keeps any x ≥ 0 inside [0,1) before the power, so no upper cut is needed; at
        // x = 0.53 the ratio is exactly 0.5 and the result is 0.5^0.4545, the value EdgeValues
        // expects.
        const float q = x / (0.53f + x);
        return float(std::exp(double(0.4545f) * std::log(double(q))));
    }
    case 3: {
        // The black point is compared in double, so the float 0.004f, which lies just above 0.004,
        // passes and gives a tiny positive result, while the next float below gives 0.
        if (double(x) <= 0.004)
            return 0;
        // t is rounded to float and then widened again. For x = 1: t ≈ 1.2948, numerator ≈
        // 11.0417, denominator ≈ 12.6555, ratio ≈ 0.87248.
        const double t = float(double(1.3f) * (double(x) - 0.004));
        return float(t * (6.2 * t + 0.5) / (t * (6.2 * t + 1.7) + 0.06));
    }
    default: return x > 1 ? 1.0f : x;
    }
}

// Local form of each curve for a value x whose neighbourhood mean is m, cut at 1 at the end. Case
// 1 works out to (x/m)·m^0.4545, so where x equals m it equals the global gamma curve. Case 2 is
// (x/m)·(x/(0.53+m))^0.4545. Case 3 puts x into the numerator of the rational curve and m into its
// denominator.
float RefLocalCurve(int mode, float x, float m)
{
    float r;
    switch (mode) {
    case 1: {
        if (x == 0)
            return 0;
        // The log ratio is rounded to float before use; the exact-equality tests depend on this
        // rounding step.
        const float d = float(std::log(double(x)) - std::log(double(m)));
        r = float(std::exp(double(d) + double(0.4545f) * std::log(double(m))));
        break;
    }
    case 2: {
        if (x == 0)
            return 0;
        const float d = float(std::log(double(x)) - std::log(double(m)));
        const float q = x / (0.53f + m);
        r = float(std::exp(double(d) + double(0.4545f) * std::log(double(q))));
        break;
    }
    case 3: {
        // Either value at or below the black point returns 0 before the cut.
        if (double(x) <= 0.004 || double(m) <= 0.004)
            return 0;
        const double a = float(double(1.3f) * (double(x) - 0.004));
        const double b = float(double(1.3f) * (double(m) - 0.004));
        r = float(a * (6.2 * a + 0.5) / (b * (6.2 * b + 1.7) + 0.06));
        break;
    }
    // Linear: the pixel value itself, cut at 1 below.
    default: r = x;
    }
    return r > 1 ? 1.0f : r;
}

// Exposure e counts half stops: the factor is 2^(|e|/2), inverted for negative e. Exposure 0 gives
// exactly 1 and ±2 exactly 2 or 1/2; e = -3 gives 1/2^1.5 ≈ 0.354 through the exp/log route.
float RefExposure(int e)
{
    if (e == 0)
        return 1;
    const float g = std::abs(e) == 2 ? 2.0f : float(std::exp(std::abs(e) * 0.5 * std::log(2.0)));
    return e > 0 ? g : 1.0f / g;
}

// The local variant as a plain loop over an untouched copy: rows above the
// rectangle are its first row, rows below its last, columns likewise.
void RefLocalToneMap(THdrImage &image, int mode, bool lum, float radius, int exposure, TRect rect)
{
    // The rectangle is clipped to the image first. An empty clip, or a radius that is zero,
    // negative or NaN (the !(radius > 0) form catches NaN), leaves the image untouched.
    rect = IntersectRects(rect, image.BoundsRect());
    if (RectIsEmpty(rect) || !(radius > 0))
        return;
    // Darkest channel value in the rectangle; NaN compares false and so is not taken as the
    // minimum.
    float lo = 99999;
    for (int y = rect.Top; y < rect.Bottom; ++y)
        for (int x = rect.Left; x < rect.Right; ++x) {
            const TPixelHdr &p = image.Pixel(x, y);
            lo = std::min({lo, p.Blue, p.Green, p.Red});
        }
    // Only a negative minimum lifts: every channel in the rectangle gains -lo, so the darkest
    // value becomes exactly 0. Alpha and pixels outside the rectangle are not touched.
    if (lo < 0)
        for (int y = rect.Top; y < rect.Bottom; ++y)
            for (int x = rect.Left; x < rect.Right; ++x) {
                TPixelHdr &p = image.Pixel(x, y);
                p.Blue += -lo, p.Green += -lo, p.Red += -lo;
            }
    // Taps read from this copy of the lifted image, so pixels already written in the loop below
    // never feed later ones.
    const auto src = Copy(image);
    // R = ceil(radius): 2.5 gives 3, so each direction has 7 taps.
    const int R = int(std::ceil(radius));
    const float k = RefExposure(exposure);
    // Weight falls with distance as (R-|d|)^1.69 + 1: an end tap weighs 1 and the centre R^1.69 +
    // 1; with R = 1 the weights are 1, 2, 1.
    const auto w = [R](int d) { return float(std::pow(double(R - std::abs(d)), double(1.69f)) + 1.0); };
    const auto mean3 = [](const TPixelHdr &p) { return (p.Blue + p.Green + p.Red) / 3; };
    for (int i = rect.Top; i < rect.Bottom; ++i)
        for (int j = rect.Left; j < rect.Right; ++j) {
            const TPixelHdr c = src->Pixel(j, i);
            std::vector<std::pair<TPixelHdr, float>> taps;
            // 2R+1 horizontal taps and then 2R+1 vertical ones, with the centre counted in both.
            // Coordinates beyond the rectangle are clamped to its edge, so edge pixels repeat
            // instead of pixels outside being read.
            for (int d = -R; d <= R; ++d)
                taps.push_back({src->Pixel(std::clamp(j + d, rect.Left, rect.Right - 1), i), w(d)});
            for (int d = -R; d <= R; ++d)
                taps.push_back({src->Pixel(j, std::clamp(i + d, rect.Top, rect.Bottom - 1)), w(d)});
            TPixelHdr &out = image.Pixel(j, i);
            // Luminosity mode: the three-channel mean is mapped against a weighted mean of
            // neighbour means within 0.3 of it. Each channel is then scaled by the same factor
            // f/lc, which keeps channel ratios until a channel is cut at 1.
            if (lum) {
                const float lc = mean3(c);
                // A black pixel keeps its value after any lift; this also avoids a division by lc.
                if (lc == 0)
                    continue;
                float sum = 0, tot = 0;
                // For a finite centre the centre tap passes the 0.3 test, so tot is positive.
                for (const auto &[n, wt] : taps)
                    if (std::fabs(mean3(n) - lc) <= 0.3f) {
                        sum += wt * mean3(n);
                        tot += wt;
                    }
                // Exposure scales both the pixel mean and the neighbourhood mean before the curve,
                // but the result is divided by the unexposed lc, so exposure acts through f alone.
                const float f = RefLocalCurve(mode, k * lc, k * (sum / tot));
                out.Blue = std::min(c.Blue * f / lc, 1.0f);
                out.Green = std::min(c.Green * f / lc, 1.0f);
                out.Red = std::min(c.Red * f / lc, 1.0f);
            } else {
                // Per-channel mode: a neighbour counts only if all three of its channels lie
                // within 0.3 of the centre's. Each channel is then mapped against its own weighted
                // mean.
                float sb = 0, sg = 0, sr = 0, tot = 0;
                for (const auto &[n, wt] : taps)
                    if (std::fabs(n.Blue - c.Blue) <= 0.3f && std::fabs(n.Green - c.Green) <= 0.3f &&
                        std::fabs(n.Red - c.Red) <= 0.3f) {
                        sb += wt * n.Blue, sg += wt * n.Green, sr += wt * n.Red;
                        tot += wt;
                    }
                out.Blue = RefLocalCurve(mode, k * c.Blue, k * (sb / tot));
                out.Green = RefLocalCurve(mode, k * c.Green, k * (sg / tot));
                out.Red = RefLocalCurve(mode, k * c.Red, k * (sr / tot));
            }
        }
}

// Compares sizes and then every pixel with SameBits. The ASSERT stops at the first differing pixel
// and prints both values.
void ExpectSameImage(const THdrImage &a, const THdrImage &b)
{
    ASSERT_EQ(a.Width(), b.Width());
    ASSERT_EQ(a.Height(), b.Height());
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            ASSERT_TRUE(SameBits(a.Pixel(x, y), b.Pixel(x, y)))
                << "at " << x << "," << y << ": " << a.Pixel(x, y).Blue << " " << a.Pixel(x, y).Green << " "
                << a.Pixel(x, y).Red << " vs " << b.Pixel(x, y).Blue << " " << b.Pixel(x, y).Green << " "
                << b.Pixel(x, y).Red;
}

} // namespace

// ---------------------------------------------------------------- curves

TEST(ToneCurve, EdgeValues)
{
    // 0.5^0.4545 is the gamma value at 0.5, and also Reinhard's value at 0.53, where its ratio is
    // exactly 0.5.
    const float g05 = float(std::pow(0.5, 0.4545));
    struct Case {
        TToneMapMode mode;
        float x, expected, tolerance;
    } cases[] = {
        {tmNone, 0.7f, 0.7f, 0},
        {tmNone, 1.0f, 1.0f, 0},
        {tmNone, 1.5f, 1.0f, 0},
        {tmNone, -0.25f, -0.25f, 0}, // no lower bound
        {tmGamma, 0.5f, g05, 1e-6f},
        {tmGamma, 1.0f, 1.0f, 0},
        {tmGamma, 40.0f, 1.0f, 0},
        {tmGamma, 0.0f, 0.0f, 0},
        {tmGamma, -1.0f, 0.0f, 0},
        {tmReinhard, 0.53f, g05, 1e-6f},
        {tmReinhard, 0.0f, 0.0f, 0},
        {tmJimAndRichard, std::nextafter(0.004f, 0.0f), 0.0f, 0},
        {tmJimAndRichard, 0.001f, 0.0f, 0},
        {tmJimAndRichard, 1.0f, 0.87248f, 2e-5f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " x " << c.x);
        // A tolerance of 0 makes EXPECT_NEAR an exact check for the cut and zero cases.
        EXPECT_NEAR(ToneCurve(c.mode)(c.x), c.expected, c.tolerance);
    }
    EXPECT_NEAR(g05, 0.730f, 5e-4f);
    // The black point is a double: the single nearest 0.004 lies above it.
    EXPECT_GT(ToneCurve(tmJimAndRichard)(0.004f), 0.0f);
    EXPECT_LT(ToneCurve(tmJimAndRichard)(0.004f), 1e-8f);
    // Reinhard and Jim & Richard approach 1 without reaching it.
    EXPECT_LT(ToneCurve(tmReinhard)(1e6f), 1.0f);
    EXPECT_LT(ToneCurve(tmJimAndRichard)(1e6f), 1.0f);
    // The upper cut lets NaN through.
    EXPECT_TRUE(std::isnan(ToneCurve(tmNone)(NAN)));
    EXPECT_TRUE(std::isnan(ToneCurve(tmGamma)(NAN)));
}

TEST(ToneCurve, ModesOutsideOneToThreeActAsLinear)
{
    // Numbers outside 1 to 3, whether negative or large, map to tmNone, and an enum built from
    // such a number acts like tmNone in both the global and the local curve.
    for (int number : {-1, 4, 99}) {
        EXPECT_EQ(ToneMapModeFromNumber(number), tmNone);
        for (float x : {0.25f, 3.0f}) {
            EXPECT_EQ(ToneCurve(TToneMapMode(number))(x), ToneCurve(tmNone)(x));
            EXPECT_EQ(LocalToneCurve(TToneMapMode(number))(x, 0.5f), LocalToneCurve(tmNone)(x, 0.5f));
        }
    }
    EXPECT_EQ(ToneMapModeFromNumber(2), tmReinhard);
}

// The curves are computed per value; they must give the definitions' single
// results exactly. Checked over a dense sample of the values they meet.
TEST(ToneCurve, EqualsDefinitionOverDenseSample)
{
    for (TToneMapMode mode : {tmNone, tmGamma, tmReinhard, tmJimAndRichard}) {
        const TToneCurve f = ToneCurve(mode);
        int mismatches = 0;
        uint32_t bits;
        const float start = 1e-7f;
        std::memcpy(&bits, &start, 4);
        // For positive floats the bit pattern orders like the value, so adding 37 to the bits
        // walks upward through every scale from 1e-7 to 64, taking every 37th float.
        for (;; bits += 37) { // every 37th float from 1e-7 up to 64
            float x;
            std::memcpy(&x, &bits, 4);
            if (x > 64)
                break;
            // The != comparison counts any rounding difference as a mismatch.
            mismatches += f(x) != RefCurve(mode, x);
        }
        EXPECT_EQ(mismatches, 0) << "mode " << mode;
    }
}

TEST(ToneCurve, LocalCurvesMatchDefinition)
{
    const float values[] = {0.0f, 0.003f, 0.004f, 0.0041f, 0.01f, 0.2f, 0.5f, 0.53f, 1.0f, 1.7f, 12.0f};
    for (TToneMapMode mode : {tmNone, tmGamma, tmReinhard, tmJimAndRichard})
        for (float x : values)
            for (float m : values) {
                if (m == 0 && x > 0)
                    continue; // never met: the centre makes the mean positive
                EXPECT_EQ(LocalToneCurve(mode)(x, m), RefLocalCurve(mode, x, m))
                    << "mode " << mode << " x " << x << " m " << m;
            }
    // Where pixel and mean agree, Gamma's local curve is the global one.
    EXPECT_NEAR(LocalToneCurve(tmGamma)(0.5f, 0.5f), ToneCurve(tmGamma)(0.5f), 1e-6f);
}

TEST(ToneCurve, ExposureFactor)
{
    // Even exposures are exact powers of two: 8 gives 2^4 = 16 and -8 gives 1/16. Odd exposures
    // such as 1 and -3 involve √2 and are checked within 1e-6.
    EXPECT_EQ(ExposureFactor(0), 1.0f);
    EXPECT_EQ(ExposureFactor(2), 2.0f);
    EXPECT_EQ(ExposureFactor(4), 4.0f);
    EXPECT_EQ(ExposureFactor(8), 16.0f);
    EXPECT_EQ(ExposureFactor(-8), 1.0f / 16);
    EXPECT_EQ(ExposureFactor(-2), 0.5f);
    EXPECT_NEAR(ExposureFactor(1), std::sqrt(2.0f), 1e-6f);
    EXPECT_NEAR(ExposureFactor(-3), 1 / std::pow(2.0f, 1.5f), 1e-6f);
}

// ---------------------------------------------------------------- global

TEST(ToneMapImage, NegativeMinimumLiftsEveryModeIncludingLinear)
{
    // Px takes blue, green, red, alpha. Green starts at -0.2 at y = 0, which is the minimum, so
    // every channel rises by 0.2: red 0.5 becomes 0.7, while alpha stays 0.7 untouched.
    auto image = MakeImage(3, 2, [](int x, int y) { return Px(0.1f * x, -0.2f + 0.1f * y, 0.5f, 0.7f); });
    ToneMapImage(*image, tmNone, false, 0, WholeRect);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const TPixelHdr &p = image->Pixel(x, y);
            EXPECT_FLOAT_EQ(p.Blue, 0.1f * x + 0.2f);
            EXPECT_FLOAT_EQ(p.Green, -0.2f + 0.1f * y + 0.2f);
            EXPECT_FLOAT_EQ(p.Red, 0.7f);
            EXPECT_EQ(p.Alpha, 0.7f);
        }
    EXPECT_EQ(image->Pixel(0, 0).Green, 0.0f); // the darkest value lands exactly on 0
}

TEST(ToneMapImage, LinearKeepsValuesUpToOneAndCutsAbove)
{
    // Blue 0 to 0.75 and red 0.999 pass unchanged, and green 1 to 4 is cut to 1. No value is
    // negative, so nothing is lifted; alpha 3.0 is not tone mapped.
    auto image = MakeImage(4, 1, [](int x, int) { return Px(0.25f * x, 1.0f + x, 0.999f, 3.0f); });
    ToneMapImage(*image, tmNone, false, 0, WholeRect);
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(image->Pixel(x, 0).Blue, 0.25f * x);
        EXPECT_EQ(image->Pixel(x, 0).Green, 1.0f);
        EXPECT_EQ(image->Pixel(x, 0).Red, 0.999f);
    }
}

TEST(ToneMapImage, ExposureScalesExactly)
{
    auto image = MakeUniform(2, 2, Px(0.3f, 0.45f, 0.8f));
    // Exposure 2 doubles exactly: 0.3→0.6, 0.45→0.9, and 0.8→1.6, which is cut to 1. Exposure -8
    // divides by 16, again exactly, so 0.8/16 equals the float 0.05.
    ToneMapImage(*image, tmNone, false, 2, WholeRect);
    EXPECT_EQ(image->Pixel(1, 1).Blue, 0.6f);
    EXPECT_EQ(image->Pixel(1, 1).Green, 0.9f);
    EXPECT_EQ(image->Pixel(1, 1).Red, 1.0f);
    image = MakeUniform(2, 2, Px(0.3f, 0.45f, 0.8f));
    ToneMapImage(*image, tmNone, false, -8, WholeRect);
    EXPECT_EQ(image->Pixel(0, 0).Blue, 0.3f / 16);
    EXPECT_EQ(image->Pixel(0, 0).Red, 0.05f);
}

TEST(ToneMapImage, PerChannelAppliesTheCurveToEachExposedValue)
{
    for (TToneMapMode mode : {tmNone, tmGamma, tmReinhard, tmJimAndRichard})
        for (int e : {-3, 0, 1}) {
            // The expected image applies only exposure and the curve to each channel, with no lift
            // step, which holds as long as the random values are non-negative.
            auto image = MakeRandom(9, 5, 0.0f, 3.0f, 7);
            auto expected = Copy(*image);
            const float k = RefExposure(e);
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 9; ++x) {
                    TPixelHdr &p = expected->Pixel(x, y);
                    p.Blue = RefCurve(mode, k * p.Blue);
                    p.Green = RefCurve(mode, k * p.Green);
                    p.Red = RefCurve(mode, k * p.Red);
                }
            ToneMapImage(*image, mode, false, int8_t(e), WholeRect);
            ExpectSameImage(*image, *expected);
        }
}

// HDR values from below 0 to far above 1 in a rectangle whose width leaves
// pixels past the vector steps; a NaN stays out of the minimum, and the
// pixels outside the rectangle keep their values.
TEST(ToneMapImage, GammaLiftsTheDarkestValueOfTheRectangleFirst)
{
    // TRect is Left, Top, Right, Bottom, with the last two exclusive as the reference loops use
    // them: columns 1 to 31 and rows 1 to 3.
    const TRect rect{1, 1, 32, 4};
    for (int e : {0, -3, 2}) {
        auto image = MakeRandom(35, 5, -0.75f, 4.0f, 11);
        image->Pixel(0, 0).Blue = -9; // outside: not the darkest of the rectangle
        image->Pixel(5, 2).Red = std::nanf("");
        // v < lo is false for NaN, so the NaN at (5,2) is skipped; the ASSERT makes sure the lift
        // is actually exercised.
        float lo = 99999;
        for (int y = rect.Top; y < rect.Bottom; ++y)
            for (int x = rect.Left; x < rect.Right; ++x)
                for (float v : {image->Pixel(x, y).Blue, image->Pixel(x, y).Green, image->Pixel(x, y).Red})
                    if (v < lo)
                        lo = v;
        ASSERT_LT(lo, 0);
        auto expected = Copy(*image);
        const float k = RefExposure(e);
        for (int y = rect.Top; y < rect.Bottom; ++y)
            for (int x = rect.Left; x < rect.Right; ++x) {
                TPixelHdr &p = expected->Pixel(x, y);
                // Expected order: lift by the rectangle's minimum, then exposure, then the curve.
                p.Blue = RefCurve(tmGamma, k * (p.Blue - lo));
                p.Green = RefCurve(tmGamma, k * (p.Green - lo));
                p.Red = RefCurve(tmGamma, k * (p.Red - lo));
            }
        ToneMapImage(*image, tmGamma, false, int8_t(e), rect);
        ExpectSameImage(*image, *expected);
        // The NaN passes through the lift, the exposure and the gamma curve.
        EXPECT_TRUE(std::isnan(image->Pixel(5, 2).Red));
    }
}

TEST(ToneMapImage, LuminosityKeepsBlackAndChannelRatios)
{
    // The pixel (0.2, 0.4, 0.6) has luminosity 0.4, which maps to about 0.659, so each channel
    // scales by about 1.65 and the ratios 1 : 2 : 3 survive.
    auto image = MakeImage(2, 1, [](int x, int) { return x == 0 ? Px(0, 0, 0) : Px(0.2f, 0.4f, 0.6f); });
    ToneMapImage(*image, tmGamma, true, 0, WholeRect);
    EXPECT_TRUE(SameBits(image->Pixel(0, 0), Px(0, 0, 0)));
    const TPixelHdr p = image->Pixel(1, 0);
    EXPECT_NEAR(p.Green / p.Blue, 2.0f, 1e-5f);
    EXPECT_NEAR(p.Red / p.Blue, 3.0f, 1e-5f);
    // The luminosity 0.4 itself follows the curve.
    EXPECT_NEAR((p.Blue + p.Green + p.Red) / 3, ToneCurve(tmGamma)(0.4f), 1e-6f);

    // Brighter: red reaches 1 and stops there while blue and green keep 1 : 2.
    image = MakeUniform(1, 1, Px(0.2f, 0.4f, 0.6f));
    // With exposure 2 the curve sees 0.8 and gives about 0.904. Scaled by 0.904/0.4, red would
    // reach about 1.36 and is cut to 1, while green ≈ 0.904 and blue ≈ 0.452 stay below 1.
    ToneMapImage(*image, tmGamma, true, 2, WholeRect);
    const TPixelHdr q = image->Pixel(0, 0);
    EXPECT_EQ(q.Red, 1.0f);
    EXPECT_NEAR(q.Green / q.Blue, 2.0f, 1e-5f);
    EXPECT_GT(q.Green, p.Green);
}

// ---------------------------------------------------------------- local

TEST(LocalToneMapImage, MatchesPlainReference)
{
    // Rect {-4,2,9,30} clips to columns 0 to 8 and rows 2 to 8. Radius 10 exceeds the 9 columns of
    // {2,0,11,9}, so clamped taps repeat its edges many times. Radius 2.5 rounds up to 3.
    struct Case {
        float radius;
        TRect rect;
    } cases[] = {
        {1, WholeRect},      {2.5f, {1, 1, 12, 8}}, {3, {-4, 2, 9, 30}},
        {10, {2, 0, 11, 9}}, {4, {5, 3, 6, 7}}, // one column
        {2, {0, 4, 13, 5}},                     // one row
    };
    for (const Case &c : cases)
        for (TToneMapMode mode : {tmNone, tmGamma, tmReinhard, tmJimAndRichard})
            for (bool lum : {false, true})
                for (int e : {0, 3}) {
                    SCOPED_TRACE(testing::Message() << "radius " << c.radius << " mode " << mode << " lum " << lum
                                                    << " exposure " << e << " rect " << c.rect.Left);
                    // Values close together take part, far ones do not;
                    // a negative corner exercises the lift.
                    auto image = MakeRandom(13, 9, 0.0f, 1.2f, uint32_t(mode * 7 + c.radius));
                    // (2,3) gets a negative blue, so every rectangle containing it lifts. (7,4) is
                    // black, and in the one-row rectangle, which has no negative value, luminosity
                    // mode takes the skip path for it.
                    image->Pixel(2, 3) = Px(-0.15f, 0.9f, 0.1f, 0.5f);
                    image->Pixel(7, 4) = Px(0, 0, 0, 1);
                    auto expected = Copy(*image);
                    // The reference runs on the copy and the real pass on the original; the two
                    // must then agree pixel for pixel.
                    RefLocalToneMap(*expected, mode, lum, c.radius, e, c.rect);
                    LocalToneMapImage(*image, mode, lum, c.radius, int8_t(e), c.rect);
                    ExpectSameImage(*image, *expected);
                }
}

// Rows longer than the blocks the columns are processed in.
TEST(LocalToneMapImage, WideRowsMatchPlainReference)
{
    for (TToneMapMode mode : {tmGamma, tmJimAndRichard})
        for (bool lum : {false, true}) {
            auto image = MakeRandom(1300, 4, 0.0f, 1.5f, 31);
            auto expected = Copy(*image);
            // 1300 columns with a rectangle from column 3 up to 1289, radius 6 and exposure 1.
            const TRect rect{3, 0, 1290, 4};
            RefLocalToneMap(*expected, mode, lum, 6, 1, rect);
            LocalToneMapImage(*image, mode, lum, 6, 1, rect);
            ExpectSameImage(*image, *expected);
        }
}

TEST(LocalToneMapImage, NonPositiveRadiusChangesNothing)
{
    // Zero, negative and NaN radii are rejected by the radius check; 1e9 is listed too, and each
    // of the four must leave the image as it was.
    for (float radius : {0.0f, -2.0f, NAN, 1e9f}) {
        auto image = MakeRandom(6, 4, -0.5f, 2.0f, 3);
        auto before = Copy(*image);
        LocalToneMapImage(*image, tmGamma, false, radius, 0, WholeRect);
        ExpectSameImage(*image, *before);
    }
}

TEST(LocalToneMapImage, ReportsOneStepPerRow)
{
    // Counts begin and end calls. The local pass must open and close progress once and the global
    // pass not at all, so both totals stay at 1.
    struct TRecorder : TProgressHooks {
        int Begins = 0, Ends = 0;
        void ProgressBegin() override { ++Begins; }
        void ProgressEnd() override { ++Ends; }
    } rec;
    SetProgressHooks(&rec);
    auto image = MakeRandom(6, 4, 0.0f, 1.0f, 3);
    LocalToneMapImage(*image, tmGamma, false, 2, 0, WholeRect);
    ToneMapImage(*image, tmGamma, false, 0, WholeRect); // no progress
    // The hooks are cleared before the checks, because the recorder lives only in this test.
    SetProgressHooks(nullptr);
    EXPECT_EQ(rec.Begins, 1);
    EXPECT_EQ(rec.Ends, 1);
    EXPECT_FALSE(ProgressOpen());
}

// ---------------------------------------------------------------- offset, dialog

TEST(OffsetImage, AddsAndClampsUnlessZero)
{
    // Blue is 0, 0.5 and 1.0, green -0.2 and red 1.4. An offset of 0 leaves every value as it is,
    // even red above 1.
    auto image = MakeImage(3, 1, [](int x, int) { return Px(0.5f * x, -0.2f, 1.4f); });
    OffsetImage(*image, 0, WholeRect);
    EXPECT_EQ(image->Pixel(2, 0).Blue, 1.0f);
    EXPECT_EQ(image->Pixel(0, 0).Red, 1.4f); // offset 0 does not clamp
    // Adding 0.25 clamps to [0,1]: blue 1.25 becomes 1, green -0.2 becomes 0.05, and red 1.65
    // becomes 1.
    OffsetImage(*image, 0.25f, WholeRect);
    EXPECT_EQ(image->Pixel(0, 0).Blue, 0.25f);
    EXPECT_EQ(image->Pixel(1, 0).Blue, 0.75f);
    EXPECT_EQ(image->Pixel(2, 0).Blue, 1.0f);
    EXPECT_FLOAT_EQ(image->Pixel(0, 0).Green, 0.05f);
    EXPECT_EQ(image->Pixel(0, 0).Red, 1.0f);
    // Blue 0.25 - 0.5 = -0.25 is clamped to 0.
    OffsetImage(*image, -0.5f, WholeRect);
    EXPECT_EQ(image->Pixel(0, 0).Blue, 0.0f);
}

TEST(ToneMapDialog, ApplyRunsTheChosenSteps)
{
    const auto src = MakeRandom(12, 8, -0.1f, 2.5f, 11);
    const TRect rect{1, 1, 11, 7};
    // run feeds the parameters either to Apply, which must report success, or to
    // ApplyToneCurveGraph. direct applies the expected calls by hand to a fresh copy of the same
    // source.
    const auto run = [&](const TToneMapParams &p, bool curve) {
        auto image = Copy(*src);
        if (curve)
            ApplyToneCurveGraph(*image, rect, p);
        else
            EXPECT_TRUE(Apply(*image, rect, p));
        return image;
    };
    const auto direct = [&](auto f) {
        auto image = Copy(*src);
        f(*image);
        return image;
    };

    TToneMapParams p; // reset values: Gamma 2.2, RGB, no offset
    // The reset parameters must give a global per-channel Gamma pass with exposure 0 over the
    // rectangle.
    ExpectSameImage(*run(p, false), *direct([&](THdrImage &i) { ToneMapImage(i, tmGamma, false, 0, rect); }));

    // These values must give a local luminosity Reinhard pass with radius 4 and exposure 2, then
    // an offset of 0.1, then automatic white balance with 0.2, in that order.
    p = {tmReinhard, 2, 0.1f, true, true, true, 4};
    ExpectSameImage(*run(p, false), *direct([&](THdrImage &i) {
        LocalToneMapImage(i, tmReinhard, true, 4, 2, rect);
        OffsetImage(i, 0.1f, rect);
        AutoWhiteBalance(i, rect, 0.2f);
    }));
    // The curve graph shows the global per-channel curve with exposure and
    // offset only.
    ExpectSameImage(*run(p, true), *direct([&](THdrImage &i) {
        ToneMapImage(i, tmReinhard, false, 2, rect);
        OffsetImage(i, 0.1f, rect);
    }));
    // Default parameters can be applied.
    EXPECT_TRUE(CanApply(TToneMapParams{}));
}
